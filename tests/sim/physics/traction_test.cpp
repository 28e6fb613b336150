// Traction: standstill current, overcurrent and voltage-loss protection, coasting, reverse.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/sim/physics/locomotive.h"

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

// The running resistance takes |v|² as a product in the written order,
// 0.004536·|v|·|v|, like every power in the physics; grouping the square first,
// 0.004536·(|v|·|v|), parts from it in the last bit at these speeds. At 19 m/s
// coasting, and at 18 m/s under an electric brake's current (the motors carry
// current though Ud = 0, so the lower curve applies).
TEST_F(Traction, RunningResistanceTakesTheSquareInTheWrittenOrder) {
    // Coasting, controller at 0: 0.01·(0.0396·19 + 2.4 + 0.004536·19·19)·85 = 4.07141 kN.
    controls.controller_position = 0;
    step(19);
    EXPECT_EQ(loco.I[ADHERING], 0);
    EXPECT_EQ(loco.section_resistance, 0.01 * (0.0396 * 19 + 2.4 + 0.004536 * 19 * 19) * 85);
    EXPECT_NE(loco.section_resistance, 0.01 * (0.0396 * 19 + 2.4 + 0.004536 * 361) * 85);
    EXPECT_NEAR(loco.section_resistance, 4.07141, 1e-5);

    // Brake handle at 2 with the main handle at 1: 20 kN of regenerative force,
    // I = √(20·18 ÷ (0.0084·1.023)) = 204.68 A, so the under-current curve
    // 0.01·(0.036·18 + 1.9 + 0.003888·18·18)·85 = 3.236555 kN.
    SetUp();
    controls.main_handle = 1;
    controls.brake_handle = 2;
    step(18);
    EXPECT_EQ(loco.rectified_voltage, 0);
    EXPECT_NEAR(loco.I[ADHERING], 204.6792, 1e-4);
    EXPECT_EQ(loco.section_resistance, 0.01 * (0.036 * 18 + 1.9 + 0.003888 * 18 * 18) * 85);
    EXPECT_NE(loco.section_resistance, 0.01 * (0.036 * 18 + 1.9 + 0.003888 * 324) * 85);
    EXPECT_NEAR(loco.section_resistance, 3.236555, 1e-6);
}

// The motor's flux Φ = k0 + k1·β·I + k2·β²·I² on the curve piece the first
// estimate chose, the powers taken as products in the written order
// (k2·β·β·I·I); then E = direction·Φ·w and T = direction·0.00095·Φ·I exactly.
// In these cases grouping the squares first, k2·(β·β)·(I·I), would move T or E
// by a unit in the last place.
TEST_F(Traction, MotorFluxTakesThePowersInTheWrittenOrder) {
    struct Case {
        int16_t field_stage, position;
        double v;       // m/s, also the wheel speed (no slip yet)
        int piece;      // curve piece chosen by β·I of the first estimate
        double I;       // A, worked out by hand
    } cases[] = {
        // Standing, β = 0.52: I = 192.85 ÷ (0.52·0.0079 + 0.023 + 0.13) = 1227.4996 A.
        {2, 5, 0.0, 1, 1227.4995544466226},
        // Position 10, 2 m/s: Ud = 365.0375 V, the quadratic's root 1349.76 A.
        {0, 10, 2.0, 1, 1349.7621083412273},
        // Position 10, 10 m/s: the first estimate 284.3 A stays on the first piece.
        {0, 10, 10.0, 0, 245.60653704898763},
    };
    for (const Case& c : cases) {
        SetUp();
        controls.field_stage = c.field_stage;
        controls.controller_position = c.position;
        step(c.v, 1.5);
        SCOPED_TRACE(c.position);
        SCOPED_TRACE(c.v);
        const double beta = kFieldCoefficient[c.field_stage];
        const double* k = kCurve[c.piece];
        const double I = loco.I[ADHERING];
        EXPECT_NEAR(I, c.I, 1e-9);
        const double Phi = k[0] + k[1] * beta * I + k[2] * beta * beta * I * I;
        EXPECT_EQ(loco.E[ADHERING], 1 * Phi * c.v);
        EXPECT_EQ(loco.T[ADHERING], 1 * 0.00095 * Phi * I);
        EXPECT_EQ(controls.main_switch, 1);
    }
}

// The protection of the motor circuit, worked at position 33 (Ud = 0.95·1218 =
// 1157.1 V, Rs_c = 0.180584 Ω):
// - at 2 m/s the quadratic has no root (Δ = −0.0508): the switch trips and the
//   current keeps the first estimate 1157.1 ÷ (2·0.117·0.96 + 0.180584);
// - standing, the first estimate 1157.1 ÷ 0.180584 = 6407.5 A lies so far out on
//   the curve that Φ would be negative (−252): it is held at 0, so the motor
//   gives neither force nor EMF, and the current trips the switch.
TEST_F(Traction, MotorCircuitProtection) {
    struct Case {
        double v, I, Phi;
    } cases[] = {
        {2.0, 2855.4577221487375, 57.83652988954144},
        {0.0, 6407.544411465025, 0.0},
    };
    for (const Case& c : cases) {
        SetUp();
        controls.controller_position = 33;
        controls.brake_speed_setting = 40;
        step(c.v);
        SCOPED_TRACE(c.v);
        EXPECT_NEAR(loco.rectified_voltage, 1157.1, 1e-9);
        EXPECT_NEAR(loco.I[ADHERING], c.I, 1e-9);
        EXPECT_NEAR(loco.E[ADHERING], c.Phi * c.v, 1e-9);
        EXPECT_NEAR(loco.T[ADHERING], 0.00095 * c.Phi * c.I, 1e-9);
        EXPECT_EQ(controls.main_switch, 0);
        EXPECT_EQ(controls.switch_off_position, 33);
        EXPECT_EQ(controls.switch_off_brake_speed, 40);
    }
}

}  // namespace
