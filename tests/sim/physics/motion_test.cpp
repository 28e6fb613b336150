// Train motion: group deltas (rest, breakaway, creep, running resistance, the
// stop at a change of sign), the predictor–corrector step and the profile forces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>

#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/physics/brakes.h"
#include "sim/physics/fixed.h"
#include "sim/physics/train.h"
#include "sim/run/run.h"
#include "tests/support/records.h"

using namespace vodim;

namespace {

class Chain : public testsupport::Records {
protected:
    // A train of the given group masses, built as the consist reader builds it.
    void build(std::initializer_list<int32_t> masses) {
        int k = 0;
        for (int32_t m : masses) train.M[++k] = m;
        consist.group_count = static_cast<int16_t>(k);
        buildtrain();
    }
};

// ---- Group delta ---------------------------------------------------------------

struct Delta {
    const char* what;
    int32_t S, Sprev;       // speed now, previous step
    int32_t F;              // net force of the couplings
    int32_t G, H, B;        // grade, running and brake force
    int32_t M;              // t
    int32_t expected;
};

const Delta kDeltas[] = {
    // At rest: E = F − G; the brakes hold back up to B, then 8 kN must remain.
    {"level, no force, no brakes", 0, 0, 0, 0, 0, 0, 100, 0},
    {"8 kN less one unit does not start", 0, 0, 1999999, 0, 0, 0, 100, 0},
    {"8 kN starts", 0, 0, 2000000, 0, 0, 0, 100, 20000},
    {"only the excess over the brakes", 0, 0, 2600000, 0, 0, 500000, 100, 21000},
    {"excess over the brakes below 8 kN", 0, 0, 2400000, 0, 0, 500000, 100, 0},
    {"brakes above the force hold", 0, 0, 1000000, 0, 0, 1000001, 100, 0},
    {"brakes hold backward too", 0, 0, -3000000, 0, 0, 500000, 100, -25000},
    {"grade pulls back from rest", 0, 0, 0, 3000000, 0, 0, 100, -30000},
    {"grade and pull cancel", 0, 0, 3000000, 3000000, 0, 0, 100, 0},
    // Slow forward (up to 1 m/s): grade, brakes and creep against the motion.
    {"slow forward", 4000000, 4000000, 1000000, 200000, 900000, 300000, 100, 4000},
    {"exactly 1 m/s is still slow", 5000000, 5000000, 1000000, 200000, 900000, 300000, 100, 4000},
    {"truncation toward zero", 10, 10, 100000 + 150, 0, 0, 0, 100, 1},
    {"truncation toward zero, negative", 10, 10, 100000 - 150, 0, 0, 0, 100, -1},
    // Backward at any speed: brakes and creep push forward.
    {"backward", -30000000, -30000000, -1000000, 200000, 900000, 300000, 100, -8000},
    // Forward above 1 m/s: the running force H replaces grade and creep.
    {"running", 5000001, 5000001, 1000000, 200000, 900000, 300000, 100, -2000},
    // Speed changed sign within the step: stopped, then treated as at rest.
    {"sign change then at rest, held", -10, 20, 1500000, 0, 0, 0, 100, 0},
    {"sign change then at rest, starts", 10, -20, 2500000, 0, 0, 0, 100, 25000},
    {"from zero is no sign change", -10, 0, 0, 0, 0, 0, 100, 1000},
};

class GroupDelta : public Chain, public ::testing::WithParamInterface<Delta> {};

TEST_P(GroupDelta, FollowingGroup) {
    const Delta& c = GetParam();
    build({200, c.M, 300});
    train.S[NOW][2] = c.S;
    train.S[PREV][2] = c.Sprev;
    train.C[1] = c.F;  // C[1] − C[2] is the net force on group 2
    train.C[2] = 0;
    train.G[2] = c.G;
    train.H[2] = c.H;
    brakes.B[2] = c.B;
    EXPECT_EQ(groupdelta(2), c.expected);
}

TEST_P(GroupDelta, HeadGroupUsesTheLocomotiveForce) {
    const Delta& c = GetParam();
    build({c.M, 300});
    train.S[NOW][1] = c.S;
    train.S[PREV][1] = c.Sprev;
    train.locomotive_force = c.F + 700000;
    train.C[1] = 700000;
    train.G[1] = c.G;
    train.H[1] = c.H;
    brakes.B[1] = c.B;
    EXPECT_EQ(headdelta(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupDelta, ::testing::ValuesIn(kDeltas),
                         [](const ::testing::TestParamInfo<Delta>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST_F(Chain, TheStopAtZeroClearsAllThreeLevels) {
    build({200, 100, 300});
    train.S[NOW][2] = -10;
    train.S[PREV][2] = 20;
    train.S[PREV2][2] = 40;
    for (int level = 0; level < 3; ++level) train.D[level][2] = 7;
    train.C[1] = 0;
    EXPECT_EQ(groupdelta(2), 0);
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(train.S[level][2], 0);
        EXPECT_EQ(train.D[level][2], 0);
    }
}

// ---- The chain step --------------------------------------------------------------

TEST_F(Chain, ATrainAtRestStaysAtRest) {
    build({250, 400, 400, 400, 400, 400, 400, 400});
    train.path_coordinate = 1234.5;
    for (int i = 0; i < 600; ++i) trainstep();
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(train.S[NOW][k], 0) << k;
        EXPECT_EQ(train.X[NOW][k], -12500000) << k;
        EXPECT_EQ(train.C[k], 0) << k;
    }
    EXPECT_EQ(train.speed, 0.0);
    EXPECT_EQ(train.path_coordinate, 1234.5);
}

TEST_F(Chain, APullBelowEightKilonewtonsDoesNotStart) {
    build({200, 300});
    train.locomotive_force = 1999999;
    for (int i = 0; i < 100; ++i) trainstep();
    EXPECT_EQ(train.S[NOW][1], 0);
    EXPECT_EQ(train.speed, 0.0);
}

// Two hand-worked steps from rest under a pull of 16 kN on a head group of
// 200 t, with the second group still standing behind the slack.
TEST_F(Chain, PredictorCorrectorFromRest) {
    build({200, 300});
    train.locomotive_force = 4000000;
    trainstep();
    // Predictor: D1 = 4 000 000 / 200 = 20 000 at rest. Corrector: S1 = 20 000,
    // moving slowly, D1 = (4 000 000 − 100 000) / 200 = 19 500.
    EXPECT_EQ(train.S[PREV][1], 20000);
    EXPECT_EQ(train.D[PREV][1], 19500);
    EXPECT_EQ(train.R[PREV][1], 20000);
    EXPECT_EQ(train.X[PREV][1], -12500000);
    EXPECT_DOUBLE_EQ(train.speed, 0.004);
    EXPECT_DOUBLE_EQ(train.path_coordinate, 0.0004);
    trainstep();
    // Predictor: S1 = 20 000 + 3·19 500 − 0 = 78 500, X1 = −δ + 3·20 000.
    // Corrector: S1 = 20 000 + 19 500 + 19 500 = 59 000,
    //            X1 = −δ + 20 000 + 78 500.
    EXPECT_EQ(train.S[PREV][1], 59000);
    EXPECT_EQ(train.S[PREV2][1], 20000);
    EXPECT_EQ(train.X[PREV][1], -12500000 + 98500);
    EXPECT_EQ(train.R[PREV][1], 59000);
    EXPECT_EQ(train.S[PREV][2], 0);
    EXPECT_EQ(train.C[1], 0);
    EXPECT_DOUBLE_EQ(train.speed, 59000 * 2e-7);
    EXPECT_DOUBLE_EQ(train.path_coordinate, 0.0004 + 59000 * 2e-7 * 0.1);
}

// The head rolls back at 2 mm/s while the locomotive pulls 16 kN forward: the
// predictor carries its speed through zero, so the group is stopped there and
// the corrector starts it from rest with the pull alone.
TEST_F(Chain, RollingBackUnderAForwardPullStopsAtZeroWithinTheStep) {
    build({200, 300});
    for (int level = PREV; level <= PREV2; ++level) {
        train.S[level][1] = -10000;
        train.D[level][1] = 20000;
    }
    train.S[NOW][1] = -10000;
    train.locomotive_force = 4000000;
    trainstep();
    // Predictor: S1 = −10 000 + 3·20 000 − 20 000 = 30 000, against −10 000
    // before: all levels cleared, at rest E = 4 000 000 and D1 = 20 000.
    // Corrector: S1 = 0 + 0 + 20 000; slow forward, D1 = 3 900 000 / 200.
    EXPECT_EQ(train.S[PREV][1], 20000);
    EXPECT_EQ(train.S[PREV2][1], 0);
    EXPECT_EQ(train.D[PREV][1], 19500);
    EXPECT_EQ(train.D[PREV2][1], 0);
    EXPECT_DOUBLE_EQ(train.speed, 0.004);
    EXPECT_DOUBLE_EQ(train.path_coordinate, 0.0004);
    EXPECT_EQ(train.S[PREV][2], 0);
}

// The starting gears are at the compressed end: the head runs 0.25 m before the
// first gear carries any tension and the second group moves.
TEST_F(Chain, TheHeadTakesUpTheSlackFirst) {
    build({200, 300, 300});
    train.locomotive_force = 10000000;  // 40 kN
    int steps = 0;
    while (train.C[1] == 0 && steps < 1000) {
        trainstep();
        ++steps;
        if (train.C[1] == 0) {
            EXPECT_EQ(train.S[PREV][2], 0) << steps;
            EXPECT_EQ(train.S[PREV][3], 0) << steps;
        }
    }
    ASSERT_LT(steps, 1000);
    EXPECT_GT(train.C[1], 0);
    EXPECT_GE(train.X[PREV][1], 12500000);
    // 0.25 m of slack, give or take the last step's travel.
    EXPECT_GE(train.path_coordinate, 0.25);
    EXPECT_LT(train.path_coordinate, 0.30);
    EXPECT_EQ(train.C[2], 0);  // the second gear is still slack
}

// A train pulled hard and then left alone: it keeps its momentum along the
// chain, every gear comes to carry the force, and without the pull the
// creep resistance brings it back to rest for good.
TEST_F(Chain, PulledThenCoastingComesToRest) {
    build({200, 300, 300, 300});
    train.locomotive_force = 20000000;  // 80 kN
    // The main loop's rhythm: profile forces at the start of every 30 steps.
    auto interval = [] {
        profileforces();
        for (int s = 0; s < 30; ++s) trainstep();
    };
    for (int i = 0; i < 10; ++i) interval();
    EXPECT_GT(train.speed, 1.0);
    for (int k = 1; k <= 4; ++k) EXPECT_GT(train.S[PREV][k], 0) << k;
    train.locomotive_force = 0;
    for (int i = 0; i < 1000; ++i) interval();
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(train.S[PREV][k], 0) << k;
    const double at = train.path_coordinate;
    for (int i = 0; i < 100; ++i) trainstep();
    EXPECT_EQ(train.path_coordinate, at);
}

// The predictor–corrector at 0.1 s and the steep lines of the gear (1200 tf/m,
// with their viscous term taken from the last known rate) hold together only
// for heavy groups: for two equal groups the scheme is stable above about
// 164 t each (ω·Δt ≈ 1.2), so a pair of 300-t groups settles with the gear
// carrying half the pull, while a pair of 110-t groups (five empty cars) keeps
// chattering between the gear's lines, never settling.
TEST_F(Chain, TheStepHoldsHeavyGroupsAndLetsLightOnesChatter) {
    struct Case {
        int32_t mass;
        bool settles;
    };
    const int32_t pull = 12500000;  // 50 kN
    for (const Case& c : {Case{300, true}, Case{110, false}}) {
        resettrain();
        build({c.mass, c.mass});
        train.locomotive_force = pull;
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (int i = 0; i < 600; ++i) {
            if (i % 30 == 0) profileforces();
            trainstep();
            if (i >= 500) {
                lo = std::min(lo, train.C[1]);
                hi = std::max(hi, train.C[1]);
            }
        }
        if (c.settles) {
            EXPECT_NEAR(lo, pull / 2, 1000) << c.mass;
            EXPECT_NEAR(hi, pull / 2, 1000) << c.mass;
        } else {
            EXPECT_GT(hi - lo, pull / 2) << c.mass;
        }
    }
}

TEST_F(Chain, BuildingPutsEveryGearAtTheCompressedEnd) {
    train.C[0] = 5;
    build({200, 300, 300});
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(train.X[NOW][k], -12500000);
        EXPECT_EQ(train.X[PREV][k], -12500000);
        EXPECT_EQ(train.X[PREV2][k], 0);
        EXPECT_EQ(train.G[k], 0);
        EXPECT_EQ(train.H[k], 0);
    }
    EXPECT_EQ(train.C[0], 0);
}

// ---- Profile forces ------------------------------------------------------------

TEST_F(Chain, ProfileForcesAtRestAreTheGradeAlone) {
    build({200, 300, 400});
    profile.grade_table[10] = 5000;   // 2 ‰
    profile.grade_table[9] = 2500;    // 1 ‰
    profile.grade_table[8] = -2500;
    train.path_coordinate = 780;      // cell 10
    profileforces();
    EXPECT_DOUBLE_EQ(train.head_grade, 2.0);
    EXPECT_EQ(train.G[1], 1000000);
    EXPECT_EQ(train.G[2], 750000);
    EXPECT_EQ(train.G[3], -1000000);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(train.H[k], train.G[k]);
}

TEST_F(Chain, ProfileForcesWhenMovingAddTheRunningResistance) {
    build({200, 300});
    profile.grade_table[4] = 5000;
    profile.grade_table[3] = 5000;
    train.path_coordinate = 300;
    // 36 km/h: ((0.15·36 + 8) / 20 + 0.7) · 300 = 411 kgf = 1 027 500 units.
    train.speed = 10;
    profileforces();
    EXPECT_EQ(train.G[1], 1000000);
    EXPECT_EQ(train.H[1], 1000000 + 1027500);
    EXPECT_EQ(train.H[2], 1500000 + 1027500);
    // Backward the formula takes the signed speed and the result is negated:
    // ((0.15·(−36) + 8) / 20 + 0.7) · 300 = 249 kgf, so −622 500 units.
    train.speed = -10;
    profileforces();
    EXPECT_EQ(train.H[1], 1000000 - 622500);
}

TEST_F(Chain, GroupsBeyondTheTableTakeTheNearestCell) {
    build({100, 100, 100});
    profile.grade_table[0] = 2500;
    profile.grade_table[1] = 5000;
    train.path_coordinate = 80;  // cell 1: the third group would be in cell −1
    profileforces();
    EXPECT_EQ(train.G[1], 500000);
    EXPECT_EQ(train.G[2], 250000);
    EXPECT_EQ(train.G[3], 250000);
    profile.grade_table[kGradeCells - 1] = 7500;
    train.path_coordinate = 1e7;  // far beyond the last cell
    profileforces();
    EXPECT_DOUBLE_EQ(train.head_grade, 3.0);
    EXPECT_EQ(train.G[3], 750000);
    train.path_coordinate = -500;  // backed beyond the start
    profileforces();
    EXPECT_DOUBLE_EQ(train.head_grade, 1.0);
}

// Uphill at rest with the brakes released the train rolls back, and the
// backward creep and brakes act forward.
TEST_F(Chain, RollsBackDownhillFromRest) {
    build({200, 300});
    for (int j = 0; j < 40; ++j) profile.grade_table[j] = 25000;  // 10 ‰ up
    train.path_coordinate = 2000;
    profileforces();
    for (int i = 0; i < 50; ++i) trainstep();
    EXPECT_LT(train.speed, 0);
    EXPECT_LT(train.path_coordinate, 2000);
}

// ---- The step against the algorithm, group by group ----------------------------

// One step as the algorithm writes it: group by group from the head, each group
// advanced, then the coupling ahead of it, that coupling's rate and the delta of
// the group ahead, by draftforce and groupdelta; then the speed, the coordinate
// and the levels.
void referencestep(int N) {
    TrainState& t = train;
    auto advance = [&](int k, int pass) {
        if (pass == 1) {
            t.X[NOW][k] = sub32(add32(t.X[PREV][k], mul32(3, t.R[PREV][k])), t.R[PREV2][k]);
            t.S[NOW][k] = sub32(add32(t.S[PREV][k], mul32(3, t.D[PREV][k])), t.D[PREV2][k]);
        } else {
            t.X[NOW][k] = add32(add32(t.X[PREV][k], t.R[PREV][k]), t.R[NOW][k]);
            t.S[NOW][k] = add32(add32(t.S[PREV][k], t.D[PREV][k]), t.D[NOW][k]);
        }
    };
    for (int pass = 1; pass <= 2; ++pass) {
        advance(1, pass);
        advance(2, pass);
        draftforce(1, pass);
        t.R[NOW][1] = sub32(t.S[NOW][1], t.S[NOW][2]);
        t.D[NOW][1] = headdelta();
        for (int k = 3; k <= N; ++k) {
            advance(k, pass);
            draftforce(k - 1, pass);
            t.R[NOW][k - 1] = sub32(t.S[NOW][k - 1], t.S[NOW][k]);
            t.D[NOW][k - 1] = groupdelta(k - 1);
        }
        t.R[NOW][N] = 0;
        t.D[NOW][N] = groupdelta(N);
    }
    t.speed = t.S[NOW][1] * t.speed_unit;
    t.path_coordinate += t.speed * 0.1;
    for (auto* a : {&t.S, &t.D, &t.X, &t.R})
        for (int k = 0; k < kGroupSlots; ++k) {
            (*a)[PREV2][k] = (*a)[PREV][k];
            (*a)[PREV][k] = (*a)[NOW][k];
        }
}

// Random states about the slack, the speed of 1 m/s and zero speed, of an
// ordinary train, of one with a group of no mass or a negative one, and of one
// whose gears have other constants: the step gives the algorithm's state exactly.
TEST_F(Chain, TheStepIsTheAlgorithmGroupByGroup) {
    std::mt19937 rng(27);
    auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    for (int trial = 0; trial < 600; ++trial) {
        resetall();
        const int N = in(2, kMaxGroups);
        consist.group_count = static_cast<int16_t>(N);
        for (int k = 1; k <= N; ++k) train.M[k] = in(1, 2500);
        const int kind = trial % 3;
        if (kind == 1) train.M[in(1, N)] = in(-3, 0);
        if (kind == 2) {
            train.slack = in(0, 13000000);
            train.loading_stiffness = in(0, 40);
            train.unloading_stiffness = in(0, 5);
            train.transition_stiffness = in(0, 60);
            train.damping = in(0, 20);
        }
        train.locomotive_force = in(-60000000, 60000000);
        for (int k = 1; k <= N; ++k) {
            train.Y[k] = in(-80000000, 80000000);
            train.G[k] = in(-9000000, 9000000);
            train.H[k] = in(-9000000, 9000000);
            brakes.B[k] = in(0, 9000000) * (in(0, 2) == 0);
            for (int level = 0; level < 3; ++level) {
                train.S[level][k] = in(0, 3) == 0 ? 0 : in(-3000000, 3000000) + 5000000 * in(-1, 2);
                train.X[level][k] = in(-14000000, 14000000);
                train.R[level][k] = in(-400000, 400000);
                train.D[level][k] = in(-300000, 300000);
            }
        }
        const TrainState start = train;
        referencestep(N);
        const TrainState expected = train;
        train = start;
        trainstep();
        ASSERT_EQ(std::memcmp(train.S, expected.S, sizeof train.S), 0) << trial;
        ASSERT_EQ(std::memcmp(train.D, expected.D, sizeof train.D), 0) << trial;
        ASSERT_EQ(std::memcmp(train.X, expected.X, sizeof train.X), 0) << trial;
        ASSERT_EQ(std::memcmp(train.R, expected.R, sizeof train.R), 0) << trial;
        ASSERT_EQ(std::memcmp(train.C, expected.C, sizeof train.C), 0) << trial;
        ASSERT_EQ(std::memcmp(train.Y, expected.Y, sizeof train.Y), 0) << trial;
        ASSERT_EQ(train.path_coordinate, expected.path_coordinate) << trial;
    }
}

}  // namespace
