// The linked fonts: every code page 866 letter and the scroll arrows in the stroked
// font, the console font's glyphs, and fontgen's determinism and failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/cp866.h"
#include "platform/strokefont.h"

namespace {

using strokefont::kGlyphs;
using strokefont::kStrokes;

struct Box {
    int xmin = 1000, xmax = -1000, ymin = 1000, ymax = -1000;
};

Box boxof(int c) {
    Box b;
    const auto& g = kGlyphs[c];
    for (int k = 0; k < g.count; ++k) {
        const auto& s = kStrokes[g.first + k];
        b.xmin = std::min<int>(b.xmin, s.x), b.xmax = std::max<int>(b.xmax, s.x);
        b.ymin = std::min<int>(b.ymin, s.y), b.ymax = std::max<int>(b.ymax, s.y);
    }
    return b;
}

std::string name(int c) {
    std::ostringstream s;
    s << "code 0x" << std::hex << c << " '" << cp866::toutf8(static_cast<char>(c)) << "'";
    return s.str();
}

bool letter(int c) { return (c >= 33 && c <= 126) || (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1); }

TEST(StrokeFont, EveryLetterHasStrokesAndAnAdvance) {
    for (int c = 0; c < 256; ++c) {
        if (!letter(c)) continue;
        EXPECT_GT(kGlyphs[c].count, 1) << name(c);
        EXPECT_GT(kGlyphs[c].advance, 0) << name(c);
    }
}

TEST(StrokeFont, EveryGlyphStartsWithAMove) {
    for (int c = 0; c < 256; ++c)
        if (kGlyphs[c].count > 0) {
            EXPECT_FALSE(kStrokes[kGlyphs[c].first].draw) << name(c);
        }
}

TEST(StrokeFont, SpaceHasAnAdvanceAndNoStrokes) {
    EXPECT_GT(kGlyphs[int{' '}].advance, 0);
    EXPECT_EQ(kGlyphs[int{' '}].count, 0);
}

TEST(StrokeFont, GlyphsStayInsideTheMetrics) {
    for (int c = 0; c < 256; ++c) {
        if (kGlyphs[c].count == 0) continue;
        Box b = boxof(c);
        EXPECT_LE(b.ymax, strokefont::kAscent) << name(c);
        EXPECT_GE(b.ymin, -strokefont::kDescent) << name(c);
    }
    EXPECT_GT(strokefont::kCapHeight, 0);
    EXPECT_GE(strokefont::kAscent, strokefont::kCapHeight);
}

// Capitals reach the capital height; small letters without ascender or accent stay
// well below it. This catches a capital mapped onto a small letter's code.
TEST(StrokeFont, CapitalsAreTallAndSmallLettersShort) {
    const int cap = strokefont::kCapHeight;
    for (const char* u : {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К", "Л", "М", "Н", "О", "П", "Р", "С",
                          "Т", "У", "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я", "A", "H", "W"}) {
        int c = static_cast<unsigned char>(cp866::fromutf8(u)[0]);
        Box b = boxof(c);
        EXPECT_GE(b.ymax, cap - 3) << u;
        EXPECT_LE(b.ymax, cap + 3) << u;
    }
    for (const char* u : {"а", "в", "г", "д", "е", "ж", "з", "и", "к", "л", "м", "н", "о", "п", "р", "с",
                          "т", "у", "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я", "a", "n", "x"}) {
        int c = static_cast<unsigned char>(cp866::fromutf8(u)[0]);
        EXPECT_LT(boxof(c).ymax, cap * 3 / 4) << u;
    }
    // Й and й carry their breve above И and и.
    EXPECT_GT(boxof(0x89).ymax, boxof(0x88).ymax);
    EXPECT_GT(boxof(0xA9).ymax, boxof(0xA8).ymax);
    EXPECT_GT(kGlyphs[0xF1].count, kGlyphs[0xA5].count);  // ё: е and its dots
}

// Characters 30 and 31, the list window's scroll arrows: solid triangles, the
// point at the top for 30 and at the bottom for 31.
TEST(StrokeFont, ScrollArrowsPointUpAndDown) {
    for (int c : {30, 31}) {
        ASSERT_GT(kGlyphs[c].count, 2) << c;
        ASSERT_GT(kGlyphs[c].advance, 0) << c;
        Box b = boxof(c);
        // The width of the glyph along its lowest and highest rows of strokes.
        int wlow = 0, whigh = 0;
        const auto& g = kGlyphs[c];
        for (int k = 1; k < g.count; ++k) {
            const auto &p = kStrokes[g.first + k - 1], &q = kStrokes[g.first + k];
            if (!q.draw || p.y != q.y) continue;
            int w = std::abs(q.x - p.x);
            if (p.y <= b.ymin + 2) wlow = std::max(wlow, w);
            if (p.y >= b.ymax - 2) whigh = std::max(whigh, w);
        }
        if (c == 30) {
            EXPECT_GT(wlow, 3 * strokefont::kCapHeight / 4);
            EXPECT_LT(whigh, 6);
        } else {
            EXPECT_GT(whigh, 3 * strokefont::kCapHeight / 4);
            EXPECT_LT(wlow, 6);
        }
    }
    EXPECT_EQ(kGlyphs[30].advance, kGlyphs[31].advance);
}

// Character 240 is the dials' needle hub (drawn at (cx - 1, cy - 6), top-aligned,
// size 1:1): a disc centred on the baseline one pixel (kCapHeight / 6) right of the
// origin.
TEST(StrokeFont, NeedleHubIsCentredOnTheBaseline) {
    Box b = boxof(240);
    ASSERT_GT(kGlyphs[240].count, 0);
    EXPECT_EQ(b.ymin + b.ymax, 0);
    EXPECT_EQ(b.xmin + b.xmax, 2 * strokefont::kCapHeight / 6);
}

TEST(ConsoleFont, LetterAIsDrawnAndSpaceIsBlank) {
    int lit = 0;
    for (int r = 0; r < 14; ++r) lit += consolefont::kGlyphs[int{'A'}][r] != 0;
    EXPECT_GT(lit, 5);
    for (int r = 0; r < 14; ++r) EXPECT_EQ(consolefont::kGlyphs[int{' '}][r], 0) << r;
    // Code page 866: the Cyrillic А at 0x80 is drawn too, and differs from 'B'.
    int cyr = 0;
    for (int r = 0; r < 14; ++r) cyr += consolefont::kGlyphs[0x80][r] != 0;
    EXPECT_GT(cyr, 5);
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string fontgencommand(const std::string& hershey, const std::string& psf, const std::string& out) {
    return std::string(BINARY_DIR) + "/tools/fontgen " + hershey + " " + psf + " " + SOURCE_DIR + "/tools/fontgen " +
           out + " 2>/dev/null";
}

TEST(Fontgen, IsDeterministicAndMatchesTheLinkedTables) {
    const std::string hershey = "/usr/share/hershey-fonts", psf = "/usr/share/console-cyrillic/866_8x14.psf";
    const std::string a = std::string(BINARY_DIR) + "/fonts_test_a.cpp",
                      b = std::string(BINARY_DIR) + "/fonts_test_b.cpp";
    ASSERT_EQ(std::system(fontgencommand(hershey, psf, a).c_str()), 0);
    ASSERT_EQ(std::system(fontgencommand(hershey, psf, b).c_str()), 0);
    std::string ta = slurp(a);
    EXPECT_FALSE(ta.empty());
    EXPECT_EQ(ta, slurp(b));
    EXPECT_EQ(ta, slurp(std::string(BINARY_DIR) + "/gen/fontdata.cpp"));
    std::remove(a.c_str());
    std::remove(b.c_str());
}

TEST(Fontgen, FailsLoudlyOnAMissingInput) {
    const std::string out = std::string(BINARY_DIR) + "/fonts_test_missing.cpp";
    std::remove(out.c_str());
    EXPECT_NE(std::system(fontgencommand("/nonexistent", "/usr/share/console-cyrillic/866_8x14.psf", out).c_str()), 0);
    EXPECT_NE(std::system(fontgencommand("/usr/share/hershey-fonts", "/nonexistent.psf", out).c_str()), 0);
    std::ifstream f(out);
    EXPECT_FALSE(f.good());  // nothing written
}

}  // namespace
