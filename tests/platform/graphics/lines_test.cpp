// Lines, styles, widths, write modes, rectangles, bars, polylines, the viewport.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/platform/graphics/screen.h"

namespace {

using Lines = Screen;

// Two inclusive points in either order: the ends of a line, or opposite corners of a bar.
struct Seg {
    int x1, y1, x2, y2;
};

TEST_F(Lines, PixelsFollowTheIdealLineOnePerStepOfTheMajorAxis) {
    // Slopes appear in both directions because a line drawn backwards takes its rounding steps
    // from the other end. The last entry is a single point.
    const Seg segs[] = {
        {10, 10, 60, 23},  {60, 23, 10, 10}, {10, 10, 23, 60}, {23, 60, 10, 10}, {100, 50, 40, 80},
        {40, 80, 100, 50}, {5, 5, 5, 40},    {5, 40, 5, 5},    {7, 9, 70, 9},    {30, 30, 60, 60},
        {60, 30, 30, 60},  {0, 0, 639, 349}, {639, 0, 0, 349}, {200, 200, 200, 200},
    };
    for (const Seg& s : segs) {
        SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2);
        cleardevice();
        line(s.x1, s.y1, s.x2, s.y2);
        const int dx = s.x2 - s.x1, dy = s.y2 - s.y1;
        const bool xmajor = std::abs(dx) >= std::abs(dy);
        const int n = std::max(std::abs(dx), std::abs(dy));
        // One pixel per step plus the starting one: (10, 10) to (60, 23) has n = 50 and 51 pixels.
        // With the distance check below, this rules out gaps and doubled pixels.
        EXPECT_EQ(count(WHITE), n + 1);
        EXPECT_EQ(px(s.x1, s.y1), WHITE);
        EXPECT_EQ(px(s.x2, s.y2), WHITE);
        // For a single point dx and dy are both 0, and the distance formula would divide by zero.
        if (n == 0) continue;
        for (int y = 0; y < vram::kHeight; ++y)
            for (int x = 0; x < vram::kWidth; ++x) {
                if (px(x, y) == 0) continue;
                // The distance along the minor axis from the true line is at most half a pixel.
                const double off = xmajor ? y - (s.y1 + double(dy) * (x - s.x1) / dx)
                                          : x - (s.x1 + double(dx) * (y - s.y1) / dy);
                // Exact ties may round either way: on the first line x = 35 gives 10 + 13 * 25 /
                // 50 = 16.5, so row 16 or 17 passes. The 1e-9 absorbs floating-point error in such
                // ties.
                EXPECT_LE(std::fabs(off), 0.5 + 1e-9) << x << "," << y;
            }
    }
}

TEST_F(Lines, StylesRepeatTheirSixteenBitsFromTheLineStart) {
    // The bits are the expected pattern, highest bit first. The pattern argument is nonzero just
    // for USERBIT_LINE; the other styles must bring their own bits.
    struct Case {
        int style;
        unsigned pattern;
        unsigned bits;
    } cases[] = {
        {SOLID_LINE, 0, 0xFFFF},        {DOTTED_LINE, 0, 0xCCCC}, {CENTER_LINE, 0, 0xFC78},
        {DASHED_LINE, 0, 0xF8F8},       {USERBIT_LINE, 0x0081, 0x0081},
        {USERBIT_LINE, 0x8001, 0x8001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        cleardevice();
        setlinestyle(c.style, c.pattern, NORM_WIDTH);
        line(3, 10, 50, 10);    // starts off a byte boundary
        line(90, 20, 43, 20);   // drawn right to left
        line(200, 5, 200, 52);  // vertical
        line(300, 5, 347, 52);  // diagonal
        for (int i = 0; i <= 47; ++i) {
            // Bit 15 belongs to the first pixel and the pattern starts over at i = 16. With
            // 0xCCCC, pixels 0 and 1 are lit and 2 and 3 dark; with 0x8001, pixels 15 and 16 light
            // up side by side.
            const int on = (c.bits >> (15 - i % 16)) & 1 ? WHITE : 0;
            EXPECT_EQ(px(3 + i, 10), on) << i;
            // Counting down from 90 shows that the pattern begins where the line begins, not at
            // its leftmost pixel.
            EXPECT_EQ(px(90 - i, 20), on) << i;
            EXPECT_EQ(px(200, 5 + i), on) << i;
            EXPECT_EQ(px(300 + i, 5 + i), on) << i;
        }
        linesettingstype ls;
        getlinesettings(&ls);
        EXPECT_EQ(ls.linestyle, c.style);
    }
}

TEST_F(Lines, ThickLinesAreThreeLinesAcrossTheMajorAxis) {
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(10, 100, 20, 100);
    // Eleven pixels in each of three rows, 99 to 101; the ends are not lengthened.
    EXPECT_EQ(count(WHITE), 33);
    EXPECT_EQ(inked().y1, 99);
    EXPECT_EQ(inked().y2, 101);
    cleardevice();
    line(50, 10, 50, 20);
    EXPECT_EQ(count(WHITE), 33);
    EXPECT_EQ(inked().x1, 49);
    EXPECT_EQ(inked().x2, 51);
    cleardevice();
    line(10, 10, 30, 20);  // x-major: offsets up and down
    // The line has 21 columns with one pixel in each, so copies shifted up and down by one do not
    // overlap: 3 * 21 = 63.
    EXPECT_EQ(count(WHITE), 63);
    for (int k = -1; k <= 1; ++k) {
        EXPECT_EQ(px(10, 10 + k), WHITE);
        EXPECT_EQ(px(30, 20 + k), WHITE);
    }
    EXPECT_EQ(px(9, 10), 0);
}

TEST_F(Lines, XorModeDrawnTwiceRestoresThePicture) {
    setfillstyle(XHATCH_FILL, LIGHTRED);
    bar(0, 0, 300, 200);
    std::vector<int> before;
    // The sampled area reaches past the bar and past the shapes drawn below, so stray pixels near
    // them count too. The comparison loop must walk it in the same order, since k just counts up.
    for (int y = 0; y < 210; ++y)
        for (int x = 0; x < 310; ++x) before.push_back(px(x, y));

    setwritemode(XOR_PUT);
    setcolor(YELLOW);
    for (int pass = 0; pass < 2; ++pass) {
        line(5, 50, 290, 50);  // horizontal, whole bytes
        line(5, 5, 290, 190);
        setlinestyle(DASHED_LINE, 0, THICK_WIDTH);
        line(100, 5, 120, 190);
        rectangle(20, 20, 80, 60);
        // Back to the plain style, or the second pass would draw its first two lines thick and
        // dashed and they would not cancel those of the first pass.
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    }
    size_t k = 0;
    int diffs = 0;
    for (int y = 0; y < 210; ++y)
        for (int x = 0; x < 310; ++x) diffs += px(x, y) != before[k++];
    EXPECT_EQ(diffs, 0);

    // On black the first XOR leaves the colour itself and the second returns 0. This also shows
    // that the cancelling above was not a line drawing nothing.
    line(5, 250, 10, 250);
    EXPECT_EQ(px(7, 250), YELLOW);
    line(5, 250, 10, 250);
    EXPECT_EQ(px(7, 250), 0);
    setcolor(WHITE);
    putpixel(400, 300, LIGHTBLUE);
    // A one-point line must plot its pixel exactly once: 15 ^ 9 = 6, while plotting twice would
    // leave LIGHTBLUE.
    line(400, 300, 400, 300);
    EXPECT_EQ(px(400, 300), WHITE ^ LIGHTBLUE);
}

TEST_F(Lines, RectangleIsExactlyItsFourSides) {
    setcolor(LIGHTGREEN);
    rectangle(10, 20, 30, 25);
    // Two rows of 21 pixels plus two columns of 4, as the corners are already in the rows: 50 in
    // total.
    EXPECT_EQ(count(LIGHTGREEN), 2 * 21 + 2 * 4);
    for (int x = 10; x <= 30; ++x) {
        EXPECT_EQ(px(x, 20), LIGHTGREEN);
        EXPECT_EQ(px(x, 25), LIGHTGREEN);
    }
    for (int y = 20; y <= 25; ++y) {
        EXPECT_EQ(px(10, y), LIGHTGREEN);
        EXPECT_EQ(px(30, y), LIGHTGREEN);
    }
}

TEST_F(Lines, BarFillsExactlyItsRectangleWithoutABorder) {
    // The cases cover parts of a byte, whole bytes, spans across a byte boundary, single rows and
    // columns, and the screen's edges.
    const Seg bars[] = {
        {3, 5, 12, 7},      {0, 0, 7, 0},       {8, 1, 15, 1},       {5, 2, 5, 9},
        {9, 3, 14, 3},      {1, 100, 638, 101}, {630, 340, 639, 349}, {12, 7, 3, 5},  // reversed
        {0, 200, 639, 200},
    };
    // A border would be drawn in this colour, so it would show up as missing LIGHTCYAN or as a
    // larger box.
    setcolor(RED);
    setfillstyle(SOLID_FILL, LIGHTCYAN);
    for (const Seg& b : bars) {
        SCOPED_TRACE(testing::Message() << b.x1 << "," << b.y1 << " - " << b.x2 << "," << b.y2);
        cleardevice();
        bar(b.x1, b.y1, b.x2, b.y2);
        const int x1 = std::min(b.x1, b.x2), x2 = std::max(b.x1, b.x2);
        const int y1 = std::min(b.y1, b.y2), y2 = std::max(b.y1, b.y2);
        // Area and bounding box together leave no room for holes: (3, 5) to (12, 7) needs 10 * 3 =
        // 30 pixels within that same box.
        EXPECT_EQ(count(LIGHTCYAN), (x2 - x1 + 1) * (y2 - y1 + 1));
        const Box bb = inked();
        EXPECT_EQ(bb.x1, x1);
        EXPECT_EQ(bb.y1, y1);
        EXPECT_EQ(bb.x2, x2);
        EXPECT_EQ(bb.y2, y2);
    }
    // Over other colours a bar replaces every plane.
    setfillstyle(SOLID_FILL, WHITE);
    bar(20, 20, 40, 40);
    setfillstyle(SOLID_FILL, BLUE);
    // Going from WHITE to BLUE needs planes 1 to 3 cleared; a fill that just set bits would leave
    // white.
    bar(22, 22, 38, 38);
    EXPECT_EQ(px(30, 30), BLUE);
    EXPECT_EQ(px(21, 30), WHITE);
}

TEST_F(Lines, Bar3dOutlinesItsFrontAndDrawsTheDepth) {
    setcolor(YELLOW);
    setfillstyle(SOLID_FILL, BLUE);
    // A depth of 10 moves the back edges 10 to the right and 10 up, so the front corner (150, 100)
    // has its back corner at (160, 90).
    bar3d(100, 100, 150, 140, 10, 1);
    EXPECT_EQ(px(125, 120), BLUE);
    EXPECT_EQ(px(100, 120), YELLOW);
    EXPECT_EQ(px(150, 140), YELLOW);
    EXPECT_EQ(px(160, 90), YELLOW);   // back top right corner
    EXPECT_EQ(px(160, 130), YELLOW);  // back bottom right corner
    EXPECT_EQ(px(110, 90), YELLOW);   // back top left corner
    EXPECT_EQ(px(130, 90), YELLOW);   // back top edge
    cleardevice();
    bar3d(100, 100, 150, 140, 10, 0);
    EXPECT_EQ(px(130, 90), 0);  // no top
    // Without a top the right side is still drawn, down its back edge from row 90 to row 130.
    EXPECT_EQ(px(160, 110), YELLOW);
}

TEST_F(Lines, ViewportOffsetsAndClipsEveryDrawing) {
    setviewport(100, 50, 199, 99, 1);
    putpixel(0, 0, RED);
    EXPECT_EQ(px(100, 50), RED);
    EXPECT_EQ(getpixel(0, 0), unsigned{RED});
    // The viewport is 100 pixels wide, so x = -1 and x = 100 are the first columns outside it on
    // either side.
    putpixel(-1, 0, RED);
    putpixel(100, 0, RED);
    EXPECT_EQ(count(RED), 1);

    line(-50, -50, 300, 300);  // passes through the viewport's corner to corner
    circle(50, 25, 80);
    bar(90, 40, 500, 500);
    outtextxy(95, 45, "HHHHHHHH");
    const Box bb = inked();
    EXPECT_GE(bb.x1, 100);
    EXPECT_GE(bb.y1, 50);
    EXPECT_LE(bb.x2, 199);
    EXPECT_LE(bb.y2, 99);
    // Clipping must not move the line: it enters at viewport (0, 0) and leaves at (49, 49), still
    // on the exact diagonal.
    for (int k = 0; k < 50; ++k) EXPECT_EQ(px(100 + k, 50 + k), WHITE) << k;

    cleardevice();
    setviewport(100, 50, 199, 99, 0);  // no clipping: only the screen limits
    line(-50, 0, 0, 0);
    // Viewport x = -50 to 0 is screen x = 50 to 100, which is 51 pixels, 50 of them left of the
    // viewport.
    EXPECT_EQ(count(WHITE), 51);
    EXPECT_EQ(px(50, 50), WHITE);
}

TEST_F(Lines, CurrentPositionIsInViewportCoordinates) {
    setviewport(10, 20, 300, 200, 1);
    moveto(5, 5);
    lineto(15, 5);
    EXPECT_EQ(getx(), 15);
    EXPECT_EQ(gety(), 5);
    // Viewport (5, 5) is screen (15, 25), since px takes screen coordinates while moveto and
    // lineto take viewport ones.
    EXPECT_EQ(px(15, 25), WHITE);
    EXPECT_EQ(px(25, 25), WHITE);
    linerel(0, 10);
    EXPECT_EQ(gety(), 15);
    EXPECT_EQ(px(25, 35), WHITE);
    moverel(-5, 1);
    EXPECT_EQ(getx(), 10);
    EXPECT_EQ(gety(), 16);
    line(0, 0, 3, 3);  // line leaves the position alone
    EXPECT_EQ(getx(), 10);
    setviewport(0, 0, 639, 349, 1);  // a new viewport starts at its corner
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
}

TEST_F(Lines, ClearviewportPaintsOnlyTheViewportBlack) {
    bar(0, 0, 639, 349);
    setviewport(8, 8, 20, 30, 1);
    // The position is moved off the corner so that the final getx shows it was reset.
    moveto(3, 3);
    clearviewport();
    // Columns 8 to 20 and rows 8 to 30 make 13 * 23 = 299 pixels. The right edge falls inside a
    // byte, and column 21 in that byte must stay white.
    EXPECT_EQ(count(0), 13 * 23);
    EXPECT_EQ(px(8, 8), 0);
    EXPECT_EQ(px(20, 30), 0);
    EXPECT_EQ(px(7, 8), WHITE);
    EXPECT_EQ(px(21, 30), WHITE);
    EXPECT_EQ(getx(), 0);
}

TEST_F(Lines, DrawpolyJoinsThePointsAndClosesOnlyWhenAsked) {
    const int open[] = {10, 10, 50, 10, 50, 40};
    // The count is in points, not in ints: three points are six numbers.
    drawpoly(3, open);
    EXPECT_EQ(px(30, 10), WHITE);
    EXPECT_EQ(px(50, 25), WHITE);
    EXPECT_EQ(px(30, 25), 0);  // the closing diagonal is not drawn
    // The horizontal side has 41 pixels; the vertical one adds 30, because the corner (50, 10) is
    // shared.
    EXPECT_EQ(count(WHITE), 41 + 30);
    cleardevice();
    const int closed[] = {10, 10, 50, 10, 50, 40, 10, 10};
    drawpoly(4, closed);
    // Repeating the first point closes the figure, and (30, 25) is the exact middle of the closing
    // side.
    EXPECT_EQ(px(30, 25), WHITE);
}

}  // namespace
