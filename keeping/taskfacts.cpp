// The task facts of the journal: the task file's first line as the menu reads
// it, and its data as the simulator reads them.
#include "keeping/taskfacts.h"

#include <cstdio>
#include <cstring>

#include "files/task.h"
#include "platform/dos.h"

namespace keeping {

bool readtaskfacts(int task, TaskFacts& out) {
    out = TaskFacts{};
    if (task < 0 || task >= files::kTaskFileNumbers) return false;
    char name[16];
    files::taskname(name, task);
    std::FILE* f = dos::fopen(name, "r");
    if (!f) return false;
    char line[files::kTaskTitleChars + 1] = {};
    if (dos::fgets(line, sizeof line, f)) {
        line[std::strcspn(line, "\r\n")] = 0;
        std::size_t n = std::strlen(line);
        while (n > 0 && line[n - 1] == ' ') line[--n] = 0;
        out.short_name = line;
    }
    dos::fclose(f);
    // The data from the file's start, as the simulator reads it.
    if (!(f = dos::fopen(name, "r"))) return true;
    files::Task t;
    if (!files::readtask(f, t)) {
        out.sections = static_cast<int>(t.sections);
        out.consist = t.consist_number;
    }
    dos::fclose(f);
    return true;
}

}  // namespace keeping
