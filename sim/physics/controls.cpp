// The control positions of the locomotive and the main switch's opening.
#include "sim/physics/controls.h"

namespace vodim {

ControlState controls;

void resetcontrols() { controls = ControlState{}; }

void mainswitchoff(ControlState& c) {
    c.main_switch = 0;
    c.switch_off_position = c.controller_position;
    c.switch_off_brake_speed = c.brake_speed_setting;
}

}  // namespace vodim
