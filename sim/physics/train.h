// The train as a chain of mass groups joined by draft gears: its fixed-point
// state, the profile forces, the predictor–corrector step and the draft-gear law.
#pragma once

#include <cstdint>

namespace vodim {

constexpr int kMaxGroups = 19;      // mass groups of five units each
constexpr int kGroupSlots = 20;     // per-group arrays, index 0..19 (groups from 1)

// Levels of the three-level arrays.
constexpr int NOW = 0, PREV = 1, PREV2 = 2;

// The draft gear every train is built with, the same for every coupling.
struct StandardGear {
    static constexpr int32_t slack = 12500000;   // travel units, 0.125 m each way
    static constexpr int32_t loading = 13;       // force per travel unit, 520 tf/m
    static constexpr int32_t unloading = 1;      // 40 tf/m
    static constexpr int32_t transition = 30;    // 1200 tf/m, the steep lines
    static constexpr int32_t damping = 10;       // force per speed unit, 20 tf·s/m
};

// Units of the integer model: speed 2·10⁻⁷ m/s (5 000 000 = 1 m/s), travel 10⁻⁸ m,
// force 1/2500 kgf (2 500 000 = 1 tf, 250 000 = 1 kN), mass whole tonnes.
struct TrainState {
    int32_t M[kGroupSlots] = {};          // t, group mass (group 1 holds the locomotive)
    int32_t S[3][kGroupSlots] = {};       // speed units, group speed, forward positive
    int32_t D[3][kGroupSlots] = {};       // speed units, speed change over half a step
    int32_t X[3][kGroupSlots] = {};       // travel units, gear k..k+1, stretched positive
    int32_t R[3][kGroupSlots] = {};       // speed units, S[k] − S[k+1]
    int32_t C[kGroupSlots] = {};          // force units, coupling k..k+1, tension positive
    int32_t G[kGroupSlots] = {};          // force units, gradient force, against forward motion
    int32_t H[kGroupSlots] = {};          // force units, G plus running resistance
    int32_t Y[kGroupSlots] = {};          // force units, draft-gear memory after pass 2
    // Draft-gear constants (the consist reader sets them when the train is built).
    int32_t slack = StandardGear::slack;
    int32_t loading_stiffness = StandardGear::loading;
    int32_t unloading_stiffness = StandardGear::unloading;
    int32_t transition_stiffness = StandardGear::transition;
    int32_t damping = StandardGear::damping;
    int32_t locomotive_force = 0;         // force units on group 1: the step's locostep result × 500 000
    double speed_unit = 2e-7;             // m/s per speed unit
    double speed = 0;                     // m/s, S[1] after the latest step
    double path_coordinate = 0;           // m, the head, from the profile's start post
    double head_grade = 0;                // ‰, gradient under the head
};
extern TrainState train;

// Back to the start values (tests, and the program's start).
void resettrain();
// The state of a newly built train, for the consist reader once the masses are
// in: every gear at the compressed end of its slack, everything else at rest,
// forces zero, the previous level equal to the current one.
void buildtrain();

// Gradient force, running force and head grade from the gradient table, once
// per record interval.
void profileforces();
// One simulation step of 0.1 s: predictor, corrector, speed and coordinate.
void trainstep();
// New group delta of the head group (locomotive force against coupling 1).
int32_t headdelta();
// New group delta of group k ≥ 2 (coupling k − 1 against coupling k).
int32_t groupdelta(int k);
// Coupling force C[k] from the gear's travel; pass 2 also updates the memory Y[k].
void draftforce(int k, int pass);

}  // namespace vodim
