// The positions of the cab's controls as the locomotive has them: handles,
// valves, main switch and sanding. The core owns them: the driver's input comes
// in at each control poll as a step's input record (sim/core/core.h), and the
// physics moves them itself where the locomotive does (the main switch opening
// on overcurrent or a burnt-out motor, both valves to emergency at a signal at
// danger, the valves' start positions).
#pragma once

#include <cstdint>

namespace vodim {

struct ControlState {
    int16_t main_handle = 1;            // 0..7, главная рукоятка
    int16_t brake_handle = 0;           // 0..25, тормозная рукоятка
    int16_t reverser = 1;               // 0 back, 1 neutral, 2 forward, 3..5 field weakening
    int16_t brake_setter = 1;           // 1..12, задатчик тормозной силы
    int16_t main_switch = 0;            // 0/1, ГВ
    int16_t controller_position = 0;    // 0..33
    int16_t field_stage = 0;            // 0..3
    int16_t direction = 1;              // −1 when the reverser is at 0, else +1
    int16_t loco_disabled = 0;          // a traction motor burnt out; never cleared
    int16_t switch_off_position = 0;    // controller_position when the main switch went off
    double brake_speed_setting = 0;     // km/h held by electric braking
    double switch_off_brake_speed = 0;  // brake_speed_setting when the main switch went off
    int16_t sanding = 0;                // 0/1
    int16_t driver_valve = 5;           // 1..6, кран машиниста
    int16_t direct_valve = 2;           // 1..6, кран прямодействующего тормоза
};
extern ControlState controls;

void resetcontrols();
// Opens the main switch of c, keeping where the controller and the electric
// brake's speed setting stood (the driver's key, the main handle at 0, the
// overcurrent relay and a burnt-out motor all open it this way).
void mainswitchoff(ControlState& c);

}  // namespace vodim
