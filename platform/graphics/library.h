// Inside the graphics library: its drawing state and the pixel, span and line
// helpers its parts share. The programs' door is platform/graphics.h; only the
// library's own files include this.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/graphics.h"
#include "platform/vram.h"

namespace graphicslib {

using i64 = int64_t;

constexpr int kMaxX = vram::kWidth - 1;
constexpr int kMaxY = vram::kHeight - 1;
// The EGA pixel is taller than wide: a circle's y radius is 0.775 of its x radius.
constexpr int kXAspect = 7750, kYAspect = 10000;

// The library's whole state, as one program's copy of the library held it.
struct State {
    bool installed = false;  // initgraph succeeded and closegraph has not run since
    bool shown = false;      // the screen is in the graphics mode by our doing
    int result = grOk;
    int page = 0;
    viewporttype vp{0, 0, kMaxX, kMaxY, 1};
    int cpx = 0, cpy = 0;
    int colour = WHITE;
    int linestyle = SOLID_LINE;
    unsigned upattern = 0xFFFF;
    int thickness = NORM_WIDTH;
    int writemode = COPY_PUT;
    int fillpattern = SOLID_FILL;
    int fillcolour = WHITE;
    uint8_t userfill[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    int font = DEFAULT_FONT, direction = HORIZ_DIR, charsize = 1;
    int horiz = LEFT_TEXT, vert = TOP_TEXT;
    int usermx = 1, userdx = 1, usermy = 1, userdy = 1;
};
extern State g;

// Records a failure for graphresult.
void fail(int code);

inline int clampint(i64 v) { return static_cast<int>(std::clamp<i64>(v, INT_MIN, INT_MAX)); }

// Nearest whole number, halves upwards, for any double (huge ones are pinned far
// off the screen rather than overflowing).
inline i64 roundpix(double v) {
    if (!(v > -1e12)) return static_cast<i64>(-1e12);
    if (!(v < 1e12)) return static_cast<i64>(1e12);
    return static_cast<i64>(std::floor(v + 0.5));
}

// The rectangle drawing may touch, in screen pixels.
struct Rect {
    int x1, y1, x2, y2;
    bool contains(i64 x, i64 y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

inline Rect cliprect() {
    if (g.vp.clip) return {g.vp.left, g.vp.top, g.vp.right, g.vp.bottom};
    return {0, 0, kMaxX, kMaxY};
}

inline Rect viewrect() { return {g.vp.left, g.vp.top, g.vp.right, g.vp.bottom}; }

inline i64 screenx(int x) { return static_cast<i64>(g.vp.left) + x; }
inline i64 screeny(int y) { return static_cast<i64>(g.vp.top) + y; }

// One pixel of the active page, already known to be on the screen.
inline void plot(int x, int y, int colour, bool xr) {
    const int o = vram::offset(g.page, x, y);
    const uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
    for (int p = 0; p < 4; ++p) {
        uint8_t& b = vram::memory.plane[p][o];
        if (xr) {
            if (colour & (1 << p)) b ^= m;
        } else if (colour & (1 << p)) {
            b |= m;
        } else {
            b &= static_cast<uint8_t>(~m);
        }
    }
}

// The four plane bytes that paint `colour` where `pattern` has a 1 and colour 0
// where it has a 0.
inline void planebits(int colour, uint8_t pattern, uint8_t bits[4]) {
    for (int p = 0; p < 4; ++p) bits[p] = (colour >> p) & 1 ? pattern : 0;
}

// Pixels x1..x2 of screen row y (on the screen, x1 <= x2) from the byte pattern
// of each plane, whole bytes at a time; xr: exclusive or.
void span(int y, int x1, int x2, const uint8_t bits[4], bool xr);
// A span of the current fill pattern and colour, clipped to r.
void fillspan(i64 y, i64 x1, i64 x2, const Rect& r);

// How a line is drawn: colour, style bits, exclusive or.
struct Pen {
    int colour;
    unsigned pattern;  // bit 15 for the first pixel, then downwards, repeating
    bool xr;
};
// The current line settings; the pen of text (solid, copied).
Pen linepen();
Pen textpen();
// A one pixel wide line in screen coordinates, clipped to r.
void thinline(i64 x1, i64 y1, i64 x2, i64 y2, const Pen& pen, const Rect& r);
// A line of the current width (a thick line is three side by side).
void styledline(i64 x1, i64 y1, i64 x2, i64 y2, const Pen& pen, const Rect& r);
// A line in viewport coordinates with the current line settings.
void vline(int x1, int y1, int x2, int y2);

}  // namespace graphicslib
