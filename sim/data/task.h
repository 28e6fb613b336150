// The trip task "trz.NNN" as the simulator holds it: the file's values (read and
// checked by files/task.h), their positions brought to metres by checktask.
#pragma once

#include <cstdint>
#include <cstdio>

#include "files/task.h"

namespace vodim {

using files::kTaskDataLines;
using files::kTaskLineChars;
using files::kTaskScanChars;
using files::kTaskValueChars;

// Positions marked "km" in files::Task hold the kilometre as read until
// checktask multiplies them by 1000 (metres counted from kilometre 0 of the
// line, not yet path coordinates; readsupply brings them to path coordinates in
// the supply and leader records). The start and end of the trip stay in km.
struct TaskData : files::Task {
    std::FILE* file = nullptr;        // the task file, kept open until the program ends
};
extern TaskData task;

// Back to the start values; closes a task file left open.
void resettask();
// Reads "trz.NNN" for the task number and checks each value's range; sets the
// train model's speed unit (the core's start sets the simulated clock with it).
void readtask(int16_t number);
// Checks the positions against the profile, sets the head's path coordinate and
// converts the positions to metres (after readprofile).
void checktask();

}  // namespace vodim
