// Letters that must not be mistaken for each other, drawn as the programs draw
// them: the small font at size 4, capitals 6 pixels high, and the cab's small
// captions and dial units, digits 5 pixels high and 3 or 2 wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/vram.h"

namespace {

// The pixels of one glyph drawn after `spaces` spaces, cut to its own cell.
std::vector<bool> glyph(const std::string& utf8, int spaces) {
    cleardevice();
    std::string prefix(static_cast<size_t>(spaces), ' ');
    std::string text = prefix + cp866::fromutf8(utf8);
    const int x = 20, y = 20;
    outtextxy(x, y, text.c_str());
    const int left = x + textwidth(prefix.c_str()) - 1;
    std::vector<bool> cell;
    for (int yy = y - 4; yy < y + 14; ++yy)
        for (int xx = left; xx < left + 9; ++xx) cell.push_back(vram::getpixel(0, xx, yy) != 0);
    return cell;
}

// Two glyphs must differ in at least three pixels wherever the text puts them.
// A glyph here is about 5 x 7 pixels with some 15 of them lit; the start of a
// glyph falls anywhere within a pixel (the widths before it are not whole
// pixels), which can move a stroke end by one pixel. Three pixels is a piece of
// stroke that one letter has and the other has not (a bar, a corner, a side of a
// bowl), which still shows at 1.5x; one or two are what that rounding does.
void differenough(const std::vector<std::pair<const char*, const char*>>& pairs, const char* size) {
    constexpr int kEnough = 3;
    for (const auto& [a, b] : pairs)
        for (int spaces = 0; spaces < 9; ++spaces) {
            std::vector<bool> ga = glyph(a, spaces), gb = glyph(b, spaces);
            int differ = 0;
            for (size_t i = 0; i < ga.size(); ++i) differ += ga[i] != gb[i];
            EXPECT_GE(differ, kEnough) << a << " / " << b << " after " << spaces << " spaces at " << size;
        }
}

class Legibility : public ::testing::Test {
protected:
    void SetUp() override {
        resetgraphics();
        int driver = EGA, mode = EGAHI;
        initgraph(&driver, &mode, "");
        setcolor(WHITE);
    }
    void TearDown() override { resetgraphics(); }
};

TEST_F(Legibility, ConfusablePairsDifferEnoughAtSize4) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    differenough({{"6", "8"}, {"6", "В"}, {"Б", "В"}, {"Э", "З"}, {"ё", "е"}, {"0", "D"}, {"З", "3"}, {"О", "0"},
                  {"М", "И"}, {"М", "Н"}, {"Г", "Т"}, {"м", "и"}, {"8", "В"}, {"Б", "6"}, {"0", "8"}},
                 "size 4");
}

// The cab's console draws its axis labels ("100", "-50", "тс") at 5/6 of the
// size and its dial units ("x100", "атм") at 4/6 across and 5/6 up: a 0 there
// is three pixels wide with one inside, and must not fill up into an 8.
TEST_F(Legibility, DigitsStayApartAtTheCabsCaptionSizes) {
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(5, 6, 5, 6);
    differenough({{"0", "8"}, {"6", "8"}, {"3", "8"}, {"9", "8"}, {"0", "6"}, {"0", "9"}}, "the captions");
    setusercharsize(4, 6, 5, 6);
    differenough({{"0", "8"}, {"6", "8"}, {"3", "8"}, {"0", "6"}}, "the dial units");
}

}  // namespace
