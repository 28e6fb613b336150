// The trip's faults: every fault that reached the trip (from the task's plan or
// sent live), when and where each starts and ends, what it does to the physics
// (sim/physics/faults.h), and the driver's first answer to it. The core steps it
// from its step (corebegin, corefinish): a trip that met no fault passes it with
// one test a step. The trip record's faults part (files/tripfaults.h) is its
// outcome.
//
// When a fault acts, by its start and end (the steps are the core's 0.1-s steps,
// numbered from 1):
//   at T          from step max(1, round(10·T)), and from the step it reached the
//                 trip if that is later (a fault sent live with "now" starts there)
//   at km X       from the first step that begins with the head beyond X
//   for D         for round(10·D) steps (at least one)
//   until km X    until the first step that begins with the head beyond X (a
//                 head already beyond X when it starts: it ends at once)
//   never         to the trip's end
// Starts and ends are looked at first in every step, before the leader, the
// signals and the physics; the aspect of a signal held at danger follows at the
// next record interval, as every aspect does.
//
// The driver's answer (see README, "Неисправности"), looked at in every step and
// at every control poll with the positions before and after the driver's input:
//   leak, rupture    the driver's brake valve moved to III, IV, V or VI, or the
//                    main handle to 0 (or БВ)
//   stuck, cutout    the train stopped (speed 0) after it had moved at 1 km/h or
//                    more since the fault came
//   traction         the main handle moved down
//   catenary         the main handle to 0 (or БВ) while the line is dead; with the
//                    handle at 0 and the controller at 0 when it came, nothing is
//                    to be done
//   signal           the train stopped before the signal while it was the next
//                    ahead and held at danger; or the signal passed, and where
//   slippery         after the first wheel slip while it acts: sanding on (or
//                    already on), the main handle moved down or the controller
//                    lowered; without a slip, nothing is to be done
// Each time is counted from the fault's start (slippery rails: from the slip).
#pragma once

#include <cstdint>
#include <vector>

#include "files/faultplan.h"
#include "files/tripfaults.h"
#include "sim/physics/controls.h"

namespace vodim {

struct TripFault : files::FaultOutcome {
    int32_t start_step = 0;     // at T: the first step it may act at
    double start_path = 0;      // at km: the head's path coordinate that starts it, m
    int32_t steps = 0;          // for D: the steps it acts
    double end_path = 0;        // until km: the head's path coordinate that ends it, m
    int16_t index = 0;          // its brake group, its section, or its signal (0-based) in the table
    bool acting = false;
    bool moving = false;        // the train has moved at 1 km/h or more since it came
};

struct FaultTable {
    int16_t count = 0;                         // faults that reached the trip
    TripFault list[files::kMaxTripFaults];
    int16_t acting = 0;                        // faults acting now
};
extern FaultTable faults;

// The faults a step takes (from the plan at the first step, or sent live).
struct FaultOrders {
    int16_t count = 0;
    files::FaultSpec given[files::kMaxPlanFaults] = {};
    uint8_t from[files::kMaxPlanFaults] = {};  // 0 the plan, 1 live
    bool add(const files::FaultSpec& f, uint8_t source) {
        if (count >= files::kMaxPlanFaults) return false;
        given[count] = f;
        from[count] = source;
        ++count;
        return true;
    }
};

void resetfaults();
// What a fault must fit on this trip's train and line (after the start-up).
files::FaultContext faultcontext();
// Whether the trip can take one more fault.
bool faultroom();

// The core's calls: at the start of step `step`, the faults taken and every
// start and end; after the step's physics, the answers seen in the train's
// state; at a control poll, those in the driver's input.
void faultstep(int32_t step, const FaultOrders& taken);
void faultwatch(int32_t step);
void faultpoll(int32_t step, const ControlState& before, const ControlState& after);
// The outcome of every fault so far, as the record keeps it.
std::vector<files::FaultOutcome> faultoutcomes();

}  // namespace vodim
