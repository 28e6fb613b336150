// The replay: a trip's input log shown again in the cab, step by step in real
// time or faster, with a one-line bar (the trip's time, the speed, paused or
// running) over the pressure graph's foot, where no instrument is. The trip is
// the simulator's own, taken from the log: every needle, lamp and graph as the
// trainee saw them; nothing is written. A jump starts the trip again from its
// start without showing it and shows it once at the step gone to. vodim's entry
// calls replaymain for "--replay LOG"; the main loop calls the hooks.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "results/results.h"
#include "files/profile.h"

namespace vodim {

// What N and P go to.
enum class ReplayEvent : int8_t { message, slip, mainswitch, limit, signal, braketest, fault };

struct ReplayMark {
    int32_t step = 0;
    ReplayEvent kind = ReplayEvent::message;
    bool window = false;   // the moment a window stands open at that step
};

// A place of the trip: a step, and whether at the window that step opens.
struct ReplayPlace {
    int32_t step = 0;
    bool window = false;
};

constexpr int kReplaySpeeds[] = {1, 2, 4, 8, 16, 64};
constexpr int kReplaySpeedCount = 6;
constexpr int32_t kMinuteSteps = 600, kTenMinuteSteps = 6000;
// The bar: over the pressure graph's foot (its ХВОСТ and ГОЛОВА), below every
// window the cab opens.
constexpr int kBarLeft = 0, kBarTop = 336, kBarRight = 207, kBarBottom = 349;

struct ReplayState {
    bool scanning = false;          // the first pass, which finds the marks and the end
    bool seeking = false;           // going to target without showing
    ReplayPlace target;
    int32_t pauseat = -1;           // playing: pause on reaching this step
    bool paused = false;
    int speed = 0;                  // index into kReplaySpeeds
    double due = 0;                 // ms of the clock at which the next step is shown
    std::vector<ReplayMark> marks;  // in the order of the trip
    int32_t last = 0;               // the trip's last step, as the first pass found it
    bool over = false;              // the trip has ended: its last picture stands
    bool unfit = false;             // the log stopped fitting the trip there
    const char* notice = nullptr;   // said on the bar for a moment instead of the state
    double notice_until = 0;
    // What the first pass compares from step to step and sample to sample.
    int16_t slipping_before = 0, switch_before = 0;
    files::Profile line;
    bool haveline = false;
    std::optional<int32_t> last_limit, last_signal;   // the last broken, as the analysis notes them
    results::TripResults judged;
};
extern ReplayState replay;

// Reaching one of these ends the pass of the trip under way.
struct ReplaySeek {
    ReplayPlace to;
};
struct ReplayLeave {};

// "vodim --replay LOG [--at STEP] [--pause-at STEP]": the replay until Esc; the
// exit code (0; 255 through fatalerror for a bad log).
int replaymain(const char* log, int32_t at, int32_t pauseat);

// The main loop's hooks (they do nothing outside a replay): after every
// simulation step, after every control poll, before a message box; a window's
// key, about to be taken from the log.
void replaystep();
void replaypolled();
void replaymessage();

// The bar's text for the state, code page 866.
void replaybartext(char* text, int size);

}  // namespace vodim
