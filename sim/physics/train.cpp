// Train motion: the profile forces, the predictor–corrector step of the chain
// and the group deltas with the stop at zero speed.
#include "sim/physics/train.h"

#include <cstring>

#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/physics/brakes.h"
#include "sim/physics/draftgear.h"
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

// A force divided by a group's mass. In an ordinary train (below) every mass is
// 1 t or more and the quotient is the machine's division itself: no divisor is
// 0 or −1, so div32's two tests are made once a step, not at every division.
template <bool ordinary>
int32_t permass(int32_t F, int32_t M) {
    return ordinary ? F / M : div32(F, M);
}

// The delta of group k under the net force F of its couplings (or of the
// locomotive); may stop the group when its speed changed sign.
template <bool ordinary>
[[gnu::always_inline]] inline int32_t delta(int k, int32_t F) {
    const int32_t M = train.M[k];
    int32_t (&S)[3][kGroupSlots] = train.S;
    int32_t (&D)[3][kGroupSlots] = train.D;
    const int32_t B = brakes.B[k];
    const int32_t Sk = S[NOW][k];
    if (Sk > kRunningSpeed) return permass<ordinary>(sub32(sub32(F, train.H[k]), B), M);
    const int32_t Sp = S[PREV][k];
    if (Sk != 0 && Sp != 0 && (Sk < 0) != (Sp < 0)) {
        // Passed through zero speed within the step: stop exactly, then at rest.
        S[NOW][k] = S[PREV][k] = S[PREV2][k] = 0;
        D[NOW][k] = D[PREV][k] = D[PREV2][k] = 0;
    } else if (Sk != 0) {
        const int32_t s = sign32(Sk);
        return permass<ordinary>(sub32(sub32(sub32(F, train.G[k]), mul32(s, B)), mul32(s, kCreep)), M);
    }
    const int32_t E = sub32(F, train.G[k]);
    if (B > abs32(E)) return 0;
    const int32_t E1 = sub32(E, mul32(sign32(E), B));
    if (abs32(E1) < kBreakaway) return 0;
    return permass<ordinary>(E1, M);
}

// One pass over the chain of N groups: first every group's travel and speed
// advanced (the predictor from the two steps before, the corrector from the
// predictor's rates and deltas), then group by group from the head the force of
// the coupling behind it, its rate and its delta. A coupling's force takes its
// rate before this pass's; a delta that stops its group does so after both
// rates at the group were taken.
template <int pass, bool ordinary, class Law>
void chainpass(int N, const Law& law) {
    TrainState& t = train;
    int32_t* XN = t.X[NOW];
    int32_t* SN = t.S[NOW];
    int32_t* RN = t.R[NOW];
    int32_t* DN = t.D[NOW];
    const int32_t* XP = t.X[PREV];
    const int32_t* SP = t.S[PREV];
    const int32_t* RP = t.R[PREV];
    const int32_t* DP = t.D[PREV];
    if (pass == 1) {
        const int32_t* RP2 = t.R[PREV2];
        const int32_t* DP2 = t.D[PREV2];
        for (int k = 1; k <= N; ++k) {
            XN[k] = sub32(add32(XP[k], mul32(3, RP[k])), RP2[k]);
            SN[k] = sub32(add32(SP[k], mul32(3, DP[k])), DP2[k]);
        }
    } else {
        for (int k = 1; k <= N; ++k) {
            XN[k] = add32(add32(XP[k], RP[k]), RN[k]);
            SN[k] = add32(add32(SP[k], DP[k]), DN[k]);
        }
    }
    int32_t* C = t.C;
    int32_t* Y = t.Y;
    // The head group is pulled by the locomotive; a single group is the
    // locomotive alone, with no coupling behind it.
    if (N < 2) C[1] = 0;
    int32_t ahead = t.locomotive_force;
    for (int k = 1; k < N; ++k) {
        int32_t memory;
        const int32_t behind = gearforce(law, XN[k], XP[k], Y[k], RN[k], memory);
        C[k] = behind;
        if (pass == 2) Y[k] = memory;
        RN[k] = sub32(SN[k], SN[k + 1]);
        DN[k] = delta<ordinary>(k, sub32(ahead, behind));
        ahead = behind;
    }
    RN[N] = 0;
    DN[N] = delta<ordinary>(N, sub32(ahead, C[N]));
}

// An ordinary train, as the consist reader builds every one: the standard draft
// gear, every group 1 t or more. Its passes take the gear's constants and the
// division as they are; any other train goes the general way.
bool ordinarytrain(int N) {
    // The sign bit of M | (M − 1) is clear exactly for M ≥ 1.
    uint32_t bits = 0;
    for (int k = 1; k <= N; ++k) {
        const uint32_t M = static_cast<uint32_t>(train.M[k]);
        bits |= M | (M - 1);
    }
    return (bits & 0x80000000u) == 0 && standard(gearlaw(train));
}

template <int pass>
void chainpass(int N, bool ordinary) {
    if (ordinary)
        chainpass<pass, true>(N, StandardGear{});
    else
        chainpass<pass, false>(N, gearlaw(train));
}

void shift(int32_t (&a)[3][kGroupSlots]) {
    std::memcpy(a[PREV2], a[PREV], sizeof a[PREV]);
    std::memcpy(a[PREV], a[NOW], sizeof a[NOW]);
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

int32_t headdelta() { return delta<false>(1, sub32(train.locomotive_force, train.C[1])); }

int32_t groupdelta(int k) { return delta<false>(k, sub32(train.C[k - 1], train.C[k])); }

void trainstep() {
    const int N = groups();
    if (N < 1) return;
    const bool ordinary = ordinarytrain(N);
    chainpass<1>(N, ordinary);
    chainpass<2>(N, ordinary);
    train.speed = train.S[NOW][1] * train.speed_unit;
    train.path_coordinate += train.speed * 0.1;
    shift(train.S);
    shift(train.D);
    shift(train.X);
    shift(train.R);
}

}  // namespace vodim
