// Wild arguments: drawing stays on the screen (and in a clipping viewport).
#include <climits>
#include <cmath>
#include <vector>

#include "tests/platform/graphics/screen.h"

namespace {

class Wild : public Screen {
protected:
    // Marks the bytes past the last row of page 0 and all of page 1, which
    // drawing on page 0 must never touch.
    void SetUp() override {
        // The base set-up goes first because initgraph clears both pages and would wipe the marks.
        Screen::SetUp();
        markguard();
    }
    static void markguard() {
        // The reference keeps the array type, so sizeof gives the length of the whole plane rather
        // than that of a pointer.
        for (auto& plane : vram::memory.plane)
            std::memset(plane + vram::kHeight * vram::kRowBytes, 0x5A,
                        sizeof plane - vram::kHeight * vram::kRowBytes);
    }
    static bool guardintact() {
        for (const auto& plane : vram::memory.plane)
            for (size_t i = vram::kHeight * vram::kRowBytes; i < sizeof plane; ++i)
                if (plane[i] != 0x5A) return false;
        return true;
    }
};

// Everything the library draws, with the arguments given.
void drawall(int a, int b, int c, int d) {
    // The arguments are reused as coordinates, radii, angles and depth. After lineto the position
    // is (c, d), and the relative calls add (c, d) again, so with INT_MAX the sum goes beyond the
    // range of int.
    line(a, b, c, d);
    moveto(a, b);
    lineto(c, d);
    linerel(c, d);
    linerel(c, d);
    moverel(c, d);
    rectangle(a, b, c, d);
    bar(a, b, c, d);
    bar3d(a, b, c, d, c, 1);
    // The four corners are listed crosswise, so the outline intersects itself. drawpoly gets the
    // repeated fifth point to close it; fillpoly is given four.
    const int poly[] = {a, b, c, d, a, d, c, b, a, b};
    drawpoly(5, poly);
    fillpoly(4, poly);
    circle(a, b, c);
    circle(a, b, 30000);
    arc(a, b, c, d, 200);
    ellipse(a, b, c, d, 300, 20000);
    ellipse(a, b, 0, 360, c, d);
    fillellipse(a, b, 400, 300);
    fillellipse(a, b, c, d);
    sector(a, b, c, d, 700, 600);
    pieslice(a, b, c, d, 900);
    putpixel(a, b, RED);
    getpixel(a, b);
    floodfill(a, b, WHITE);
    outtextxy(a, b, "HIHgH");
    moveto(c, d);
    outtext("HIHgH");
}

// The sets mix the limits of int with near misses: (-1, -1) to (640, 350) lies one pixel outside
// each edge, and (5, 5, -3, -7) passes negative radii and reversed corners.
struct Args {
    int a, b, c, d;
} const kWild[] = {
    {-100000, -5, 100000, 400},   {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {INT_MAX, INT_MIN, INT_MIN, INT_MAX}, {-1, -1, 640, 350},
    {639, 349, -32768, 32767},    {320, 175, INT_MAX, 1},
    {5, 5, -3, -7},               {-20, 100, 700, 100},
};

TEST_F(Wild, NothingIsWrittenOutsideTheScreen) {
    for (const Args& w : kWild) {
        SCOPED_TRACE(testing::Message() << w.a << " " << w.b << " " << w.c << " " << w.d);
        for (int thick : {NORM_WIDTH, THICK_WIDTH}) {
            setlinestyle(DASHED_LINE, 0, thick);
            // Tying XOR to the thick width runs both write modes and both widths in two passes.
            setwritemode(thick == THICK_WIDTH ? XOR_PUT : COPY_PUT);
            drawall(w.a, w.b, w.c, w.d);
        }
        settextstyle(SMALL_FONT, VERT_DIR, 10);
        settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
        drawall(w.a, w.b, w.c, w.d);
        settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
        // The ratios act because the style above selects USER_CHAR_SIZE; glyphs then become far
        // larger than the screen.
        setusercharsize(INT_MAX, 1, INT_MAX, 1);
        drawall(w.a, w.b, w.c, w.d);
        EXPECT_GT(textwidth("HIH"), 0);
        // Checked once per argument set and fatal, so the trace names the set that wrote outside.
        ASSERT_TRUE(guardintact());
        resetgraphics();
        int drv = EGA, mode = EGAHI;
        initgraph(&drv, &mode, "");
        // Restarting drops the huge font, the justification and the XOR mode, but it also clears
        // page 1, so the guard bytes must be written again.
        markguard();
    }
}

TEST_F(Wild, AClippingViewportHoldsEverything) {
    setviewport(200, 100, 299, 199, 1);
    setfillstyle(SOLID_FILL, GREEN);
    for (const Args& w : kWild) drawall(w.a, w.b, w.c, w.d);
    // Moderate arguments around the 100 by 100 viewport make sure some ink lands in it, which the
    // check for an empty box relies on.
    drawall(-10, -10, 110, 110);
    setviewport(0, 0, 639, 349, 1);
    const Box b = inked();
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.x1, 200);
    EXPECT_GE(b.y1, 100);
    EXPECT_LE(b.x2, 299);
    EXPECT_LE(b.y2, 199);
    EXPECT_TRUE(guardintact());
}

TEST_F(Wild, AHugeLineStillCrossesTheScreenWhereItShould) {
    line(-100000, -5, 100000, 400);
    EXPECT_TRUE(guardintact());
    int n = 0;
    for (int y = 0; y < vram::kHeight; ++y)
        for (int x = 0; x < vram::kWidth; ++x) {
            if (!px(x, y)) continue;
            ++n;
            // The line climbs 405 rows over 200000 columns: it enters at 197.5 for x = 0 and has
            // reached about 198.8 at x = 639. Clipping must keep this slope rather than start a
            // new line from rounded ends.
            const double ideal = -5 + 405.0 * (x + 100000) / 200000;
            EXPECT_LE(std::fabs(y - ideal), 0.5 + 1e-9) << x << "," << y;
        }
    EXPECT_EQ(n, 640);  // one pixel in every column
}

TEST_F(Wild, ImagesOfWildPlacesStayInTheirBlocks) {
    // The block is 1401 by 801 pixels: 176 bytes per plane row, so 6 + 801 * 4 * 176 = 563910
    // bytes, most of it for places off the screen.
    const unsigned size = imagesize(-700, -400, 700, 400);
    std::vector<uint8_t> block(size);
    getimage(-700, -400, 700, 400, block.data());
    putimage(-700, -400, block.data(), COPY_PUT);
    putimage(INT_MIN, INT_MAX, block.data(), XOR_PUT);
    // Just the block's first pixel falls on the screen here.
    putimage(639, 349, block.data(), OR_PUT);
    EXPECT_TRUE(guardintact());
    EXPECT_EQ(imagesize(0, 0, INT_MAX, 0), UINT_MAX);  // beyond the 16-bit header
    EXPECT_EQ(graphresult(), grError);
}

}  // namespace
