// The scripted trips: the key scripts that drive the simulator through whole
// trips on the sample data (task 1), each with the change of the samples and
// the runner's options it needs, in one table that every check of whole trips
// can walk.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "tests/support/folder.h"

namespace scripted {

// The driver's usual way to a moving train: charge the brakes, running position,
// main switch, reverser forward, controller up.
inline const std::string kStart =
    "0 Enter\n"
    "1 1\n"
    "60 2\n"
    "70 Enter\n"
    "71 F10\n"
    "72 F7\n73 F7\n74 F7\n75 F7\n76 F7\n77 F7\n";

// The pinned trip: charge, power up, run up and hold, brake to a stop, release,
// the main switch on again and a new run-up, then Esc: traction, slip, the air
// brakes, rolling back, every field of the record moves.
inline const std::string kPinned =
    "0 Enter\n0.5 1\n80 2\n85 Enter\n86 F10\n"
    "87 F7\n88 F7\n89 F7\n90 F7\n91 F7\n92 F7\n140 F8\n141 F8\n"
    "420 5\n440 4\n500 2\n501 F8\n502 F8\n503 F8\n504 F8\n"
    "600 Enter\n601 F7\n602 F7\n603 F7\n604 F7\n605 F7\n606 F7\n612 F8\n613 F8\n"
    "720 Esc\n";

inline const std::string kEsc = kStart + "150 Esc\n";
inline const std::string kServiceBrake = kStart + "120 5\n200 Esc\n";
// 25 KB free is enough, 24 ends the trip at the next full simulated minute,
// after the message box.
inline const std::string kDiskFull = "0 Enter\n10 free-kb 25\n70 free-kb 24\n80 Enter\n200 Enter\n";
inline const std::string kFreeSpaceFails = "0 Enter\n30 free-kb fail\n100 Enter\n";
// Reverser back (F9 from neutral), power: the train backs away from the start.
inline const std::string kBacking =
    "0 Enter\n1 1\n60 2\n70 Enter\n71 F9\n72 F7\n73 F7\n74 F7\n75 F7\n76 F7\n77 F7\n1000 Enter\n";
inline const std::string kCollision = kStart + "1000 Enter\n";
inline const std::string kTaskDone = kStart + "2400 Enter\n";
inline const std::string kClockRunsOut = "0 Enter\n";
// With a mouse: the driver's valve, the main switch, the reverser and the main
// handle clicked, the help window read in the middle, the brakes applied by
// mouse and Esc.
inline const std::string kMouseAndHelp =
    "0 Enter\n0.5 click left 600 300\n0.5 click left 600 300\n0.5 click left 600 300\n"
    "60 click right 600 300\n70 click left 530 310\n71 click right 400 330\n"
    "72 click left 400 300\n73 click left 400 300\n74 click left 400 300\n75 click left 400 300\n"
    "76 click left 400 300\n77 click left 400 300\n100 F1\n101 Down\n103 Enter\n"
    "130 click right 600 300\n130.5 click right 600 300\n131 click right 600 300\n"
    "160 click right 600 240\n190 Esc\n";

// Changes the first occurrence of a text in a sample file.
inline void replaceinfile(const char* name, const std::string& from, const std::string& to) {
    std::string s = testsupport::readfile(name);
    const auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << name << ": " << from;
    s.replace(at, from.size(), to);
    testsupport::writefile(name, s);
}

// The leader stands 1 km ahead: its rear is 400 m in front of the train.
inline void leaderahead() {
    replaceinfile("trz.001", "440.000 ", "414.000 ");
    replaceinfile("trz.001", "60.0    ", "0.0     ");
}

struct Trip {
    const char* name;
    std::string script;
    void (*samples)() = nullptr;   // changes the sample files first
    headless::Options options = {};
    int code = 1;                  // the simulator's exit code
};

inline std::vector<Trip> all() {
    headless::Options mouse;
    mouse.mouse = true;
    return {
        {"pinned", kPinned},
        {"esc", kEsc},
        {"service brake", kServiceBrake},
        {"disk full", kDiskFull},
        {"free space query fails", kFreeSpaceFails, nullptr, {}, 255},
        {"backing", kBacking},
        {"collision", kCollision, leaderahead},
        {"task done", kTaskDone},
        {"clock runs out", kClockRunsOut, nullptr, {}, 0},
        {"mouse and help", kMouseAndHelp, nullptr, mouse},
    };
}

}  // namespace scripted
