// Wheel slip: onset, the runaway wheelset, the slip's end, no adhesion, the slip relay.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/sim/physics/locomotive.h"

using namespace vodim;

namespace {

using Slip = loctest::Cab;

// Standing at position 6 (T = 100.66 kN per axle) against a section load of
// 250 kN, after a section force of 200 kN: the loads are 208.7, 260.3, 214.7
// and 266.3 kN; with ψ = 1.2·0.36 = 0.432 the required load is Fa ÷ ψ = 212.54 kN,
// so only axle 1 slips.
TEST_F(Slip, OneAxleSlipsRunsAwayAndEnds) {
    controls.controller_position = 6;
    loco.section_force = 200;
    const double T = 100.6616065144836;
    const double psi = 1.2 * (4.0 / 50 + 0.28);

    step(0, 1.2, 250);
    EXPECT_NEAR(loco.axle_load[0], 208.7, 1e-12);
    EXPECT_NEAR(loco.axle_load[2], 214.7, 1e-12);
    EXPECT_EQ(loco.slipping_axles, 1);
    EXPECT_EQ(loco.slip_flag[0], 1);
    EXPECT_EQ(loco.slip_flag[1] + loco.slip_flag[2] + loco.slip_flag[3], 0);
    EXPECT_EQ(loco.mean_slip_load, loco.axle_load[0]);
    EXPECT_NEAR(loco.slip_adhesion, psi, 1e-15);   // 3ψ ÷ (0 + 3): no slip speed yet
    EXPECT_NEAR(loco.section_force, 208.7 * psi + 3 * 91.81742390748744, 1e-9);

    // The wheelset accelerates by (T − N̄·ψs)·0.1 ÷ 6.5; axle 3 now joins (the
    // loads have shifted with the larger force), and the group's speed becomes the
    // mean of the slipping wheelset's and the train's.
    step(0, 1.2, 250);
    const double rise = (T - 208.7 * psi) * 0.1 / 6.5;
    EXPECT_NEAR(rise, 0.16158779253051683, 1e-12);
    EXPECT_EQ(loco.slipping_axles, 2);
    EXPECT_EQ(loco.slip_flag[2], 1);
    EXPECT_NEAR(loco.w[SLIPPING], rise / 2, 1e-12);
    EXPECT_NEAR(loco.mean_slip_load, (loco.axle_load[0] + loco.axle_load[2]) / 2, 1e-12);
    EXPECT_GT(std::fabs(loco.E[SLIPPING] - loco.E[ADHERING]), 2);

    // The train catches up with the wheelsets: every flag clears in one step.
    controls.main_handle = 1;
    step(1.0, 1.2, 250);
    EXPECT_EQ(loco.slipping_axles, 0);
    for (int16_t f : loco.slip_flag) EXPECT_EQ(f, 0);
    EXPECT_EQ(loco.w[ADHERING], 1.0);
    EXPECT_EQ(loco.w[SLIPPING], 1.0);
    EXPECT_EQ(loco.E[SLIPPING], loco.E[ADHERING]);
}

// The slipping wheelset's speed from a slip already under way (no new slips:
// no traction current, the force passes through the adhering axles).
TEST_F(Slip, WheelsetSpeedFollowsTheSlipDynamics) {
    controls.main_handle = 1;
    loco.slipping_axles = 1;
    loco.slip_flag[3] = 1;
    loco.w[SLIPPING] = 3.0;
    loco.T[SLIPPING] = 40;
    loco.mean_slip_load = 230;
    loco.slip_adhesion = 0.1;
    step(2.0);
    EXPECT_EQ(loco.slipping_axles, 1);
    EXPECT_NEAR(loco.w[SLIPPING], 3.0 + (40 - 23.0) * 0.1 / 6.5, 1e-12);
    EXPECT_EQ(loco.mean_slip_load, loco.axle_load[3]);
    // The adhering axles run at the train's speed.
    EXPECT_EQ(loco.w[ADHERING], 2.0);
}

// A wheelset braked below the train's speed ends the slip as well.
TEST_F(Slip, SlowedWheelsetEndsTheSlip) {
    controls.main_handle = 1;
    loco.slipping_axles = 1;
    loco.slip_flag[0] = 1;
    loco.w[SLIPPING] = 2.05;
    loco.T[SLIPPING] = -10;
    loco.mean_slip_load = 230;
    loco.slip_adhesion = 0.1;
    step(2.0);   // 2.05 + (−10 − 23)·0.1 ÷ 6.5 < 2.0
    EXPECT_EQ(loco.slipping_axles, 0);
    EXPECT_EQ(loco.w[SLIPPING], 2.0);
}

// Without adhesion every axle slips with ψs = 0: no force reaches the rail and
// nothing is divided by zero; with all four slipping the EMFs are equal.
TEST_F(Slip, ZeroAdhesionPassesNoForce) {
    controls.controller_position = 6;
    for (int s = 0; s < 5; ++s) {
        step(0, 0.0);
        ASSERT_TRUE(std::isfinite(loco.section_force));
        EXPECT_EQ(loco.section_force, 0);
        EXPECT_EQ(loco.slipping_axles, 4);
        EXPECT_EQ(loco.E[ADHERING], loco.E[SLIPPING]);
        EXPECT_EQ(loco.slip_adhesion, 0);
    }
    // The motors spin the free wheelsets up.
    EXPECT_GT(loco.w[SLIPPING], 0.5);
}

// The relay lights the lamp at the fourth step in a row with more than 2 V
// between the groups' EMFs, then blinks three on, three off; the auto-sanding
// follows the lamp; a step within 2 V puts everything out at once.
TEST(SlipRelay, LightsAtTheFourthStepAndBlinks) {
    resetloco();
    struct Step {
        double difference;
        int16_t lamp;
    } steps[] = {
        {2.5, 0}, {2.5, 0}, {2.5, 0}, {-2.5, 1}, {2.5, 1}, {2.5, 1}, {2.5, 0}, {2.5, 0},
        {2.5, 0}, {2.5, 1}, {2.5, 1}, {2.0, 0}, {3.0, 0}, {3.0, 0}, {3.0, 0}, {3.0, 1},
    };
    int n = 0;
    for (const Step& s : steps) {
        loco.E[ADHERING] = 100;
        loco.E[SLIPPING] = 100 + s.difference;
        EXPECT_EQ(sliprelay(), s.lamp) << "step " << ++n;
        EXPECT_EQ(loco.slip_lamp, s.lamp);
        EXPECT_EQ(loco.auto_sanding, s.lamp);
    }
}

// With little adhesion (ψ = 0.3·0.36 = 0.108) a standing start at position 6
// slips all four axles at once: the rail force an axle must pass, 77.2 kN, asks
// for 715 kN of load. From then on the adhering group only mirrors the slipping
// one: current, force and EMF are copied, the EMF difference is 0 and the slip
// lamp and the auto-sanding stay off while the wheelsets spin up, though the
// motors' EMF is far above 2 V.
TEST_F(Slip, FourAxlesSlippingKeepTheLampDark) {
    controls.controller_position = 6;
    for (int s = 0; s < 12; ++s) {
        step(0, 0.3);
        SCOPED_TRACE(s + 1);
        ASSERT_EQ(loco.slipping_axles, 4);
        EXPECT_EQ(loco.I[ADHERING], loco.I[SLIPPING]);
        EXPECT_EQ(loco.T[ADHERING], loco.T[SLIPPING]);
        EXPECT_EQ(loco.E[ADHERING], loco.E[SLIPPING]);
        EXPECT_EQ(sliprelay(), 0);
        EXPECT_EQ(loco.auto_sanding, 0);
        EXPECT_EQ(loco.sand_factor, 1);
    }
    EXPECT_GT(loco.w[SLIPPING], 0.5);
    EXPECT_GT(loco.E[SLIPPING], 2);
    // Four slipping axles pass only the slip adhesion's share of their mean load.
    EXPECT_EQ(loco.section_force, 4 * loco.mean_slip_load * loco.slip_adhesion);
}

// Auto-sanding switches the sand factor while the lamp is lit.
TEST_F(Slip, AutoSandingRaisesTheAdhesion) {
    loco.auto_sanding = 1;
    step(0);
    EXPECT_EQ(loco.sand_factor, 1.4);
}

}  // namespace
