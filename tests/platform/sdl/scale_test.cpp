// The window's sharp scaling and its mouse mapping: whole-factor sizes are exact
// blocks, every stroke keeps its weight at any size, the picture is the largest
// 4:3 one and centred, and window pixels map back to the screen pixel they show.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/sdl/scale.h"

namespace {

using sdlscale::kSourceHeight;
using sdlscale::kSourceWidth;

std::vector<uint32_t> scaled(const std::vector<uint32_t>& src, int w, int h) {
    sdlscale::Sharp s;
    s.resize(w, h);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0x123456);
    s.draw(src.data(), 0, h - 1, out.data(), w);
    return out;
}

TEST(SharpScale, WholeFactorsGiveEqualBlocks) {
    std::vector<uint32_t> src(kSourceWidth * kSourceHeight);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    for (int k : {1, 2, 3}) {
        auto out = scaled(src, kSourceWidth * k, kSourceHeight * k);
        for (int y = 0; y < kSourceHeight * k; ++y)
            for (int x = 0; x < kSourceWidth * k; ++x)
                ASSERT_EQ(out[static_cast<size_t>(y) * kSourceWidth * k + x], src[(y / k) * kSourceWidth + x / k])
                    << "factor " << k << " at " << x << "," << y;
    }
}

// A one-pixel white line on black, at every column of the screen: at any picture
// size each line's light adds up to about the width of one source pixel in the
// picture, spread over no more than two picture pixels beyond that width. (Nearest
// neighbour at 1.5x would give lines of one and of two pixels.)
TEST(SharpScale, EveryStrokeKeepsItsWeight) {
    for (int w : {640, 960, 1000, 1280, 1440, 1707}) {
        const double width = static_cast<double>(w) / kSourceWidth;
        sdlscale::Sharp s;
        s.resize(w, 1);
        std::vector<uint32_t> out(static_cast<size_t>(w));
        double lightest = 0, darkest = 1e9;
        for (int col = 0; col < kSourceWidth; ++col) {
            std::vector<uint32_t> src(kSourceWidth * kSourceHeight, 0);
            for (int y = 0; y < kSourceHeight; ++y) src[y * kSourceWidth + col] = 0xFFFFFF;
            s.draw(src.data(), 0, 0, out.data(), w);
            double light = 0;
            int lit = 0;
            for (uint32_t p : out)
                if (p & 0xFF) light += (p & 0xFF) / 255.0, ++lit;
            lightest = std::max(lightest, light), darkest = std::min(darkest, light);
            ASSERT_LE(lit, static_cast<int>(std::ceil(width)) + 2) << w << " column " << col;
        }
        EXPECT_NEAR(lightest, width, 0.2 * width) << w;
        EXPECT_NEAR(darkest, width, 0.2 * width) << w;
    }
}

// A white row on black at every row of the screen, and the same across: each of
// its two edges greys at most one picture pixel (the blocks brought down by area),
// the rest is pure black or white, and its light adds up to its height in the
// picture. (Blocks filtered linearly grey one or two pixels at each edge.)
TEST(SharpScale, EachEdgeGreysOnePixelAtMost) {
    for (auto [w, h] : {std::pair{960, 720}, {1280, 960}, {1000, 750}, {1440, 1080}, {1707, 1280}}) {
        for (bool across : {false, true}) {
            const int source = across ? kSourceWidth : kSourceHeight, out = across ? w : h;
            sdlscale::Sharp s;
            s.resize(across ? w : 1, across ? 1 : h);
            std::vector<uint32_t> picture(static_cast<size_t>(out));
            std::vector<uint32_t> src(kSourceWidth * kSourceHeight, 0);
            auto paint = [&](int at, uint32_t colour) {
                for (int i = 0; i < (across ? kSourceHeight : kSourceWidth); ++i)
                    src[across ? i * kSourceWidth + at : at * kSourceWidth + i] = colour;
            };
            for (int at = 0; at < source; ++at) {
                if (at > 0) paint(at - 1, 0);
                paint(at, 0xFFFFFF);
                s.draw(src.data(), 0, across ? 0 : h - 1, picture.data(), 1);
                int grey = 0;
                double light = 0;
                for (uint32_t p : picture) {
                    grey += (p & 0xFF) != 0 && (p & 0xFF) != 0xFF;
                    light += (p & 0xFF) / 255.0;
                }
                ASSERT_LE(grey, 2) << w << "x" << h << (across ? " column " : " row ") << at;
                ASSERT_NEAR(light, static_cast<double>(out) / source, 0.02) << w << "x" << h << " at " << at;
            }
        }
    }
}

TEST(SharpScale, OnlyTheRowsAChangeTouches) {
    sdlscale::Sharp s;
    s.resize(1280, 960);  // 3x blocks, then 1050 -> 960 rows by area
    int first, last;
    ASSERT_TRUE(s.affected(100, 100, first, last));
    // Source row 100 covers picture rows 274.3..277.0: about three rows, and the
    // blend with its neighbours one row more on each side at most.
    EXPECT_GE(first, 272);
    EXPECT_LE(last, 278);
    EXPECT_LE(last - first + 1, 5);
    ASSERT_TRUE(s.affected(0, kSourceHeight - 1, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 959);
}

TEST(SharpScale, ThePictureIsTheLargestCentred4To3) {
    struct Case {
        int w, h, x, y, pw, ph;
    } cases[] = {
        {640, 480, 0, 0, 640, 480},     {1280, 960, 0, 0, 1280, 960}, {1920, 1080, 240, 0, 1440, 1080},
        {900, 500, 117, 0, 666, 500},   {800, 800, 0, 100, 800, 600},
    };
    for (const auto& c : cases) {
        sdlscale::Box b = sdlscale::fit(c.w, c.h);
        EXPECT_EQ(b.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.w, c.pw) << c.w << "x" << c.h;
        EXPECT_EQ(b.h, c.ph) << c.w << "x" << c.h;
    }
}

// The mouse: the window pixel at the centre of a screen pixel's picture maps back
// to that pixel at every size, and the bars around the picture hold to the edge.
TEST(SharpScale, WindowPixelsMapBackToTheScreenPixelTheyShow) {
    for (auto [w, h] : {std::pair{640, 480}, {960, 720}, {1280, 960}, {1920, 1080}, {900, 500}, {700, 900}}) {
        sdlscale::Box b = sdlscale::fit(w, h);
        for (int sy = 0; sy < kSourceHeight; sy += 7)
            for (int sx = 0; sx < kSourceWidth; sx += 13) {
                int wx = b.x + static_cast<int>((sx + 0.5) * b.w / kSourceWidth);
                int wy = b.y + static_cast<int>((sy + 0.5) * b.h / kSourceHeight);
                int x, y;
                sdlscale::tologic(w, h, wx, wy, x, y);
                ASSERT_EQ(x, sx) << w << "x" << h;
                ASSERT_EQ(y, sy) << w << "x" << h;
            }
        int x, y;
        sdlscale::tologic(w, h, -5, -5, x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        sdlscale::tologic(w, h, w + 5, h + 5, x, y);
        EXPECT_EQ(x, kSourceWidth - 1);
        EXPECT_EQ(y, kSourceHeight - 1);
    }
}

}  // namespace
