// Train motion: the profile forces, the predictor–corrector step of the chain
// and the group deltas with the stop at zero speed.
#include "sim/physics/train.h"

#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/physics/brakes.h"
#include "sim/physics/fixed.h"

namespace vodim {

TrainState train;

namespace {

constexpr int32_t kRunningSpeed = 5000000;   // 1 m/s: running resistance above it
constexpr int32_t kCreep = 100000;           // 0.4 kN of creep resistance per group
constexpr int32_t kBreakaway = 2000000;      // 8 kN of excess force to start from rest

// The group count, held inside the arrays.
int groups() {
    int n = consist.group_count;
    if (n < 0) return 0;
    if (n > kMaxGroups) return kMaxGroups;
    return n;
}

// A gradient cell; a group before the first cell or beyond the last one takes
// the nearest cell.
int32_t gradecell(int32_t j) {
    if (j < 0) j = 0;
    if (j > kGradeCells - 1) j = kGradeCells - 1;
    return profile.grade_table[j];
}

int32_t sign32(int32_t v) { return v >= 0 ? 1 : -1; }

// The delta of group k under the net force F of its couplings (or of the
// locomotive); may stop the group when its speed changed sign.
int32_t delta(int k, int32_t F) {
    int32_t (&S)[3][kGroupSlots] = train.S;
    int32_t (&D)[3][kGroupSlots] = train.D;
    const int32_t M = train.M[k];
    const int32_t B = brakes.B[k];
    if (S[NOW][k] > kRunningSpeed)
        return div32(sub32(sub32(F, train.H[k]), B), M);
    if (S[NOW][k] != 0 && S[PREV][k] != 0 && (S[NOW][k] < 0) != (S[PREV][k] < 0)) {
        // Passed through zero speed within the step: stop exactly, then at rest.
        S[NOW][k] = S[PREV][k] = S[PREV2][k] = 0;
        D[NOW][k] = D[PREV][k] = D[PREV2][k] = 0;
    } else if (S[NOW][k] != 0) {
        const int32_t s = sign32(S[NOW][k]);
        return div32(sub32(sub32(sub32(F, train.G[k]), mul32(s, B)), mul32(s, kCreep)), M);
    }
    const int32_t E = sub32(F, train.G[k]);
    if (B > abs32(E)) return 0;
    const int32_t E1 = sub32(E, mul32(sign32(E), B));
    if (abs32(E1) < kBreakaway) return 0;
    return div32(E1, M);
}

// Predictor (pass 1) or corrector (pass 2) of group k's travel and speed.
void advance(int k, int pass) {
    int32_t (&X)[3][kGroupSlots] = train.X;
    int32_t (&R)[3][kGroupSlots] = train.R;
    int32_t (&S)[3][kGroupSlots] = train.S;
    int32_t (&D)[3][kGroupSlots] = train.D;
    if (pass == 1) {
        X[NOW][k] = sub32(add32(X[PREV][k], mul32(3, R[PREV][k])), R[PREV2][k]);
        S[NOW][k] = sub32(add32(S[PREV][k], mul32(3, D[PREV][k])), D[PREV2][k]);
    } else {
        X[NOW][k] = add32(add32(X[PREV][k], R[PREV][k]), R[NOW][k]);
        S[NOW][k] = add32(add32(S[PREV][k], D[PREV][k]), D[NOW][k]);
    }
}

// One pass over the chain: groups advanced, couplings, rates and deltas.
void chainpass(int N, int pass) {
    int32_t (&R)[3][kGroupSlots] = train.R;
    int32_t (&S)[3][kGroupSlots] = train.S;
    int32_t (&D)[3][kGroupSlots] = train.D;
    if (N < 2) {
        // A single group: the locomotive alone, no coupling behind it.
        advance(1, pass);
        train.C[1] = 0;
        R[NOW][1] = 0;
        D[NOW][1] = headdelta();
        return;
    }
    advance(1, pass);
    advance(2, pass);
    draftforce(1, pass);
    R[NOW][1] = sub32(S[NOW][1], S[NOW][2]);
    D[NOW][1] = headdelta();
    for (int k = 3; k <= N; ++k) {
        advance(k, pass);
        draftforce(k - 1, pass);
        R[NOW][k - 1] = sub32(S[NOW][k - 1], S[NOW][k]);
        D[NOW][k - 1] = groupdelta(k - 1);
    }
    R[NOW][N] = 0;
    D[NOW][N] = groupdelta(N);
}

void shift(int32_t (&a)[3][kGroupSlots]) {
    for (int k = 0; k < kGroupSlots; ++k) {
        a[PREV2][k] = a[PREV][k];
        a[PREV][k] = a[NOW][k];
    }
}

}  // namespace

void resettrain() { train = TrainState{}; }

void buildtrain() {
    const int N = groups();
    for (int k = 1; k <= N; ++k) {
        for (int level = 0; level < 3; ++level) {
            train.S[level][k] = 0;
            train.D[level][k] = 0;
            train.R[level][k] = 0;
            train.X[level][k] = 0;
        }
        train.X[NOW][k] = train.X[PREV][k] = neg32(train.slack);
        train.C[k] = 0;
        train.Y[k] = 0;
        // No profile or start coordinate exists yet: the forces start at zero and
        // the first record interval computes them.
        train.G[k] = 0;
        train.H[k] = 0;
    }
    train.C[0] = 0;
    train.head_grade = 0;
    train.speed = 0;
}

void profileforces() {
    const int N = groups();
    const int32_t j = trunc32(train.path_coordinate / kGradeCellLength);
    train.head_grade = static_cast<double>(gradecell(j)) / 2500;
    if (train.speed != 0) {
        const float u = train.speed * 3.6;
        float w = ((0.15 * u + 8) / 20 + 0.7) * 5 * 60;
        if (train.speed < 0) w = -w;
        w = w * 2500;
        for (int k = 1; k <= N; ++k) {
            train.G[k] = mul32(gradecell(sub32(j, k - 1)), train.M[k]);
            train.H[k] = trunc32(train.G[k] + w);
        }
    } else {
        for (int k = 1; k <= N; ++k) {
            train.G[k] = mul32(gradecell(sub32(j, k - 1)), train.M[k]);
            train.H[k] = train.G[k];
        }
    }
}

int32_t headdelta() { return delta(1, sub32(train.locomotive_force, train.C[1])); }

int32_t groupdelta(int k) { return delta(k, sub32(train.C[k - 1], train.C[k])); }

void trainstep() {
    const int N = groups();
    if (N < 1) return;
    chainpass(N, 1);
    chainpass(N, 2);
    train.speed = train.S[NOW][1] * train.speed_unit;
    train.path_coordinate += train.speed * 0.1;
    shift(train.S);
    shift(train.D);
    shift(train.X);
    shift(train.R);
}

}  // namespace vodim
