// Letters that must not be mistaken for each other, drawn as the programs draw
// them: the small font at size 4, capitals 6 pixels high.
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
TEST(Legibility, ConfusablePairsDifferEnoughAtSize4) {
    resetgraphics();
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    setcolor(WHITE);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    const std::pair<const char*, const char*> pairs[] = {
        {"6", "8"}, {"6", "В"}, {"Б", "В"}, {"Э", "З"}, {"ё", "е"}, {"0", "D"}, {"З", "3"}, {"О", "0"},
        {"М", "И"}, {"М", "Н"}, {"Г", "Т"}, {"м", "и"}, {"8", "В"}, {"Б", "6"},
    };
    constexpr int kEnough = 3;
    for (const auto& [a, b] : pairs)
        for (int spaces = 0; spaces < 9; ++spaces) {
            std::vector<bool> ga = glyph(a, spaces), gb = glyph(b, spaces);
            int differ = 0;
            for (size_t i = 0; i < ga.size(); ++i) differ += ga[i] != gb[i];
            EXPECT_GE(differ, kEnough) << a << " / " << b << " after " << spaces << " spaces";
        }
    resetgraphics();
}

}  // namespace
