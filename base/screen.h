// The editor's text screen: the kit's look (kit/textscreen.h) with the editor's
// own box for a file the simulator would refuse, and its text helpers.
#pragma once

#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/textscreen.h"

namespace base {

// What the user chose in the box over a damaged file.
enum class Damaged {
    quit,     // Esc: leave the editor
    fresh,    // Enter: start a new file (the damaged one stays until F2)
    repair,   // F3: open what could be read and mend it
};
// The box over a file the simulator would refuse: the title, the reader's
// message (none: nothing more to say), what Enter starts afresh and, when F3
// is offered, what it does with the part read.
Damaged damagedbox(const std::string& title, const char* message, const char* fresh, const char* repair);

// Code page 866 text helpers.
std::string cp(const std::string& utf8);   // run-time conversion of UTF-8
// Lines of at most width characters, broken at blanks.
using kit::wrap;

}  // namespace base
