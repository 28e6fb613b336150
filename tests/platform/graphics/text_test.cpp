// Stroked text: sizes, measuring, justification, the current position, clipping.
#include <cmath>

#include "platform/strokefont.h"
#include "tests/platform/graphics/screen.h"

namespace {

class Text : public Screen {
protected:
    void SetUp() override {
        Screen::SetUp();
        // initgraph resets the text style, so size 4 must be chosen after the base set-up.
        settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    }
    // The ink of a text drawn at (x, y) with the given justification.
    static Box drawn(const char* s, int horiz, int vert, int x = 300, int y = 150) {
        // Clearing first makes the returned box belong to this text alone. The justification stays
        // set for the calls that follow.
        cleardevice();
        settextjustify(horiz, vert);
        outtextxy(x, y, s);
        return inked();
    }
};

int size4height() {
    // Capitals are 6 pixels high at size 4, and the descender is scaled by the same factor. Adding
    // 0.5 before floor rounds to nearest: a descent of a third of the capitals would give 8.
    return static_cast<int>(
        std::floor((strokefont::kCapHeight + strokefont::kDescent) * 6.0 / strokefont::kCapHeight + 0.5));
}

TEST_F(Text, CapitalsAreSixPixelsHighAtSizeFourTopAtY) {
    EXPECT_EQ(textheight("H"), size4height());
    const Box b = drawn("H", LEFT_TEXT, TOP_TEXT, 100, 100);
    ASSERT_FALSE(b.empty());
    EXPECT_NEAR(b.y1, 100, 1);  // top of the capitals
    EXPECT_NEAR(b.y2, 106, 1);  // the baseline
    EXPECT_GE(b.x1, 100);
    EXPECT_LE(b.x2, 100 + textwidth("H"));
    // Every font number draws with the one stroked font.
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(drawn("H", LEFT_TEXT, TOP_TEXT, 100, 100).y2, b.y2);
}

TEST_F(Text, WidthsAddUpAndEmptyTextIsNothing) {
    EXPECT_EQ(textwidth(""), 0);
    const int h = textwidth("H");
    EXPECT_GT(h, 2);
    // A single width may be rounded by up to half a pixel, and four of them add up to the 2
    // allowed here.
    EXPECT_NEAR(textwidth("HHHH"), 4 * h, 2);
    EXPECT_GT(textwidth("HI"), textwidth("H"));
}

TEST_F(Text, SizesGrowMonotonicallyAroundSizeFour) {
    int lastw = 0, lasth = 0;
    // Ten letters make the width large enough that rounding hardly hides a wrong scale.
    const char* s = "HHHHHHHHHH";
    int w4 = 0;
    for (int size = 1; size <= 10; ++size) {
        settextstyle(SMALL_FONT, HORIZ_DIR, size);
        EXPECT_GE(textwidth(s), lastw) << size;
        EXPECT_GE(textheight(s), lasth) << size;
        lastw = textwidth(s);
        lasth = textheight(s);
        if (size == 4) w4 = lastw;
    }
    settextstyle(SMALL_FONT, HORIZ_DIR, 8);
    // Size 8 is 8/3 of size 4, and size 10 is four times as large: a width of 60 would become 160
    // and 240.
    EXPECT_NEAR(textwidth(s), w4 * 8 / 3.0, 2);
    settextstyle(SMALL_FONT, HORIZ_DIR, 10);
    EXPECT_NEAR(textwidth(s), w4 * 4, 2);
}

TEST_F(Text, UserCharSizeScalesEachAxisFromSizeFour) {
    const char* s = "HHHHHHHHHH";
    const int w4 = textwidth(s), h4 = textheight(s);
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    // Ratios of 1 reproduce size 4, which makes w4 and h4 the base for the cases below.
    setusercharsize(1, 1, 1, 1);
    EXPECT_EQ(textwidth(s), w4);
    EXPECT_EQ(textheight(s), h4);
    // Multiplier and divisor for width, then for height. The case 8/6 with 7/8 widens and flattens
    // at once, so swapped axes would fail.
    struct {
        int mx, dx, my, dy;
    } cases[] = {{2, 1, 1, 1}, {1, 1, 3, 1}, {8, 6, 7, 8}, {1, 2, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << "/" << c.dx << " " << c.my << "/" << c.dy);
        setusercharsize(c.mx, c.dx, c.my, c.dy);
        EXPECT_NEAR(textwidth(s), w4 * double(c.mx) / c.dx, 1);
        EXPECT_NEAR(textheight(s), h4 * double(c.my) / c.dy, 1);
    }
    // The ink follows the measures: twice as high, twice as far down.
    setusercharsize(1, 1, 2, 1);
    // Six pixels doubled put the baseline at 100 + 12 = 112.
    const Box tall = drawn("H", LEFT_TEXT, TOP_TEXT, 100, 100);
    EXPECT_NEAR(tall.y2, 112, 1);
    // The user ratios act only at size 0.
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    setusercharsize(3, 1, 3, 1);
    EXPECT_EQ(textwidth(s), w4);
}

TEST_F(Text, JustificationMovesTheCellByItsMeasures) {
    // The g brings a descender, so the ink uses the lower part of the cell as well.
    const char* s = "HIHgH";
    const int w = textwidth(s), h = textheight(s);
    const Box left = drawn(s, LEFT_TEXT, TOP_TEXT);
    // Expected shifts from the left and top position. Halves are cut to whole pixels: a width of 7
    // moves centred text by 3.
    struct {
        int horiz, vert, dx, dy;
    } cases[] = {
        {CENTER_TEXT, TOP_TEXT, -(w / 2), 0}, {RIGHT_TEXT, TOP_TEXT, -w, 0},
        {LEFT_TEXT, CENTER_TEXT, 0, -(h / 2)}, {LEFT_TEXT, BOTTOM_TEXT, 0, -h},
        {RIGHT_TEXT, BOTTOM_TEXT, -w, -h},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horiz << "," << c.vert);
        const Box b = drawn(s, c.horiz, c.vert);
        // All four edges must move by exactly the same shift, so justification may not change how
        // the strokes are rounded.
        EXPECT_EQ(b.x1, left.x1 + c.dx);
        EXPECT_EQ(b.y1, left.y1 + c.dy);
        EXPECT_EQ(b.x2, left.x2 + c.dx);
        EXPECT_EQ(b.y2, left.y2 + c.dy);
    }
    // The cell reaches from the capitals' top to the lowest descender.
    EXPECT_LE(left.y2, 150 + h);
}

TEST_F(Text, OuttextAdvancesTheCurrentPositionOnlyWhenLeftJustified) {
    moveto(20, 30);
    outtext("HI");
    EXPECT_EQ(getx(), 20 + textwidth("HI"));
    EXPECT_EQ(gety(), 30);
    // Drawing at explicit coordinates leaves the current position where outtext put it.
    outtextxy(100, 100, "HHH");
    EXPECT_EQ(getx(), 20 + textwidth("HI"));
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtext("HI");
    EXPECT_EQ(getx(), 20 + textwidth("HI"));
    // At the position in the viewport.
    cleardevice();
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setviewport(200, 100, 400, 200, 1);
    // The position is set after the viewport, since a new viewport moves it to the corner.
    // Viewport (10, 10) is then screen (210, 110).
    moveto(10, 10);
    outtext("H");
    setviewport(0, 0, 639, 349, 1);
    EXPECT_NEAR(inked().y1, 110, 1);
    EXPECT_GE(inked().x1, 210);
}

TEST_F(Text, StrokesIgnoreLineStyleWidthAndWriteMode) {
    const Box plain = drawn("HIH", LEFT_TEXT, TOP_TEXT);
    const int n = count(WHITE);
    cleardevice();
    setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
    setwritemode(XOR_PUT);
    setcolor(WHITE);
    outtextxy(300, 150, "HIH");
    // Thick strokes would raise the count, dots would lower it, and XOR would blank pixels where
    // strokes meet.
    EXPECT_EQ(count(WHITE), n);
    const Box styled = inked();
    EXPECT_EQ(styled.x1, plain.x1);
    EXPECT_EQ(styled.y2, plain.y2);
    setcolor(LIGHTCYAN);
    // XOR over the white text would give 15 ^ 11 = 4, and no pixel would be LIGHTCYAN.
    outtextxy(300, 150, "HIH");  // drawn over, not XORed away
    EXPECT_EQ(count(LIGHTCYAN), n);
}

TEST_F(Text, TextIsClippedToTheViewport) {
    setviewport(100, 100, 130, 120, 1);
    settextstyle(SMALL_FONT, HORIZ_DIR, 10);
    // The text starts 5 pixels outside the corner and is larger than the 31 by 21 viewport, so
    // several edges have to cut it.
    outtextxy(-5, -5, "HHHHHHHH");
    setviewport(0, 0, 639, 349, 1);
    const Box b = inked();
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.x1, 100);
    EXPECT_GE(b.y1, 100);
    EXPECT_LE(b.x2, 130);
    EXPECT_LE(b.y2, 120);
}

TEST_F(Text, VerticalTextReadsUpwards) {
    settextstyle(SMALL_FONT, VERT_DIR, 4);
    const Box b = drawn("HHHHHH", LEFT_TEXT, BOTTOM_TEXT, 300, 200);
    ASSERT_FALSE(b.empty());
    EXPECT_GT(b.height(), b.width());
    EXPECT_LE(b.y2, 200);
    // textwidth measures along the direction of writing, so for vertical text it bounds the height
    // of the ink, and textheight bounds its width.
    EXPECT_GE(b.y1, 200 - textwidth("HHHHHH"));
    EXPECT_GE(b.x1, 300);
    EXPECT_LE(b.x2, 300 + textheight("H"));
}

TEST_F(Text, HighCodesDrawTheirOwnGlyphs) {
    // Code page 866 letters: А, а, р, Ё (bytes above 127 must not be taken as negative).
    for (const char* s : {"\x80", "\xA0", "\xE0", "\xF0"}) {
        // Cleared for each letter, or ink from the one before would satisfy the check.
        cleardevice();
        outtextxy(100, 100, s);
        // The cast makes a failure print 128 for the first letter instead of a negative number
        // where char is signed.
        EXPECT_FALSE(inked().empty()) << int(static_cast<unsigned char>(s[0]));
        EXPECT_GT(textwidth(s), 0);
    }
}

}  // namespace
