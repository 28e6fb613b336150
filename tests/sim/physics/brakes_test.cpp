// The air brakes: the driver's valve positions, the pipe from group to group,
// the distributor states, the cylinders and brake forces, the locomotive brake.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/data/consist.h"
#include "sim/data/task.h"
#include "sim/physics/brakes.h"
#include "sim/physics/controls.h"
#include "sim/physics/train.h"
#include "tests/support/records.h"

using namespace vodim;

namespace {

class Brakes : public testsupport::Records {
protected:
    void SetUp() override {
        Records::SetUp();
        task.charging_pressure = 5.0;
        // A train of N groups; every vehicle a four-axle car braking up to 4 atm.
        for (int i = 1; i < kVehicleSlots; ++i) {
            consist.axles[i] = 4;
            consist.brake_in_use[i] = 1;
            consist.shoe_type[i] = 1;
            consist.max_cylinder[i] = 4.0f;
        }
        consist.max_cylinder[1] = consist.max_cylinder[2] = 1.8f;
        groups(5);
    }
    static void groups(int n) { consist.group_count = static_cast<int16_t>(n); }
    // The whole pipe, on all three levels, and every reservoir at x atm.
    static void charged(float x) {
        for (int level = 0; level < 3; ++level)
            for (int k = 0; k < kPipeSlots; ++k) brakes.p[level][k] = x;
        for (int k = 0; k < kPipeSlots; ++k) brakes.A[k] = x;
        brakes.E = x;
    }
};

// ---- Driver's brake valve -------------------------------------------------------

struct Valve {
    int16_t position;
    double E;
    float head, group1;
    double E_after;
    float head_after;
};

// Hand-worked with pch = 5.0.
const Valve kValves[] = {
    {1, 5.0, 5.0f, 5.0f, 5.03, 5.024f},          // both towards 8 atm
    {2, 4.0, 4.0f, 4.0f, 4.005, 4.00015f},       // E below pch fills at 0.5 %
    {2, 6.0, 6.0f, 6.0f, 5.998, 5.99994f},       // E above pch falls back at 0.2 %
    {3, 5.0, 3.0f, 4.5f, 4.995, 4.5f},           // lap: the head copies group 1
    {4, 5.0, 4.0f, 4.0f, 5.0, 4.03f},            // lap with feed: E unchanged
    {5, 5.0, 5.0f, 5.0f, 4.985, 4.9994f},        // service: E vents 0.3 % a step
    {6, 5.0, 5.0f, 5.0f, 4.97, 4.9988f},         // emergency: twice as fast
};

class DriverValve : public Brakes, public ::testing::WithParamInterface<Valve> {};

TEST_P(DriverValve, MovesReservoirAndPipeHead) {
    const Valve& v = GetParam();
    controls.driver_valve = v.position;
    brakes.E = v.E;
    brakes.p[NOW][0] = v.head;
    brakes.p[NOW][1] = v.group1;
    airbrakestep();
    EXPECT_NEAR(brakes.E, v.E_after, 1e-12);
    EXPECT_FLOAT_EQ(brakes.p[NOW][0], v.head_after);
    // The head just set is what the pipe behind it reads as its previous level.
    EXPECT_EQ(brakes.p[PREV][0], brakes.p[NOW][0]);
}

INSTANTIATE_TEST_SUITE_P(Positions, DriverValve, ::testing::ValuesIn(kValves));

TEST_F(Brakes, StartsWithoutAirAndTheValvesAtFiveAndTwo) {
    controls.driver_valve = 1;
    controls.direct_valve = 6;
    charged(5);
    brakes.P[7] = 2;
    resetbrakes();
    EXPECT_EQ(controls.driver_valve, 5);
    EXPECT_EQ(controls.direct_valve, 2);
    EXPECT_EQ(brakes.E, 0);
    EXPECT_EQ(brakes.p[NOW][3], 0);
    EXPECT_EQ(brakes.A[3], 0);
    EXPECT_EQ(brakes.P[7], 0);
    EXPECT_EQ(pipepressure(), 0);
    EXPECT_EQ(lococylinderpressure(), 0);
}

// ---- Brake pipe -------------------------------------------------------------

TEST_F(Brakes, AUniformPipeStaysUniform) {
    controls.driver_valve = 4;  // lap with feed from E = 5
    charged(5);
    for (int i = 0; i < 200; ++i) airbrakestep();
    for (int k = 0; k <= 5; ++k) EXPECT_NEAR(brakes.p[NOW][k], 5.0, 1e-5) << k;
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(brakes.state[k], RELEASE) << k;
    EXPECT_EQ(brakes.cars_braked, 0);
}

// A change at the head travels back one group per step, damped.
TEST_F(Brakes, ChargingTravelsOneGroupPerStep) {
    controls.driver_valve = 1;
    airbrakestep();
    EXPECT_FLOAT_EQ(brakes.p[NOW][0], 0.064f);                 // 8 · 0.008
    EXPECT_FLOAT_EQ(brakes.p[NOW][1], 0.02336f);               // 0.365 · 0.064
    EXPECT_EQ(brakes.p[NOW][2], 0.0f);
    airbrakestep();
    EXPECT_FLOAT_EQ(brakes.p[NOW][0], 0.127488f);              // + 7.936 · 0.008
    EXPECT_FLOAT_EQ(brakes.p[NOW][1], 0.04992032f);            // 0.365 · 0.127488 + 0.145 · 0.02336
    EXPECT_FLOAT_EQ(brakes.p[NOW][2], 0.0085264f);             // 0.365 · 0.02336
    EXPECT_EQ(brakes.p[NOW][3], 0.0f);
}

// Behind the last group the pipe is closed: its one neighbour counts twice.
TEST_F(Brakes, TheLastGroupCountsItsNeighbourTwice) {
    groups(2);
    controls.driver_valve = 1;
    airbrakestep();
    EXPECT_EQ(brakes.p[NOW][2], 0.0f);
    airbrakestep();
    EXPECT_FLOAT_EQ(brakes.p[NOW][2], 0.0170528f);             // 2 · 0.365 · 0.02336
}

// ---- Distributors -------------------------------------------------------------

struct Distributor {
    const char* what;
    int16_t state;
    float A, pipe;          // reservoir and the pipe around group 2
    int16_t state_after;
    float L_after;
};

// Group 2 of a train whose whole pipe stands at `pipe` (so that the update
// leaves it there, less the venting of a venting distributor).
const Distributor kDistributors[] = {
    {"a drop of 0.14 does nothing", RELEASE, 5.0f, 4.86f, RELEASE, 0.0f},
    {"a drop above 0.15 starts venting", RELEASE, 5.0f, 4.84f, VENTING, 0.02f},
    {"venting stops at a drop of 0.3", VENTING, 5.0f, 4.75f, BRAKING, 0.0f},
    {"venting goes on below 0.3", VENTING, 5.0f, 4.95f, VENTING, 0.02f},
    {"venting with the pipe recharged releases", VENTING, 5.0f, 5.1f, RELEASE, 0.0f},
    {"braking holds until within 0.1", BRAKING, 5.0f, 4.89f, BRAKING, 0.0f},
    {"braking releases within 0.1", BRAKING, 5.0f, 4.91f, RELEASE, 0.0f},
};

class DistributorState : public Brakes, public ::testing::WithParamInterface<Distributor> {};

TEST_P(DistributorState, Changes) {
    const Distributor& c = GetParam();
    groups(3);
    controls.driver_valve = 3;  // lap: the head neither feeds nor vents
    charged(c.pipe);
    brakes.state[2] = c.state;
    brakes.A[2] = c.A;
    brakes.Q[2] = 4.5f;
    brakes.L[2] = c.state == VENTING ? 0.02f : 0.0f;
    airbrakestep();
    EXPECT_EQ(brakes.state[2], c.state_after) << c.what;
    EXPECT_EQ(brakes.L[2], c.L_after) << c.what;
    if (c.state == RELEASE && c.state_after == VENTING) {
        EXPECT_FLOAT_EQ(brakes.Q[2], c.pipe);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DistributorState, ::testing::ValuesIn(kDistributors),
                         [](const ::testing::TestParamInfo<Distributor>& info) {
                             return "case" + std::to_string(info.index);
                         });

// The venting distributor takes 2 % of its pipe pressure each step.
TEST_F(Brakes, VentingLowersTheLocalPipe) {
    groups(3);
    controls.driver_valve = 3;
    charged(4.95f);
    brakes.A[2] = 5.0f;
    brakes.state[2] = VENTING;
    brakes.L[2] = 0.02f;
    airbrakestep();
    EXPECT_NEAR(brakes.p[NOW][2], 4.95 * 0.98, 1e-5);
    EXPECT_NEAR(brakes.p[NOW][1], 4.95, 1e-5);
}

// ---- Cylinders and brake force -----------------------------------------------------

TEST_F(Brakes, FirstStageFillsFastFromTheReservoir) {
    groups(2);
    charged(4.5f);
    brakes.A[2] = 5.0f;
    brakes.state[2] = BRAKING;
    brakes.Q[2] = 4.5f;
    controls.driver_valve = 3;
    airbrakestep();
    // Vehicle 6: P = 0 + 5 · 0.016 = 0.08, then A = 5 + (0.08 − 5) · 0.00013.
    EXPECT_FLOAT_EQ(brakes.P[6], 0.08f);
    // Five vehicles draw on the reservoir in turn.
    float A = 5.0f, P = 0;
    for (int i = 0; i < 5; ++i) {
        P = 0 + (A - 0) * 0.016;
        A = A + (P - A) * 0.00013;
    }
    EXPECT_FLOAT_EQ(brakes.A[2], A);
    EXPECT_EQ(brakes.cars_braked, 1);
}

TEST_F(Brakes, SecondStageFollowsThreeTimesTheReductionUpToTheMaximum) {
    groups(2);
    charged(4.0f);
    brakes.A[2] = 5.0f;
    brakes.state[2] = BRAKING;
    brakes.Q[2] = 5.0f;  // reduction 1.0: the cylinders may rise to 3.0
    controls.driver_valve = 3;
    consist.max_cylinder[6] = 1.8f;
    for (int i = 6; i <= 10; ++i) brakes.P[i] = 1.79f;
    brakes.P[7] = 3.5f;  // above three times the reduction: only leakage
    airbrakestep();
    EXPECT_FLOAT_EQ(brakes.P[6], 1.8f);                        // 1.79 + 3.21 · 0.00625, capped
    EXPECT_FLOAT_EQ(brakes.P[7], 3.5f);
    // Vehicle 8 fills from a reservoir that vehicles 6 and 7 drew on a little.
    EXPECT_NEAR(brakes.P[8], 1.79 + 3.21 * 0.00625, 2e-6);
}

TEST_F(Brakes, ACutOutVehicleStaysEmptyAndAddsNothing) {
    groups(2);
    charged(4.0f);
    brakes.A[2] = 5.0f;
    brakes.state[2] = BRAKING;
    brakes.Q[2] = 4.0f;
    controls.driver_valve = 3;
    for (int i = 6; i <= 10; ++i) consist.brake_in_use[i] = 0;
    brakes.P[8] = 2.0f;
    airbrakestep();
    for (int i = 6; i <= 10; ++i) EXPECT_EQ(brakes.P[i], 0.0f) << i;
    EXPECT_EQ(brakes.B[2], 0);
}

// At standstill: φB = 0.36, φA = 0.3. At 2 atm the second law presses
// 0.57 · 2 − 0.28 = 0.86 tf per shoe: 0.86 · 4 · 0.36 · 2 tf = 6 192 000 units;
// the first law 0.9 · 2 − 0.4 = 1.4 tf: 1.4 · 4 · 0.3 · 2 tf = 8 400 000 units.
TEST_F(Brakes, BrakeForceOfTheTwoShoeLaws) {
    groups(2);
    charged(5.0f);
    brakes.state[2] = BRAKING;
    brakes.A[2] = 5.2f;  // braking holds: the pipe is 0.2 below the reservoir
    brakes.Q[2] = 5.0f;  // no reduction since it began: the cylinders only hold
    controls.driver_valve = 3;
    brakes.P[6] = 2.0f;
    brakes.P[7] = 2.0f;
    consist.shoe_type[7] = 2;
    airbrakestep();
    EXPECT_EQ(brakes.B[2], 6192000 + 8400000);
    EXPECT_EQ(brakes.cars_braked, 1);
}

TEST_F(Brakes, TheLocomotiveUnitsAddNoGroupForce) {
    groups(2);
    charged(5.0f);
    brakes.state[1] = BRAKING;
    brakes.A[1] = 5.2f;
    brakes.Q[1] = 5.0f;
    controls.driver_valve = 3;
    brakes.P[1] = brakes.P[2] = 1.5f;
    for (int i = 3; i <= 5; ++i) consist.brake_in_use[i] = 0;
    airbrakestep();
    EXPECT_FLOAT_EQ(brakes.P[1], 1.5f);
    EXPECT_EQ(brakes.B[1], 0);
    EXPECT_EQ(brakes.cars_braked, 0);
}

TEST_F(Brakes, ReleasingCylindersDecayAndEmptyBelowFiveThousandths) {
    groups(2);
    charged(5.0f);
    controls.driver_valve = 4;
    brakes.P[6] = 1.0f;
    brakes.P[7] = 0.005f;  // · 0.9935 falls below 0.005: exactly 0
    airbrakestep();
    EXPECT_FLOAT_EQ(brakes.P[6], 0.9935f);
    EXPECT_EQ(brakes.P[7], 0.0f);
}

// A released group whose cylinders hold +0 stays so and brakes nothing; a car's
// −0 or a trace that decays below 0.005 atm becomes +0 exactly as a fuller one
// would, and its group brakes nothing either.
TEST_F(Brakes, EmptyReleasedCylindersStayAtPlusZero) {
    groups(3);
    charged(5.0f);
    controls.driver_valve = 2;
    brakes.P[7] = -0.0f;     // group 2
    brakes.P[13] = 0.004f;   // group 3: · 0.9935 is below 0.005
    airbrakestep();
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(brakes.P[i], 0.0f) << i;
        EXPECT_FALSE(std::signbit(brakes.P[i])) << i;
    }
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(brakes.state[k], RELEASE);
        EXPECT_EQ(brakes.B[k], 0);
    }
    EXPECT_EQ(brakes.cars_braked, 0);
}

struct Recharge {
    float A, pipe;
    float A_after;
};

TEST_F(Brakes, AReleasedReservoirRechargesSlowlyBelowPchAndFastAbove) {
    groups(2);
    controls.driver_valve = 3;
    const Recharge cases[] = {
        {4.0f, 5.0f, 4.0f + 1.0f * 0.00064f},  // below pch: 0.064 % of the difference
        {5.4f, 5.6f, 5.4f + 0.2f * 0.05f},     // above pch: 5 %
    };
    for (const Recharge& c : cases) {
        charged(c.pipe);
        brakes.A[2] = c.A;
        airbrakestep();
        EXPECT_NEAR(brakes.A[2], c.A_after, 2e-6) << c.A;
    }
}

TEST_F(Brakes, ShoeFrictionBackwardIsThatOfTheSameSpeedForward) {
    train.speed = 25 / 3.6;
    airbrakestep();
    const float a = brakes.phiA, b = brakes.phiB;
    EXPECT_NEAR(a, 0.3 * 125 / 225, 1e-6);
    EXPECT_NEAR(b, 0.36 * 175 / 200, 1e-6);
    train.speed = -25 / 3.6;  // −20 km/h would otherwise divide by zero
    airbrakestep();
    EXPECT_EQ(brakes.phiA, a);
    EXPECT_EQ(brakes.phiB, b);
}

// ---- Locomotive brake -------------------------------------------------------------

struct LocoBrake {
    int16_t valve;
    float P1;
    double PL, PL_after;
};

// Vehicle 1's group is released, so its cylinder first decays by 0.9935.
const LocoBrake kLocoBrakes[] = {
    {6, 0.0f, 0.0, 0.12},               // towards 4.0 at 3 %
    {3, 0.0f, 2.0, 1.976},              // down towards 1.2
    {1, 0.5f, 0.0, 0.0149025},          // follows vehicle 1 (0.49675) without a cap
    {1, 0.0f, 1.0, 0.97},
    {4, 2.5f, 0.0, 0.0745125},          // vehicle 1 (2.48375) above the position's 1.8
    {2, 3.0f, 0.0, 0.018},              // train position: vehicle 1 capped at 1.8, 1 %
    {2, 1.0f, 0.0, 0.009935},
};

class LocoBrakeValve : public Brakes, public ::testing::WithParamInterface<LocoBrake> {};

TEST_P(LocoBrakeValve, MovesTheLocomotiveCylinders) {
    const LocoBrake& c = GetParam();
    groups(2);
    charged(5.0f);
    controls.driver_valve = 4;
    brakes.P[1] = c.P1;
    consist.max_cylinder[1] = 4.0f;
    controls.direct_valve = c.valve;
    brakes.PL = c.PL;
    airbrakestep();
    EXPECT_NEAR(brakes.PL, c.PL_after, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Positions, LocoBrakeValve, ::testing::ValuesIn(kLocoBrakes));

TEST_F(Brakes, LocoShoeForcePerAxle) {
    controls.direct_valve = 3;
    brakes.PL = 1.2;  // at its target: stays
    airbrakestep();
    // (0.57 · 1.2 − 0.28) · (0.36 · 2) · 10 kN at standstill.
    EXPECT_NEAR(brakes.loco_shoe_force, 0.404 * 0.72 * 10, 1e-6);
    setlococylinderpressure(0.3);  // below the shoes' threshold
    controls.direct_valve = 1;
    airbrakestep();
    EXPECT_EQ(brakes.loco_shoe_force, 0.0);
}

// ---- A whole application -------------------------------------------------------------

TEST_F(Brakes, ChargeApplyAndRelease) {
    groups(19);
    const int steps_per_second = 10;
    controls.driver_valve = 1;
    for (int i = 0; i < 60 * steps_per_second; ++i) airbrakestep();
    controls.driver_valve = 2;
    for (int i = 0; i < 600 * steps_per_second; ++i) airbrakestep();
    EXPECT_NEAR(brakes.E, 5.0, 0.01);
    EXPECT_NEAR(pipepressure(), 5.0, 0.02);
    EXPECT_NEAR(brakes.p[NOW][19], 5.0, 0.05);
    EXPECT_GT(brakes.A[19], 4.8);
    for (int k = 1; k <= 19; ++k) EXPECT_EQ(brakes.state[k], RELEASE) << k;
    EXPECT_EQ(brakes.cars_braked, 0);

    // A service application of 0.8 atm, then lap.
    controls.driver_valve = 5;
    while (brakes.E > 4.2) airbrakestep();
    controls.driver_valve = 4;
    for (int i = 0; i < 60 * steps_per_second; ++i) airbrakestep();
    for (int k = 1; k <= 19; ++k) {
        EXPECT_EQ(brakes.state[k], BRAKING) << k;
        EXPECT_GT(brakes.B[k], 0) << k;
    }
    EXPECT_EQ(brakes.cars_braked, 1);
    // The cylinders hold about three times the reduction since the distributor
    // began braking.
    const float reduction = brakes.Q[10] - brakes.p[NOW][10];
    EXPECT_NEAR(brakes.P[50], 3 * reduction, 0.1);
    EXPECT_GT(brakes.P[50], 1.0);
    // The locomotive's cylinders follow vehicle 1 at the train position.
    EXPECT_GT(lococylinderpressure(), 1.0);

    controls.driver_valve = 2;
    for (int i = 0; i < 200 * steps_per_second; ++i) airbrakestep();
    for (int k = 1; k <= 19; ++k) EXPECT_EQ(brakes.state[k], RELEASE) << k;
    EXPECT_EQ(brakes.cars_braked, 0);
    for (int k = 1; k <= 19; ++k) EXPECT_EQ(brakes.B[k], 0) << k;
}

}  // namespace
