// Graphics test helpers: a fixture entering graphics afresh, video memory readers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/graphics.h"
#include "platform/vram.h"

// Edges are inclusive, so columns 10 to 12 have width 3. The starting values are inverted: the
// first pixel found replaces all four, and x2 stays -1 if there is none.
struct Box {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    bool empty() const { return x2 < 0; }
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
};

class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that settings from an earlier test cannot leak in.
        resetgraphics();
        int driver = EGA, mode = EGAHI;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
    }
    void TearDown() override { resetgraphics(); }

    // Reads video memory in screen coordinates, so the viewport and the active page have no
    // influence on it.
    static int px(int x, int y, int page = 0) { return vram::getpixel(page, x, y); }

    // Bounding box of the pixels of page `page` that satisfy the test.
    static Box box(const std::function<bool(int)>& test, int page = 0) {
        Box b;
        for (int y = 0; y < vram::kHeight; ++y)
            for (int x = 0; x < vram::kWidth; ++x)
                if (test(px(x, y, page))) {
                    b.x1 = std::min(b.x1, x);
                    b.y1 = std::min(b.y1, y);
                    b.x2 = std::max(b.x2, x);
                    b.y2 = std::max(b.y2, y);
                }
        return b;
    }
    // Ink is a nonzero colour index; palette changes do not matter.
    static Box inked(int page = 0) {
        return box([](int c) { return c != 0; }, page);
    }

    static int count(int colour, int page = 0) {
        int n = 0;
        for (int y = 0; y < vram::kHeight; ++y)
            for (int x = 0; x < vram::kWidth; ++x) n += px(x, y, page) == colour;
        return n;
    }

    // Whether the two pages hold the same picture.
    static bool samepages() {
        // Compares the visible rows plane by plane; bytes between the last row and the next page
        // are left out.
        for (int p = 0; p < 4; ++p)
            if (std::memcmp(vram::memory.plane[p], vram::memory.plane[p] + vram::kPageBytes,
                            vram::kHeight * vram::kRowBytes) != 0)
                return false;
        return true;
    }
};
