// The driver's controls: key sequences and the control state they leave, the
// handles' interlocks and the mouse areas.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/vram.h"
#include "sim/cab/mouse.h"
#include "sim/physics/controls.h"
#include "tests/sim/cab/poll.h"
#include "tests/support/headless.h"
#include "tests/support/pages.h"
#include "tests/support/records.h"

using namespace vodim;
using testsupport::withscript;

namespace {

using Controls = testsupport::Records;
using Mouse = testsupport::Records;

// Runs a control poll once per key of the script (all due at once), plus extra
// calls without a key.
void drive(const std::vector<std::string>& keys, int extra = 0) {
    // Each key is stamped 0, so it is already due and the number of polls alone decides how many
    // are taken. With no keys the script is empty, but the extra polls still let the controls move
    // by themselves, as the controller does.
    std::string script;
    for (const auto& k : keys) script += "0 " + k + "\n";
    withscript(script, [&] {
        for (std::size_t i = 0; i < keys.size(); ++i) controltest::poll();
        for (int i = 0; i < extra; ++i) controltest::poll();
    });
}

}  // namespace

// The refused F7 would have taken the handle from 1 to 2. The controller is checked too, since it
// must not start moving from a refused key.
TEST_F(Controls, MainHandleCannotLeaveOneWithTheReverserNeutral) {
    drive({"F7"});
    EXPECT_EQ(controls.main_handle, 1);
    EXPECT_EQ(controls.controller_position, 0);
}

TEST_F(Controls, ControllerRunsUpHoldsAndRunsDown) {
    // F10 comes first because the main handle stays at 1 while the reverser is neutral. Six
    // presses of F7 then take the handle from 1 to 7, one position per poll.
    drive({"F10", "F7", "F7", "F7", "F7", "F7", "F7"});
    EXPECT_EQ(controls.reverser, 2);
    EXPECT_EQ(controls.main_handle, 7);
    EXPECT_EQ(controls.controller_position, 2);  // 6 from 5 once, then 7 once
    // From 2 the controller needs 31 steps to reach 33, one per poll, so 40 polls leave some over
    // to show that it stops there.
    drive({}, 40);
    EXPECT_EQ(controls.controller_position, 33);  // runs up to the top and stops
    drive({"F8", "F8"});
    EXPECT_EQ(controls.main_handle, 5);
    // Read after both presses, so the check on handle 5 does not depend on what the way down
    // through 6 did to the controller.
    int held = controls.controller_position;
    drive({}, 3);
    EXPECT_EQ(controls.controller_position, held);
    drive({"F8"});  // 4: hold
    drive({"F8"});  // 3 from 4: once down
    EXPECT_EQ(controls.main_handle, 3);
    EXPECT_EQ(controls.controller_position, held - 1);
    // Position 3 gives its one step on arrival from 4. Further polls with the handle resting there
    // must not repeat it.
    drive({}, 2);
    EXPECT_EQ(controls.controller_position, held - 1);
    drive({"F8"});  // 2: runs down
    // The controller is at most 32 here, so 40 polls are enough to reach 0 and to show that it
    // does not go below.
    drive({}, 40);
    EXPECT_EQ(controls.controller_position, 0);
}

TEST_F(Controls, MainHandleZeroOpensTheSwitchAndSpringsBack) {
    drive({"F10", "Enter"});
    ASSERT_EQ(controls.main_switch, 1);
    // The handle goes from 1 to 0 and the switch opens in the same poll. The spring back needs one
    // more poll, so this call has no extra one: it would already put the handle at 1 and hide the
    // 0.
    drive({"F8"});
    EXPECT_EQ(controls.main_handle, 0);
    EXPECT_EQ(controls.main_switch, 0);
    drive({}, 1);
    EXPECT_EQ(controls.main_handle, 1);
}

TEST_F(Controls, MainSwitchRefusedUnlessAllIsAtRest) {
    // The first row has everything at rest and is accepted. Each other row disturbs one condition
    // alone, so a failure points to the interlock that is missing.
    struct Case {
        int16_t controller, brake, disabled;
        int16_t want;
    } cases[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}};
    for (const auto& c : cases) {
        resetcontrols();
        resetmouse();
        controls.controller_position = c.controller;
        controls.brake_handle = c.brake;
        controls.loco_disabled = c.disabled;
        controls.main_handle = 4;  // hold: the controller does not move
        controls.reverser = 2;
        drive({"Enter"});
        EXPECT_EQ(controls.main_switch, c.want) << c.controller << " " << c.brake << " " << c.disabled;
    }
}

TEST_F(Controls, BrakeHandleAndItsSpeedSetting) {
    drive({"F4"});  // reverser neutral: no move
    EXPECT_EQ(controls.brake_handle, 0);
    drive({"F10"});
    // The presses add up from row to row, as the handle is not reset between them: 4 and then 6
    // presses give 10, and 20 more would give 30 but stop at 25. From position 3 the expected
    // speeds fall by 5 for each position from 110, so position 10 gives 110 - 7 * 5 = 75 and
    // position 25 gives 0. Positions 1 and 2 are outside that rule.
    struct Case {
        int presses;
        int16_t position;
        double speed;
    } cases[] = {{1, 1, 110}, {1, 2, 0}, {1, 3, 110}, {1, 4, 105}, {6, 10, 75}, {20, 25, 0}};
    for (const auto& c : cases) {
        drive(std::vector<std::string>(c.presses, "F4"));
        EXPECT_EQ(controls.brake_handle, c.position);
        EXPECT_DOUBLE_EQ(controls.brake_speed_setting, c.speed);
    }
    // Reverser forward with field weakening refused while braking.
    drive({"F10"});
    EXPECT_EQ(controls.reverser, 2);
    EXPECT_EQ(controls.field_stage, 0);
    // Not at main handle 1: the brake handle does not move.
    resetcontrols();
    // The reset puts the reverser back to neutral, which would refuse F4 by itself. Setting 2
    // leaves the main handle as the only reason for the refusal.
    controls.reverser = 2;
    controls.main_handle = 4;
    drive({"F4"});
    EXPECT_EQ(controls.brake_handle, 0);
    // Of these positions 1 is neutral and 3 to 5 are the field stages, so the brake handle needs
    // exactly 2 here, not merely a reverser out of neutral.
    for (int16_t r : {1, 3, 4, 5}) {
        resetcontrols();
        controls.reverser = r;
        drive({"F4"});
        EXPECT_EQ(controls.brake_handle, 0) << r;
    }
}

TEST_F(Controls, ReverserNeutralRefusedUnderPower) {
    controls.reverser = 2;
    controls.main_handle = 7;
    drive({"F9"});
    EXPECT_EQ(controls.reverser, 2);
    resetcontrols();
    // The reverser goes from 1 to 5 in four presses and the fifth changes nothing. The field stage
    // is the position less 2, so 5 gives 3.
    drive({"F10", "F10", "F10", "F10", "F10"});
    EXPECT_EQ(controls.reverser, 5);
    EXPECT_EQ(controls.field_stage, 3);
    // With the main handle at rest the way down is free: five presses lead from 5 through neutral
    // at 1 to 0, where the direction becomes -1.
    drive({"F9", "F9", "F9", "F9", "F9"});
    EXPECT_EQ(controls.reverser, 0);
    EXPECT_EQ(controls.direction, -1);
    EXPECT_EQ(controls.field_stage, 0);
}

TEST_F(Controls, Valves) {
    // Ins lowers the valve by one and Del raises it, stopping at 1 and 6, while a digit sets the
    // position at once from wherever the valve stands.
    struct Case {
        int16_t start;
        const char* key;
        int16_t want;
    } cases[] = {{1, "Ins", 1}, {6, "Del", 6}, {2, "Del", 3}, {5, "Ins", 4}, {6, "3", 3}, {1, "6", 6}};
    for (const auto& c : cases) {
        resetcontrols();
        controls.driver_valve = c.start;
        drive({c.key});
        EXPECT_EQ(controls.driver_valve, c.want) << c.start << " " << c.key;
    }
    resetcontrols();
    // The direct valve starts at 2, so four presses reach 6 and the fifth tests the stop. Below,
    // five of the seven reach 1 and two are left over.
    drive({"*", "*", "*", "*", "*"});
    EXPECT_EQ(controls.direct_valve, 6);
    drive({"/", "/", "/", "/", "/", "/", "/"});
    EXPECT_EQ(controls.direct_valve, 1);
}

TEST_F(Controls, SandingAndSetterAndIgnoredKeys) {
    // Space comes first, so sanding must also last through the five polls that follow it.
    drive({"Space", "F6", "F6", "F5", "x", "F2"});
    EXPECT_EQ(controls.sanding, 1);
    EXPECT_EQ(controls.brake_setter, 2);
    // A copy of the state after the six keys above, so the next key is compared with that and not
    // with the reset values.
    ControlState before = controls;
    drive({"q"});
    EXPECT_EQ(controls.sanding, before.sanding);
    EXPECT_EQ(controls.driver_valve, before.driver_valve);
}

TEST_F(Controls, OneKeyPerCall) {
    // All three keys are due at once and the third is never taken. The valve is checked between
    // the polls, which drive() cannot do because it returns only after the last one.
    withscript("0 1\n0 2\n0 3\n", [] {
        controltest::poll();
        EXPECT_EQ(controls.driver_valve, 1);
        controltest::poll();
        EXPECT_EQ(controls.driver_valve, 2);
    });
}

TEST_F(Mouse, AreasStepTheControls) {
    headless::Options opt;
    opt.mouse = true;
    // Script times are in seconds, so each delay of 1000 below makes exactly one more click due
    // before the next poll.
    withscript("1 click right 400 300\n2 click left 400 300\n3 click right 250 300\n4 click right 530 310\n", [] {
        mousestart();
        controls.reverser = 2;
        controls.main_handle = 3;
        controltest::poll();  // no press yet
        EXPECT_EQ(controls.main_handle, 3);
        dos::delay(1000);
        controltest::poll();  // a right press on the main handle: one position down
        EXPECT_EQ(controls.main_handle, 2);
        dos::delay(1000);
        controltest::poll();  // left: one up
        EXPECT_EQ(controls.main_handle, 3);
        // The brake handle moves only with the main handle at 1, and the clicks above left it at
        // 3.
        controls.main_handle = 1;
        dos::delay(1000);
        controltest::poll();  // right on the brake handle: one up
        EXPECT_EQ(controls.brake_handle, 1);
        dos::delay(1000);
        // The main switch is refused unless the brake handle and the controller are both at 0, and
        // the click before this one moved the brake handle.
        controls.brake_handle = 0;
        controls.controller_position = 0;
        controltest::poll();  // the main switch area
        EXPECT_EQ(controls.main_switch, 1);
    }, opt);
}

TEST_F(Mouse, PointerCannotRiseAboveTheLowerStripLeftOf550) {
    headless::Options opt;
    opt.mouse = true;
    // Both moves ask for y 220. At x 300 it is held at 290, while x 600 is right of the limit and
    // keeps 220.
    withscript("0 mouse 300 220\n1 mouse 600 220\n", [] {
        ASSERT_EQ(mousestart(), 2);
        mousetrack(1);
        EXPECT_EQ(mouse.y, 290);
        dos::delay(1000);
        mousetrack(1);
        EXPECT_EQ(mouse.x, 600);
        EXPECT_EQ(mouse.y, 220);
    }, opt);
}

TEST_F(Mouse, EveryAreaAndBothButtons) {
    struct Case {
        const char* what;
        const char* clicks;  // script lines, all before the poll
        // Runs after the reset and before the click is due. The rows that expect the brake handle
        // to stay at 0 set the reverser to 2 here; otherwise the neutral interlock would keep it
        // there and the row would prove nothing about the mouse.
        std::function<void()> setup;
        std::function<bool()> check;
    } cases[] = {
        {"main switch, left", "1 click left 530 310\n", [] {}, [] { return controls.main_switch == 1; }},
        {"main switch, its corner", "1 click right 521 304\n", [] {}, [] { return controls.main_switch == 1; }},
        {"just left of the main switch", "1 click right 520 304\n", [] {}, [] { return controls.main_switch == 0; }},
        {"sanding", "1 click right 530 330\n", [] {}, [] { return controls.sanding == 1; }},
        {"reverser, right: forward", "1 click right 400 330\n", [] {}, [] { return controls.reverser == 2; }},
        {"reverser, left: back", "1 click left 400 330\n", [] {}, [] { return controls.reverser == 0; }},
        {"main handle, left: up", "1 click left 400 300\n", [] { controls.reverser = 2, controls.main_handle = 3; },
         [] { return controls.main_handle == 4; }},
        {"brake force setter, right", "1 click right 250 330\n", [] {}, [] { return controls.brake_setter == 2; }},
        {"brake force setter, left at 1", "1 click left 250 330\n", [] {}, [] { return controls.brake_setter == 1; }},
        {"brake handle, left at 0", "1 click left 250 300\n", [] { controls.reverser = 2; },
         [] { return controls.brake_handle == 0; }},
        {"driver's valve, right", "1 click right 600 300\n", [] {}, [] { return controls.driver_valve == 6; }},
        {"driver's valve, left", "1 click left 600 300\n", [] {}, [] { return controls.driver_valve == 4; }},
        {"direct valve, right", "1 click right 600 240\n", [] {}, [] { return controls.direct_valve == 3; }},
        {"direct valve, left", "1 click left 600 240\n", [] {}, [] { return controls.direct_valve == 1; }},
        // The driver's ranges hold the press: x 700 is x 620, inside the valve;
        // x 100 is x 210, left of the brake handle's area (214..).
        {"beyond the right range", "1 click right 700 300\n", [] {}, [] { return controls.driver_valve == 6; }},
        {"beyond the left range", "1 click right 100 300\n", [] { controls.reverser = 2; },
         [] { return controls.brake_handle == 0; }},
        {"on no control", "1 click right 450 230\n", [] {},
         [] { return controls.main_switch == 0 && controls.driver_valve == 5 && controls.direct_valve == 2; }},
        {"two presses of one button are one step", "1 click right 600 240\n1 click right 600 240\n", [] {},
         [] { return controls.direct_valve == 3; }},
    };
    headless::Options opt;
    opt.mouse = true;
    for (const auto& c : cases) {
        resetcontrols();
        resetmouse();
        // Stays false if the script body ends before the check, so such a row fails too.
        bool ok = false;
        withscript(c.clicks, [&] {
            mousestart();
            c.setup();
            dos::delay(1000);
            controltest::poll();
            ok = c.check();
        }, opt);
        EXPECT_TRUE(ok) << c.what;
    }
}

TEST_F(Mouse, BothButtonsPressedGiveTheRightNowAndTheLeftNext) {
    headless::Options opt;
    opt.mouse = true;
    // Both clicks are due before the first poll. The right one is served first although it came
    // second, and moves the direct valve from 2 to 3. The left one waits for the next poll and
    // keeps its own place: it moves the driver's valve from 5 to 4, although the pointer has since
    // gone to y 240. The third poll finds nothing left.
    withscript("1 click left 600 300\n1 click right 600 240\n", [] {
        mousestart();
        dos::delay(1000);
        controltest::poll();
        EXPECT_EQ(controls.direct_valve, 3);
        EXPECT_EQ(controls.driver_valve, 5);
        controltest::poll();
        EXPECT_EQ(controls.driver_valve, 4);
        controltest::poll();
        EXPECT_EQ(controls.driver_valve, 4);
    }, opt);
}

TEST_F(Mouse, PointerHeldByTheRangesAndRestoredWhereItWas) {
    headless::Options opt;
    opt.mouse = true;
    withscript("1 mouse 700 400\n2 mouse 300 250\n", [] {
        startgraphics(kit::Program::vodim);
        // The pattern changes colour on every row and every third column, so a background put back
        // in the wrong place shows. It also differs from the arrow where that is checked: (321,
        // 290) holds (107 + 290) % 16 = 13, not black.
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) vram::putpixel(0, x, y, (x / 3 + y) % 16);
        // Taken before the mouse starts, because starting it draws the arrow over the page.
        const auto before = testsupport::pagepixels(0);
        ASSERT_EQ(mousestart(), 2);
        ASSERT_EQ(mousestart(), 2);  // started once: the same answer, no second reset
        // The driver starts at the screen's centre, held by the ranges and by the
        // lower strip: (320, 290); the arrow's tip is one pixel right of it.
        EXPECT_EQ(mouse.x, 320);
        EXPECT_EQ(mouse.y, 290);
        EXPECT_EQ(vram::getpixel(0, 321, 290), BLACK);
        EXPECT_EQ(vram::getpixel(0, 322, 292), MAGENTA);
        dos::delay(1000);
        // The arrow moves to (620, 335), well clear of the 16 by 16 block compared below, so every
        // pixel there must be background again.
        mousetrack(1);
        EXPECT_EQ(mouse.x, 620);  // the lower right corner of the ranges
        EXPECT_EQ(mouse.y, 335);
        // The first position's background is back, pixel for pixel.
        for (int y = 290; y < 306; ++y)
            for (int x = 320; x < 336; ++x) EXPECT_EQ(vram::getpixel(0, x, y), before[y * 640 + x]) << x << "," << y;
        dos::delay(1000);
        // The script asks for y 250, but x 300 is left of 550, so the lower strip holds the
        // pointer at 290.
        mousetrack(1);
        EXPECT_EQ(mouse.x, 300);
        EXPECT_EQ(mouse.y, 290);
    }, opt);
}
