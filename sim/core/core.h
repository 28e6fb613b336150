// The simulator's core: the state of one trip (the data read, the physics, the
// trip record, and here the clock, the interlocks and the force selection) and
// the step that moves it on by 0.1 s. The core reads no screen, no key and no
// clock of the host: what it takes from outside comes in as one input record a
// step, and what it found goes back as a report. The cab and the track strip
// read its records to draw; the trip's main loop (sim/run) alone joins them.
//
// The seam, who calls what and when:
//
//   resetcore()        the run's reset (resetall), a test, a replay: every
//                      record of the core back to its start values.
//   starttrain(n)      start-up, before the graphics start: the task n, its
//                      consist, the brakes empty.
//   startline()        after the graphics start: the profile, and the task
//                      checked against it (the head at the start point).
//   startrecord()      after the track strip is drawn: the trip record's header;
//                      false when it cannot be written.
//   startsupply()      after the console is drawn: the power supply, the
//                      catenary, the leader and the first aspect, the step's
//                      counters at their start.
//   corestart(n)       all four in that order, for a core run without a screen.
//   (A bad file ends any of them through fatalerror, sim/data/fatal.h.)
//
//   corebegin(in)      the main loop, first in each 0.1 s step: the faults
//                      taken (in.faults) and every fault's start and end
//                      (sim/core/faults.h); when the step opens a record interval, the leader and signals (with
//                      in.next_signal) and the profile forces; then the step's
//                      physics. The report says whether the step ends a
//                      control poll, whose positions the loop then reads from
//                      the driver into in.controls.
//   corefinish(in)     the main loop, last in the step, after the pacing, the
//                      console and the poll: at a poll the positions and
//                      command of in; at the end of a record interval the
//                      energy meter, the sample, the end checks, the largest
//                      force and the clock.
//   corestep(in)       corebegin and corefinish at once: a step without a screen.
//   coreend()          when a trip ends normally (exittrip): the energy meter's
//                      last step, the trailer, the record closed.
//
// A trip run with the same input records, drawn or not, leaves the same state
// and the same trip record.
#pragma once

#include <cstdint>

#include "sim/core/faults.h"
#include "sim/physics/controls.h"

namespace vodim {

constexpr double kStep = 0.1;          // s of simulated time a step
constexpr int kStepsPerPoll = 6;       // a control poll every 0.6 s
constexpr int kStepsPerInterval = 30;  // a record interval every 3 s (five polls)

struct CoreState {
    int16_t task_number = 0;               // from nzad.mis, never 0
    int16_t hours = 0, minutes = 0, seconds = 0;  // simulated clock of the trip
    double trip_time = 0;                  // s, +0.1 per simulation step
    float farthest = 0;                    // m, farthest head coordinate seen
    int32_t force_accum[20] = {};          // per coupling 1..group count−1, force units
    int32_t largest_force = 0;             // force units, signed
    int16_t largest_index = 1;             // coupling of the largest force
    int16_t brake_command_pending = 0;
    int16_t traction_cut = 0;
    int16_t loco_brake_latch = 0;
    int16_t electric_brake_block = 0;
    int16_t step = 0;                      // steps of the running record interval begun, 0..30
    int32_t steps = 0;                     // steps of the trip begun (the step under way: 1, 2, …)
};
extern CoreState core;

// What the driver asked of the trip at a control poll, beside the positions.
enum class Command : int16_t {
    none,
    endtrip,   // Esc: the trip ends at this poll
};

// One step's inputs: all the core takes from outside during one 0.1 s step.
struct StepInput {
    ControlState controls;             // the positions after this step's control poll (read at a poll only)
    Command command = Command::none;   // the poll's command (read at a poll only)
    int16_t next_signal = 0;           // the track strip's first signal not yet drawn (read when the
                                       // step opens a record interval: the leader waits for it)
    FaultOrders faults = {};           // faults the step takes, from the plan or sent live (read first
                                       // in the step; the loop hands only faults that fit the trip)
};

// How a trip ends, as the core sees it (the full disk is the host's: it asks
// for the free space).
enum class End : int16_t {
    none,          // the trip goes on
    esc,           // the driver's Esc at a poll
    collision,     // the train reached the leader's rear
    backing,       // more than 50 m back from the farthest point
    done,          // the head is beyond the task's end point
    recorderror,   // a sample could not be written
    clock,         // the simulated clock ran out after 25 hours
};

// What one step did and found, for the main loop to draw and act on.
struct StepReport {
    bool poll = false;        // the step ends a control poll
    bool interval = false;    // the step ended a record interval: its sample is written
    bool minute = false;      // that interval also ended a simulated minute
    int16_t burnouts = 0;     // motors burnt out in that interval: a message box each
    End end = End::none;
};

void resetcore();

void starttrain(int16_t task_number);
void startline();
bool startrecord();
void startsupply();
bool corestart(int16_t task_number);

StepReport corebegin(const StepInput& in);
StepReport corefinish(const StepInput& in);
StepReport corestep(const StepInput& in);

void coreend();

// The pieces of the step, in the order it uses them (tests call them one by one).
// The interlocks of one step (brake command, traction cut, loco brake latch,
// electric brake block, the loco cylinder pressure they set).
void interlocks();
// The load of one locomotive section, kN, from the locomotive force of the last
// step and coupling 1.
float sectionload();
// Each coupling's accumulator takes a fifth of its force at every control poll.
void forcesampling();
// At the end of a record interval: the farthest coordinate moves on, or the
// train has backed away more than 50 m (true: the trip ends).
bool backingcheck();
// True when the head is beyond the task's end point.
bool taskdone();
// The largest of the interval's mean coupling forces; the accumulators start again.
void largestforce();
// The locomotive's step while some fault acts, with the section load a.
void faultylocostep(float a);

}  // namespace vodim
