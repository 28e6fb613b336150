// The journal screen's texts, code page 866: one table of them.
#pragma once

#include <cstdio>
#include <string>

#include "files/faultplan.h"
#include "files/journalname.h"
#include "keeping/index.h"
#include "kit/format.h"
#include "kit/textscreen.h"
#include "platform/cp866.h"

namespace journal {

inline const char* const kListTitle = " Ж У Р Н А Л   П О Е З Д О К "_cp;
inline const char* const kNameLabel = "Машинист: "_cp;
inline const char* const kTaskLabel = "Задание: "_cp;
inline const char* const kShownCount = "Показано %d из %d"_cp;
// Over the columns of a row: date, time, trainee, task, km, end, the proof by
// the input log, then the counts of speed-limit, signal, backing, over-speed,
// tensile and compressive violations.
inline const char* const kListHeading =
    " Дата     Время Машинист    Зад  Путь Окончание Провер Огр Свт Нзд Скр Рст Сжт"_cp;
inline const char* const kEmptyJournal = "Поездок в журнале еще нет."_cp;
inline const char* const kNothingPasses = "Нет поездок, подходящих под фильтр."_cp;

inline const char* const kHistoryTitle = " И С Т О Р И Я   П О Е З Д О К :  %s "_cp;
inline const char* const kTripCount = "Поездок: %d."_cp;
inline const char* const kProgress = "  Нарушений за поездку: первые %d - %.1f, последние %d - %.1f"_cp;
// Date, task, km, end, energy, slip %, mean and largest over-temperature, brake
// test, then the six counts.
inline const char* const kHistoryHeading =
    " Дата     Зад  Путь Окончание Энерг Бкс Тср Тмх Торм Огр Свт Нзд Скр Рст Сжт"_cp;
inline const char* const kYes = "да"_cp;
inline const char* const kNo = "нет"_cp;

inline const char* const kTaskLine = "Задание %d"_cp;
inline const char* const kTrainLine = "секций %d, состав %d"_cp;
inline const char* const kResultsLine = "Энергия %d/%d кВтч  Боксование %d%%  Перегрев %d/%d"_cp;
inline const char* const kBrakeDone = "  Тормоза: проверены"_cp;
inline const char* const kBrakeNotDone = "  Тормоза: не проверены"_cp;
inline const char* const kNoResultsCut = "Результатов нет: запись поездки неполная."_cp;
inline const char* const kNoResults = "Результатов нет: запись поездки не удалось проанализировать."_cp;
inline const char* const kFileGone = "Файл этой поездки не найден в папке journal."_cp;
inline const char* const kNoLog = "Журнала ввода этой поездки нет: повторить ее нельзя."_cp;

inline const char* const kErrorTitle = "О Ш И Б К А  !!!"_cp;
inline const char* const kDamaged = "Журнал поездок journal.db поврежден."_cp;
inline const char* const kLocked = "Журнал поездок journal.db занят другой программой: повторите позже."_cp;
inline const char* const kNewer = "Журнал поездок journal.db записан более новой версией программы."_cp;
inline const char* const kCannotOpen = "Журнал поездок journal.db не удается открыть: проверьте права доступа."_cp;
inline const char* const kRebuildOffer1 = "Его можно восстановить по файлам поездок папки journal"_cp;
inline const char* const kRebuildOffer2 = "(старый файл останется рядом под именем journal.db.old)."_cp;

using kit::KeyHint;
inline const KeyHint kListHints[] = {{"ENTER", "справка"_cp}, {"F5", "графики"_cp}, {"F6", "повтор"_cp},
                                     {"F4", "история"_cp},    {"TAB", "фильтр"_cp},  {"DEL", "сброс"_cp},
                                     {"ESC", "выход"_cp}};
inline constexpr int kListHintCount = 7;
inline const KeyHint kHistoryHints[] = {{"ENTER", "справка"_cp}, {"F5", "графики"_cp}, {"F6", "повтор"_cp},
                                        {"ESC", "к списку"_cp}};
inline constexpr int kHistoryHintCount = 4;
inline const KeyHint kErrorHints[] = {{"ENTER", "восстановить"_cp}, {"ESC", "выход"_cp}};
inline constexpr int kErrorHintCount = 2;

// How a trip ended, in at most 9 characters.
inline const char* endingtext(files::KeptEnd e) {
    switch (e) {
        case files::KeptEnd::done: return "выполнено"_cp;
        case files::KeptEnd::esc: return "прервана"_cp;
        case files::KeptEnd::backing: return "назад"_cp;
        case files::KeptEnd::collision: return "столкнов."_cp;
        case files::KeptEnd::disk: return "нет места"_cp;
        case files::KeptEnd::recorderror: return "ош.записи"_cp;
        case files::KeptEnd::clock: return "время"_cp;
        case files::KeptEnd::incomplete: return "неполная"_cp;
        case files::KeptEnd::unknown: break;
    }
    return "?";
}

// What the proof of a trip by its input log found: its mark in the list (at most
// 6 letters), its words in the CSV and its line under the list. Those of a
// record that differs take the first sample unlike (%d), or say the header.
struct ProofTexts {
    const char* mark;
    const char* words;
    const char* line;
};
inline ProofTexts prooftexts(keeping::Proof p, int sample) {
    using keeping::Proof;
    switch (p) {
        case Proof::verified:
            return {"верна"_cp, "верна"_cp, "Запись верна: журнал ввода поездки дает ее байт в байт."_cp};
        case Proof::differs:
            if (sample < 0)
                return {"несовп"_cp, "не совпадает с журналом ввода в заголовке"_cp,
                        "Не совпадает с журналом ввода в заголовке: изменена запись или журнал."_cp};
            return {"несовп"_cp, "не совпадает с журналом ввода с отсчета %d"_cp,
                    "Не совпадает с журналом ввода с отсчета %d: изменена запись или журнал."_cp};
        case Proof::nolog: return {"нет"_cp, "нет журнала ввода"_cp, "Журнала ввода нет: запись проверить нельзя."_cp};
        case Proof::badlog:
            return {"испорч"_cp, "журнал ввода испорчен"_cp,
                    "Журнал ввода испорчен или оборван: запись проверить нельзя."_cp};
        case Proof::version:
            return {"др.вер"_cp, "записана другой версией тренажера"_cp,
                    "Записана другой версией тренажера: проверить нельзя (это не подделка)."_cp};
        case Proof::files:
            return {"файлы"_cp, "файлы поездки изменены после нее"_cp,
                    "Файлы задания, состава, профиля или питания изменены: проверить нельзя."_cp};
        case Proof::unchecked: break;
    }
    return {"?", "", "Запись не проверена (ее проверит journal --verify)."_cp};
}

// One of a trip's proof texts (a member of ProofTexts) with its sample filled in.
inline std::string prooftext(const keeping::JournalTrip& t, const char* ProofTexts::*which) {
    char text[128];
    std::snprintf(text, sizeof text, prooftexts(t.proof, t.proof_sample).*which, t.proof_sample);
    return text;
}

// The faults a trip met, each with the driver's answer, in one short line
// (code page 866): "Неиспр. 2: утечка 66.2 с; скольз. нет".
inline const char* const kFaultsLine = "Неиспр. %d: "_cp;
inline const char* const kFaultMark = "!";   // before the task of a trip that met faults
inline const char* const kFaultWords[files::kFaultKinds] = {
    "утечка"_cp, "разрыв ТМ"_cp, "неотпуск"_cp, "выкл.тормоз"_cp, "тяга"_cp, "нет КС"_cp, "светофор"_cp, "скольз."_cp};
inline std::string faultsummary(const keeping::JournalTrip& t) {
    std::string out = kit::format(kFaultsLine, static_cast<int>(t.faults.size()));
    for (std::size_t i = 0; i < t.faults.size(); ++i) {
        const keeping::JournalFault& f = t.faults[i];
        files::FaultSpec given;
        const bool known = !files::parsefault(f.line, given);
        out += i ? "; " : "";
        out += known ? kFaultWords[static_cast<int>(given.kind)] : "?";
        if (f.came < 0) out += " не было"_cp;
        else if (f.reaction == "already" || f.reaction == "noslip") out += " не нужна"_cp;
        else if (f.reaction == "passed") out += " проехан"_cp;
        else if (f.after >= 0) out += kit::format(" %.1f с"_cp, f.after);
        else out += " нет"_cp;
    }
    return out;
}

}  // namespace journal
