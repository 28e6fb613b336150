// What the window puts up: only the rows that changed since it last looked, for
// drawing on the shown page, the palette, a page switch, the mode and the text
// console with its cursor; and the converted pixels are the screen's.
#include <gtest/gtest.h>

#include <vector>

#include "platform/conio.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/render.h"
#include "platform/sdl/frame.h"
#include "platform/vram.h"
#include "tests/platform/graphics/screen.h"

namespace {

using sdlframe::Run;

std::vector<std::pair<int, int>> spans(const std::vector<Run>& runs) {
    std::vector<std::pair<int, int>> out;
    for (const auto& r : runs) out.emplace_back(r.first, r.last);
    return out;
}

class FrameTest : public Screen {
protected:
    sdlframe::Frame frame;
};

using Spans = std::vector<std::pair<int, int>>;

TEST_F(FrameTest, OnlyWhatChangedOnTheShownPage) {
    EXPECT_EQ(spans(frame.update(false)), (Spans{{0, 349}}));  // the first look takes all
    EXPECT_TRUE(frame.update(false).empty());

    setfillstyle(SOLID_FILL, YELLOW);
    bar(10, 100, 50, 110);
    EXPECT_EQ(spans(frame.update(false)), (Spans{{100, 110}}));
    EXPECT_EQ(frame.pixels()[105 * 640 + 20], vram::egargb(vram::palette[YELLOW]));
    EXPECT_TRUE(frame.update(false).empty());

    // Two changes far apart are two runs; drawing the same again is no change.
    bar(10, 20, 50, 21);
    bar(10, 300, 50, 301);
    bar(10, 100, 50, 110);
    EXPECT_EQ(spans(frame.update(false)), (Spans{{20, 21}, {300, 301}}));

    setactivepage(1);
    bar(0, 0, 639, 349);  // the hidden page
    EXPECT_TRUE(frame.update(false).empty());
}

TEST_F(FrameTest, PaletteAndPageSwitchTakeEverything) {
    frame.update(false);
    setpalette(YELLOW, 9);
    EXPECT_EQ(spans(frame.update(false)), (Spans{{0, 349}}));
    EXPECT_TRUE(frame.update(false).empty());
    setvisualpage(1);
    EXPECT_EQ(spans(frame.update(false)), (Spans{{0, 349}}));
    frame.invalidate();
    EXPECT_EQ(spans(frame.update(false)), (Spans{{0, 349}}));
}

TEST_F(FrameTest, TheConvertedRowsAreTheScreen) {
    setfillstyle(SOLID_FILL, LIGHTCYAN);
    fillellipse(320, 175, 200, 100);
    setcolor(LIGHTRED);
    outtextxy(10, 10, "ABC");
    frame.update(false);
    std::vector<uint32_t> whole(640 * 350);
    render::screen(whole.data());
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), frame.pixels()));
}

TEST_F(FrameTest, TheTextConsoleByItsRowsAndTheCursor) {
    ASSERT_TRUE(display::settext());
    frame.update(false);
    EXPECT_TRUE(frame.update(false).empty());
    gotoxy(3, 6);  // row 5: screen rows 70..83
    cputs("x");
    EXPECT_EQ(spans(frame.update(false)), (Spans{{70, 83}}));
    // The cursor blinks on in its row, and off again.
    EXPECT_EQ(spans(frame.update(true)), (Spans{{70, 83}}));
    EXPECT_EQ(frame.pixels()[(5 * 14 + 11) * 640 + 3 * 8], 0xAAAAAAu);
    EXPECT_EQ(spans(frame.update(false)), (Spans{{70, 83}}));
    EXPECT_NE(frame.pixels()[(5 * 14 + 11) * 640 + 3 * 8], 0xAAAAAAu);
    _setcursortype(_NOCURSOR);
    EXPECT_TRUE(frame.update(true).empty());
    // Back to graphics: everything.
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(spans(frame.update(false)), (Spans{{0, 349}}));
}

}  // namespace
