// How a program is run: its own binary with the window, or inside another
// program (the headless runner, tests). Either way dos::exit unwinds to here.
#pragma once

namespace platform {

using ProgramMain = int (*)(int argc, char** argv);

// The entry of a program's own binary: the window backend, then the program.
int realentry(ProgramMain main, int argc, char** argv);

// Runs a program's main in this process and gives its exit code (a dos::exit
// inside it ends it with that code).
int callprogram(ProgramMain main, int argc, char** argv);

}  // namespace platform
