// The headless backend: an in-memory screen, the runner's clock in milliseconds
// advanced only by pauses and key waits, the key script with its events, PNG
// screenshots, and the system's programs run in-process on the same script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/entry.h"
#include "platform/programs.h"

namespace headless {

struct Options {
    std::string keysfile;    // --keys
    std::string keystext;    // the script itself (tests), used when keysfile is empty
    std::string shotsdir;    // --shots
    double until = -1;       // --until, seconds; negative: none
    int64_t freekb = 1000000;  // --free-kb; −1: the query fails
    bool mouse = false;      // --mouse
    std::string printerfile; // --printer
    std::string tonefile;    // --tone: each change of the speaker's frequency
    double pace = 0;         // --pace: runner seconds to a second of the wall clock (--realtime: 1);
                             // 0: the clock runs as fast as the machine allows
};

// A run stopped by the runner (no key left: 3; --until reached: 124). It is no
// std::exception, so programs cannot swallow it.
struct Stop {
    int code;
};

// Sets the backend up for a new run: options, script, clock 0. Returns an error
// text for a bad script, or "".
std::string configure(const Options& options);

// The programs that runprogram can start in-process, by name.
void registerprogram(const std::string& name, platform::ProgramMain main);
// Every program of the system under its own name (whoever calls this links them all).
inline void registerprograms() {
    for (const auto& p : platform::kPrograms) registerprogram(p.name, p.main);
}

// Runs a registered program with its arguments on the configured script; gives
// its exit code (3 or 124 when the runner stopped it). Writes final.png.
int run(const std::string& program, int argc, char** argv);

// Runs a program in the folder on a headless backend of its own: its own clock
// from 0, no keys, no shots, no mouse, ample free space. Whatever backend was in
// force, the working folder, the screen (both pages, the console, the mode) and
// the graphics state are as they were afterwards. Gives the program's exit code
// (3 when it waited for a key). What checks a trip against its record uses it.
int runaside(const std::string& folder, const std::string& program, const std::vector<std::string>& args);

// Writes DIR/NAME.png (and NAME.txt in text mode) now, when a shots folder is set.
void shot(const std::string& name);

uint64_t clockms();

// Whether the file is a simulator's input log (train.log) rather than a key
// script: the runner then has the simulator drive the log's trip again.
bool isinputlog(const std::string& path);

backend::Backend& instance();

}  // namespace headless
