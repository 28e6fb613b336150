// What the journal tells of a trip's task from its task file: the short name
// (the menu's task list shows it) and the train, sections and consist.
#pragma once

#include <string>

namespace keeping {

struct TaskFacts {
    std::string short_name;   // code page 866, the first line without its line end
    int sections = 0;
    int consist = 0;
};

// False when the task file trz.NNN cannot be read; the short name alone when
// the data lines cannot be found.
bool readtaskfacts(int task, TaskFacts& out);

}  // namespace keeping
