// Fills: the fill patterns and their spans, bars, filled polygons, flood fill.
#include "platform/graphics/library.h"

#include <cstring>
#include <vector>

using namespace graphicslib;

namespace {

constexpr uint8_t kFillPatterns[USER_FILL][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EMPTY_FILL
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SOLID_FILL
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LINE_FILL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LTSLASH_FILL
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // SLASH_FILL
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BKSLASH_FILL
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LTBKSLASH_FILL
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HATCH_FILL
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHATCH_FILL
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // INTERLEAVE_FILL
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WIDE_DOT_FILL
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CLOSE_DOT_FILL
};

}  // namespace

namespace graphicslib {

// Pixels x1..x2 of screen row y (on the screen, x1 <= x2) from the byte pattern
// of each plane, whole bytes at a time.
void span(int y, int x1, int x2, const uint8_t bits[4], bool xr) {
    const int row = g.page * vram::kPageBytes + y * vram::kRowBytes;
    const int c1 = x1 >> 3, c2 = x2 >> 3;
    const uint8_t m1 = static_cast<uint8_t>(0xFF >> (x1 & 7));
    const uint8_t m2 = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
    for (int p = 0; p < 4; ++p) {
        uint8_t* d = vram::memory.plane[p] + row;
        const uint8_t v = bits[p];
        auto put = [&](int c, uint8_t m) {
            if (xr)
                d[c] ^= static_cast<uint8_t>(v & m);
            else
                d[c] = static_cast<uint8_t>((d[c] & ~m) | (v & m));
        };
        if (c1 == c2) {
            put(c1, m1 & m2);
            continue;
        }
        put(c1, m1);
        if (c2 - c1 > 1) {
            if (xr) {
                for (int c = c1 + 1; c < c2; ++c) d[c] ^= v;
            } else {
                std::memset(d + c1 + 1, v, static_cast<size_t>(c2 - c1 - 1));
            }
        }
        put(c2, m2);
    }
}

// A span of the current fill pattern and colour, clipped.
void fillspan(i64 y, i64 x1, i64 x2, const Rect& r) {
    if (y < r.y1 || y > r.y2) return;
    x1 = std::max<i64>(x1, r.x1);
    x2 = std::min<i64>(x2, r.x2);
    if (x1 > x2) return;
    const uint8_t* pat = g.fillpattern == USER_FILL ? g.userfill : kFillPatterns[g.fillpattern];
    uint8_t bits[4];
    planebits(g.fillcolour, pat[y & 7], bits);
    span(static_cast<int>(y), static_cast<int>(x1), static_cast<int>(x2), bits, false);
}

}  // namespace graphicslib

void bar(int left, int top, int right, int bottom) {
    const Rect r = cliprect();
    const i64 x1 = screenx(std::min(left, right)), x2 = screenx(std::max(left, right));
    const i64 y1 = std::max<i64>(screeny(std::min(top, bottom)), r.y1);
    const i64 y2 = std::min<i64>(screeny(std::max(top, bottom)), r.y2);
    for (i64 y = y1; y <= y2; ++y) fillspan(y, x1, x2, r);
}

void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    bar(left, top, right, bottom);
    rectangle(left, top, right, bottom);
    if (depth == 0) return;
    const int d = depth;
    const int rx = clampint(static_cast<i64>(right) + d);
    const int ty = clampint(static_cast<i64>(top) - d);
    const int by = clampint(static_cast<i64>(bottom) - d);
    vline(right, bottom, rx, by);
    vline(rx, by, rx, ty);
    if (topflag) {
        vline(rx, ty, clampint(static_cast<i64>(left) + d), ty);
        vline(clampint(static_cast<i64>(left) + d), ty, left, top);
    }
    vline(rx, ty, right, top);
}

// Fills by the even-odd rule, sampling each row at the pixel centres (a row
// meets an edge when it lies in the edge's half-open y range), then draws the
// closed outline.
void fillpoly(int numpoints, const int* points) {
    if (!points || numpoints < 2) return;
    const Rect r = cliprect();
    const i64 n = numpoints;
    auto px = [&](i64 i) { return screenx(points[2 * (i % n)]); };
    auto py = [&](i64 i) { return screeny(points[2 * (i % n) + 1]); };
    i64 ylo = py(0), yhi = py(0);
    for (i64 i = 1; i < n; ++i) {
        ylo = std::min(ylo, py(i));
        yhi = std::max(yhi, py(i));
    }
    ylo = std::max<i64>(ylo, r.y1);
    yhi = std::min<i64>(yhi, r.y2);
    static std::vector<double> xs;
    for (i64 y = ylo; y <= yhi; ++y) {
        xs.clear();
        for (i64 i = 0; i < n; ++i) {
            const i64 xa = px(i), ya = py(i), xb = px(i + 1), yb = py(i + 1);
            if ((ya <= y && y < yb) || (yb <= y && y < ya))
                xs.push_back(static_cast<double>(xa) + static_cast<double>(y - ya) *
                                                           static_cast<double>(xb - xa) /
                                                           static_cast<double>(yb - ya));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            fillspan(y, static_cast<i64>(std::ceil(xs[k])), static_cast<i64>(std::floor(xs[k + 1])), r);
    }
    drawpoly(numpoints, points);
    const i64 last = 2 * (n - 1);
    if (points[last] != points[0] || points[last + 1] != points[1])
        vline(points[last], points[last + 1], points[0], points[1]);
}

// Scanline flood fill with an explicit stack of seeds. A visited map, not the
// colours, tells what is done, so a fill pattern that contains the border
// colour cannot confuse it; unvisited pixels are never written, so the border
// test always sees the picture as it was.
void floodfill(int x, int y, int border) {
    const Rect r = viewrect();
    const i64 sx = screenx(x), sy = screeny(y);
    border &= 15;
    if (!r.contains(sx, sy)) return;
    if (vram::getpixel(g.page, static_cast<int>(sx), static_cast<int>(sy)) == border) return;
    static uint8_t visited[vram::kHeight][vram::kRowBytes];
    for (int row = r.y1; row <= r.y2; ++row) std::memset(visited[row], 0, sizeof visited[row]);
    auto seen = [&](int px, int py) { return (visited[py][px >> 3] >> (7 - (px & 7))) & 1; };
    auto open = [&](int px, int py) {
        return !seen(px, py) && vram::getpixel(g.page, px, py) != border;
    };
    static std::vector<std::pair<int, int>> stack;
    stack.clear();
    stack.emplace_back(static_cast<int>(sx), static_cast<int>(sy));
    const Rect clip = cliprect();
    while (!stack.empty()) {
        const auto [x0, y0] = stack.back();
        stack.pop_back();
        if (seen(x0, y0)) continue;
        int xl = x0, xr = x0;
        while (xl > r.x1 && open(xl - 1, y0)) --xl;
        while (xr < r.x2 && open(xr + 1, y0)) ++xr;
        for (int px = xl; px <= xr; ++px)
            visited[y0][px >> 3] |= static_cast<uint8_t>(0x80 >> (px & 7));
        fillspan(y0, xl, xr, clip);
        for (int ny : {y0 - 1, y0 + 1}) {
            if (ny < r.y1 || ny > r.y2) continue;
            bool inrun = false;
            for (int px = xl; px <= xr; ++px) {
                const bool o = open(px, ny);
                if (o && !inrun) stack.emplace_back(px, ny);
                inrun = o;
            }
        }
    }
}
