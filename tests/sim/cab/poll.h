// One control poll as the main loop makes it: the core's positions copied into
// the step's input, the driver's keys and mouse applied, the positions taken
// back by the core.
#pragma once

#include "sim/cab/input.h"
#include "sim/physics/controls.h"

namespace controltest {

inline vodim::Command poll() {
    vodim::StepInput in{.controls = vodim::controls};
    in.command = vodim::readcontrols(in.controls);
    vodim::controls = in.controls;
    return in.command;
}

}  // namespace controltest
