// The menu's keeping of trips in the journal: after each trip, and at the
// menu's start for a trip that never came back to it; what went wrong is said.
#include "centre/station.h"
#include "keeping/keep.h"
#include "menu/lador.h"
#include "platform/cp866.h"

namespace lador {

namespace {

void notkept() {
    const char* const rows[] = {" Запись поездки train.dat не удалось"_cp, " скопировать в папку journal:"_cp,
                                " проверьте права доступа и свободное"_cp, " место на диске."_cp, "",
                                " Для продолжения нажмите [ENTER]"_cp};
    notice("   ПОЕЗДКА НЕ СОХРАНЕНА В ЖУРНАЛЕ"_cp, rows, 6);
}

void notindexed(keeping::JournalState s) {
    const char* const damaged[] = {" Файл journal.db поврежден."_cp, " Поездки сохранены в папке journal."_cp,
                                   " Восстановить журнал можно в режиме"_cp, " ЖУРНАЛ ПОЕЗДОК или командой"_cp,
                                   " journal --rebuild."_cp};
    const char* const locked[] = {" Файл journal.db занят другой"_cp, " программой. Поездки сохранены"_cp,
                                  " в папке journal и войдут в журнал"_cp, " при следующем запуске."_cp, ""};
    const char* const newer[] = {" Файл journal.db записан более"_cp, " новой версией программы."_cp,
                                 " Поездки сохранены в папке journal."_cp, "", ""};
    const char* const failed[] = {" Файл journal.db не удается"_cp, " записать: проверьте права доступа"_cp,
                                  " и свободное место на диске."_cp, " Поездки сохранены в папке journal."_cp,
                                  ""};
    const char* const* lines = s == keeping::JournalState::damaged  ? damaged
                               : s == keeping::JournalState::locked ? locked
                               : s == keeping::JournalState::newer  ? newer
                                                                  : failed;
    const char* rows[7];
    int16_t n = 0;
    for (int i = 0; i < 5; ++i)
        if (lines[i][0]) rows[n++] = lines[i];
    rows[n++] = "";
    rows[n++] = " Для продолжения нажмите [ENTER]"_cp;
    notice("     ЖУРНАЛ ПОЕЗДОК НЕ ЗАПИСАН"_cp, rows, n);
}

// The centre's journal would not take the trips (its settings, its login or its
// version): they wait here; a server that does not answer is not worth a word.
void notsent() {
    const char* const rows[] = {" Журнал центра не принимает поездки"_cp, " этой станции. Поездки сохранены"_cp,
                                " здесь и будут отправлены позже."_cp,   " Причину покажет journal --push."_cp, "",
                                " Для продолжения нажмите [ENTER]"_cp};
    notice("     ЖУРНАЛ ЦЕНТРА НЕ ЗАПИСАН"_cp, rows, 6);
}

// The menu waits this long at most for the centre's journal after a trip.
constexpr double kSendSeconds = 5;

}  // namespace

void keeptrip(bool atstart) {
    const keeping::JournalState before = atstart ? keeping::catchup() : keeping::JournalState::ok;
    const keeping::KeepReport r = keeping::keeplasttrip();
    if (r.kept == keeping::Kept::notkept) return notkept();
    const keeping::JournalState index = r.kept == keeping::Kept::none ? before : r.index;
    if (index != keeping::JournalState::ok) return notindexed(index);
    const centre::PushReport sent = centre::pushwaiting(kSendSeconds);
    if (!sent.problem.empty() && sent.fault != centre::Fault::unreachable && sent.fault != centre::Fault::lost)
        notsent();
}

}  // namespace lador
