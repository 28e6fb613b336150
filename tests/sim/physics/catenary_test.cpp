// The catenary voltage: zone parabolas, dead sections, loads, drops and the zone's advance.
#include <gtest/gtest.h>

#include "sim/data/supply.h"
#include "sim/data/task.h"
#include "sim/physics/catenary.h"
#include "sim/physics/train.h"
#include "tests/support/records.h"

using namespace vodim;

namespace {

// Substations at 0, 20 km and 45 km; 25 kV, a sag of 3 kV.
class Catenary : public testsupport::Records {
protected:
    void SetUp() override {
        Records::SetUp();
        supply.substation[0] = 0;
        supply.substation[1] = 20000;
        supply.substation[2] = 45000;
        supply.substation_count = 3;
        catenary.no_load_voltage = 25000;
        catenary.voltage_sag = 3000;
    }
    double at(double metres) {
        train.path_coordinate = metres;
        return catenaryvoltage();
    }
};

// Fed from both ends: U0 − Us in the middle, U0 + 4·Us·x² ÷ L² − 4·Us·x ÷ L
// elsewhere (nearly U0 just off a substation), and 0 on the dead sections,
// their ends included.
TEST_F(Catenary, BothEndsParabolaAndDeadSections) {
    EXPECT_DOUBLE_EQ(at(10000), 22000);
    struct Case {
        double metres, volts;
    } cases[] = {
        {0, 0},
        {50, 0},
        {100, 0},                                     // exactly 0.1 km: still dead
        {19900, 0},                                   // exactly L − 0.1
        {19950, 0},
        {5000, 25000 + 4 * 3000 * 25.0 / 400 - 4 * 3000 * 5.0 / 20},   // 22750
    };
    for (const Case& c : cases) EXPECT_NEAR(at(c.metres), c.volts, 1e-9) << c.metres;
    // Just off the dead section the voltage is nearly U0.
    const double x = 0.101;
    EXPECT_NEAR(at(101), 25000 + 4 * 3000 * x * x / 400 - 4 * 3000 * x / 20, 1e-6);
    EXPECT_GT(at(101), 24900);
}

// Fed from one end: falling all the way to the far end (U0 − 4/3·Us there):
// U0 − Us in the middle, U0 − 1.25·Us at three quarters.
TEST_F(Catenary, OneEndKeepsFalling) {
    catenary.one_end_flag = 1;
    EXPECT_NEAR(at(10000), 22000, 1e-9);
    EXPECT_NEAR(at(15000), 25000 - 1.25 * 3000, 1e-9);
    EXPECT_LT(at(19800), at(15000));
}

// A second load of 500 A at 5 km, head at 10 km, both ends feeding: its drop
// Dl = (15·0.43 + 3.5)·(3.5 + 0.43·5)·500 ÷ 15.6 seen beyond the load as
// Dl − Dl ÷ 15·5; before the load as Dl ÷ 5·x.
TEST_F(Catenary, SecondLoadInTheZone) {
    catenary.load_position = 5000;
    catenary.load_current = 500;
    const double Dl = (15 * 0.43 + 3.5) * (3.5 + 0.43 * 5) * 500 / 15.6;
    EXPECT_NEAR(at(10000), 22000 - (Dl - Dl / 15 * 5), 1e-6);
    const double x = 2.0;
    EXPECT_NEAR(at(2000), 25000 + 4 * 3000 * x * x / 400 - 4 * 3000 * x / 20 - Dl / 5 * x, 1e-6);
}

// One end feeding: the load's full drop (3.5 + 0.43·y)·J behind it, a share in front.
TEST_F(Catenary, SecondLoadOneEnd) {
    catenary.one_end_flag = 1;
    catenary.load_position = 5000;
    catenary.load_current = 500;
    const double Dl = (3.5 + 0.43 * 5) * 500;
    EXPECT_NEAR(at(10000), 22000 - Dl, 1e-6);
    const double x = 2.5;
    const double noload = 25000 + 4 * 3000 * x * x / (3 * 400.0) - 8 * 3000 * x / (3 * 20.0);
    EXPECT_NEAR(at(2500), noload - Dl / 5 * x, 1e-6);
}

// A load outside the zone of the head contributes nothing.
TEST_F(Catenary, SecondLoadInAnotherZone) {
    catenary.load_position = 30000;
    catenary.load_current = 2000;
    EXPECT_DOUBLE_EQ(at(10000), 22000);
}

// The locomotive's own current through its share of the loop: at the middle
// the share is (10·0.43 + 3.5) ÷ 15.6 = 0.5, so Rx = 7.8·0.5 = 3.9 Ω. Enough
// current takes the voltage to 0, never below.
TEST_F(Catenary, OwnCurrentAndExtraDrop) {
    catenary.loco_current = 1000;
    EXPECT_NEAR(at(10000), 22000 - 3900, 1e-9);
    catenary.drop_flag = 1;
    catenary.extra_drop = 5000;
    EXPECT_NEAR(at(10000), 22000 - 3900 - 5000, 1e-9);
    catenary.loco_current = 10000;
    EXPECT_EQ(at(10000), 0);
}

// The zone flags hold strictly inside their stretches; the zone advances at
// most one substation per call, and only once the head has passed it.
TEST_F(Catenary, ZonesAdvanceOnePerInterval) {
    catenary.drop_start = 1000;
    catenary.drop_end = 2000;
    catenary.one_end_start = 1500;
    catenary.one_end_end = 3000;
    struct Case {
        double metres;
        int16_t drop, one_end;
    } cases[] = {{1000, 0, 0}, {1200, 1, 0}, {1600, 1, 1}, {2000, 0, 1}, {3000, 0, 0}};
    for (const Case& c : cases) {
        train.path_coordinate = c.metres;
        supplyzones();
        EXPECT_EQ(catenary.drop_flag, c.drop) << c.metres;
        EXPECT_EQ(catenary.one_end_flag, c.one_end) << c.metres;
    }
    train.path_coordinate = 20000;   // on substation 1: not yet past it
    supplyzones();
    EXPECT_EQ(catenary.zone, 0);
    EXPECT_EQ(catenaryvoltage(), 0);
    train.path_coordinate = 46000;   // far beyond: one zone per call
    supplyzones();
    EXPECT_EQ(catenary.zone, 1);
    supplyzones();
    EXPECT_EQ(catenary.zone, 2);
}

// Passing substation 1 (20 km): 100 m before it and 100 m after it the voltage
// is 0. The zone still is 0 until the next record interval, and the far end of
// zone 0 stays dead beyond the substation as well; once the zone has advanced,
// 20.2 km is 0.2 km into zone 1 (L = 25 km).
TEST_F(Catenary, PassingASubstation) {
    const struct {
        double metres;
        bool interval;   // a record interval begins here (supplyzones)
        int16_t zone;
        bool dead;
    } steps[] = {
        {19899, true, 0, false}, {19900, false, 0, true}, {20000, false, 0, true}, {20100, false, 0, true},
        {20200, false, 0, true}, {20000, true, 0, true},  {20100, false, 0, true}, {20100, true, 1, true},
        {20101, false, 1, false}, {20200, false, 1, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.metres);
        train.path_coordinate = s.metres;
        if (s.interval) supplyzones();
        EXPECT_EQ(catenary.zone, s.zone);
        const double U = catenaryvoltage();
        if (s.dead)
            EXPECT_EQ(U, 0);
        else
            EXPECT_GT(U, 24900);
    }
    const double x = 0.2;
    EXPECT_NEAR(at(20200), 25000 + 4 * 3000 * x * x / 625 - 4 * 3000 * x / 25, 1e-6);   // 24 904.8
}

// Beyond the last substation there is no zone: the index stays in the table
// and the pantograph sees 0 V.
TEST_F(Catenary, BeyondTheLastSubstation) {
    train.path_coordinate = 60000;
    for (int n = 0; n < 10; ++n) supplyzones();
    EXPECT_EQ(catenary.zone, 2);
    EXPECT_EQ(catenaryvoltage(), 0);
    supply.substation_count = 0;
    catenary.zone = 0;
    EXPECT_EQ(at(10000), 0);
}

// The start-up hands over the task's values and the reader's start zone.
TEST_F(Catenary, StartTakesTheTaskValues) {
    supply.current = 1;
    task.catenary_voltage = 27500;
    task.voltage_sag = 1200;
    task.voltage_drop = 800;
    task.load_current = 300;
    catenarystart();
    EXPECT_EQ(catenary.zone, 1);
    EXPECT_EQ(catenary.no_load_voltage, 27500);
    EXPECT_EQ(catenary.voltage_sag, 1200);
    EXPECT_EQ(catenary.extra_drop, 800);
    EXPECT_EQ(catenary.load_current, 300);
    resettask();
}

}  // namespace
