// The leader and the block signals: aspects, the stop at danger, waiting, the collision.
#include <gtest/gtest.h>

#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "sim/data/profile.h"
#include "sim/data/supply.h"
#include "sim/physics/catenary.h"
#include "sim/physics/controls.h"
#include "sim/physics/leader.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"
#include "sim/record/record.h"
#include "tests/support/records.h"

using namespace vodim;

namespace {

// Signals every 2 km from 1 km to 9 km; every signal already drawn.
class Leader : public testsupport::Records {
protected:
    void SetUp() override {
        Records::SetUp();
        const float at[] = {1000, 3000, 5000, 7000, 9000};
        for (int i = 0; i < 5; ++i) profile.signal[i] = at[i];
        profile.signal[5] = kSignalEnd;
        profile.signal_count = 6;
        drawn = 6;
        controls.driver_valve = 2;
        controls.direct_valve = 2;
    }
    // A leader standing with its rear at 8.9 km (beyond the signal at 7 km).
    void standing() {
        leader.leader_head = 9500;
        leader.leader_speed = 0;
        leader.leader_signal = 4;
        leader.train_signal = 0;
        leader.signal_aspect = aspectfor(4);
    }
    // The track strip's first signal not yet drawn, as the loop hands it in.
    int16_t drawn = 6;
    LeaderEvent at(double metres) {
        train.path_coordinate = metres;
        return leaderstep(drawn);
    }
};

TEST(Aspect, ByBlockSectionsToTheLeader) {
    const struct {
        int d;
        int16_t aspect;
    } cases[] = {{0, 4}, {1, 99}, {2, 14}, {3, 2}, {7, 2}, {-1, 2}};
    for (const auto& c : cases) EXPECT_EQ(aspectfor(c.d), c.aspect) << c.d;
}

// Closing up on a standing leader: green, yellow, red and yellow, red; passing
// the red-and-yellow signal puts both brake valves in emergency.
TEST_F(Leader, ClosingUpOnAStandingLeader) {
    standing();
    const struct {
        double metres;
        int16_t train_signal, aspect, valve;
    } steps[] = {
        {500, 0, 2, 2},     // before the first signal: 4 sections to the leader
        {1500, 1, 2, 2},    // passed the green at 1 km
        {3500, 2, 14, 2},   // passed the green at 3 km: yellow at 5 km
        {5500, 3, 99, 2},   // passed the yellow: red and yellow at 7 km
        {7500, 4, 4, 6},    // passed the red and yellow: forced stop
        {7600, 4, 4, 6},
    };
    for (const auto& s : steps) {
        at(s.metres);
        SCOPED_TRACE(s.metres);
        EXPECT_EQ(leader.train_signal, s.train_signal);
        EXPECT_EQ(leader.signal_aspect, s.aspect);
        EXPECT_EQ(controls.driver_valve, s.valve);
        EXPECT_EQ(controls.direct_valve, s.valve);
    }
    EXPECT_EQ(leader.leader_head, 9500);
}

// The aspect tested at a passed signal is the one shown before this interval:
// a signal that turns red only now does not stop the train.
TEST_F(Leader, TheAspectBeforeThePassCounts) {
    standing();
    leader.train_signal = 3;
    leader.signal_aspect = ASPECT_YELLOW;   // as shown before; d would now give 99
    at(7100);
    EXPECT_EQ(leader.signal_aspect, ASPECT_RED);
    EXPECT_EQ(controls.driver_valve, 2);
    // Passing a red signal stops the train as well.
    leader.train_signal = 3;
    leader.signal_aspect = ASPECT_RED;
    at(7200);
    EXPECT_EQ(controls.driver_valve, 6);
}

// The leader moves 3 s × its speed per interval; its index follows its rear,
// one signal at a time; the aspects ahead of our train change with it.
TEST_F(Leader, RunningLeaderFreesTheSignals) {
    leader.leader_head = 3500;      // rear at 2900
    leader.leader_speed = 250;      // 750 m per interval (a test speed)
    leader.leader_signal = 1;
    leader.train_signal = 0;
    leader.signal_aspect = aspectfor(1);
    at(100);
    EXPECT_FLOAT_EQ(leader.leader_head, 4250);
    EXPECT_EQ(leader.leader_signal, 2);    // rear 3650 beyond 3 km
    EXPECT_EQ(leader.signal_aspect, ASPECT_YELLOW);
    at(100);                               // rear 4400: not yet at 5 km
    EXPECT_EQ(leader.leader_signal, 2);
    at(100);                               // rear 5150
    EXPECT_EQ(leader.leader_signal, 3);
    EXPECT_EQ(leader.signal_aspect, ASPECT_GREEN);
}

// A rear that passes two signals in one interval is counted past one of them.
TEST_F(Leader, OneSignalPerInterval) {
    leader.leader_head = 3500;
    leader.leader_speed = 1000;            // 3 km per interval
    leader.leader_signal = 1;
    at(100);                               // rear 5900: beyond 3 km and 5 km
    EXPECT_EQ(leader.leader_signal, 2);
    at(100);                               // rear 8900
    EXPECT_EQ(leader.leader_signal, 3);
}

// Until the track display has drawn our next signal the leader waits: not moved,
// no signal passed, no collision test; the supply zones still advance.
TEST_F(Leader, WaitsForTheTrackDisplay) {
    standing();
    leader.leader_head = 1200;            // its rear would already be behind our head
    leader.leader_speed = 10;
    leader.train_signal = 2;
    drawn = 1;
    catenary.drop_start = 0;
    catenary.drop_end = 10000;
    at(4000);
    EXPECT_EQ(leader.leader_head, 1200);
    EXPECT_EQ(leader.train_signal, 2);
    EXPECT_EQ(catenary.drop_flag, 1);
}

// Indices stop at the signal table's end mark.
TEST_F(Leader, IndicesStopAtTheEndMark) {
    leader.leader_head = 1e9;
    leader.leader_speed = 0;
    leader.leader_signal = 5;
    leader.train_signal = 5;
    at(20000);
    EXPECT_EQ(leader.leader_signal, 5);
    EXPECT_EQ(leader.train_signal, 5);
}

// Reaching the leader's rear (head − 600 m) is reported as a collision (the
// trip's loop shows the box and ends the trip); the stop at danger likewise.
TEST_F(Leader, CollisionAndStopAtDangerAreReported) {
    standing();
    leader.leader_head = 2000;
    EXPECT_EQ(at(1400), LeaderEvent::collision);   // exactly at the rear
    resetleader();
    standing();
    leader.signal_aspect = ASPECT_REDYELLOW;
    leader.train_signal = 0;
    EXPECT_EQ(at(1001), LeaderEvent::forcedstop);  // past the signal at 1 km showing red and yellow
    EXPECT_EQ(controls.driver_valve, 6);
    EXPECT_EQ(at(1002), LeaderEvent::none);
}

// The collision is tested after this interval's move: a rear that stood 20 m
// behind our head but moves 30 m ahead is no collision.
TEST_F(Leader, TheCollisionTestUsesTheMovedLeader) {
    standing();
    leader.leader_head = 2000;   // rear at 1400
    leader.leader_speed = 10;    // 30 m per interval: rear at 1430
    EXPECT_EQ(at(1420), LeaderEvent::none);
    EXPECT_FLOAT_EQ(leader.leader_head, 2030);
}

// Short of the rear, nothing happens.
TEST_F(Leader, NoCollisionShortOfTheRear) {
    standing();
    leader.leader_head = 2000;
    EXPECT_EQ(at(1399), LeaderEvent::none);
}

}  // namespace
