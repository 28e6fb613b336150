// The driver's controls: keys and mouse areas, the handles' interlocks and the
// controller stepping by the main handle.
#include "sim/cab/controls.h"

#include <algorithm>

#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/keys.h"
#include "sim/cab/messagebox.h"
#include "sim/cab/mouse.h"
#include "sim/run/fatal.h"
#include "sim/run/inputs.h"

namespace vodim {

// Keeps the cab's control positions in one global record and lets a poll move them by at most one
// mouse press and one key. The reverser, main handle and brake handle check one another's
// positions before they settle, so the same interlocks hold for mouse and keyboard. readcontrols
// runs the main handle even when nothing was pressed, because a resting handle can go on stepping
// the controller from poll to poll. The mouse is served first, then the key acts on the positions
// it left.
ControlState controls;

// The controller position and brake speed setting are kept as they stood at the moment of
// switching off.
void mainswitchoff() {
    controls.main_switch = 0;
    controls.switch_off_position = controls.controller_position;
    controls.switch_off_brake_speed = controls.brake_speed_setting;
}

namespace {

ControlState& c = controls;

void mainswitchkey() {
    if (c.main_switch) {
        mainswitchoff();
    } else if (c.controller_position == 0 && c.brake_handle == 0 && c.loco_disabled == 0) {
        c.main_switch = 1;
    }
}

// A step of 0 means the handle is only being polled. When the reverser or brake handle locks it,
// the handle stays put, but the switch below still acts on its position.
void mainhandle(int a) {
    if (c.reverser != 1 && c.brake_handle == 0) {
        c.main_handle = static_cast<int16_t>(std::clamp(c.main_handle + a, 0, 7));
        if (c.main_handle == 0 && a == 0) c.main_handle = 1;  // position 0 springs back
    }
    auto down = [] { c.controller_position = static_cast<int16_t>(std::max(c.controller_position - 1, 0)); };
    auto up = [] { c.controller_position = static_cast<int16_t>(std::min(c.controller_position + 1, 33)); };
    // Positions 1 and 2 lower the controller and 7 raises it on every call, while 4 and 5 hold it.
    // Positions 3 and 6 act only on a call that carries the step: moving from 5 to 6 takes the
    // controller from 10 to 11, and resting at 6 leaves it at 11.
    switch (c.main_handle) {
    case 0:
        if (c.main_switch) mainswitchoff();
        break;
    case 1:
    case 2: down(); break;
    case 3:
        if (a == -1) down();
        break;
    case 6:
        if (a == 1) up();
        break;
    case 7: up(); break;
    default: break;
    }
}

void brakehandle(int a) {
    if (!((c.reverser == 0 || c.reverser == 2) && c.main_handle == 1)) return;
    c.brake_handle = static_cast<int16_t>(std::clamp(c.brake_handle + a, 0, 25));
    // Positions 0 to 3 have fixed settings. From 4 on each position takes off 5 km/h: 4 gives 105
    // and 25 gives 0.
    if (c.brake_handle == 0 || c.brake_handle == 2)
        c.brake_speed_setting = 0;
    else if (c.brake_handle == 1 || c.brake_handle == 3)
        c.brake_speed_setting = 110;
    else
        c.brake_speed_setting = 110 - 5 * (c.brake_handle - 3);
}

void reverser(int a) {
    c.reverser = static_cast<int16_t>(std::clamp(c.reverser + a, 0, 5));
    switch (c.reverser) {
    case 1:
        // The step is made first and taken back if refused. The neighbours 0 and 2 both use field
        // stage 0, so clearing it suits either outcome.
        if (!(c.main_handle == 1 && c.brake_handle == 0)) c.reverser = static_cast<int16_t>(c.reverser - a);
        c.field_stage = 0;
        break;
    case 0:
    case 2: c.field_stage = 0; break;
    case 3:
        if (c.brake_handle != 0) c.reverser = static_cast<int16_t>(c.reverser - a);
        else c.field_stage = 1;
        break;
    case 4: c.field_stage = 2; break;
    case 5: c.field_stage = 3; break;
    default: break;
    }
    c.direction = c.reverser == 0 ? -1 : 1;
}

void setter(int a) { c.brake_setter = static_cast<int16_t>(std::clamp(c.brake_setter + a, 1, 12)); }

// Callers must not pass 0, since anything not positive steps the valve down.
void valvestep(int16_t& valve, int v) {
    if (v > 0) {
        if (valve != 6) ++valve;
    } else if (valve != 1) {
        --valve;
    }
}

}  // namespace

void resetcontrols() { controls = ControlState{}; }

void readcontrols() {
    int x = 0, y = 0;
    int v = takepress(x, y);
    auto hit = [&](int x1, int y1, int x2, int y2) { return v != 0 && inrect(x, y, x1, y1, x2, y2); };
    if (hit(521, 304, 543, 320)) mainswitchkey();
    if (hit(521, 326, 543, 342)) c.sanding = static_cast<int16_t>(!c.sanding);
    reverser(hit(324, 320, 470, 341) ? v : 0);
    // The sign is turned because the main handle's positions are numbered from right to left on
    // the console, the reverser's from left to right.
    mainhandle(hit(324, 290, 470, 311) ? -v : 0);
    setter(hit(214, 319, 308, 345) ? v : 0);
    if (hit(214, 289, 308, 315)) brakehandle(v);
    if (hit(554, 275, 634, 347)) valvestep(c.driver_valve, v);
    if (hit(553, 211, 636, 265)) valvestep(c.direct_valve, v);

    // With no key waiting, readkey would hold up the poll.
    if (!kit::keywaiting()) return;
    int key = readkey();
    switch (key) {
    case keys::kEnter: mainswitchkey(); break;
    case keys::kSpace: c.sanding = static_cast<int16_t>(!c.sanding); break;
    case keys::kF3: brakehandle(-1); break;
    case keys::kF4: brakehandle(1); break;
    case keys::kF5: setter(-1); break;
    case keys::kF6: setter(1); break;
    case keys::kF7: mainhandle(1); break;
    case keys::kF8: mainhandle(-1); break;
    case keys::kF9: reverser(-1); break;
    case keys::kF10: reverser(1); break;
    case keys::kIns: c.driver_valve = static_cast<int16_t>(std::max(c.driver_valve - 1, 1)); break;
    case keys::kDel: c.driver_valve = static_cast<int16_t>(std::min(c.driver_valve + 1, 6)); break;
    case '/': c.direct_valve = static_cast<int16_t>(std::max(c.direct_valve - 1, 1)); break;
    case '*': c.direct_valve = static_cast<int16_t>(std::min(c.direct_valve + 1, 6)); break;
    case keys::kF1: showhelp(); break;
    case keys::kEsc: exittrip();
    default:
        if (key >= '1' && key <= '6') c.driver_valve = static_cast<int16_t>(key - '0');
        break;
    }
}

}  // namespace vodim
