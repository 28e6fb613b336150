// The journal screen's texts, code page 866: one table of them.
#pragma once

#include "files/journalname.h"
#include "kit/textscreen.h"
#include "platform/cp866.h"

namespace journal {

inline const char* const kListTitle = " Ж У Р Н А Л   П О Е З Д О К "_cp;
inline const char* const kNameLabel = "Машинист: "_cp;
inline const char* const kTaskLabel = "Задание: "_cp;
inline const char* const kShownCount = "Показано %d из %d"_cp;
// Over the columns of a row: date, time, trainee, task, km, end, then the counts
// of speed-limit, signal, backing, over-speed, tensile and compressive violations.
inline const char* const kListHeading =
    " Дата     Время Машинист         Зад   Путь Окончание  Огр Свт Нзд Скр Рст Сжт"_cp;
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

inline const char* const kErrorTitle = "О Ш И Б К А  !!!"_cp;
inline const char* const kDamaged = "Журнал поездок journal.db поврежден."_cp;
inline const char* const kLocked = "Журнал поездок journal.db занят другой программой: повторите позже."_cp;
inline const char* const kNewer = "Журнал поездок journal.db записан более новой версией программы."_cp;
inline const char* const kCannotOpen = "Журнал поездок journal.db не удается открыть: проверьте права доступа."_cp;
inline const char* const kRebuildOffer1 = "Его можно восстановить по файлам поездок папки journal"_cp;
inline const char* const kRebuildOffer2 = "(старый файл останется рядом под именем journal.db.old)."_cp;

using kit::KeyHint;
inline const KeyHint kListHints[] = {{"ENTER", "справка"_cp}, {"F5", "графики"_cp}, {"F4", "история"_cp},
                                  {"TAB", "фильтр"_cp},    {"DEL", "сброс"_cp},  {"ESC", "выход"_cp}};
inline constexpr int kListHintCount = 6;
inline const KeyHint kHistoryHints[] = {{"ENTER", "справка"_cp}, {"F5", "графики"_cp}, {"ESC", "к списку"_cp}};
inline constexpr int kHistoryHintCount = 3;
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

}  // namespace journal
