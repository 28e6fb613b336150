// Test fixture: a locomotive under a steady 25 kV with the handles set for driving forward.
#pragma once

#include <gtest/gtest.h>

#include "sim/data/supply.h"
#include "sim/physics/catenary.h"
#include "sim/physics/controls.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"
#include "tests/support/records.h"

namespace loctest {

class Cab : public testsupport::Records {
protected:
    void SetUp() override {
        using namespace vodim;
        Records::SetUp();
        supply.substation[0] = -10000;
        supply.substation[1] = 40000;
        supply.substation_count = 2;
        catenary.zone = 0;
        catenary.no_load_voltage = 25000;
        train.path_coordinate = 15000;   // 25 km into a 50-km zone: exactly U0
        controls.main_switch = 1;
        controls.reverser = 2;
        controls.direction = 1;
        controls.main_handle = 5;        // holding the controller where the test puts it
    }
    // One locomotive step with no train load, level track and no air brake.
    double step(double v, double psit = 1.0, double a = 0, int16_t cut = 0) {
        return vodim::locostep(2, v, a, 0, 0, psit, cut, 0);
    }
};

}  // namespace loctest
