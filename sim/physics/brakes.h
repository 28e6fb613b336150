// The air brakes: the driver's brake valve, the brake pipe from group to group,
// the air distributors, the brake cylinders of every vehicle, the group brake
// forces, and the locomotive's direct-acting brake.
#pragma once

#include <cstdint>

namespace vodim {

constexpr int kPipeSlots = 21;      // p[0] the pipe head, p[1..N] the groups
constexpr int kMaxVehicles = 200;   // cylinder P[i], vehicles i = 1..200

// Distributor states.
constexpr int16_t RELEASE = 0, VENTING = 1, BRAKING = 2;

// Pressures are gauge, atm; every rate is applied once per 0.1-s step.
struct BrakeState {
    double E = 0;                          // atm, equalizing reservoir of the driver's valve
    float p[3][kPipeSlots] = {};           // atm, brake pipe (levels now, previous, before)
    float A[kPipeSlots] = {};              // atm, auxiliary reservoir per group
    int16_t state[kPipeSlots] = {};        // distributor: RELEASE, VENTING, BRAKING
    float Q[kPipeSlots] = {};              // atm, pipe when the group began braking
    float L[kPipeSlots] = {};              // local venting coefficient (0.02 while venting)
    float P[kMaxVehicles + 1] = {};        // atm, brake cylinder of vehicle i (entry 0 unused)
    float phiA = 0, phiB = 0;              // shoe friction of the two shoe laws
    int16_t cars_braked = 0;               // some car's cylinder holds 0.005 atm or more
    double PL = 0;                         // atm, locomotive brake cylinders
    double loco_shoe_force = 0;            // kN per axle, to the locomotive step
    int32_t B[kPipeSlots] = {};            // force units, group brake force, ≥ 0
};
extern BrakeState brakes;

// Start of a trip (before the train is built): no air anywhere, the driver's
// valve at 5 and the direct-acting valve at 2.
void resetbrakes();
// One step of the air brakes, after the train step.
void airbrakestep();

// What the core's interlocks read and set.
double pipepressure();                 // atm, p[1]: the pipe at the locomotive's group
double lococylinderpressure();         // atm, PL
void setlococylinderpressure(double atm);

}  // namespace vodim
