// What passes between the trip's thread and the station's publisher: the state
// at a step, the events, the commands and their answers. Plain fixed records, so
// that the trip's side copies them without allocating; the rings and the state's
// slot never make either side wait.
#pragma once

#include <cstdint>
#include <mutex>

#include "files/faultplan.h"
#include "net/format.h"
#include "sim/station/ring.h"
#include "sim/station/station.h"

namespace vodim {

enum class RunCode : int8_t { start, driving, paused, window, ended };

// The trip at one step, as the cab shows it.
struct Snapshot {
    int64_t seq = 0;                // steps offered so far; 0: nothing yet
    int64_t wall = 0;               // ms since 1970 at the step
    RunCode run = RunCode::start;
    double time = 0;                // s of trip time
    double coordinate = 0;          // m, the head's path coordinate
    int32_t km = 0, m = 0;          // the head on the kilometre posts
    double speed = 0;               // km/h
    int16_t aspect = 0;             // the cab signal's code
    int16_t controller = 0, handle = 0, reverser = 0, valve = 0, direct = 0, mainswitch = 0, sanding = 0;
    double tm = 0, ur = 0, tc = 0;  // atm
    double current = 0;             // A
    double voltage = 0;             // kV at the pantograph
    double force = 0;               // tf, the largest of the last 3 s
    int16_t slip = 0;
    int16_t couplers = 0;
    float coupler[net::kMaxCouplers] = {};    // tf from the head
    int16_t cylinders = 0;
    float cylinder[net::kMaxCylinders] = {};  // atm per vehicle from the head
    int16_t faults = 0;
    files::FaultSpec fault[net::kMaxFaults] = {};  // the faults in force
};

enum class EventCode : int8_t { box, trip, signal, start, pause, resume, read, end, fault };

struct EventItem {
    int64_t wall = 0;
    double time = 0;
    int32_t km = 0, m = 0;
    EventCode kind = EventCode::box;
    char lines[2][kMessageChars + 1] = {};  // code page 866
    char what[16] = {};
    files::FaultSpec fault;                 // fault: the one that started
};

enum class CommandCode : int8_t { pause, resume, message, fault };

struct CommandItem {
    char id[net::kMaxCommandId + 1] = {};
    CommandCode kind = CommandCode::pause;
    char text[net::kMaxText + 1] = {};  // message: code page 866, rows split at '\n'
    files::FaultSpec fault;             // fault: to start at once
};

struct ReplyItem {
    char id[net::kMaxCommandId + 1] = {};
    bool done = false;
    char reason[16] = {};
    char why[net::kMaxText + 1] = {};   // UTF-8: the simulator's words for a refusal
};

// The channels themselves; the trip's thread puts states, events and replies and
// takes commands; the publisher the other way round.
struct Exchange {
    std::mutex slotlock;            // held only to copy the state in or out
    Snapshot slot;
    Ring<EventItem, 64> events;
    Ring<ReplyItem, 16> replies;
    Ring<CommandItem, 8> commands;
    // Hands a state over unless the publisher holds it this instant (then the
    // next one goes); never waits.
    bool offer(const Snapshot& s) {
        if (!slotlock.try_lock()) return false;
        slot = s;
        slotlock.unlock();
        return true;
    }
};

}  // namespace vodim
