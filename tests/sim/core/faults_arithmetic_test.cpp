// Each fault's arithmetic on the quantity it changes, worked out from the state
// before the step and compared with what the step did: the fault's form at its
// first and last step and at every step between, the plain form at the step
// before it and at the step after it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sim/physics/fixed.h"
#include "tests/sim/core/coretrip.h"

using namespace vodim;
using faulttest::Before;
using faulttest::CoreTrip;

namespace {

constexpr int kGroup = 7;   // car 30 is vehicle 32, in group (32 + 4) ÷ 5

// The pipe of group k as the step works it out from the levels before it.
float pipe(const Before& b, int k) {
    const float* p1 = b.brakes.p[NOW];
    const float* p2 = b.brakes.p[PREV];
    return 0.365 * p1[k - 1] + 0.365 * p1[k + 1] + 0.145 * p1[k] + 0.125 * p2[k] - b.brakes.L[k] * p1[k];
}

bool leaked(const Before& b) {
    const float q = pipe(b, kGroup) - 20.0 / 600;
    return brakes.p[NOW][kGroup] == (q < 0 ? 0 : q);
}
bool piped(const Before& b) { return brakes.p[NOW][kGroup] == pipe(b, kGroup); }
bool ruptured(const Before&) { return brakes.p[NOW][kGroup] == 0; }

bool held(const Before&) {
    for (int i = 5 * kGroup - 4; i <= 5 * kGroup; ++i)
        if (consist.brake_in_use[i] && brakes.P[i] != std::min(1.5f, consist.max_cylinder[i])) return false;
    return brakes.B[kGroup] > 0;
}
// A released group: its cylinders vent by 0.9935 a step.
bool venting(const Before& b) {
    if (brakes.state[kGroup] != RELEASE) return false;
    for (int i = 5 * kGroup - 4; i <= 5 * kGroup; ++i)
        if (consist.brake_in_use[i] && brakes.P[i] != static_cast<float>(b.brakes.P[i] * 0.9935)) return false;
    return true;
}

bool cutout(const Before& b) {
    for (int i = 5 * kGroup - 4; i <= 5 * kGroup; ++i)
        if (brakes.P[i] != 0) return false;
    return brakes.state[kGroup] == RELEASE && brakes.L[kGroup] == 0 && brakes.B[kGroup] == 0 &&
           brakes.A[kGroup] == b.brakes.A[kGroup];
}
// A released group's reservoir recharges from its pipe.
bool recharged(const Before& b) {
    const float A = b.brakes.A[kGroup], p = brakes.p[NOW][kGroup];
    float expect = A;
    if (A > task.charging_pressure)
        expect += (p - A) * 0.05;
    else
        expect += (p - A) * 0.00064;
    return brakes.state[kGroup] == RELEASE && brakes.A[kGroup] == expect;
}

// Section 2 of two dead: the working section's force and the dead one's air brake.
bool halfforce(const Before&) {
    const double F = loco.section_force, c = loco.shoe_force, s = loco.sign;
    return train.locomotive_force == trunc32(((2 - 1) * F + 1 * (-s * 4 * c)) / 2 * 500000) && loco.sections == 1 &&
           train.locomotive_force != trunc32(F * 500000);
}
bool fullforce(const Before&) {
    return train.locomotive_force == trunc32(loco.section_force * 500000) && loco.sections == 2;
}

bool dead(const Before&) { return loco.catenary_voltage == 0 && loco.loco_voltage == 0; }
bool fed(const Before&) { return loco.catenary_voltage > 20000; }

double adhesionwith(double psit) {
    const double av = loco.speed_magnitude;
    return controls.direction * loco.sand_factor * psit * (4 / (21.6 * av + 50) + 0.28 - 0.00216 * av);
}
bool slippery(const Before&) { return loco.adhesion == adhesionwith(static_cast<double>(task.adhesion) * 0.5); }
bool gripping(const Before&) { return loco.adhesion == adhesionwith(static_cast<double>(task.adhesion)); }

struct Case {
    const char* name;
    std::string line;
    int32_t first, last;                 // the first and last step the quantity shows the fault
    bool (*faulted)(const Before&);      // the quantity as the fault makes it
    bool (*plain)(const Before&);        // and as it is without
};

}  // namespace

// Every fault taken at step 1900 (190 s) to start at 200 s for 5 s: it acts at
// steps 2000 .. 2049.
TEST(FaultArithmetic, EachFaultActsOnItsQuantityFromItsFirstToItsLastStep) {
    const Case cases[] = {
        {"leak", "leak car 30 rate 20 at 200 for 5", 2000, 2049, leaked, piped},
        {"rupture", "rupture car 30 at 200 for 5", 2000, 2049, ruptured, piped},
        {"stuck", "stuck car 30 pressure 1.5 at 200 for 5", 2000, 2049, held, venting},
        {"cut-out", "cutout car 30 at 200 for 5", 2000, 2049, cutout, recharged},
        {"traction", "traction section 2 at 200 for 5", 2000, 2049, halfforce, fullforce},
        {"catenary", "catenary at 200 for 5", 2000, 2049, dead, fed},
        {"slippery", "slippery factor 0.5 at 200 for 5", 2000, 2049, slippery, gripping},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoreTrip trip;
        ASSERT_TRUE(trip.started);
        trip.scheduled[1900] = faulttest::order(c.line);
        trip.runto(c.first - 2);
        for (int32_t s = c.first - 1; s <= c.last + 1; ++s) {
            trip.step();
            const bool acts = s >= c.first && s <= c.last;
            EXPECT_EQ(c.faulted(trip.before), acts) << "step " << s;
            EXPECT_EQ(c.plain(trip.before), !acts) << "step " << s;
        }
        EXPECT_EQ(faults.count, 1);
        EXPECT_EQ(faults.list[0].started, c.first);
        EXPECT_EQ(faults.list[0].ended, c.last + 1);
        EXPECT_EQ(fault_effects.any, 0);
    }
}

// The signal ahead held at danger: red from the first record interval that
// begins while the fault acts (steps 2011, 2041) to the last step before the
// next one after it ends (2071), then the leader's aspect again.
TEST(FaultArithmetic, ASignalHeldAtDangerShowsRedFromTheIntervalAfterItStarts) {
    CoreTrip trip;
    ASSERT_TRUE(trip.started);
    trip.runto(1899);
    const int next = leader.train_signal + 1;   // the next signal ahead, 1-based
    trip.scheduled[1900] = faulttest::order("signal " + std::to_string(next) + " at 200 for 5");
    for (int32_t s = 1900; s <= 2072; ++s) {
        trip.step();
        const bool red = s >= 2011 && s <= 2070;
        ASSERT_EQ(leader.train_signal + 1, next) << "step " << s;   // the train has not passed it
        if (red) EXPECT_EQ(leader.signal_aspect, ASPECT_RED) << "step " << s;
        else EXPECT_EQ(leader.signal_aspect, aspectfor(leader.leader_signal - leader.train_signal)) << "step " << s;
    }
    EXPECT_NE(aspectfor(leader.leader_signal - leader.train_signal), ASPECT_RED);
}

// Starts and ends by the head's position: a fault acts from the first step that
// begins with the head beyond its start and until the first that begins beyond
// its end; after a start by position, "for" counts from that step.
TEST(FaultArithmetic, ByPositionAFaultActsFromTheStepThatBeginsBeyondItsStart) {
    double head2000 = 0;
    {
        CoreTrip dry;
        dry.runto(2000);
        head2000 = train.path_coordinate;
    }
    auto km = [](double path) { return profile.start_km + profile.direction * path / 1000; };
    for (const files::FaultEnd end : {files::FaultEnd::place, files::FaultEnd::duration}) {
        SCOPED_TRACE(static_cast<int>(end));
        CoreTrip trip;
        files::FaultSpec f;
        f.kind = files::FaultKind::slippery;
        f.figure = 0.5;
        f.start = files::FaultStart::place;
        f.start_at = km(head2000 - 0.01);
        f.end = end;
        f.end_at = end == files::FaultEnd::place ? km(head2000 + 30) : 3;
        FaultOrders o;
        o.add(f, 0);
        trip.scheduled[10] = o;
        trip.runto(1999);
        // The step at which it must end: the first that begins with the head 30 m on, or 3 s after its start.
        const double endpath = (f.end_at * 1000 - profile.start_km * 1000.0) * profile.direction;
        int32_t last = end == files::FaultEnd::duration ? 2030 : -1;
        for (int32_t s = 2000; last < 0 || s <= last + 1; ++s) {
            ASSERT_LT(s, 4000) << "the head never got 30 m on";
            trip.step();
            if (end == files::FaultEnd::place && last < 0 && trip.before.train.path_coordinate >= endpath) last = s - 1;
            const bool acts = s >= 2001 && (last < 0 || s <= last);
            EXPECT_EQ(slippery(trip.before), acts) << "step " << s;
        }
        EXPECT_GT(last, 2001);
        EXPECT_EQ(faults.list[0].started, 2001);
        EXPECT_EQ(faults.list[0].ended, last + 1);
    }
}

// Two leaks add up at one group; a rupture wins over a leak; every section
// dead cuts the current altogether.
TEST(FaultArithmetic, FaultsTogether) {
    {
        CoreTrip trip;
        FaultOrders o = faulttest::order("leak car 30 rate 20 at 200");
        o.add(faulttest::order("leak car 31 rate 10 at 200").given[0], 0);
        trip.scheduled[1900] = o;
        trip.runto(1999);
        trip.step();
        const float q = pipe(trip.before, kGroup) - 30.0 / 600;
        EXPECT_EQ(brakes.p[NOW][kGroup], q);
        EXPECT_EQ(fault_effects.leak[kGroup], 30);
    }
    {
        CoreTrip trip;
        FaultOrders o = faulttest::order("leak car 30 rate 20 at 200");
        o.add(faulttest::order("rupture car 33 at 200").given[0], 0);
        trip.scheduled[1900] = o;
        trip.runto(2000);
        EXPECT_EQ(brakes.p[NOW][kGroup], 0);
    }
    {
        CoreTrip trip;
        FaultOrders o = faulttest::order("traction section 1 at 200");
        o.add(faulttest::order("traction section 2 at 200").given[0], 0);
        trip.scheduled[1900] = o;
        trip.runto(1999);
        ASSERT_GT(loco.I[ADHERING], 100);
        trip.step();
        EXPECT_EQ(loco.I[ADHERING], 0);
        EXPECT_EQ(loco.I[SLIPPING], 0);
        // The section model coasting with traction cut: its wheelsets' own inertia only.
        EXPECT_EQ(train.locomotive_force, trunc32(loco.section_force * 500000));
        EXPECT_EQ(loco.rectified_voltage, 0);
    }
}
