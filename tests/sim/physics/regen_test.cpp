// Regenerative braking: the preliminary ramp, speed holding, force, current and field limits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/sim/physics/locomotive.h"

using namespace vodim;

namespace {

class Regen : public loctest::Cab {
protected:
    void SetUp() override {
        loctest::Cab::SetUp();
        controls.main_handle = 1;   // the brake handle moves only from here
    }
    // Sets the brake handle as the control input does, with its speed setting.
    void handle(int16_t position) {
        controls.brake_handle = position;
        controls.brake_speed_setting =
            position == 0 || position == 2 ? 0 : position <= 3 ? 110 : 110 - 5 * (position - 3);
    }
    // The brake forces of successive steps at a steady speed.
    std::vector<double> forces(double v, int steps) {
        std::vector<double> B;
        for (int s = 0; s < steps; ++s) {
            step(v);
            B.push_back(regen.electric_brake_force);
        }
        return B;
    }
};

// From 0 the preliminary force climbs 20 kN a step and rests at 100 kN.
TEST_F(Regen, PreliminaryRampsToHundred) {
    handle(2);
    const std::vector<double> B = forces(20, 7);
    const double want[] = {20, 40, 60, 80, 100, 100, 100};
    for (int s = 0; s < 7; ++s) EXPECT_DOUBLE_EQ(B[s], want[s]) << "step " << s + 1;
    // The circuit behind 100 kN at 20 m/s: I = √(100·20 ÷ (0.0084·1.023)), all
    // motors at that current, EMF against the direction of travel.
    const double I = std::sqrt(100 * 20 / (0.0084 * 1.023));
    EXPECT_NEAR(regen.I, I, 1e-9);
    EXPECT_NEAR(regen.Phi, 100 / (0.0084 * I), 1e-12);
    EXPECT_LT(regen.J, 1100);
    EXPECT_EQ(loco.I[ADHERING], regen.I);
    EXPECT_EQ(loco.I[SLIPPING], regen.I);
    EXPECT_NEAR(loco.E[ADHERING], -I * 1.023, 1e-9);
    // The brake's force reaches the rail through every axle, B ÷ 8 each.
    EXPECT_NEAR(loco.T[ADHERING], -100.0 / 8, 1e-12);
}

// Arriving at position 2 with 57.3 kN: 77.3, 97.3, 117.3, then it swings
// between 97.3 and 117.3, never settling.
TEST_F(Regen, PreliminaryFromOddForceAlternates) {
    handle(2);
    regen.electric_brake_force = 57.3;
    const std::vector<double> B = forces(20, 7);
    const double want[] = {77.3, 97.3, 117.3, 97.3, 117.3, 97.3, 117.3};
    for (int s = 0; s < 7; ++s) EXPECT_NEAR(B[s], want[s], 1e-9) << "step " << s + 1;
}

// Between 100.1 and 110 the force drops straight to 100.
TEST_F(Regen, PreliminaryFromJustAboveSettles) {
    handle(2);
    regen.electric_brake_force = 105;
    EXPECT_DOUBLE_EQ(forces(20, 1)[0], 100);
}

// Position 4 holds 105 km/h: at 60 km/h the train is below the band, no braking.
TEST_F(Regen, BelowTheBandLetsGo) {
    handle(4);
    regen.electric_brake_force = 80;
    step(60 / 3.6);
    EXPECT_EQ(regen.electric_brake_force, 0);
    EXPECT_EQ(regen.I, 0);
    EXPECT_EQ(regen.J, 0);
    EXPECT_EQ(loco.I[ADHERING], 0);
}

// Inside the band (±0.5 m/s around the setting) the force is 800 kN per m/s of
// excess over the band's lower end, as long as the setter allows it
// (0.55·(15960 ÷ (3.6·|v| + 30) + 151) = 166 kN here).
TEST_F(Regen, InsideTheBandFollowsTheSpeed) {
    handle(10);                             // 75 km/h
    const double vs = 75 / 3.6;
    step(vs - 0.4);
    EXPECT_NEAR(regen.electric_brake_force, 80, 1e-9);
    step(vs + 0.2);                         // 560 kN asked: the setter's limit instead
    EXPECT_NEAR(regen.electric_brake_force, regen.Bmax, 1e-9);
    EXPECT_NEAR(regen.Bmax, 0.55 * (15960 / (3.6 * (vs + 0.2) + 30) + 151), 1e-9);
}

// Position 25 (0 km/h) brakes harder at any speed; at 5 km/h the excitation
// limit caps the force: Φ = 71.07638, I = Φ·|v| ÷ 1.023, B = 0.0084·Φ·I.
TEST_F(Regen, LowSpeedStopsAtTheExcitationLimit) {
    handle(25);
    const double v = 5 / 3.6;
    const std::vector<double> B = forces(v, 6);
    EXPECT_DOUBLE_EQ(B[0], 20);
    EXPECT_DOUBLE_EQ(B[1], 40);
    const double I = 71.07638 * v / 1.023;
    const double limit = 0.0084 * 71.07638 * I;
    for (int s = 2; s < 6; ++s) EXPECT_NEAR(B[s], limit, 1e-9) << "step " << s + 1;
    EXPECT_EQ(regen.J, 1100);
    EXPECT_NEAR(regen.I, I, 1e-9);
}

// At 90 km/h with the strongest setter (1.3) the force climbs until the armature
// current reaches 830 A: Φ = 830·1.023 ÷ 25, B = 0.0084·Φ·830 = 236.8 kN, below
// the setter's limit 1.3·(15960 ÷ 120 + 151) = 369.2 kN.
TEST_F(Regen, HighSpeedStopsAtTheCurrentLimit) {
    handle(25);
    controls.brake_setter = 12;
    const std::vector<double> B = forces(25, 16);
    for (int s = 0; s < 11; ++s) EXPECT_DOUBLE_EQ(B[s], 20.0 * (s + 1)) << "step " << s + 1;
    const double limit = 0.0084 * (830 * 1.023 / 25) * 830;
    for (int s = 12; s < 16; ++s) EXPECT_NEAR(B[s], limit, 1e-9) << "step " << s + 1;
    EXPECT_EQ(regen.I, 830);
    EXPECT_NEAR(regen.Bmax, 1.3 * (15960.0 / 120 + 151), 1e-9);
}

// With the weakest setter the force limit is reached first and held.
TEST_F(Regen, SetterLimitsTheForce) {
    handle(25);
    controls.brake_setter = 1;
    const std::vector<double> B = forces(25, 14);
    const double Bmax = 0.55 * (15960.0 / 120 + 151);   // 156.2 kN
    EXPECT_NEAR(B[13], Bmax, 1e-9);
    EXPECT_LT(regen.I, 830);
}

// No electric braking against the reverser, when standing, with the handle at
// 0 or 1, blocked, or without voltage: force, excitation, currents and EMFs 0.
TEST_F(Regen, ConditionsThatForbidBraking) {
    struct Case {
        const char* what;
        double v;
        int16_t direction, handle, block, main_switch;
    } cases[] = {
        {"against the reverser", 10, -1, 5, 0, 1},
        {"standing", 0.0001, 1, 5, 0, 1},
        {"handle at 1", 10, 1, 1, 0, 1},
        {"blocked", 10, 1, 5, 1, 1},
        {"main switch off", 10, 1, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        handle(c.handle);
        controls.direction = c.direction;
        controls.main_switch = c.main_switch;
        regen.electric_brake_force = 60;
        regen.J = 300;
        locostep(2, c.v, 0, 0, 0, 1.0, 0, c.block);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(regen.electric_brake_force, 0);
        EXPECT_EQ(regen.J, 0);
        EXPECT_EQ(loco.I[ADHERING], 0);
        EXPECT_EQ(loco.I[SLIPPING], 0);
        EXPECT_EQ(loco.E[ADHERING], 0);
    }
}

// A dead section (no catenary voltage, the main switch still on) ends electric
// braking at once: force, excitation, currents and EMFs are 0 in that step.
TEST_F(Regen, NoVoltageEndsBraking) {
    handle(2);
    forces(20, 3);
    ASSERT_DOUBLE_EQ(regen.electric_brake_force, 60);
    train.path_coordinate = 39950;          // 50 m before substation 1
    step(20);
    EXPECT_EQ(loco.loco_voltage, 0);
    EXPECT_EQ(controls.main_switch, 1);
    EXPECT_EQ(regen.electric_brake_force, 0);
    EXPECT_EQ(regen.J, 0);
    EXPECT_EQ(loco.I[ADHERING], 0);
    EXPECT_EQ(loco.I[SLIPPING], 0);
    EXPECT_EQ(loco.E[SLIPPING], 0);
    // Only the locomotive's air brake would be left: no force per axle.
    EXPECT_EQ(loco.T[ADHERING], 0);
}

}  // namespace
