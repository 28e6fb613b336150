// The station's door for an instructor's commands: what reaches a running
// simulator from outside while a trip runs, other than the trainee's keys and
// mouse. A sender (the headless runner's "AT fault …" script lines; the
// classroom's networking) posts a command as one UTF-8 line, from any thread;
// the simulator takes the commands at the start of its next step, in the order
// posted, and answers each: taken (at which step) or refused (and why). The
// inbox holds a bounded number of commands: a post to a full one is refused at
// once and never waits.
//
// Commands (the simulator's own words; see README, "Неисправности"):
//   fault LINE        a fault in the plan's line form (files/faultplan.h)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace station {

constexpr int kInboxCommands = 64;

struct Command {
    uint64_t number = 0;   // given by post, 1, 2, … in this process
    std::string text;      // UTF-8, one line
};

struct Answer {
    uint64_t number = 0;
    bool taken = false;
    int32_t step = 0;      // taken: the simulation step that took it
    std::string why;       // refused: the reason, UTF-8
};

// Posts a command; its number, or 0 when the inbox is full (nothing is posted).
uint64_t post(const std::string& text);
// Whether a command waits: one cheap look, no lock.
bool waiting();
// Takes the next command; false when none waits.
bool take(Command& c);
// The simulator's answer to a command it took from the inbox.
void answer(const Answer& a);
// Who hears the answers (a sender that keeps track of what it posted): it
// returns whether the answer was to one of its commands. An answer nobody
// takes (no listener, or one that says it is not its own: the key script's
// commands beside the classroom's) is said on the standard error when it is
// a refusal, as one line ("command N refused: why"). Called on the
// simulator's thread.
void onanswer(std::function<bool(const Answer&)> listener);
// Empties the inbox (a new run); the listener stays.
void reset();

}  // namespace station
