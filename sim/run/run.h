// The simulator's run: the task number, the simulated clock and trip time, the
// interlock flags, the force accumulators and largest-force selection, and the
// main loop's pieces; its ways to end are in fatal.h.
#pragma once

#include <cstdint>

#include "files/handoff.h"

namespace vodim {

struct RunState {
    int16_t task_number = 0;               // from nzad.mis, never 0
    int16_t hours = 0, minutes = 0, seconds = 0;  // simulated clock of the trip
    double trip_time = 0;                  // s, +0.1 per simulation step
    float farthest = 0;                    // m, farthest head coordinate seen
    int32_t force_accum[20] = {};          // per coupling 1..group count−1, force units
    int32_t largest_force = 0;             // force units, signed
    int16_t largest_index = 1;             // coupling of the largest force
    int32_t locomotive_force = 0;          // force units: locostep result × 500 000
    int16_t brake_command_pending = 0;
    int16_t traction_cut = 0;
    int16_t loco_brake_latch = 0;
    int16_t electric_brake_block = 0;
    int16_t mouse_present = 0;
    double previous_second = 0;            // last DOS clock second seen by the pacing
    files::TripEnd end = files::TripEnd::esc;  // how the trip ends: the driver's Esc unless the loop says
};
extern RunState run;

// The task information screen before the trip; returns when it is closed.
void taskinfo();

// Pieces of the main loop, in the order one step, poll and interval use them.
// The interlocks of one step (brake command, traction cut, loco brake latch,
// electric brake block, the loco cylinder pressure they set).
void interlocks();
// The load of one locomotive section, kN, from the locomotive force of the last
// step and coupling 1.
float sectionload();
// The pause that keeps a step near 100 ms of the wall clock.
void pacing();
// Each coupling's accumulator takes a fifth of its force at every control poll.
void forcesampling();
// At the end of a record interval: the farthest coordinate moves on, or the
// train has backed away more than 50 m (true: the trip ends).
bool backingcheck();
// True when the head is beyond the task's end point.
bool taskdone();
// The largest of the interval's mean coupling forces; the accumulators start again.
void largestforce();
// The interval's energy and sample; a burnt-out motor's message box.
void recordtheinterval();

// Every record of the simulator back to its start values, so one process can run
// the program (or a test its parts) many times.
void resetall();

// The trip from its start-up to its end, as the entry runs it (the replay runs
// it again and again); its exit code.
int playtrip();

// The program's entry: a trip; "--drive LOG" the trip of an input log driven
// again; "--replay LOG" shown again.
int vodim_main(int argc, char** argv);

}  // namespace vodim
