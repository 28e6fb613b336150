// The pieces of the simulator's main loop one by one: the interlocks, the section
// load, the pacing, the force sampling and largest-force selection, the backing
// and task-done checks; and the task information screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/kit.h"
#include "platform/backend.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/vram.h"
#include "sim/core/core.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/task.h"
#include "sim/physics/brakes.h"
#include "sim/physics/controls.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"
#include "sim/record/record.h"
#include "sim/run/run.h"
#include "tests/support/backends.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/pages.h"

using namespace vodim;
using testsupport::withscript;

namespace {

void freshstate() { resetall(); }

}  // namespace

TEST(MainLoop, Interlocks) {
    struct Case {
        const char* what;
        int16_t valve, main_handle, brake_handle, main_switch;
        float P;   // pipe at group 1
        double C;  // loco cylinders
        int16_t pending, cut, latch, block;
        // after one step
        int16_t want_pending, want_cut, want_latch, want_block;
        double want_C;
    } cases[] = {
        {"valve 6 cuts traction at once", 6, 1, 0, 0, 5.0f, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0},
        {"valve 6 keeps it cut while the brakes act", 6, 1, 0, 0, 2.0f, 1.0, 1, 1, 0, 0, 1, 1, 0, 0, 1.0},
        {"valve back at 2: cut until the brakes have acted", 2, 1, 0, 0, 5.0f, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0},
        {"brakes acted (pipe 2.6), main handle at 4: still cut", 2, 4, 0, 0, 2.6f, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0},
        {"brakes acted (cylinders 0.6), main handle at 1: traction back", 2, 1, 0, 0, 5.0f, 0.6, 1, 1, 0, 0, 0, 0, 0,
         0, 0.6},
        {"valve 5 with the pipe charged cuts", 5, 1, 0, 0, 3.0f, 0.4, 0, 0, 0, 0, 1, 1, 0, 0, 0.4},
        {"valve 5 with the pipe below 2.7 does not", 5, 4, 0, 0, 2.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"valve 5 with the cylinders at 0.5 does not", 5, 4, 0, 0, 3.0f, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0.5},
        {"electric braking keeps the loco cylinders empty", 3, 1, 2, 1, 5.0f, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // C is read again after it was set: 1.5 atm emptied before the latch test.
        {"emptied before the latch test", 3, 1, 2, 1, 5.0f, 1.5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"not with the driver's valve at 2", 2, 1, 2, 1, 5.0f, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0},
        {"not with the pipe at 2.5", 3, 1, 2, 1, 2.5f, 0.25, 0, 0, 0, 0, 0, 0, 0, 0, 0.25},
        {"main switch off: 1.8 atm, latch and block", 2, 1, 2, 0, 5.0f, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1.8},
        {"latch released above 4.5 atm with the cylinders empty", 2, 1, 0, 0, 4.75f, 0.25, 0, 0, 1, 1, 0, 0, 0, 0,
         0.25},
        {"not at 4.5 atm", 2, 1, 0, 0, 4.5f, 0.25, 0, 0, 1, 1, 0, 0, 1, 1, 0.25},
        {"the block stays while the brake handle is past 1", 3, 1, 2, 1, 5.0f, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0},
        {"the block goes with the brake handle at 1", 3, 1, 1, 1, 5.0f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        freshstate();
        controls.driver_valve = c.valve;
        controls.main_handle = c.main_handle;
        controls.brake_handle = c.brake_handle;
        controls.main_switch = c.main_switch;
        brakes.p[NOW][1] = c.P;
        setlococylinderpressure(c.C);
        core.brake_command_pending = c.pending;
        core.traction_cut = c.cut;
        core.loco_brake_latch = c.latch;
        core.electric_brake_block = c.block;
        interlocks();
        EXPECT_EQ(core.brake_command_pending, c.want_pending) << c.what;
        EXPECT_EQ(core.traction_cut, c.want_cut) << c.what;
        EXPECT_EQ(core.loco_brake_latch, c.want_latch) << c.what;
        EXPECT_EQ(core.electric_brake_block, c.want_block) << c.what;
        EXPECT_DOUBLE_EQ(lococylinderpressure(), c.want_C) << c.what;
    }
}

TEST(MainLoop, ElectricBrakingWithTheSwitchOffRefillsTheCylindersEveryStep) {
    freshstate();
    controls.brake_handle = 3;
    controls.main_switch = 0;
    brakes.p[NOW][1] = 5.0f;
    for (int step = 0; step < 3; ++step) {
        setlococylinderpressure(0.25 * step);  // the air brakes moved it in between
        interlocks();
        EXPECT_DOUBLE_EQ(lococylinderpressure(), 1.8) << step;
    }
}

TEST(MainLoop, SectionLoad) {
    struct Case {
        float sections;
        int32_t M1, F, F1;  // t, force units
        float want;         // kN
    } cases[] = {
        // ((400 − 190) × 400 kN + 200 kN × 190) ÷ 800 = (84 000 + 38 000) ÷ 800
        {2, 400, 100000000, 50000000, 152.5f},
        // (160 × −100 kN) ÷ 1335
        {3, 445, -25000000, 0, -11.9850187f},
        // only sections in the group: the coupling's share, 100 kN × 380 ÷ 1520
        {4, 380, 7, 25000000, 25.0f},
        // the coupling alone, pushing: −250 kN × 190 ÷ 380
        {2, 190, 0, -62500000, -125.0f},
    };
    for (const auto& c : cases) {
        freshstate();
        task.sections = c.sections;
        train.M[1] = c.M1;
        train.locomotive_force = c.F;
        train.C[1] = c.F1;
        EXPECT_FLOAT_EQ(sectionload(), c.want) << c.sections << " " << c.M1;
    }
}

TEST(MainLoop, Pacing) {
    // The runner's DOS clock reads this whole second at clock 0.
    constexpr double t = 1799049600.0;
    struct Case {
        double previous;
        unsigned pause;  // ms
    } cases[] = {
        {t, 100},           // same second: a full pause
        {t - 1, 0},         // a new second has begun
        {t - 0.0625, 38},   // d = 62.5, the wait 62
        {t + 1, 0},         // the clock went back: the unsigned wait is large
        {t - 30, 0},        // d = 30 000
        {t - 65.5345, 0},   // just above 65 534: the wait 65 534
        {t - 3600, 0},      // after a message box that waited an hour
    };
    for (const auto& c : cases) {
        withscript("", [&] {
            run.previous_second = c.previous;
            pacing();
            EXPECT_EQ(headless::clockms(), c.pause) << c.previous - t;
            EXPECT_EQ(run.previous_second, t);
        });
    }
}

TEST(MainLoop, ElevenStepsInEveryRunnerSecond) {
    withscript("", [] {
        run.previous_second = static_cast<double>(dos::seconds());
        int steps = 0;
        while (headless::clockms() < 3000) {
            if (headless::clockms() >= 1000) ++steps;
            pacing();
        }
        EXPECT_EQ(steps, 22);
    });
}

TEST(MainLoop, ForceSamplingTakesAFifthTruncated) {
    freshstate();
    consist.group_count = 4;  // couplings 1..3
    const int32_t polls[5][4] = {
        {0, 12, -12, 7}, {0, 3, -3, 7}, {0, 0, 0, 7}, {0, 5, -5, 7}, {0, 2500000, -2500000, 7},
    };
    for (const auto& p : polls) {
        for (int k = 1; k <= 3; ++k) train.C[k] = p[k];
        train.C[4] = 1000;  // no coupling behind the last group
        forcesampling();
    }
    EXPECT_EQ(core.force_accum[1], 2 + 0 + 0 + 1 + 500000);
    EXPECT_EQ(core.force_accum[2], -2 + 0 + 0 - 1 - 500000);
    EXPECT_EQ(core.force_accum[3], 5);
    EXPECT_EQ(core.force_accum[4], 0);
    // A sum past the int32 range wraps.
    core.force_accum[1] = 2147483647;
    train.C[1] = 5;
    forcesampling();
    EXPECT_EQ(core.force_accum[1], -2147483647 - 1);
}

TEST(MainLoop, LargestForceSelection) {
    struct Case {
        int16_t groups;
        std::vector<int32_t> accum;  // couplings 1, 2, …
        int32_t force;
        int16_t index;
    } cases[] = {
        {4, {0, 0, 0}, 0, 1},           // nothing: coupling 1, force 0
        {4, {5, -7, 7}, -7, 2},         // a tie keeps the lower coupling
        {4, {0, 0, 3}, 3, 3},
        {4, {-9, 9, 8}, -9, 1},
        {3, {1, 2, 100}, 2, 2},         // coupling 3 does not exist with three groups
    };
    for (const auto& c : cases) {
        freshstate();
        consist.group_count = c.groups;
        core.largest_force = 12345;
        core.largest_index = 9;
        for (std::size_t k = 0; k < c.accum.size(); ++k) core.force_accum[k + 1] = c.accum[k];
        largestforce();
        EXPECT_EQ(core.largest_force, c.force) << c.accum[1];
        EXPECT_EQ(core.largest_index, c.index) << c.accum[1];
        for (int k = 1; k < c.groups; ++k) EXPECT_EQ(core.force_accum[k], 0) << k;
    }
}

TEST(MainLoop, BackingCheck) {
    struct Case {
        float farthest;
        double head;
        bool ends;
        float want_farthest;
    } cases[] = {
        {1000.0f, 1000.5, false, 1000.5f},      // moving on
        {1000.0f, 1000.0, false, 1000.0f},
        {1000.0f, 950.0, false, 1000.0f},       // exactly 50 m back is allowed
        {1000.0f, 949.9, true, 1000.0f},        // 50.1 m back ends the trip
        {1000.0f, 1000.3, false, 1000.3f},      // kept as a float
    };
    for (const auto& c : cases) {
        freshstate();
        core.farthest = c.farthest;
        train.path_coordinate = c.head;
        EXPECT_EQ(backingcheck(), c.ends) << c.head;
        EXPECT_EQ(core.farthest, c.want_farthest) << c.head;
    }
}

TEST(MainLoop, TaskDoneWithTheKilometresAsFloats) {
    struct Case {
        float end_km;
        int32_t start_km, end_post;
        double head;
        bool done;
    } cases[] = {
        // 429.3 km as a float, × 1000 in single precision, is 429 300 exactly: the
        // end point lies at 17 300 m (17 299.988 m if it were worked in double).
        {429.3f, 412, 470, 17299.99, false},
        {429.3f, 412, 470, 17300.0, false},
        {429.3f, 412, 470, 17300.01, true},
        // Against the posts: 480.7 km is 480 700 m in single precision, 19 300 m
        // from post 500.
        {480.7f, 500, 400, 19299.99, false},
        {480.7f, 500, 400, 19300.02, true},
    };
    for (const auto& c : cases) {
        freshstate();
        task.end_km = c.end_km;
        profile.start_km = c.start_km;
        profile.end_km = c.end_post;
        profile.direction = c.start_km < c.end_post ? 1 : -1;
        train.path_coordinate = c.head;
        EXPECT_EQ(taskdone(), c.done) << c.end_km << " " << c.head;
    }
}

namespace {

// Page 0 filled with diagonal stripes of every colour, to see what a window covers.
void stripes() {
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) vram::putpixel(0, x, y, (x / 3 + y) % 16);
}

}  // namespace

TEST(TaskInfo, ShowsTheTaskAndLeavesTheCabAsItWas) {
    testsupport::WatchedKeys keys;
    backend::install(&keys);
    startgraphics(kit::Program::vodim);

    freshstate();
    core.task_number = 7;
    task.consist_number = 3;
    task.start_km = 62.7f;
    task.end_km = 1429.375f;
    consist.total_mass = 4321;
    consist.cars = 55;
    consist.total_axles = 220;
    consist.train_length = 900;

    std::vector<std::vector<uint8_t>> seen;
    keys.look = [&] { seen.push_back(testsupport::pagepixels(0)); };
    stripes();
    const auto before = testsupport::pagepixels(0);
    keys.keys = {testsupport::kUp, testsupport::kDown, testsupport::kEsc};
    taskinfo();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(testsupport::pagepixels(0) == before);  // the cab comes back
    EXPECT_TRUE(seen[1] == seen[0]);                      // all 13 rows fit: Up and Down change nothing
    EXPECT_TRUE(seen[2] == seen[0]);
    EXPECT_FALSE(seen[0] == before);

    // The same window drawn from the texts as they must read.
    const char* lines[] = {
        "   Вам пpедлагается пpоехать по следующему"_cp,
        " заданию :                        (номеp 7)"_cp,
        "",
        "  Вы ведете поезд с составом :    (номеp 3)"_cp,
        "     - вес состава        -  4321 "_cp,
        "     - количество вагонов -  55 "_cp,
        "     - количество осей    -  220 "_cp,
        "     - длина поезда       -  900  м."_cp,
        "",
        "  Начало поезки -      62.700  м."_cp,
        "  Конец поездки -    1429.375  м."_cp,
        "",
        "      Для начала поездки нажмите [ENTER] "_cp,
    };
    const char* titles[] = {"           ТРЕНАЖЕР МАШИНИСТА"_cp, "      ИНФОРМАЦИЯ О ЗАДАНИИ НА ПОЕЗДКУ "_cp};
    std::vector<std::vector<uint8_t>> want;
    keys.look = [&] { want.push_back(testsupport::pagepixels(0)); };
    keys.keys = {testsupport::kEnter};
    stripes();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    int16_t first = 0, selected = 0;
    listmenu({.titles = titles, .title_count = 2, .rows = lines, .row_count = 13, .left = 185, .top = 30, .width = 280,
              .row_height = 11, .margin = 4, .box_above = 3, .box_below = 10, .box_widening = 5, .save = true,
              .visible = 13, .max_length = 52},
             first, selected);
    ASSERT_EQ(want.size(), 1u);
    EXPECT_TRUE(seen[0] == want[0]);

    // The window's rectangle: (185, 30)–(465, 30 + 10 + 8 + 143 + 30).
    const auto& shown = seen[0];
    auto at = [&](int x, int y) { return shown[y * 640 + x]; };
    auto under = [&](int x, int y) { return before[y * 640 + x]; };
    EXPECT_EQ(at(185, 30), DARKGRAY);
    EXPECT_EQ(at(465, 221), DARKGRAY);
    EXPECT_EQ(at(184, 100), under(184, 100));
    EXPECT_EQ(at(466, 100), under(466, 100));
    EXPECT_EQ(at(300, 29), under(300, 29));
    EXPECT_EQ(at(300, 222), under(300, 222));
    backend::install(nullptr);
}

TEST(MainLoop, TheBurnOutBoxComesAgainWithoutEndingTheTrip) {
    testsupport::WatchedKeys keys;
    backend::install(&keys);
    startgraphics(kit::Program::vodim);
    freshstate();
    resetrecord();
    resetloco();
    int boxes = 0;
    keys.look = [&] { ++boxes; };
    keys.keys = {testsupport::kEnter, testsupport::kEsc};
    testsupport::TempDir dir;
    ASSERT_TRUE(openrecord(core.task_number));
    controls.main_switch = 1;
    triprecord.overheat[0] = 200;  // far past the burn-out, and no current to cool
    // The last step of a record interval, as the core finishes it and the loop answers.
    auto interval = [] {
        core.step = kStepsPerInterval;
        answer(corefinish(StepInput{.controls = controls}));
    };
    interval();                    // one record interval
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(controls.loco_disabled, 1);
    EXPECT_EQ(controls.main_switch, 0);
    interval();                    // the next one, 3 s later: the box again
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(controls.loco_disabled, 1);
    backend::install(nullptr);
}
