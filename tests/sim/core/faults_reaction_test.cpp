// The driver's first answer to each fault, found at the step it is given: the
// positions of a control poll, the train's stop, a slip, a signal passed; and
// what is no answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/sim/core/coretrip.h"

using namespace vodim;
using faulttest::CoreTrip;
using files::Reaction;

namespace {

constexpr int32_t kTaken = 1800;   // the fault comes at 180 s
constexpr int32_t kPoll = 1902;    // the driver's answer at this control poll (a multiple of 6)

struct Case {
    const char* name;
    std::string line;
    // The driver's positions at the answering poll, on top of the usual way.
    std::function<void(ControlState&)> answer;
    Reaction reaction;
    int16_t detail;
    bool answered;   // the reaction is found at kPoll
};

void valve(ControlState& c, int16_t v) { c.driver_valve = v; }

}  // namespace

TEST(FaultReaction, EachFaultIsAnsweredAtThePollThatTookTheAnswer) {
    const Case cases[] = {
        {"leak, valve to IV", "leak car 30 rate 20", [](ControlState& c) { valve(c, 4); }, Reaction::valve, 4, true},
        {"leak, valve to V", "leak car 30 rate 20", [](ControlState& c) { valve(c, 5); }, Reaction::valve, 5, true},
        {"leak, the main handle to 0", "leak car 30 rate 20", [](ControlState& c) { c.main_handle = 1; },
         Reaction::handle, 1, true},
        {"leak, valve to I is no answer", "leak car 30 rate 20", [](ControlState& c) { valve(c, 1); }, Reaction::none, 0,
         false},
        {"rupture, valve to III", "rupture car 60", [](ControlState& c) { valve(c, 3); }, Reaction::valve, 3, true},
        {"rupture, the main handle to БВ", "rupture car 60", [](ControlState& c) { c.main_handle = 0; },
         Reaction::handle, 0, true},
        {"traction, the main handle down", "traction section 1", [](ControlState& c) { c.main_handle = 4; },
         Reaction::lowered, 4, true},
        {"traction, the main handle up is no answer", "traction section 1", [](ControlState& c) { c.main_handle = 6; },
         Reaction::none, 0, false},
        {"catenary, the main handle to 0", "catenary for 60", [](ControlState& c) { c.main_handle = 1; },
         Reaction::handle, 1, true},
        {"catenary, too late: the line came back first", "catenary for 5", [](ControlState& c) { c.main_handle = 1; },
         Reaction::none, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoreTrip trip;
        trip.scheduled[kTaken] = faulttest::order(c.line);
        trip.driver = [&](int32_t s, ControlState& in) {
            CoreTrip::usual(s, in);
            if (s == kPoll) c.answer(in);
        };
        trip.runto(2400);
        ASSERT_EQ(faults.count, 1);
        const TripFault& f = faults.list[0];
        EXPECT_EQ(f.started, kTaken);
        const files::FaultOutcome o = faultoutcomes()[0];
        EXPECT_EQ(o.reaction, c.reaction);
        EXPECT_EQ(o.detail, c.detail);
        if (c.answered) {
            EXPECT_EQ(o.reacted, kPoll);
            EXPECT_DOUBLE_EQ(files::reactionseconds(o), (kPoll - kTaken) / 10.0);
        } else {
            EXPECT_EQ(o.reacted, -1);
        }
    }
}

// A dead line while the main handle stands at 0 and the controller at 0 asks
// nothing of the driver.
TEST(FaultReaction, ADeadLineWithNothingToDoIsNoFault) {
    CoreTrip trip;
    trip.driver = [](int32_t s, ControlState& c) { c.driver_valve = s <= 600 ? 1 : 2; };
    trip.scheduled[kTaken] = faulttest::order("catenary for 30");
    trip.runto(2200);
    const files::FaultOutcome o = faultoutcomes()[0];
    EXPECT_EQ(o.reaction, Reaction::already);
    EXPECT_EQ(o.reacted, kTaken);
}

// A stuck brake and a cut-out one are answered by the train's stop, at the
// first step it stands after it had moved since the fault came.
TEST(FaultReaction, ABrakeFaultIsAnsweredByTheStop) {
    for (const char* line : {"stuck car 30 pressure 2.5", "cutout car 30"}) {
        SCOPED_TRACE(line);
        CoreTrip trip;
        trip.scheduled[kTaken] = faulttest::order(line);
        // The driver brakes to a stop: the handle to 0, then a service application.
        trip.driver = [](int32_t s, ControlState& c) {
            CoreTrip::usual(s, c);
            if (s >= kPoll) {
                c.main_handle = 1;
                c.controller_position = 0;
                c.driver_valve = 5;
            }
        };
        trip.runto(kTaken);
        ASSERT_GT(train.speed, 1);
        int32_t stood = -1;
        while (core.steps < 9000 && stood < 0) {
            trip.step();
            if (train.speed == 0) stood = core.steps;
        }
        ASSERT_GT(stood, 0) << "the train never stopped";
        const files::FaultOutcome o = faultoutcomes()[0];
        EXPECT_EQ(o.reaction, Reaction::stop);
        EXPECT_EQ(o.reacted, stood);
    }
}

// Slippery rails: nothing is asked until the wheels slip; sanding then, or
// sanding on already at the slip, answers at once.
TEST(FaultReaction, SlipperyRailsAreAnsweredAfterTheFirstSlip) {
    for (const bool sandfirst : {false, true}) {
        SCOPED_TRACE(sandfirst ? "sand already on" : "sand after the slip");
        CoreTrip trip;
        trip.scheduled[kTaken] = faulttest::order("slippery factor 0.3");
        int32_t slipped = -1;
        trip.driver = [&](int32_t s, ControlState& c) {
            CoreTrip::usual(s, c);
            // The controller up to the end: the wheels will slip.
            if (s > kTaken && c.controller_position < 33) ++c.controller_position;
            if (sandfirst && s == kTaken - kStepsPerPoll) c.sanding = 1;
            if (!sandfirst && slipped > 0 && s > slipped) c.sanding = 1;
        };
        while (core.steps < 6000) {
            trip.step();
            if (slipped < 0 && faults.list[0].noticed > 0) slipped = faults.list[0].noticed;
        }
        ASSERT_GE(slipped, kTaken) << "the wheels never slipped";
        const files::FaultOutcome o = faultoutcomes()[0];
        EXPECT_EQ(o.reaction, Reaction::sanding);
        if (sandfirst) EXPECT_EQ(o.reacted, slipped);
        else EXPECT_EQ(o.reacted, (slipped / kStepsPerPoll + 1) * kStepsPerPoll);
        EXPECT_DOUBLE_EQ(files::reactionseconds(o), (o.reacted - slipped) / 10.0);
    }
    // Rails that never made a wheel slip asked nothing.
    CoreTrip quiet;
    quiet.driver = [](int32_t s, ControlState& c) { c.driver_valve = s <= 600 ? 1 : 2; };
    quiet.scheduled[kTaken] = faulttest::order("slippery factor 0.9 for 10");
    quiet.runto(2000);
    EXPECT_EQ(faultoutcomes()[0].reaction, Reaction::noslip);
}

// A signal held at danger: passed at speed (the signal system brakes the train
// at the pass), or the train stopped before it while it was the next ahead.
TEST(FaultReaction, ASignalAtDangerIsStoppedAtOrPassed) {
    for (const bool stops : {false, true}) {
        SCOPED_TRACE(stops ? "stopped before it" : "passed");
        CoreTrip trip;
        trip.runto(kTaken - 1);
        const int next = leader.train_signal + 1;
        const float at = profile.signal[leader.train_signal];
        trip.scheduled[kTaken] = faulttest::order("signal " + std::to_string(next));
        trip.driver = [&](int32_t s, ControlState& c) {
            CoreTrip::usual(s, c);
            if (stops && s >= kPoll) {
                c.main_handle = 1;
                c.controller_position = 0;
                c.driver_valve = 6;
            }
        };
        int32_t passed = -1, stood = -1;
        while (core.steps < 20000 && passed < 0 && stood < 0) {
            trip.step();
            if (train.path_coordinate > at) passed = core.steps;
            if (train.speed == 0) stood = core.steps;
        }
        const files::FaultOutcome o = faultoutcomes()[0];
        if (stops) {
            ASSERT_GT(stood, 0);
            EXPECT_EQ(o.reaction, Reaction::stop);
            EXPECT_EQ(o.reacted, stood);
            EXPECT_LT(o.reacted_at, at);
        } else {
            ASSERT_GT(passed, 0);
            EXPECT_EQ(o.reaction, Reaction::passed);
            EXPECT_EQ(o.reacted, passed);
            EXPECT_GT(o.reacted_at, at);
        }
    }
}
