// Traction: standstill current, overcurrent and voltage-loss protection, coasting, reverse.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/loco/cab.h"

using namespace vodim;

namespace {

using Traction = loctest::Cab;

// Standing with the controller raised, the field at 0.96: the current is the
// first estimate Ud ÷ Rs_c, with Ud = 0.95·25000 ÷ K = 0.95·(36.25·p + 21.75) V
// and Rs_c = 0.96·0.0079 + 0.023 + 0.13 = 0.160584 Ω.
TEST_F(Traction, StandstillCurrentIsRectifiedVoltageOverResistance) {
    struct Case {
        int16_t p;
        double K, Ud, I, Phi, T;
    } cases[] = {
        {5, 123.15270935960591, 192.85, 1200.9291087530512, 72.02916094057332, 82.17682024996316},
        {6, 104.4932079414838, 227.2875, 1415.3807353160962, 74.8629560660621, 100.6616065144836},
    };
    for (const Case& c : cases) {
        SetUp();
        controls.controller_position = c.p;
        step(0);
        SCOPED_TRACE(c.p);
        EXPECT_DOUBLE_EQ(loco.catenary_voltage, 25000);
        EXPECT_NEAR(loco.transformer_ratio, c.K, 1e-9);
        EXPECT_NEAR(loco.rectified_voltage, c.Ud, 1e-9);
        EXPECT_NEAR(loco.I[ADHERING], c.I, 1e-7);
        EXPECT_NEAR(loco.T[ADHERING], c.T, 1e-7);
        EXPECT_EQ(loco.E[ADHERING], 0);          // the wheels stand: no EMF
        EXPECT_EQ(loco.I[SLIPPING], loco.I[ADHERING]);
        EXPECT_EQ(controls.main_switch, 1);
        EXPECT_EQ(loco.slipping_axles, 0);
        // No axle slips: four times the rail force of an axle, Fa = T − 6.5·A with
        // A = (4T − Rs) ÷ 111 and the standing resistance Rs = 0.019·85 kN.
        const double A = (4 * c.T - 1.615) / 111;
        EXPECT_NEAR(loco.section_force, 4 * (c.T - 6.5 * A), 1e-7);
    }
}

// Position 7 at standstill would draw 0.95·275.5 ÷ 0.160584 = 1629.8 A: the main
// switch trips, recording the position and brake setting, and the current is
// gone at the next step.
TEST_F(Traction, OvercurrentTripsTheMainSwitch) {
    controls.controller_position = 7;
    controls.brake_speed_setting = 35;
    step(0);
    EXPECT_NEAR(loco.I[ADHERING], 1629.8323618791412, 1e-7);
    EXPECT_EQ(controls.main_switch, 0);
    EXPECT_EQ(controls.switch_off_position, 7);
    EXPECT_EQ(controls.switch_off_brake_speed, 35);
    step(0);
    EXPECT_EQ(loco.loco_voltage, 0);
    EXPECT_EQ(loco.rectified_voltage, 0);
    EXPECT_EQ(loco.I[ADHERING], 0);
    EXPECT_EQ(loco.T[ADHERING], 0);
}

// A current just below the limit does not trip.
TEST_F(Traction, CurrentBelowTheLimitKeepsTheSwitchOn) {
    controls.controller_position = 6;   // 1415.4 A
    step(0);
    EXPECT_EQ(controls.main_switch, 1);
}

// Controller at 0, main switch off, main handle at 1 or traction cut: no current
// and the coasting resistance 0.01·(0.0396|v| + 2.4 + 0.004536|v|²) per tonne.
TEST_F(Traction, NoTractionCoasts) {
    struct Case {
        const char* what;
        int16_t position, main_switch, main_handle, cut;
    } cases[] = {
        {"controller at 0", 0, 1, 5, 0},
        {"main switch off", 10, 0, 5, 0},
        {"main handle at 1", 10, 1, 1, 0},
        {"traction cut", 10, 1, 5, 1},
    };
    const double v = 10;
    for (const Case& c : cases) {
        SetUp();
        controls.controller_position = c.position;
        controls.main_switch = c.main_switch;
        controls.main_handle = c.main_handle;
        step(v, 1.0, 0, c.cut);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loco.rectified_voltage, 0);
        EXPECT_EQ(loco.I[ADHERING], 0);
        EXPECT_EQ(loco.T[ADHERING], 0);
        EXPECT_EQ(loco.E[ADHERING], 0);
        EXPECT_NEAR(loco.section_resistance, 0.01 * (0.396 + 2.4 + 0.4536) * 85, 1e-12);
    }
}

// Under current the running resistance is the lower curve 0.01·(0.036|v| + 1.9 +
// 0.003888|v|²), and the head grade adds 0.85 kN per ‰.
TEST_F(Traction, ResistanceUnderCurrentWithGrade) {
    controls.controller_position = 10;
    locostep(2, 10, 5, 2, 0, 1.0, 0, 0);
    EXPECT_NEAR(loco.section_resistance, 0.01 * (0.36 + 1.9 + 0.3888) * 85 + 5 + 2 * 0.85, 1e-12);
}

// Reverser back and moving back: current, EMF and the loads mirror the forward
// case, force and adhesion change sign.
TEST_F(Traction, ReverseMirrorsForward) {
    controls.controller_position = 4;
    step(2.5);
    const double F = loco.section_force, I = loco.I[ADHERING], E = loco.E[ADHERING];
    const double psi = loco.adhesion;
    ASSERT_GT(F, 0);
    SetUp();
    controls.controller_position = 4;
    controls.reverser = 0;
    controls.direction = -1;
    step(-2.5);
    EXPECT_EQ(loco.sign, -1);
    EXPECT_EQ(loco.I[ADHERING], I);
    EXPECT_EQ(loco.E[ADHERING], E);
    EXPECT_EQ(loco.adhesion, -psi);
    EXPECT_EQ(loco.section_force, -F);
}

// Sanding multiplies the adhesion by 1.4; at standstill the design adhesion is
// 4 ÷ 50 + 0.28 = 0.36.
TEST_F(Traction, SandRaisesTheAdhesion) {
    step(0, 1.5);
    EXPECT_NEAR(loco.adhesion, 1.5 * 0.36, 1e-15);
    controls.sanding = 1;
    step(0, 1.5);
    EXPECT_EQ(loco.sand_factor, 1.4);
    EXPECT_NEAR(loco.adhesion, 1.4 * 1.5 * 0.36, 1e-15);
}

// Running into a dead section with the switch on records the switch-off values
// once, without opening the switch; the motors lose their voltage.
TEST_F(Traction, VoltageLossRecordsTheSwitchOffValues) {
    controls.controller_position = 8;
    controls.brake_speed_setting = 0;
    step(5);
    EXPECT_EQ(loco.voltage_present, 1);
    train.path_coordinate = 39950;          // 50 m before substation 1
    controls.brake_speed_setting = 70;
    step(5);
    EXPECT_EQ(loco.catenary_voltage, 0);
    EXPECT_EQ(loco.voltage_present, 0);
    EXPECT_EQ(controls.main_switch, 1);
    EXPECT_EQ(controls.switch_off_position, 8);
    EXPECT_EQ(controls.switch_off_brake_speed, 70);
    EXPECT_EQ(loco.I[ADHERING], 0);
    controls.controller_position = 9;       // still dead: nothing more is recorded
    step(5);
    EXPECT_EQ(controls.switch_off_position, 8);
}

// The locomotive's own air brake at v = 0 acts as if moving forward (s = +1).
TEST_F(Traction, BrakeAtStandstillActsForward) {
    controls.controller_position = 0;
    locostep(2, 0, 0, 0, 3.0, 1.0, 0, 0);
    EXPECT_EQ(loco.sign, 1);
    EXPECT_EQ(loco.T[ADHERING], -3.0);
}

}  // namespace
