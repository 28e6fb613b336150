// What the programs would say about the files of the working folder: the first
// fault on which the simulator would stop starting a task (read in its order:
// the task, its consist, the profile, the task against the profile, the power
// supply), through the readers and checks of files/, the simulator's own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/consist.h"
#include "files/profile.h"
#include "files/task.h"

namespace base {

struct Finding {
    std::string file;      // "trz.003"
    std::string where;     // the field, row or file concerned, code page 866; "" for the file as a whole
    std::string message;   // the simulator's message, code page 866
};

// The fault that would stop the simulator on task number n, or none; the
// task's fault plan trz.NNN.plan is among its files when there is one.
std::optional<Finding> checkstart(int number);
// The same for a task not yet saved: its file's bytes as trz.NNN would hold
// them, and its plan's bytes (null: the plan's file, if any; empty: no plan).
std::optional<Finding> checktaskbytes(int number, const std::string& bytes, const std::string* planbytes = nullptr);
// The plan of task n against its train and line, as the simulator checks it
// (its bytes, or null: its file; none there is no fault).
std::optional<Finding> checkplan(int number, const files::Consist& train, const files::Task& task,
                                 const files::Profile& line, const std::string* bytes = nullptr);
// The field of a data line for the user: "поле 4 (конец поездки, км)".
std::string fieldof(int line);
// The tasks trz.000 .. trz.059 there are, and the faults of those refused.
struct TaskCheck {
    int tasks = 0;
    std::vector<Finding> refused;
};
TaskCheck checktasks();

}  // namespace base
