// The help window and the message box over the cab: where they lie, what their
// keys do, that keys read inside them reach no control, and that the cab comes
// back exactly.
#include <gtest/gtest.h>

#include <vector>

#include "kit/kit.h"
#include "platform/backend.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/vram.h"
#include "sim/cab/messagebox.h"
#include "sim/cab/mouse.h"
#include "sim/physics/controls.h"
#include "tests/sim/cab/poll.h"
#include "tests/support/backends.h"
#include "tests/support/pages.h"
#include "tests/support/records.h"

using namespace vodim;
using testsupport::pagepixels;
using testsupport::WatchedKeys;
using Screen = std::vector<uint8_t>;

namespace {

struct Windows : testsupport::Records {
    WatchedKeys keys;
    std::vector<Screen> seen;  // page 0 before every key read
    Screen before;

    void SetUp() override {
        Records::SetUp();
        backend::install(&keys);
        startgraphics(kit::Program::vodim);
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) vram::putpixel(0, x, y, (x / 3 + y) % 16);
        before = pagepixels(0);
        keys.look = [this] { seen.push_back(pagepixels(0)); };
    }
    void TearDown() override {
        backend::install(nullptr);
        Records::TearDown();
    }

    // The outermost pixels of a window and the ones just outside it.
    void expectrectangle(const Screen& s, int x1, int y1, int x2, int y2) {
        auto at = [&](const Screen& p, int x, int y) { return p[y * 640 + x]; };
        EXPECT_EQ(at(s, x1, y1), DARKGRAY);
        EXPECT_EQ(at(s, x2, y2), DARKGRAY);
        if (x1 > 0) {
            EXPECT_EQ(at(s, x1 - 1, y1 + 10), at(before, x1 - 1, y1 + 10));
        }
        if (x2 < 639) {
            EXPECT_EQ(at(s, x2 + 1, y1 + 10), at(before, x2 + 1, y1 + 10));
        }
        if (y1 > 0) {
            EXPECT_EQ(at(s, x1 + 10, y1 - 1), at(before, x1 + 10, y1 - 1));
        }
        EXPECT_EQ(at(s, x1 + 10, y2 + 1), at(before, x1 + 10, y2 + 1));
        EXPECT_EQ(at(s, x2, y2 + 1), at(before, x2, y2 + 1));
    }
};

using testsupport::kDown;
using testsupport::kEnter;
using testsupport::kEsc;
using testsupport::kF1;
using testsupport::kF7;
using testsupport::kSpace;
using testsupport::kUp;

}  // namespace

TEST_F(Windows, HelpLiesAtItsRectangleAndScrollsSixRows) {
    keys.keys = {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kEnter};
    showhelp();
    ASSERT_EQ(seen.size(), 8u);
    expectrectangle(seen[0], 290, 5, 639, 152);
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(seen[i] == seen[i - 1]) << "Down " << i << " scrolls";
    EXPECT_TRUE(seen[7] == seen[6]);  // the seventh changes nothing
    EXPECT_TRUE(pagepixels(0) == before);
}

TEST_F(Windows, HelpFromTheControlPollReopensAtItsFirstRow) {
    // F1, three rows down, Esc (closes only the window); F1 again, Enter.
    keys.keys = {kF1, kDown, kDown, kDown, kEsc, kF1, kEnter};
    controltest::poll();  // the trip goes on: Esc in the window is no end of the trip
    controltest::poll();
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_TRUE(seen[0] == before);
    EXPECT_FALSE(seen[4] == seen[1]);  // scrolled
    EXPECT_TRUE(seen[5] == before);    // closed: the cab as it was
    EXPECT_TRUE(seen[6] == seen[1]);   // opened again at the first row
    EXPECT_TRUE(pagepixels(0) == before);
}

TEST_F(Windows, KeysInsideTheHelpMoveNoControl) {
    controls.reverser = 2;
    controls.main_handle = 4;  // held: the poll's own move by 0 changes nothing
    controls.driver_valve = 5;
    const ControlState start = controls;
    keys.keys = {kF1, kF7, kSpace, '3', kEsc};
    controltest::poll();
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_EQ(controls.main_handle, start.main_handle);
    EXPECT_EQ(controls.controller_position, start.controller_position);
    EXPECT_EQ(controls.sanding, start.sanding);
    EXPECT_EQ(controls.driver_valve, start.driver_valve);
    EXPECT_EQ(controls.reverser, start.reverser);
}

TEST_F(Windows, MessageBoxWaitsForEnterOrEscOnly) {
    for (uint16_t closing : {kEnter, kEsc}) {
        seen.clear();
        keys.keys = {kUp, kDown, 'x', closing};
        messagebox("      ВЫ  ВЫПОЛНИЛИ  ЗАДАНИЕ       "_cp, "       ПОЕЗДКА ОКОНЧЕНА "_cp);
        ASSERT_EQ(seen.size(), 4u);
        expectrectangle(seen[0], 200, 105, 435, 164);
        EXPECT_TRUE(seen[1] == seen[0]);
        EXPECT_TRUE(seen[2] == seen[0]);
        EXPECT_TRUE(seen[3] == seen[0]);
        EXPECT_TRUE(pagepixels(0) == before);
    }
}

TEST_F(Windows, MessageBoxShowsItsTitleAndTheTwoLines) {
    // The same window drawn through the widget with the texts it must show.
    keys.keys = {kEnter};
    messagebox(" ВЫ ПРОЕХАЛИ НАЗАД БОЛЕЕ 50 МЕТРОВ "_cp, "        ПОЕЗДКА ОКОНЧЕНА "_cp);
    const char* titles[] = {" ИНФОРМАЦИОННОЕ СООБЩЕНИЕ ЛАДОР КЕСТ"_cp};
    const char* rows[] = {" ВЫ ПРОЕХАЛИ НАЗАД БОЛЕЕ 50 МЕТРОВ "_cp, "        ПОЕЗДКА ОКОНЧЕНА "_cp};
    keys.keys = {kEnter};
    int16_t first = 0, selected = 0;
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    listmenu({.titles = titles, .title_count = 1, .rows = rows, .row_count = 2, .left = 200, .top = 105, .width = 235,
              .row_height = 11, .margin = 4, .box_above = 3, .box_below = 10, .box_widening = 5, .save = true,
              .visible = 2, .max_length = 52},
             first, selected);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0] == seen[1]);
}
