// The simulator's task reader: readtask and checktask over the reader and the
// checks of files/task.h, ending through fatalerror on the first fault.
#include "sim/data/task.h"

#include "platform/dos.h"
#include "sim/data/fatal.h"
#include "sim/data/profile.h"
#include "sim/physics/train.h"

namespace vodim {

TaskData task;

void resettask() {
    if (task.file) dos::fclose(task.file);
    task = TaskData{};
}

void readtask(int16_t number) {
    resettask();
    train.speed_unit = 2e-7;

    char name[16];
    files::taskname(name, number);
    task.file = dos::fopen(name, "r");
    if (!task.file) fatalerror(files::missingtask().message);
    // The file stays open until the program ends.
    if (files::Fault f = files::readtask(task.file, task)) fatalerror(f.message);
    if (files::Fault f = files::checktaskranges(task)) fatalerror(f.message);
}

void checktask() {
    if (files::Fault f = files::checktaskprofile(task, profile)) fatalerror(f.message);
    const int16_t dir = profile.start_km < profile.end_km ? 1 : -1;
    train.path_coordinate = (task.start_km - profile.start_km) * dir * 1000;

    // Kilometres to metres, still counted from kilometre 0 of the line.
    task.leader_position = task.leader_position * 1000;
    task.brake_test = task.brake_test * 1000;
    task.drop_start = task.drop_start * 1000;
    task.drop_end = task.drop_end * 1000;
    task.off_start = task.off_start * 1000;
    task.off_end = task.off_end * 1000;
}

}  // namespace vodim
