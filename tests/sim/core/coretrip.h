// A trip of the sample task 1 run by the core alone, step by step, with the
// driver's positions as a test sets them and faults handed in at chosen steps;
// the state before each step is kept, so a test can work a fault's arithmetic
// out from it and compare with what the step did.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "files/faultplan.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "sim/core/core.h"
#include "sim/core/faults.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/task.h"
#include "sim/physics/brakes.h"
#include "sim/physics/faults.h"
#include "sim/physics/leader.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"
#include "sim/run/run.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"

namespace faulttest {

// The physics' records as they stood before a step.
struct Before {
    vodim::BrakeState brakes;
    vodim::TrainState train;
    vodim::LocoState loco;
    vodim::ControlState controls;
};

inline vodim::FaultOrders order(const std::string& line, uint8_t from = 0) {
    files::FaultSpec f;
    const files::PlanProblem p = files::parsefault(line, f);
    EXPECT_FALSE(p) << line << ": " << p.message;
    vodim::FaultOrders o;
    o.add(f, from);
    return o;
}

class CoreTrip {
public:
    // The driver's positions at a control poll, from those in force.
    using Driver = std::function<void(int32_t step, vodim::ControlState& c)>;

    CoreTrip() {
        testsupport::copysamples();
        headless::configure({});
        backend::install(&headless::instance());
        vodim::resetall();
        started = vodim::corestart(1);
    }
    ~CoreTrip() {
        vodim::resetall();
        backend::install(nullptr);
    }

    // The usual way: a minute of charging, the running position, then at 90 s
    // the main switch, the reverser forward, the main handle holding and the
    // controller up one position a poll to 18.
    static void usual(int32_t s, vodim::ControlState& c) {
        c.driver_valve = s <= 600 ? 1 : 2;
        if (s >= 900 && !c.main_switch) {
            c.main_switch = 1;
            c.reverser = 2;
            c.direction = 1;
            c.main_handle = 5;
        }
        if (s > 900 && c.controller_position < 18) ++c.controller_position;
    }

    // One step; the faults of `orders` (or those scheduled for it) taken first.
    vodim::StepReport step(const vodim::FaultOrders& orders = vodim::FaultOrders()) {
        const int32_t s = vodim::core.steps + 1;
        before = Before{vodim::brakes, vodim::train, vodim::loco, vodim::controls};
        vodim::StepInput in;
        in.next_signal = 1000;   // the strip has drawn every signal: the leader never waits
        in.faults = orders;
        if (auto it = scheduled.find(s); it != scheduled.end()) in.faults = it->second;
        in.controls = vodim::controls;
        if (s % vodim::kStepsPerPoll == 0) driver(s, in.controls);
        return vodim::corestep(in);
    }
    void runto(int32_t last) {
        while (vodim::core.steps < last) step();
    }

    bool started = false;
    Driver driver = usual;
    std::map<int32_t, vodim::FaultOrders> scheduled;   // faults handed in at a step
    Before before;

private:
    testsupport::TempDir dir;
};

}  // namespace faulttest
