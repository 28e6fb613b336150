// The console instruments: thresholds, pinned needles, the switched-off dials,
// the lamps, the cab signal, the valve handles, the marks, the tone, the graphs,
// and that no incremental redraw leaves anything behind.
#include <cmath>
#include <functional>

#include "platform/dos.h"
#include "platform/mouse.h"
#include "tests/sim/cab/cab.h"
#include "tests/support/backends.h"

namespace cabtest {
namespace {

// A standing train with charged brakes and the main switch on.
void standing() {
    consist.group_count = 10;
    profile.start_km = 412;
    profile.direction = 1;
    train.path_coordinate = 1250;
    controls.main_switch = 1;
    controls.driver_valve = 2;
    controls.direct_valve = 2;
    loco.loco_voltage = 25000;
    brakes.p[NOW][0] = 5.0f;
    brakes.E = 5.0;
    core.seconds = 12;
}

// A train pulling away: controller at 17, field weakening, 45 km/h.
void accelerating() {
    standing();
    controls.main_handle = 7;
    controls.reverser = 3;
    controls.field_stage = 1;
    controls.controller_position = 17;
    loco.loco_voltage = 24300;
    loco.w[SLIPPING] = loco.w[ADHERING] = train.speed = 45 / 3.6;
    loco.E[SLIPPING] = loco.E[ADHERING] = 830;
    loco.I[SLIPPING] = loco.I[ADHERING] = 920;
    train.path_coordinate = 2345.6;
    core.seconds = 33;
    core.minutes = 4;
    core.largest_force = 42 * 2500000;
    core.largest_index = 2;
    for (int k = 1; k < 10; ++k) train.C[k] = (10 - k) * 5 * 2500000;
    leader.signal_aspect = ASPECT_GREEN;
}

// A service application at 62 km/h with the locomotive's brake applied too.
void braking() {
    standing();
    controls.main_handle = 2;
    controls.reverser = 2;
    controls.driver_valve = 5;
    controls.direct_valve = 4;
    controls.brake_setter = 7;
    controls.sanding = 1;
    loco.w[SLIPPING] = loco.w[ADHERING] = train.speed = 62.3 / 3.6;
    brakes.p[NOW][0] = 3.9f;
    brakes.E = 3.8;
    brakes.PL = 1.4;
    for (int i = 3; i < 50; ++i) brakes.P[i] = i < 30 ? 1.6f : 0.8f;
    for (int k = 1; k < 10; ++k) train.C[k] = -(k % 4) * 6 * 2500000;
    train.path_coordinate = 3001;
    core.seconds = 54;
    core.minutes = 7;
    core.largest_force = -24 * 2500000;
    core.largest_index = 3;
    leader.signal_aspect = kSignalTwoColour;
}

// Electric braking: brake handle at 8, holding 85 km/h.
void electricbraking() {
    standing();
    controls.reverser = 2;
    controls.brake_handle = 8;
    controls.brake_setter = 12;
    controls.brake_speed_setting = 85;
    controls.driver_valve = 3;
    controls.direct_valve = 1;
    loco.w[SLIPPING] = loco.w[ADHERING] = train.speed = 86.4 / 3.6;
    loco.E[SLIPPING] = loco.E[ADHERING] = 1210;
    loco.I[SLIPPING] = loco.I[ADHERING] = 640;
    regen.J = 780;
    loco.loco_voltage = 27600;
    train.path_coordinate = 5999;
    core.seconds = 3;
    core.minutes = 11;
    leader.signal_aspect = ASPECT_YELLOW;
}

// The main switch thrown off at position 12; the physics brought the voltage to 0.
void switchedoff() {
    accelerating();
    controls.main_switch = 0;
    controls.main_handle = 0;
    controls.switch_off_position = 12;
    controls.switch_off_brake_speed = 40;
    controls.brake_speed_setting = 60;
    loco.loco_voltage = 0;
    loco.E[SLIPPING] = loco.E[ADHERING] = 0;
    loco.I[SLIPPING] = loco.I[ADHERING] = 0;
    leader.signal_aspect = ASPECT_RED;
}

void panels() {
    drawforcepanel();
    drawpressurepanel();
}

// ---- Incremental drawing ------------------------------------------------------------

TEST_F(Cab, AnUpdateWithNothingChangedDrawsNothing) {
    standing();
    drawconsole();
    updateconsole();
    const Screen before = Screen::now();
    for (int i = 0; i < 3; ++i) updateconsole();
    EXPECT_EQ(changedoutside(before, Screen::now(), {-1, -1, -1, -1}, 0), 0);
    EXPECT_EQ(changedoutside(before, Screen::now(), {-1, -1, -1, -1}, 1), 0);
}

// A value that moved beyond its threshold but prints as before, with its needle
// on the same pixel, draws nothing (nothing on the screen changes, not even for a
// moment: the page counts no change); a pinned needle stays as it is while the
// text beside it changes.
TEST_F(Cab, SameTextAndSameNeedleAreNotDrawnAgain) {
    struct Case {
        const char* what;
        std::function<void(double)> set;
        double first, then;  // the value moves beyond its threshold from first to then
        int dial;            // the needle that must not move (−1: none)
        bool samescreen;     // the text prints as before too
    } cases[] = {
        {"loco cylinder 4.96 and 5.02 print 5.0", [](double v) { brakes.PL = v; }, 4.96, 5.02, 7, true},
        {"brake pipe 4.96 and 5.02 print 5.0", [](double v) { brakes.p[NOW][0] = static_cast<float>(v); }, 4.96, 5.02,
         8, true},
        {"largest force 42.2 and 42.4 tf print +42", [](double v) { core.largest_force = static_cast<int32_t>(v * 2500000); },
         42.2, 42.4, -1, true},
        {"motor EMF pinned at the scale's end", [](double v) { loco.E[SLIPPING] = v; }, 1600, 1620, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetall();
        standing();
        c.set(c.first);
        drawconsole();
        updateconsole();
        const Screen before = Screen::now();
        const uint32_t changes = vram::changes[0];
        c.set(c.then);
        if (c.dial >= 0) {
            int16_t x1 = 0, y1 = 0;
            const int16_t x0 = console.dial[c.dial].last_x, y0 = console.dial[c.dial].last_y;
            const Readout r = c.dial == 1 ? MOTOR_EMF : c.dial == 7 ? LOCO_CYLINDER : BRAKE_PIPE;
            needleend(console.dial[c.dial], console.aspect, static_cast<float>(c.then), x1, y1);
            ASSERT_TRUE(x1 == x0 && y1 == y0) << "the case needs a needle that stays";
            const double shown = console.shown[r];
            updateconsole();
            EXPECT_NE(console.shown[r], shown) << "the value moved beyond its threshold";
        } else {
            updateconsole();
        }
        const Screen after = Screen::now();
        if (c.samescreen) {
            EXPECT_EQ(vram::changes[0], changes) << "drawn again";
            EXPECT_EQ(changedoutside(before, after, {-1, -1, -1, -1}), 0);
        } else {
            const DialPlace& p = kDialPlaces[c.dial];
            const Rect dial = {p.cx - 20, p.cy - 16, p.cx + 20, p.cy + 12};
            EXPECT_NE(changedoutside(before, after, {-1, -1, -1, -1}), 0) << "the text changed";
            EXPECT_EQ(wherediffer(before, after, dial), "nowhere") << "the pinned needle was drawn again";
        }
    }
}

// Each readout is drawn again only when its value moved by more than its threshold.
struct Step {
    const char* what;
    Readout r;
    std::function<void(double)> set;
    double from, below, beyond;   // the values: first drawn, not drawn again, drawn again
    Rect where;                   // the readout's field
};

TEST_F(Cab, ReadoutsRedrawOnlyBeyondTheirThresholds) {
    const Step steps[] = {
        {"train speed", TRAIN_SPEED, [](double v) { train.speed = v / 3.6; }, 20.04, 20.09, 20.16, {494, 280, 530, 288}},
        {"wheel speed", WHEEL_SPEED, [](double v) { loco.w[SLIPPING] = v / 3.6; }, 20.04, 20.09, 20.16, {579, 196, 608, 205}},
        {"motor EMF", MOTOR_EMF, [](double v) { loco.E[SLIPPING] = v; }, 500, 507, 509, {256, 211, 286, 220}},
        {"excitation", EXCITATION_CURRENT, [](double v) { regen.J = v; }, 300, 309.5, 311, {321, 211, 344, 220}},
        {"motor current", MOTOR_CURRENT, [](double v) { loco.I[SLIPPING] = v; }, 900, 909.5, 911, {383, 211, 406, 220}},
        {"brake speed", BRAKE_SPEED_SHOWN, [](double v) { controls.brake_speed_setting = v; }, 60, 60.3, 60.5, {504, 211, 526, 220}},
        {"voltage", LOCO_VOLTAGE, [](double v) { loco.loco_voltage = v; }, 25000, 25090, 25110, {259, 276, 280, 285}},
        {"loco cylinder", LOCO_CYLINDER, [](double v) { brakes.PL = v; }, 1.0, 1.04, 1.06, {322, 275, 343, 283}},
        {"brake pipe", BRAKE_PIPE, [](double v) { brakes.p[NOW][0] = static_cast<float>(v); }, 5.0, 5.04, 5.06,
         {383, 275, 402, 283}},
        {"equalizing reservoir", EQUALIZING_RESERVOIR, [](double v) { brakes.E = v; }, 5.0, 4.96, 4.94, {442, 275, 462, 283}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        resetall();
        standing();
        s.set(s.from);
        drawconsole();
        updateconsole();
        const Screen first = Screen::now();
        const double shown = console.shown[s.r];
        s.set(s.below);
        updateconsole();
        EXPECT_EQ(changedoutside(first, Screen::now(), {-1, -1, -1, -1}), 0) << "redrawn within the threshold";
        EXPECT_EQ(console.shown[s.r], shown);
        s.set(s.beyond);
        updateconsole();
        EXPECT_NE(console.shown[s.r], shown) << "not redrawn beyond the threshold";
        // Only the field and the readout's dial change.
        Rect allowed = s.where;
        if (const int d = kReadoutPlaces[s.r].dial; d >= 0) {
            const DialPlace& p = kDialPlaces[d];
            allowed = {std::min(allowed.x1, p.cx - 30), std::min(allowed.y1, p.cy - 24), std::max(allowed.x2, p.cx + 30),
                       std::max(allowed.y2, p.cy + 24)};
        }
        EXPECT_EQ(changedoutside(first, Screen::now(), allowed), 0) << "drawn outside its field";
    }
}

// The speeds count their change from the tenth they print, not from the value
// they were given: 20.04 prints 20.0, and 20.12 is then 0.12 away.
TEST_F(Cab, SpeedsCountFromThePrintedTenth) {
    struct Speed {
        Readout r;
        double* value;
    } speeds[] = {{TRAIN_SPEED, &train.speed}, {WHEEL_SPEED, &loco.w[SLIPPING]}};
    for (const Speed& s : speeds) {
        SCOPED_TRACE(s.r);
        resetall();
        standing();
        drawconsole();
        double shown[] = {20.04, 20.09, 20.14, 20.19, 20.24, 20.12};
        double expected[] = {20.0, 20.0, 20.1, 20.1, 20.2, 20.2};
        for (int i = 0; i < 6; ++i) {
            *s.value = shown[i] / 3.6;
            updateconsole();
            EXPECT_NEAR(console.shown[s.r], expected[i], 1e-9) << "at " << shown[i];
        }
    }
}

// A value beyond a scale pins the needle at the scale's end; the text tells the
// true value.
TEST_F(Cab, ValuesBeyondTheScalePinTheNeedle) {
    struct Case {
        const char* what;
        std::function<void(double)> set;
        int dial;
        Readout r;
        double value;
        float pinned;
    } cases[] = {
        {"motor current 1600 A", [](double v) { loco.I[SLIPPING] = v; }, 3, MOTOR_CURRENT, 1600, 1500},
        {"wheel speed 180 km/h", [](double v) { loco.w[SLIPPING] = v / 3.6; }, 0, WHEEL_SPEED, 180, 150},
        {"EMF -1900 V", [](double v) { loco.E[SLIPPING] = v; }, 1, MOTOR_EMF, -1900, -1500},
        {"brake pipe 12 atm", [](double v) { brakes.p[NOW][0] = static_cast<float>(v); }, 8, BRAKE_PIPE, 12, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetall();
        standing();
        c.set(c.value);
        drawconsole();
        updateconsole();
        const Dial& d = console.dial[c.dial];
        int16_t x = 0, y = 0;
        needleend(d, console.aspect, c.pinned, x, y);
        EXPECT_EQ(d.last_x, x);
        EXPECT_EQ(d.last_y, y);
        EXPECT_NEAR(console.shown[c.r], c.value, 1e-3);
        // The needle points at the end tick and is drawn there.
        EXPECT_EQ(px(x, y), kNeedleColour);
    }
    // And the text reads 1600: the same pixels as 1600 printed on a clean bar.
    resetall();
    standing();
    loco.I[SLIPPING] = 1600;
    drawconsole();
    updateconsole();
    const Screen shown = Screen::now();
    const ReadoutPlace& p = kReadoutPlaces[MOTOR_CURRENT];
    setactivepage(1);
    setfillstyle(SOLID_FILL, BLACK);
    bar(p.x1, p.y1, p.x2, p.y2);
    setcolor(WHITE);
    outtextxy(p.x, p.y, "1600");
    setactivepage(0);
    const Screen reference = Screen::now();
    for (int y = p.y1; y <= p.y2; ++y)
        for (int x = p.x1; x <= p.x2; ++x) ASSERT_EQ(shown.px(0, x, y), reference.px(1, x, y)) << x << "," << y;
}

// With the main switch off the controller dial shows where it went off and the
// brake speed dial shows 0; with voltage they show the controls.
TEST_F(Cab, SwitchedOffDialsShowTheSwitchOffValues) {
    struct Case {
        double voltage;
        double position, brakespeed;
    } cases[] = {{0, 12, 0}, {0.1, 12, 0}, {0.11, 17, 60}, {25000, 17, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voltage);
        resetall();
        switchedoff();
        loco.loco_voltage = c.voltage;
        drawconsole();
        updateconsole();
        EXPECT_EQ(console.shown[CONTROLLER_SHOWN], c.position);
        EXPECT_EQ(console.shown[BRAKE_SPEED_SHOWN], c.brakespeed);
        int16_t x = 0, y = 0;
        needleend(console.dial[4], console.aspect, static_cast<float>(c.position), x, y);
        EXPECT_EQ(console.dial[4].last_x, x);
        EXPECT_EQ(console.dial[4].last_y, y);
    }
}

// ---- Lamps and the cab signal -----------------------------------------------------------

TEST_F(Cab, SlipLampBlinksWithASixUpdatePeriod) {
    standing();
    drawconsole();
    updateconsole();
    loco.E[SLIPPING] = 140;
    loco.E[ADHERING] = 100;
    const LampPlace& lamp = kLampPlaces[SLIP_LAMP];
    std::string seen;
    for (int i = 0; i < 18; ++i) {
        sliprelay();   // the step's relay, then the console shows its lamp
        updateconsole();
        seen += px(lamp.x, lamp.y) == lamp.lit ? 'L' : px(lamp.x, lamp.y) == lamp.dark ? '.' : '?';
    }
    EXPECT_EQ(seen, "...LLL...LLL...LLL");
    // An EMF difference of 2 V or less is no slip.
    loco.E[SLIPPING] = 102;
    sliprelay();
    updateconsole();
    EXPECT_EQ(px(lamp.x, lamp.y), lamp.dark);
}

TEST_F(Cab, LampsFollowTheControls) {
    struct Case {
        const char* what;
        std::function<void()> set;
        Lamp lamp;
        bool lit;
    } cases[] = {
        {"zero position", [] { controls.main_handle = 1; controls.brake_handle = 0; }, ZERO_LAMP, true},
        {"off zero", [] { controls.main_handle = 2; }, ZERO_LAMP, false},
        {"zero lamp with the switch off", [] { controls.main_handle = 5; controls.main_switch = 0; }, ZERO_LAMP, true},
        {"main switch off", [] { controls.main_switch = 0; }, SWITCH_LAMP, true},
        {"main switch on", [] {}, SWITCH_LAMP, false},
        {"running position 0", [] { controls.controller_position = 0; }, RUNNING_LAMP, true},
        {"running position 9", [] { controls.controller_position = 9; }, RUNNING_LAMP, true},
        {"running position 33", [] { controls.controller_position = 33; }, RUNNING_LAMP, true},
        {"position 10", [] { controls.controller_position = 10; }, RUNNING_LAMP, false},
        {"sanding", [] { controls.sanding = 1; }, SANDING_LAMP, true},
        {"no sanding", [] { controls.sanding = 0; }, SANDING_LAMP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetall();
        standing();
        c.set();
        drawconsole();
        updateconsole();
        const LampPlace& l = kLampPlaces[c.lamp];
        EXPECT_EQ(px(l.x, l.y), c.lit ? l.lit : l.dark);
        EXPECT_EQ(console.lamp[c.lamp], c.lit ? 1 : 0);
    }
}

// Code 99: the lens half yellow above, half red below; a following code floods
// the whole lens in its colour, and 99 again leaves no ring of it.
TEST_F(Cab, TwoColourCabSignal) {
    standing();
    drawconsole();
    updateconsole();
    const Screen before = Screen::now();
    const Rect lens = {kSignalX - 12, kSignalY - 10, kSignalX + 12, kSignalY + 10};
    leader.signal_aspect = kSignalTwoColour;
    updateconsole();
    const Screen twocolour = Screen::now();
    EXPECT_EQ(px(kSignalX, kSignalY - 4), YELLOW);
    EXPECT_EQ(px(kSignalX - 5, kSignalY - 2), YELLOW);
    EXPECT_EQ(px(kSignalX, kSignalY + 4), RED);
    EXPECT_EQ(px(kSignalX + 5, kSignalY + 2), RED);
    EXPECT_EQ(changedoutside(before, twocolour, lens), 0);

    leader.signal_aspect = ASPECT_GREEN;
    updateconsole();
    const Screen green = Screen::now();
    int greens = 0;
    for (int y = lens.y1; y <= lens.y2; ++y)
        for (int x = lens.x1; x <= lens.x2; ++x) {
            const int was = twocolour.px(0, x, y);
            if (was == YELLOW || was == RED) {
                EXPECT_EQ(green.px(0, x, y), GREEN) << x << "," << y;
                ++greens;
            }
        }
    EXPECT_GT(greens, 150);
    EXPECT_EQ(changedoutside(before, green, lens), 0);

    leader.signal_aspect = kSignalTwoColour;
    updateconsole();
    EXPECT_EQ(changedinside(twocolour, Screen::now(), lens), 0);
}

// ---- Valves and marks ------------------------------------------------------------------------

// A valve handle moved anywhere and back leaves exactly the picture it had:
// its area comes back from page 1 and nothing outside it is touched.
TEST_F(Cab, ValveHandlesRestoreExactlyFromPage1) {
    // Each valve starts where the simulator's start-up puts it.
    struct Valve {
        const char* what;
        int16_t* position;
        int16_t home;
        const ValvePlace& place;
    } valves[] = {{"driver's valve", &controls.driver_valve, 5, kDriverValvePlace},
                  {"direct-acting valve", &controls.direct_valve, 2, kDirectValvePlace}};
    for (const Valve& v : valves) {
        resetall();
        standing();
        *v.position = v.home;
        drawconsole();
        updateconsole();
        const Screen start = Screen::now();
        const Rect area = {v.place.first_col * 8, v.place.first_row, v.place.last_col * 8 + 7, v.place.last_row};
        for (int16_t p = 1; p <= 6; ++p) {
            SCOPED_TRACE(std::string(v.what) + " at " + std::to_string(p));
            *v.position = p;
            updateconsole();
            const Screen moved = Screen::now();
            EXPECT_EQ(changedoutside(start, moved, area), 0);
            // The position's label field lights, and nothing else turns that colour.
            EXPECT_EQ(px(v.place.field[p - 1][0], v.place.field[p - 1][1]), kValveFieldLit);
            int lit = 0;
            for (int y = area.y1; y <= area.y2; ++y)
                for (int x = area.x1; x <= area.x2; ++x)
                    if (moved.px(0, x, y) == kValveFieldLit) {
                        ++lit;
                        EXPECT_LT(std::abs(x - v.place.field[p - 1][0]), 20) << x << "," << y;
                        EXPECT_LT(std::abs(y - v.place.field[p - 1][1]), 16) << x << "," << y;
                    }
            EXPECT_GT(lit, 40);
            *v.position = v.home;
            updateconsole();
            EXPECT_EQ(changedoutside(start, Screen::now(), {-1, -1, -1, -1}), 0);
        }
    }
}

// Before the first update both handles count as drawn at position 6: a valve
// standing there is left as the picture has it, any other position is drawn.
TEST_F(Cab, ValveHandlesCountAsDrawnAtSixBeforeTheFirstUpdate) {
    struct Case {
        const char* what;
        int16_t driver, direct;
        bool driver_drawn, direct_drawn;
    } cases[] = {
        {"the start-up's positions", 5, 2, true, true},
        {"both at 6", 6, 6, false, false},
        {"driver's valve at 6", 6, 1, false, true},
        {"direct-acting valve at 6", 4, 6, true, false},
    };
    const ValvePlace* places[] = {&kDriverValvePlace, &kDirectValvePlace};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetall();
        standing();
        controls.driver_valve = c.driver;
        controls.direct_valve = c.direct;
        drawconsole();
        const Screen picture = Screen::now();
        updateconsole();
        const bool drawn[] = {c.driver_drawn, c.direct_drawn};
        for (int v = 0; v < 2; ++v) {
            const ValvePlace& p = *places[v];
            const Rect area = {p.first_col * 8, p.first_row, p.last_col * 8 + 7, p.last_row};
            const int changed = changedinside(picture, Screen::now(), area);
            if (drawn[v])
                EXPECT_GT(changed, 100) << "valve " << v;
            else
                EXPECT_EQ(changed, 0) << "valve " << v;
        }
    }
}

// The marks: each handle through all its positions, and back.
TEST_F(Cab, MarksLeaveTheirStripsAsTheyWere) {
    struct Handle {
        const char* what;
        int16_t* position;
        int first, last;
        Rect strip;
    } handles[] = {
        {"main handle", &controls.main_handle, 0, 7, {333, 307, 463, 313}},
        {"reverser", &controls.reverser, 0, 5, {336, 337, 456, 343}},
        {"brake force setter", &controls.brake_setter, 1, 12, {228, 337, 293, 343}},
        {"brake handle", &controls.brake_handle, 0, 25, {216, 307, 303, 313}},
    };
    for (const Handle& h : handles) {
        SCOPED_TRACE(h.what);
        resetall();
        standing();
        controls.main_switch = 0;  // its lamps then stay lit whatever the handles
        drawconsole();
        updateconsole();
        const Screen start = Screen::now();
        const int16_t home = *h.position;
        for (int p = h.first; p <= h.last; ++p) {
            *h.position = static_cast<int16_t>(p);
            updateconsole();
            EXPECT_EQ(changedoutside(start, Screen::now(), h.strip), 0) << "at " << p;
        }
        for (int p = h.last; p >= h.first; --p) {
            *h.position = static_cast<int16_t>(p);
            updateconsole();
        }
        *h.position = home;
        updateconsole();
        EXPECT_EQ(changedoutside(start, Screen::now(), {-1, -1, -1, -1}), 0);
    }
}

// ---- No smear --------------------------------------------------------------------------------

// Whatever the console showed before, it ends up showing exactly what a console
// drawn afresh for the new state shows.
TEST_F(Cab, NothingIsLeftBehindBetweenStates) {
    struct State {
        const char* name;
        void (*set)();
    } states[] = {{"standing", standing},   {"accelerating", accelerating}, {"braking", braking},
                  {"electric", electricbraking}, {"switched off", switchedoff},   {"accelerating", accelerating},
                  {"electric", electricbraking}, {"braking", braking},           {"standing", standing}};
    std::vector<Screen> fresh;
    for (const State& s : states) {
        resetall();
        s.set();
        freshconsole();
        panels();
        fresh.push_back(Screen::now());
        shot(std::string("fresh_") + s.name);
    }
    resetall();
    states[0].set();
    freshconsole();
    panels();
    for (size_t i = 1; i < std::size(states); ++i) {
        SCOPED_TRACE(std::string(states[i - 1].name) + " to " + states[i].name);
        // The physics' own state carries over; the rest is set anew.
        const int16_t lamp = loco.slip_lamp, counter = loco.slip_counter;
        resetcontrols();
        resetloco();
        resetbrakes();
        resettrain();
        resetleader();
        core = CoreState{};
        consist.group_count = 10;
        loco.slip_lamp = lamp;
        loco.slip_counter = counter;
        states[i].set();
        updateconsole();
        panels();
        EXPECT_EQ(changedinside(fresh[i], Screen::now(), kConsole), 0) << wherediffer(fresh[i], Screen::now(), kConsole);
        EXPECT_EQ(changedinside(fresh[i], Screen::now(), kConsole, 1), 0)
            << wherediffer(fresh[i], Screen::now(), kConsole, 1);
    }
}

// ---- The pointer, the tone ------------------------------------------------------------------

class CabWithMouse : public Cab {
protected:
    CabWithMouse() { withmouse = true; }
};

// With the pointer over what is drawn, the drawing goes under it: once the
// pointer is taken away the screen is as it would be without a mouse.
TEST_F(CabWithMouse, PointerIsHiddenAroundTheDrawingUnderIt) {
    struct Spot {
        const char* what;
        int x, y;
    } spots[] = {{"driver's valve", 596, 300}, {"direct-acting valve", 590, 232}, {"main handle", 400, 300},
                 {"setter", 250, 330},         {"sanding lamp", 526, 328},        {"brake handle", 255, 300}};
    // Without the pointer.
    auto drive = [] {
        standing();
        drawconsole();
        updateconsole();
        braking();
        controls.brake_handle = 3;
        updateconsole();
        electricbraking();
        updateconsole();
    };
    drive();
    const Screen without = Screen::now();
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.what);
        resetall();
        standing();
        drawconsole();
        updateconsole();
        ASSERT_GT(mousestart(), 0);
        mousedrv::setposition(s.x, s.y);
        mousetrack(1);
        ASSERT_TRUE(mouse.drawn);
        ASSERT_EQ(mouse.x, s.x);
        braking();
        controls.brake_handle = 3;
        updateconsole();
        mousetrack(1);
        electricbraking();
        updateconsole();
        mousetrack(1);
        EXPECT_TRUE(mouse.drawn);
        mousehide();
        EXPECT_EQ(changedinside(without, Screen::now(), kConsole), 0) << wherediffer(without, Screen::now(), kConsole);
    }
}

// A speaker that remembers the last tone asked for.
class Speaker : public testsupport::Forwarding {
public:
    using Forwarding::Forwarding;
    unsigned hz = 1;
    void tone(unsigned h) override { hz = h; }
};

TEST_F(Cab, ToneWhileEveryAxleSlips) {
    Speaker speaker(headless::instance());
    backend::install(&speaker);
    standing();
    drawconsole();
    for (int16_t axles : {4, 3, 0, 4, 4, 1}) {
        loco.slipping_axles = axles;
        speaker.hz = 1;
        updateconsole();
        EXPECT_EQ(speaker.hz, axles == 4 ? 9000u : 0u) << axles << " axles slipping";
    }
    backend::install(&headless::instance());
}

// ---- The graphs -------------------------------------------------------------------------------

TEST_F(Cab, GraphTablesFollowTheTrain) {
    struct Case {
        int16_t groups;
        std::vector<int16_t> force;
        int pressure_points;
    } cases[] = {
        {1, {176, 10}, 6},
        {3, {176, 121, 66, 11}, 16},
        {19, {176, 168, 160, 152, 144, 136, 128, 120, 112, 104, 96, 88, 80, 72, 64, 56, 48, 40, 32, 24, 16}, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        resetconsole();
        consist.group_count = c.groups;
        drawconsole();
        ASSERT_EQ(console.force_points, static_cast<int16_t>(c.force.size()));
        for (size_t k = 0; k < c.force.size(); ++k) EXPECT_EQ(console.force_x[k], c.force[k]) << k;
        EXPECT_GE(console.pressure_points, c.pressure_points - 1);
        EXPECT_LE(console.pressure_points, c.pressure_points);
        EXPECT_EQ(console.pressure_x[0], 176);
        for (int k = 0; k < console.pressure_points; ++k) EXPECT_GE(console.pressure_x[k], 10);
    }
}

// One mass group: one segment from x 176 to x 9 on the row of no force.
TEST_F(Cab, OneGroupGivesOneSegment) {
    consist.group_count = 1;
    core.largest_index = 5;  // no coupling to mark
    drawconsole();
    const Screen before = Screen::now();
    drawforcepanel();
    for (int x = 9; x <= 176; ++x) EXPECT_EQ(px(x, kForceZero), LIGHTCYAN) << x;
    EXPECT_NE(px(8, kForceZero), LIGHTCYAN);
    EXPECT_NE(px(177, kForceZero), LIGHTCYAN);
    EXPECT_EQ(changedoutside(before, Screen::now(), {0, kForceTop, 207, kForceBottom}), 0);
}

// The force graph drawn again only where it moved shows, on both pages, what a
// whole drawing shows: random forces, a few couplings or most of them changing
// from one poll to the next, the mark going from coupling to coupling, trains
// of several lengths; and it leaves the library's state as a whole drawing.
TEST_F(Cab, TheForceGraphDrawnWhereItMovedIsTheWholeDrawing) {
    uint32_t seed = 27;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int groups : {19, 12, 5, 2}) {
        SCOPED_TRACE(groups);
        resetconsole();
        consist.group_count = static_cast<int16_t>(groups);
        drawconsole();
        for (int poll = 0; poll < 120; ++poll) {
            const int changes = next(4) == 0 ? groups : 1 + next(3);
            for (int i = 0; i < changes; ++i) train.C[1 + next(groups)] = (next(140) - 70) * 2500000 + next(2500000);
            if (next(5) == 0) core.largest_index = static_cast<int16_t>(next(groups + 2));
            drawforcepanel();
            const Screen drawn = Screen::now();
            viewporttype vp;
            linesettingstype ls;
            getviewsettings(&vp);
            getlinesettings(&ls);
            const int colour = getcolor(), page = getactivepage(), cx = getx(), cy = gety();
            // The same graph drawn whole over the panel's clean background.
            const ConsoleState kept = console;
            console.force_rows_count = -1;
            console.force_inked[0] = console.force_inked[1] = -1;
            drawforcepanel();
            const Screen whole = Screen::now();
            for (int p = 0; p <= 1; ++p)
                ASSERT_EQ(changedinside(drawn, whole, {0, kForceTop, 207, kForceRestoreBottom}, p), 0)
                    << "poll " << poll << " page " << p << " at "
                    << wherediffer(drawn, whole, {0, kForceTop, 207, kForceRestoreBottom}, p);
            viewporttype after;
            linesettingstype lafter;
            getviewsettings(&after);
            getlinesettings(&lafter);
            EXPECT_EQ(std::memcmp(&vp, &after, sizeof vp), 0);
            EXPECT_EQ(std::memcmp(&ls, &lafter, sizeof ls), 0);
            EXPECT_EQ(getcolor(), colour);
            EXPECT_EQ(getactivepage(), page);
            EXPECT_EQ(getx(), cx);
            EXPECT_EQ(gety(), cy);
            console = kept;
        }
    }
}

// The graphs stay in their panels whatever the forces: the track display's
// rows on page 1 and the other panel are never drawn over.
TEST_F(Cab, GraphsStayInTheirPanels) {
    drawconsole();
    const Screen before = Screen::now();
    for (int k = 1; k < 10; ++k) train.C[k] = k % 2 ? INT32_MAX : INT32_MIN;
    core.largest_index = 3;
    drawforcepanel();
    for (int i = 1; i < 50; ++i) brakes.P[i] = i % 2 ? 1e9f : -1e9f;
    brakes.PL = 1e30;
    drawpressurepanel();
    const Screen after = Screen::now();
    EXPECT_EQ(changedinside(before, after, kStrip, 1), 0);
    EXPECT_EQ(changedinside(before, after, kStrip, 0), 0);
    EXPECT_EQ(changedoutside(before, after, {0, 150, 207, 349}, 0), 0);
    EXPECT_EQ(changedoutside(before, after, {0, 150, 207, 349}, 1), 0);
    EXPECT_GT(changedinside(before, after, {0, kForceTop, 207, kForceBottom}), 0);
    EXPECT_GT(changedinside(before, after, {0, kPressureTop, 207, kPressureBottom}), 0);
}

// The pressure graph: the locomotive's cylinder for units 1 and 2, then the cars'.
TEST_F(Cab, PressureGraphSteps) {
    consist.group_count = 2;
    drawconsole();
    brakes.PL = 2.0;               // row 330 − 28 = 302
    for (int i = 3; i <= 9; ++i) brakes.P[i] = 1.0f;  // row 316
    drawpressurepanel();
    const int16_t* x = console.pressure_x;
    EXPECT_EQ(px((x[0] + x[1]) / 2, 302), LIGHTMAGENTA);
    EXPECT_EQ(px((x[1] + x[2]) / 2, 302), LIGHTMAGENTA);
    EXPECT_EQ(px((x[3] + x[4]) / 2, 316), LIGHTMAGENTA);
    EXPECT_EQ(px((x[7] + x[8]) / 2, 316), LIGHTMAGENTA);
}

// Each pressure on its row, 14 rows an atmosphere above row 330, for the
// locomotive (units 1 and 2) and for a car alike. One fourteenth of an
// atmosphere in single precision lies a hair above a row's worth, so it is
// drawn on the second row up.
TEST_F(Cab, PressureRowsFourteenToTheAtmosphere) {
    struct Case {
        float atm;
        int row;
    } cases[] = {{0, 330}, {0.5f, 323}, {1.0f, 316}, {2.5f, 295}, {4.0f, 274}, {0.0714285746f, 328}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atm);
        resetall();
        consist.group_count = 2;
        drawconsole();
        brakes.PL = c.atm;
        for (int i = 3; i <= 9; ++i) brakes.P[i] = c.atm;
        drawpressurepanel();
        const int16_t* x = console.pressure_x;
        // The middle of the locomotive's first step and of the fifth unit's.
        for (int mid : {(x[0] + x[1]) / 2, (x[4] + x[5]) / 2}) {
            std::vector<int> rows;
            for (int y = kPressureTop; y <= kPressureBottom; ++y)
                if (px(mid, y) == LIGHTMAGENTA) rows.push_back(y);
            EXPECT_EQ(rows, std::vector<int>{c.row}) << "at x " << mid;
        }
    }
}

}  // namespace
}  // namespace cabtest
