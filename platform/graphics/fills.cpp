// Fills: the fill patterns and their spans, bars, filled polygons, flood fill.
#include "platform/graphics/library.h"

#include <bit>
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

const uint8_t* fillrows() { return g.fillpattern == USER_FILL ? g.userfill : kFillPatterns[g.fillpattern]; }

// Pixels x1..x2 of screen row y (on the screen, x1 <= x2) from the byte pattern
// of each plane.
void span(int y, int x1, int x2, const uint8_t bits[4], bool xr) {
    pagechanged();
    const SpanWords words(x1, x2);
    const int row = g.page * vram::kPageBytes + y * vram::kRowBytes;
    for (int p = 0; p < 4; ++p) words.put(vram::memory.plane[p] + row, bits[p], xr);
}

// A span of the current fill pattern and colour, clipped.
void fillspan(i64 y, i64 x1, i64 x2, const Rect& r) {
    if (y < r.y1 || y > r.y2) return;
    x1 = std::max<i64>(x1, r.x1);
    x2 = std::min<i64>(x2, r.x2);
    if (x1 > x2) return;
    const uint8_t* pat = fillrows();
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
    const i64 xs = std::max<i64>(x1, r.x1), xe = std::min<i64>(x2, r.x2);
    if (y1 > y2 || xs > xe) return;
    // The same columns on every row: their words are worked out once.
    pagechanged();
    const SpanWords words(static_cast<int>(xs), static_cast<int>(xe));
    const uint8_t* pat = fillrows();
    for (int p = 0; p < 4; ++p) {
        const bool on = (g.fillcolour >> p) & 1;
        uint8_t* row = vram::memory.plane[p] + g.page * vram::kPageBytes + static_cast<int>(y1) * vram::kRowBytes;
        for (i64 y = y1; y <= y2; ++y, row += vram::kRowBytes) words.put(row, on ? pat[y & 7] : 0, false);
    }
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

// Scanline flood fill with an explicit stack of seeds, eight pixels at a time:
// for a byte of the four planes one comparison tells which of its pixels have
// the border colour. A visited map, not the colours, tells what is done, so a
// fill pattern that contains the border colour cannot confuse it; unvisited
// pixels are never written, so the border test always sees the picture as it
// was, and the pixels filled are the same whatever order the seeds come in.
void floodfill(int x, int y, int border) {
    const Rect r = viewrect();
    const i64 sx = screenx(x), sy = screeny(y);
    border &= 15;
    if (!r.contains(sx, sy)) return;
    if (vram::getpixel(g.page, static_cast<int>(sx), static_cast<int>(sy)) == border) return;

    // The visited map's rows are cleared when a fill first comes to them.
    static uint8_t visited[vram::kHeight][vram::kRowBytes];
    static uint32_t rowfill[vram::kHeight];
    static uint32_t fillcount = 0;
    if (++fillcount == 0) {
        std::memset(rowfill, 0, sizeof rowfill);
        fillcount = 1;
    }
    auto visitedrow = [&](int row) -> uint8_t* {
        if (rowfill[row] != fillcount) {
            std::memset(visited[row], 0, sizeof visited[row]);
            rowfill[row] = fillcount;
        }
        return visited[row];
    };
    // The viewport's pixels of a byte column: all of them but at its two edges.
    const int cl = r.x1 >> 3, cr = r.x2 >> 3;
    const uint8_t leftedge = static_cast<uint8_t>(0xFF >> (r.x1 & 7));
    const uint8_t rightedge = static_cast<uint8_t>(0xFF << (7 - (r.x2 & 7)));
    auto inside = [&](int c) -> uint8_t {
        if (c < cl || c > cr) return 0;
        return static_cast<uint8_t>((c == cl ? leftedge : 0xFF) & (c == cr ? rightedge : 0xFF));
    };
    uint8_t borderbits[4];
    planebits(border, 0xFF, borderbits);
    const uint8_t* const planes[4] = {vram::memory.plane[0] + g.page * vram::kPageBytes,
                                      vram::memory.plane[1] + g.page * vram::kPageBytes,
                                      vram::memory.plane[2] + g.page * vram::kPageBytes,
                                      vram::memory.plane[3] + g.page * vram::kPageBytes};
    // The pixels of byte column c of the row that the fill may still enter.
    auto openbits = [&](int row, int c) -> uint8_t {
        const int o = row * vram::kRowBytes + c;
        uint8_t same = 0xFF;
        for (int p = 0; p < 4; ++p) same &= static_cast<uint8_t>(~(planes[p][o] ^ borderbits[p]));
        return static_cast<uint8_t>(~same & ~visitedrow(row)[c] & inside(c));
    };
    auto between = [](int c, int xl, int xr) {
        const int lo = std::max(xl, 8 * c), hi = std::min(xr, 8 * c + 7);
        return static_cast<uint8_t>((0xFF >> (lo & 7)) & (0xFF << (7 - (hi & 7))));
    };

    static std::vector<std::pair<int, int>> stack;
    stack.clear();
    stack.emplace_back(static_cast<int>(sx), static_cast<int>(sy));
    const Rect clip = cliprect();
    while (!stack.empty()) {
        const auto [x0, y0] = stack.back();
        stack.pop_back();
        uint8_t* seen = visitedrow(y0);
        if ((seen[x0 >> 3] >> (7 - (x0 & 7))) & 1) continue;
        // The run of open pixels through the seed: leftwards, then rightwards.
        int xl = x0, xr = x0;
        while (xl > r.x1) {
            const int px = xl - 1, pos = px & 7;
            const unsigned v = openbits(y0, px >> 3) >> (7 - pos);  // bit k: pixel px − k
            const int n = std::countr_one(v);
            xl -= n;
            if (n < pos + 1) break;
        }
        while (xr < r.x2) {
            const int px = xr + 1, pos = px & 7;
            const uint8_t v = static_cast<uint8_t>(openbits(y0, px >> 3) << pos);  // bit 7 − k: pixel px + k
            const int n = std::countl_one(v);
            xr += n;
            if (n < 8 - pos) break;
        }
        for (int c = xl >> 3; c <= xr >> 3; ++c) seen[c] |= between(c, xl, xr);
        fillspan(y0, xl, xr, clip);
        // A seed at the first pixel of every open run above and below.
        for (int ny : {y0 - 1, y0 + 1}) {
            if (ny < r.y1 || ny > r.y2) continue;
            unsigned before = 0;  // the pixel left of this byte was open (in the run)
            for (int c = xl >> 3; c <= xr >> 3; ++c) {
                const uint8_t o = static_cast<uint8_t>(openbits(ny, c) & between(c, xl, xr));
                uint8_t starts = static_cast<uint8_t>(o & ~((o >> 1) | (before << 7)));
                before = o & 1;
                while (starts) {
                    const int k = std::countl_zero(starts);
                    stack.emplace_back(8 * c + k, ny);
                    starts = static_cast<uint8_t>(starts & ~(0x80 >> k));
                }
            }
        }
    }
}
