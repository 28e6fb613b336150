// The simulator's run: the program's entry, its start-up in the fixed order, and
// the main loop, the one place that joins the core (sim/core/core.h) with the
// screen and the driver: each step it hands the core one input record, paces
// the wall clock, lets the cab draw the core's state and read the driver, and
// answers the core's report (message boxes, the track strip, the trip's end).
#pragma once

#include <cstdint>

#include "files/handoff.h"
#include "sim/core/core.h"

namespace vodim {

struct RunState {
    int16_t mouse_present = 0;
    double previous_second = 0;            // last DOS clock second seen by the pacing
    files::TripEnd end = files::TripEnd::esc;  // how the trip ends: the driver's Esc unless the loop says
};
extern RunState run;

// Hears every step's input record as the main loop hands it to the core (a
// test, a recorder of the trip's inputs); null: none. resetall keeps it.
void listensteps(void (*listener)(const StepInput&));

// The task information screen before the trip; returns when it is closed.
void taskinfo();

// The pause that keeps a step near 100 ms of the wall clock.
void pacing();
// The loop's answer to the end of a step: a message box for each burnt-out
// motor, the end of the trip (its message box and exittrip), the track strip's
// move after a record interval and the minute duty (the pressure graph, the
// disk check). Returns only while the trip goes on, or when its clock ran out.
void answer(const StepReport& report);

// Ends a trip normally: trailer written, text mode back, exit code 1.
[[noreturn]] void exittrip();
// Free space of the current drive in KB; fatalerror when the query fails.
int32_t freediskkb();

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
