// The task facts of the journal: the task file's first line as the menu reads
// it, and its first two data values after the "$" line as the simulator does.
#include "journal/taskfacts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"

namespace journal {

namespace {
constexpr int kShortNameChars = 60;  // the menu's read of the first line
constexpr int kScanChars = 9;        // the "$" scan reads pieces of at most 9 characters
constexpr int kLineChars = 79;       // a data line
constexpr int kValueChars = 8;       // of which the value's

// The value of a data line: its first 8 characters as a decimal integer.
bool value(std::FILE* f, int& out) {
    char line[kLineChars + 1] = {};
    if (!dos::fgets(line, sizeof line, f)) return false;
    line[kValueChars] = 0;
    out = static_cast<int>(std::strtol(line, nullptr, 10));
    return true;
}
}  // namespace

bool readtaskfacts(int task, TaskFacts& out) {
    out = TaskFacts{};
    if (task < 0 || task > 999) return false;
    char name[16];
    std::snprintf(name, sizeof name, "trz.%03d", task);
    std::FILE* f = dos::fopen(name, "r");
    if (!f) return false;
    char line[kShortNameChars + 1] = {};
    if (dos::fgets(line, sizeof line, f)) {
        line[std::strcspn(line, "\r\n")] = 0;
        std::size_t n = std::strlen(line);
        while (n > 0 && line[n - 1] == ' ') line[--n] = 0;
        out.short_name = line;
    }
    dos::fclose(f);
    // The simulator's scan from the file's start, in pieces of at most 9
    // characters, to the first piece that begins with "$".
    if (!(f = dos::fopen(name, "r"))) return true;
    char piece[kScanChars + 1];
    bool mark = false;
    while (!mark && dos::fgets(piece, sizeof piece, f)) mark = piece[0] == '$';
    int sections = 0, consist = 0;
    if (mark && value(f, sections) && value(f, consist)) {
        out.sections = sections;
        out.consist = consist;
    }
    dos::fclose(f);
    return true;
}

}  // namespace journal
