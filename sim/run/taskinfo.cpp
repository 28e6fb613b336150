// The task information screen shown before the trip starts.
#include <cstdio>

#include "kit/kit.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "sim/cab/messagebox.h"
#include "sim/core/core.h"
#include "sim/data/consist.h"
#include "sim/data/task.h"
#include "sim/run/run.h"

namespace vodim {

// Fills the rows of a window with the task's number, the train's weight, cars, axles and length,
// and the start and end of the run, then hands them to cabwindow. The figures come from the shared
// records core, task and consist, so those must be loaded before the call. The rows live on this
// call's stack, and snprintf cuts each printed one at 69 bytes and its ending zero.
void taskinfo() {
    constexpr int kLines = 13, kWidth = 70;
    char buffers[kLines][kWidth];  // one 70-byte buffer a line, for this call only
    char* line[kLines];
    for (int i = 0; i < kLines; ++i) line[i] = buffers[i];
    std::snprintf(line[0], kWidth, "%s", "   Вам пpедлагается пpоехать по следующему"_cp);
    std::snprintf(line[1], kWidth, " заданию :                        (номеp %d)"_cp, core.task_number);
    // The buffers start with no set content, so a blank row needs its ending zero as much as a
    // printed one.
    line[2][0] = 0;
    std::snprintf(line[3], kWidth, "  Вы ведете поезд с составом :    (номеp %d)"_cp, task.consist_number);
    std::snprintf(line[4], kWidth, "     - вес состава        -  %d "_cp, static_cast<int>(consist.total_mass));
    std::snprintf(line[5], kWidth, "     - количество вагонов -  %d "_cp, consist.cars);
    std::snprintf(line[6], kWidth, "     - количество осей    -  %d "_cp, consist.total_axles);
    std::snprintf(line[7], kWidth, "     - длина поезда       -  %d  м."_cp, consist.train_length);
    line[8][0] = 0;
    std::snprintf(line[9], kWidth, "  Начало поезки -    %8.3f  м."_cp, static_cast<double>(task.start_km));
    std::snprintf(line[10], kWidth, "  Конец поездки -    %8.3f  м."_cp, static_cast<double>(task.end_km));
    line[11][0] = 0;
    std::snprintf(line[12], kWidth, "%s", "      Для начала поездки нажмите [ENTER] "_cp);

    const char* titles[] = {"           ТРЕНАЖЕР МАШИНИСТА"_cp, "      ИНФОРМАЦИЯ О ЗАДАНИИ НА ПОЕЗДКУ "_cp};
    cabwindow({.titles = titles, .title_count = 2, .rows = line, .row_count = kLines, .left = 185, .top = 30,
               .width = 280, .visible = kLines});
}

}  // namespace vodim
