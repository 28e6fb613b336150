// Fill patterns, polygons, circles, arcs, ellipses, sectors and the flood fill.
#include <cmath>
#include <vector>

#include "tests/platform/graphics/screen.h"

namespace {

using Fills = Screen;

// A snapshot of one page, to tell what a call changed.
struct Snapshot {
    std::vector<uint8_t> pixels;
    explicit Snapshot(int page = 0) {
        for (int y = 0; y < vram::kHeight; ++y)
            for (int x = 0; x < vram::kWidth; ++x)
                pixels.push_back(static_cast<uint8_t>(vram::getpixel(page, x, y)));
    }
    int at(int x, int y) const { return pixels[y * vram::kWidth + x]; }
};

TEST_F(Fills, PatternsAreOpaqueAndAlignedToTheScreen) {
    for (int pattern = EMPTY_FILL; pattern < USER_FILL; ++pattern) {
        SCOPED_TRACE(pattern);
        setactivepage(1);
        cleardevice();
        setfillstyle(pattern, LIGHTMAGENTA);
        bar(0, 0, 63, 31);
        setactivepage(0);
        setfillstyle(SOLID_FILL, GREEN);
        bar(0, 0, 639, 349);
        // The same pattern through a viewport and from an odd corner lands on the
        // same pixels as the reference: rows by y & 7, bits by x & 7.
        setviewport(3, 5, 200, 100, 1);
        setfillstyle(pattern, LIGHTMAGENTA);
        bar(2, 1, 50, 20);
        setviewport(0, 0, 639, 349, 1);
        int inked = 0;
        for (int y = 6; y <= 25; ++y)
            for (int x = 5; x <= 53; ++x) {
                ASSERT_EQ(px(x, y), px(x, y, 1)) << x << "," << y;
                ASSERT_TRUE(px(x, y) == 0 || px(x, y) == LIGHTMAGENTA);
                inked += px(x, y) != 0;
            }
        if (pattern == EMPTY_FILL) {
            EXPECT_EQ(inked, 0);
        } else if (pattern == SOLID_FILL) {
            EXPECT_EQ(inked, 49 * 20);
        } else {
            EXPECT_GT(inked, 0);
            EXPECT_LT(inked, 49 * 20);
        }
        EXPECT_EQ(px(4, 6), GREEN);
        EXPECT_EQ(px(54, 6), GREEN);
    }
}

TEST_F(Fills, UserPatternBitsMapToScreenPixels) {
    const char pattern[8] = {char(0x80), 0x01, 0x00, char(0xFF), 0x18, 0x00, 0x00, char(0xAA)};
    setfillpattern(pattern, YELLOW);
    fillsettingstype fs;
    getfillsettings(&fs);
    EXPECT_EQ(fs.pattern, USER_FILL);
    EXPECT_EQ(fs.color, YELLOW);
    bar(0, 0, 31, 15);
    for (int y = 0; y <= 15; ++y)
        for (int x = 0; x <= 31; ++x) {
            const bool on = (static_cast<uint8_t>(pattern[y & 7]) >> (7 - (x & 7))) & 1;
            ASSERT_EQ(px(x, y), on ? YELLOW : 0) << x << "," << y;
        }
}

TEST_F(Fills, FillpolyFillsTheInsideByTheEvenOddRule) {
    setcolor(WHITE);
    setfillstyle(SOLID_FILL, BLUE);
    // A U: the notch between the arms must stay empty.
    const int u[] = {10, 10, 30, 10, 30, 50, 70, 50, 70, 10, 90, 10, 90, 70, 10, 70};
    fillpoly(8, u);
    EXPECT_EQ(px(20, 30), BLUE);
    EXPECT_EQ(px(80, 30), BLUE);
    EXPECT_EQ(px(50, 60), BLUE);
    EXPECT_EQ(px(50, 30), 0);
    EXPECT_EQ(px(10, 40), WHITE);  // outline, closed back to the first point
    EXPECT_EQ(px(50, 70), WHITE);
    const Box bb = inked();
    EXPECT_EQ(bb.x1, 10);
    EXPECT_EQ(bb.x2, 90);
    EXPECT_EQ(bb.y1, 10);
    EXPECT_EQ(bb.y2, 70);

    // A five-pointed star drawn in one stroke: its pentagon core crosses twice.
    cleardevice();
    const int star[] = {200, 100, 229, 190, 153, 134, 247, 134, 171, 190};
    fillpoly(5, star);
    EXPECT_EQ(px(200, 145), 0);     // the core
    EXPECT_EQ(px(200, 115), BLUE);  // the top point
}

TEST_F(Fills, FillpolyStaysInsideItsOwnOutline) {
    setcolor(WHITE);
    setfillstyle(SOLID_FILL, RED);
    const int tri[] = {300, 20, 420, 70, 310, 200};
    fillpoly(3, tri);
    // Every red pixel has white to its left and its right on its row.
    for (int y = 0; y < vram::kHeight; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < vram::kWidth; ++x)
            if (px(x, y) == RED) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        bool leftwhite = false, rightwhite = false;
        for (int x = 0; x < first; ++x) leftwhite |= px(x, y) == WHITE;
        for (int x = last + 1; x < vram::kWidth; ++x) rightwhite |= px(x, y) == WHITE;
        EXPECT_TRUE(leftwhite && rightwhite) << "row " << y;
    }
    EXPECT_GT(count(RED), 5000);
}

TEST_F(Fills, CircleIsRoundOnTheEgaScreen) {
    circle(320, 175, 100);
    const Box bb = inked();
    EXPECT_EQ(bb.width(), 201);
    EXPECT_EQ(bb.x1, 220);
    // y radius 100 * 7750 / 10000 = 77.5, drawn as 78.
    EXPECT_NEAR(double(bb.height()) / bb.width(), 0.775, 0.01);
    EXPECT_EQ(bb.y1 + bb.y2, 2 * 175);  // symmetric about the centre
    // Closed: a flood fill inside stays inside.
    setfillstyle(SOLID_FILL, CYAN);
    floodfill(320, 175, WHITE);
    EXPECT_EQ(px(0, 0), 0);
    EXPECT_EQ(px(320, 175), CYAN);
    EXPECT_EQ(px(221, 175), CYAN);
    EXPECT_EQ(px(320, bb.y1 + 1), CYAN);
}

TEST_F(Fills, EllipseRadiiAreTakenAsGiven) {
    ellipse(200, 150, 0, 360, 40, 40);
    const Box bb = inked();
    EXPECT_EQ(bb.width(), 81);
    EXPECT_EQ(bb.height(), 81);
    EXPECT_EQ(px(240, 150), WHITE);
    EXPECT_EQ(px(200, 110), WHITE);
    EXPECT_EQ(px(160, 150), WHITE);
    EXPECT_EQ(px(200, 190), WHITE);
    cleardevice();
    ellipse(300, 100, 0, 360, 0, 10);  // degenerate: a vertical stroke
    EXPECT_EQ(count(WHITE), 21);
}

TEST_F(Fills, ArcsRunCounterClockwiseFromThreeOClock) {
    struct Case {
        int st, end;
        bool right, left, up, down;  // which half planes hold pixels away from the axes
    } cases[] = {
        {0, 90, true, false, true, false},   {90, 180, false, true, true, false},
        {180, 270, false, true, false, true}, {270, 360, true, false, false, true},
        {315, 45, true, false, true, true},  // across 3 o'clock
        {-45, 45, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.st << ".." << c.end);
        cleardevice();
        ellipse(300, 150, c.st, c.end, 60, 40);
        bool right = false, left = false, up = false, down = false;
        for (int y = 0; y < vram::kHeight; ++y)
            for (int x = 0; x < vram::kWidth; ++x)
                if (px(x, y)) {
                    right |= x > 302;
                    left |= x < 298;
                    up |= y < 148;
                    down |= y > 152;
                }
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(up, c.up);
        EXPECT_EQ(down, c.down);
    }
    // arc uses the circle's aspect: a quarter from the top to the left.
    cleardevice();
    arc(300, 150, 90, 180, 100);
    EXPECT_EQ(px(300, 150 - 78), WHITE);
    EXPECT_EQ(px(200, 150), WHITE);
    EXPECT_EQ(inked().x2, 300);
}

TEST_F(Fills, FillellipseFillsInsideAndOutlinesInTheCurrentColour) {
    setcolor(BLACK + 8);  // dark grey outline
    setfillstyle(SOLID_FILL, RED);
    fillellipse(609, 302, 8, 7);
    EXPECT_EQ(px(609, 302), RED);
    EXPECT_EQ(px(617, 302), DARKGRAY);
    EXPECT_EQ(px(601, 302), DARKGRAY);
    EXPECT_EQ(px(609, 295), DARKGRAY);
    EXPECT_EQ(px(609, 309), DARKGRAY);
    const Box bb = inked();
    EXPECT_EQ(bb.width(), 17);
    EXPECT_EQ(bb.height(), 15);
    // Every row's inside is one unbroken red run between two outline pixels.
    for (int y = 296; y <= 308; ++y) {
        int x = 600;
        while (px(x, y) == 0) ++x;
        EXPECT_EQ(px(x, y), DARKGRAY);
        while (px(x, y) == DARKGRAY) ++x;
        while (px(x, y) == RED) ++x;
        EXPECT_EQ(px(x, y), DARKGRAY) << y;
        while (px(x, y) == DARKGRAY) ++x;
        EXPECT_EQ(px(x, y), 0) << y;
    }
}

TEST_F(Fills, SectorsFillOnlyTheirAngles) {
    setcolor(BLACK);
    setfillstyle(SOLID_FILL, YELLOW);
    sector(223, 166, 0, 180, 9, 7);
    setfillstyle(SOLID_FILL, RED);
    sector(223, 166, 180, 360, 9, 7);
    for (int y = 159; y < 166; ++y)
        for (int x = 214; x <= 232; ++x) EXPECT_NE(px(x, y), RED) << x << "," << y;
    for (int y = 167; y <= 173; ++y)
        for (int x = 214; x <= 232; ++x) EXPECT_NE(px(x, y), YELLOW) << x << "," << y;
    EXPECT_EQ(px(223, 162), YELLOW);
    EXPECT_EQ(px(223, 170), RED);

    // A quarter pie with the circle's aspect, outlined in the current colour.
    cleardevice();
    setcolor(WHITE);
    setfillstyle(SOLID_FILL, GREEN);
    pieslice(300, 200, 0, 90, 50);
    EXPECT_EQ(px(320, 190), GREEN);
    EXPECT_EQ(px(280, 190), 0);
    EXPECT_EQ(px(320, 210), 0);
    EXPECT_EQ(px(350, 200), WHITE);   // arc start
    EXPECT_EQ(px(300, 161), WHITE);   // arc end: 50 * 0.775 = 38.75 -> 39 up
    EXPECT_EQ(px(325, 200), WHITE);   // radius along 3 o'clock
    EXPECT_EQ(px(300, 180), WHITE);   // radius along 12 o'clock
}

// Flood fill cases: the picture is built, filled from a seed, and the fill
// colour must reach exactly the expected pixels.
TEST_F(Fills, FloodfillStopsAtAClosedRectangle) {
    setcolor(WHITE);
    rectangle(100, 100, 200, 150);
    setfillstyle(SOLID_FILL, GREEN);
    floodfill(150, 120, WHITE);
    EXPECT_EQ(count(GREEN), 99 * 49);
    EXPECT_EQ(px(101, 101), GREEN);
    EXPECT_EQ(px(199, 149), GREEN);
    EXPECT_EQ(px(99, 120), 0);
    EXPECT_EQ(px(100, 120), WHITE);
}

TEST_F(Fills, FloodfillLeaksThroughAGap) {
    rectangle(100, 100, 200, 150);
    putpixel(150, 100, BLACK);  // one pixel gap in the top side
    setfillstyle(SOLID_FILL, GREEN);
    floodfill(150, 120, WHITE);
    EXPECT_EQ(px(0, 0), GREEN);
    EXPECT_EQ(px(639, 349), GREEN);
    EXPECT_EQ(count(GREEN), 640 * 350 - (2 * 101 + 2 * 49 - 1));
}

TEST_F(Fills, FloodfillIsFourConnected) {
    // An 8-connected diagonal line closes the corner off for a 4-connected fill.
    line(0, 50, 50, 0);
    setfillstyle(SOLID_FILL, BLUE);
    floodfill(5, 5, WHITE);
    EXPECT_EQ(px(5, 5), BLUE);
    EXPECT_EQ(px(60, 60), 0);
    EXPECT_EQ(count(BLUE), 50 * 51 / 2);
}

TEST_F(Fills, FloodfillSeedOnTheBorderOrOutsideTheViewportFillsNothing) {
    rectangle(100, 100, 200, 150);
    const Snapshot before;
    setfillstyle(SOLID_FILL, GREEN);
    floodfill(100, 120, WHITE);
    setviewport(300, 0, 639, 349, 1);
    floodfill(-150, 120, WHITE);  // inside the rectangle, but left of the viewport
    EXPECT_EQ(Snapshot().pixels, before.pixels);
}

TEST_F(Fills, FloodfillStaysInTheViewport) {
    setviewport(50, 60, 149, 119, 1);
    setfillstyle(SOLID_FILL, RED);
    floodfill(10, 10, WHITE);  // nothing white: only the viewport bounds it
    EXPECT_EQ(count(RED), 100 * 60);
    EXPECT_EQ(inked().x1, 50);
    EXPECT_EQ(inked().y2, 119);
    // Even without clipping.
    cleardevice();
    setviewport(300, 200, 399, 259, 0);
    floodfill(10, 10, WHITE);
    EXPECT_EQ(count(RED), 100 * 60);
    EXPECT_EQ(inked().x1, 300);
    EXPECT_EQ(inked().x2, 399);
    EXPECT_EQ(inked().y1, 200);
}

TEST_F(Fills, FloodfillWithAPatternInTheBorderColourStillFillsEverything) {
    setfillstyle(HATCH_FILL, WHITE);  // fill colour = border colour
    setactivepage(1);
    bar(11, 11, 99, 59);  // what the inside must become
    setactivepage(0);
    rectangle(10, 10, 100, 60);
    floodfill(50, 30, WHITE);
    for (int y = 11; y < 60; ++y)
        for (int x = 11; x < 100; ++x) ASSERT_EQ(px(x, y), px(x, y, 1)) << x << "," << y;
    EXPECT_EQ(px(5, 5), 0);
}

TEST_F(Fills, FloodfillFollowsALongSerpentineWithoutRecursing) {
    // Walls every other column, open alternately at the bottom and the top: one
    // corridor about 640 * 350 / 2 pixels long.
    for (int x = 1; x < 639; x += 2) {
        if (x % 4 == 1)
            line(x, 0, x, 348);
        else
            line(x, 1, x, 349);
    }
    setfillstyle(SOLID_FILL, MAGENTA);
    floodfill(0, 0, WHITE);
    EXPECT_EQ(count(0), 0);
    EXPECT_EQ(px(638, 200), MAGENTA);
    EXPECT_EQ(px(639, 349), MAGENTA);
}

TEST_F(Fills, FloodfillAroundATrainBandOnAProfileLine) {
    // The track display's train: a band closed by the profile line below, a
    // parallel line above and the head's vertical at the right.
    setviewport(0, 0, 639, 94, 1);
    setcolor(GREEN);
    moveto(0, 60);
    lineto(120, 40);
    lineto(180, 40);
    moveto(0, 50);
    lineto(120, 30);
    lineto(180, 30);
    lineto(180, 40);
    setfillstyle(SOLID_FILL, GREEN);
    floodfill(179, 31, GREEN);
    setviewport(0, 0, 639, 349, 1);
    EXPECT_EQ(px(150, 35), GREEN);
    EXPECT_EQ(px(5, 55), GREEN);
    EXPECT_EQ(px(0, 51), GREEN);
    EXPECT_EQ(px(5, 62), 0);
    EXPECT_EQ(px(185, 35), 0);
    EXPECT_EQ(px(60, 30), 0);
}

}  // namespace
