// The driver's input at a control poll: keys and mouse areas, the handles'
// interlocks and the controller stepping by the main handle.
#include "sim/cab/input.h"

#include <algorithm>

#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/keys.h"
#include "sim/cab/messagebox.h"
#include "sim/cab/mouse.h"

namespace vodim {

namespace {

// Turns one poll's mouse press and key into changes of the caller's control record and returns a
// command for the trip. No state is kept here between polls, so whatever a handle does next
// follows from the positions in the record. The reverser, main handle and setter run on every
// poll, with a step of 0 if their area was not pressed; the other controls act only on a press or
// key. A key may then move the same handle a second time.
void mainswitchkey(ControlState& c) {
    if (c.main_switch) {
        mainswitchoff(c);
    } else if (c.controller_position == 0 && c.brake_handle == 0 && c.loco_disabled == 0) {
        // Switching on needs the controller and brake handle at 0 and a working locomotive;
        // switching off has no condition.
        c.main_switch = 1;
    }
}

void mainhandle(ControlState& c, int a) {
    if (c.reverser != 1 && c.brake_handle == 0) {
        c.main_handle = static_cast<int16_t>(std::clamp(c.main_handle + a, 0, 7));
        // A step onto 0 carries -1, so the handle stays there for that call and opens the main
        // switch. The next poll's step of 0 lets it back to 1, where the controller begins to run
        // down.
        if (c.main_handle == 0 && a == 0) c.main_handle = 1;  // position 0 springs back
    }
    // The controller stays within 0 to 33, so a handle left at 1 or 7 simply stops having an
    // effect at the end.
    auto down = [&c] { c.controller_position = static_cast<int16_t>(std::max(c.controller_position - 1, 0)); };
    auto up = [&c] { c.controller_position = static_cast<int16_t>(std::min(c.controller_position + 1, 33)); };
    switch (c.main_handle) {
    case 0:
        if (c.main_switch) mainswitchoff(c);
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

void brakehandle(ControlState& c, int a) {
    // The brake handle moves only with the reverser at 0 or 2 and the main handle at 1; otherwise
    // the speed setting stays as it was too.
    if (!((c.reverser == 0 || c.reverser == 2) && c.main_handle == 1)) return;
    c.brake_handle = static_cast<int16_t>(std::clamp(c.brake_handle + a, 0, 25));
    if (c.brake_handle == 0 || c.brake_handle == 2)
        c.brake_speed_setting = 0;
    else if (c.brake_handle == 1 || c.brake_handle == 3)
        c.brake_speed_setting = 110;
    else
        c.brake_speed_setting = 110 - 5 * (c.brake_handle - 3);
}

void reverser(ControlState& c, int a) {
    c.reverser = static_cast<int16_t>(std::clamp(c.reverser + a, 0, 5));
    switch (c.reverser) {
    case 1:
        if (!(c.main_handle == 1 && c.brake_handle == 0)) c.reverser = static_cast<int16_t>(c.reverser - a);
        c.field_stage = 0;
        break;
    case 0:
    case 2: c.field_stage = 0; break;
    case 3:
        // With the brake handle off 0, a step from 2 to 3 goes back to 2 and the field stage is
        // left alone.
        if (c.brake_handle != 0) c.reverser = static_cast<int16_t>(c.reverser - a);
        else c.field_stage = 1;
        break;
    case 4: c.field_stage = 2; break;
    case 5: c.field_stage = 3; break;
    default: break;
    }
    // Only position 0 gives -1; position 1 counts as 1 like the rest.
    c.direction = c.reverser == 0 ? -1 : 1;
}

void setter(ControlState& c, int a) {
    c.brake_setter = static_cast<int16_t>(std::clamp(c.brake_setter + a, 1, 12));
}

void valvestep(int16_t& valve, int v) {
    if (v > 0) {
        if (valve != 6) ++valve;
    } else if (valve != 1) {
        --valve;
    }
}

}  // namespace

Command readcontrols(ControlState& c) {
    int x = 0, y = 0;
    int v = mousepress(x, y);
    // The test on v keeps the coordinates from counting when there was no press, and keeps a step
    // of 0 away from valvestep.
    auto hit = [&](int x1, int y1, int x2, int y2) { return v != 0 && inrect(x, y, x1, y1, x2, y2); };
    if (hit(521, 304, 543, 320)) mainswitchkey(c);
    if (hit(521, 326, 543, 342)) c.sanding = static_cast<int16_t>(!c.sanding);
    reverser(c, hit(324, 320, 470, 341) ? v : 0);
    mainhandle(c, hit(324, 290, 470, 311) ? -v : 0);
    setter(c, hit(214, 319, 308, 345) ? v : 0);
    if (hit(214, 289, 308, 315)) brakehandle(c, v);
    if (hit(554, 275, 634, 347)) valvestep(c.driver_valve, v);
    if (hit(553, 211, 636, 265)) valvestep(c.direct_valve, v);

    if (!kit::keywaiting()) return Command::none;
    int key = readkey();
    switch (key) {
    case keys::kEnter: mainswitchkey(c); break;
    case keys::kSpace: c.sanding = static_cast<int16_t>(!c.sanding); break;
    case keys::kF3: brakehandle(c, -1); break;
    case keys::kF4: brakehandle(c, 1); break;
    case keys::kF5: setter(c, -1); break;
    case keys::kF6: setter(c, 1); break;
    case keys::kF7: mainhandle(c, 1); break;
    case keys::kF8: mainhandle(c, -1); break;
    case keys::kF9: reverser(c, -1); break;
    case keys::kF10: reverser(c, 1); break;
    case keys::kIns: c.driver_valve = static_cast<int16_t>(std::max(c.driver_valve - 1, 1)); break;
    case keys::kDel: c.driver_valve = static_cast<int16_t>(std::min(c.driver_valve + 1, 6)); break;
    case '/': c.direct_valve = static_cast<int16_t>(std::max(c.direct_valve - 1, 1)); break;
    case '*': c.direct_valve = static_cast<int16_t>(std::min(c.direct_valve + 1, 6)); break;
    case keys::kF1: showhelp(); break;
    // Changes made by the mouse in this poll are already in the record when the trip ends.
    case keys::kEsc: return Command::endtrip;
    default:
        // Digits put the driver's valve straight at a position, without passing through those
        // between.
        if (key >= '1' && key <= '6') c.driver_valve = static_cast<int16_t>(key - '0');
        break;
    }
    return Command::none;
}

}  // namespace vodim
