// The faults in force as the physics meets them: what the instructor's faults
// do to the brake pipe, the distributors and cylinders, the locomotive's
// sections, the catenary, the signals and the rails. The core's fault table
// (sim/core/faults.h) writes this record whenever a fault starts or ends; the
// physics reads it, and a trip without faults finds `any` 0 at the one test of
// each path, so its arithmetic is exactly as without this room.
//
// The arithmetic each fault adds, per 0.1-s step while it acts:
//   leak at group k       after the pipe update, p[k] := p[k] − R ÷ 600, not below
//                         0 (R atm a minute: 600 steps a minute); the
//                         neighbours then feel it through the pipe's own update
//   rupture at group k    after the pipe update, p[k] := 0
//   stuck at group k      after the cylinders' update, every vehicle of the group
//                         whose brake is in use: P[i] := min(H, its largest
//                         pressure); the group's brake force from those
//   cutout at group k     the distributor held at release (L[k] := 0), the
//                         auxiliary reservoir isolated (it neither feeds nor is
//                         recharged), every cylinder of the group 0, no force
//   traction, f of the n sections dead: the modelled section is a working one;
//                         the locomotive force is ((n − f)·F + f·Fd) ÷ n ×
//                         500 000 with F the section's rail force and Fd = −s·4·c
//                         the dead section's own air brake (s the sign of the
//                         speed, +1 at rest; c the shoe force per axle); the
//                         energy meter counts n − f sections. With every
//                         section dead, traction is cut and electric braking
//                         blocked in the section model, so no current flows.
//   catenary              the catenary voltage is 0 at the pantograph
//   signal n at danger    with t the train's next signal, d := min(d, n − t)
//                         when n ≥ t: signal n shows red, the one before it red
//                         and yellow, the one before that yellow, as behind any
//                         red (the aspect is worked out every record interval)
//   slippery, factor F    the task's adhesion factor ψt × F
#pragma once

#include <cstdint>

#include "files/faultplan.h"
#include "sim/physics/brakes.h"

namespace vodim {

struct FaultEffects {
    int16_t any = 0;                        // some fault acts: the one test of each path
    int16_t brakes = 0;                     // some fault of the pipe or of a group's brake acts
    double leak[kPipeSlots] = {};           // atm a minute group k's pipe loses (its leaks added)
    int16_t rupture[kPipeSlots] = {};       // group k's pipe is broken
    int16_t held[kPipeSlots] = {};          // group k's cylinders are stuck ...
    float stuck[kPipeSlots] = {};           // ... at this pressure, atm
    int16_t cutout[kPipeSlots] = {};        // group k's distributor is cut out
    int16_t dead_sections = 0;              // sections without traction
    int16_t catenary_dead = 0;              // no voltage at the pantograph
    int16_t danger_count = 0;               // signals held at danger ...
    int16_t danger[files::kMaxTripFaults] = {};  // ... their indices in the signal table (0-based)
    double adhesion = 1;                    // factor on the task's adhesion factor
};
extern FaultEffects fault_effects;

void resetfaulteffects();

// The brake group (1..) that holds car n of the consist: the car is vehicle
// n + 2, and vehicle i belongs to group (i + 4) ÷ 5.
inline int groupofcar(int car) { return (car + 2 + 4) / 5; }

// The faults of the pipe p (p[0] the head, p[k] group k) at group k, after its
// pipe update; and at every group 1..N.
void pipefault(float* p, int k);
void pipefaults(float* p, int N);
// The section's rail force F (kN) to the locomotive force, with f of the n
// sections dead (0 < f < n); s the speed's sign, c the shoe force per axle.
int32_t deadsectionsforce(double F, int16_t n, int16_t f, double speed, double c);
// The block sections to the nearest red for the train's next signal t, given d
// to the leader's rear.
int dangerblocks(int d, int t);

}  // namespace vodim
