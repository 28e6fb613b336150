// The graphics library (modes, state, lines, shapes, fills, images, text) over vram.
#include "platform/graphics.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/strokefont.h"
#include "platform/vram.h"

// The linked driver and font are always there; these only give the programs'
// registration calls something to point at.
char EGAVGA_driver[8] = "EGAVGA";
char small_font[8] = "LITT";

namespace {

using i64 = int64_t;

constexpr int kMaxX = vram::kWidth - 1;
constexpr int kMaxY = vram::kHeight - 1;
constexpr int kInvalidFontNum = -14;
// The EGA pixel is taller than wide: a circle's y radius is 0.775 of its x radius.
constexpr int kXAspect = 7750, kYAspect = 10000;
// Radii beyond the DOS int range draw nothing (and keep the ellipse arithmetic
// inside 64 bits).
constexpr i64 kMaxRadius = 32767;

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

// Line style bits, the first pixel of a line taking bit 15.
constexpr unsigned kLinePatterns[USERBIT_LINE] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

// Character size multipliers of the stroked font, as fractions of size 4.
struct Ratio {
    int mul, div;
};
constexpr Ratio kCharSizes[11] = {{1, 1}, {1, 2}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                  {5, 3}, {2, 1}, {8, 3}, {3, 1}, {4, 1}};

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
State g;

// ---------------------------------------------------------------- arithmetic

int clampint(i64 v) { return static_cast<int>(std::clamp<i64>(v, INT_MIN, INT_MAX)); }

// Nearest whole number, halves upwards, for any double (huge ones are pinned far
// off the screen rather than overflowing).
i64 roundpix(double v) {
    if (!(v > -1e12)) return static_cast<i64>(-1e12);
    if (!(v < 1e12)) return static_cast<i64>(1e12);
    return static_cast<i64>(std::floor(v + 0.5));
}

// --------------------------------------------------------------- pixels, spans

// The rectangle drawing may touch, in screen pixels.
struct Rect {
    int x1, y1, x2, y2;
    bool contains(i64 x, i64 y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

Rect cliprect() {
    if (g.vp.clip) return {g.vp.left, g.vp.top, g.vp.right, g.vp.bottom};
    return {0, 0, kMaxX, kMaxY};
}

Rect viewrect() { return {g.vp.left, g.vp.top, g.vp.right, g.vp.bottom}; }

i64 screenx(int x) { return static_cast<i64>(g.vp.left) + x; }
i64 screeny(int y) { return static_cast<i64>(g.vp.top) + y; }

// One pixel of the active page, already known to be on the screen.
void plot(int x, int y, int colour, bool xr) {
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
void planebits(int colour, uint8_t pattern, uint8_t bits[4]) {
    for (int p = 0; p < 4; ++p) bits[p] = (colour >> p) & 1 ? pattern : 0;
}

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

// ---------------------------------------------------------------------- lines

struct Pen {
    int colour;
    unsigned pattern;  // bit 15 for the first pixel, then downwards, repeating
    bool xr;
};

Pen linepen() {
    const unsigned pat =
        g.linestyle == USERBIT_LINE ? g.upattern & 0xFFFF : kLinePatterns[g.linestyle];
    return {g.colour, pat, g.writemode == XOR_PUT};
}

Pen textpen() { return {g.colour, 0xFFFF, false}; }

// One pixel wide line in screen coordinates. Pixel i along the major axis has
// the minor offset round(i * minor / major) (halves away from the start), which
// is the pixel set of Bresenham's algorithm; only the stretch of the major axis
// inside the clip rectangle is walked, so any coordinates cost at most a screen
// width.
void thinline(i64 x1, i64 y1, i64 x2, i64 y2, const Pen& pen, const Rect& r) {
    const i64 dx = x2 - x1, dy = y2 - y1;
    const i64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (dy == 0 && (pen.pattern & 0xFFFF) == 0xFFFF) {
        if (y1 < r.y1 || y1 > r.y2) return;
        const i64 lo = std::max<i64>(std::min(x1, x2), r.x1);
        const i64 hi = std::min<i64>(std::max(x1, x2), r.x2);
        if (lo > hi) return;
        uint8_t bits[4];
        planebits(pen.colour, 0xFF, bits);
        span(static_cast<int>(y1), static_cast<int>(lo), static_cast<int>(hi), bits, pen.xr);
        return;
    }
    const bool xmajor = adx >= ady;
    const i64 A = xmajor ? adx : ady;  // major length
    const i64 B = xmajor ? ady : adx;  // minor length
    const i64 a0 = xmajor ? x1 : y1, b0 = xmajor ? y1 : x1;
    const i64 sa = (xmajor ? dx : dy) < 0 ? -1 : 1;
    const i64 sb = (xmajor ? dy : dx) < 0 ? -1 : 1;
    const i64 alo = xmajor ? r.x1 : r.y1, ahi = xmajor ? r.x2 : r.y2;
    const i64 blo = xmajor ? r.y1 : r.x1, bhi = xmajor ? r.y2 : r.x2;
    i64 ilo = sa > 0 ? alo - a0 : a0 - ahi;
    i64 ihi = sa > 0 ? ahi - a0 : a0 - alo;
    ilo = std::max<i64>(ilo, 0);
    ihi = std::min(ihi, A);
    if (ilo > ihi) return;
    if (A == 0) {
        if (r.contains(x1, y1) && (pen.pattern & 0x8000))
            plot(static_cast<int>(x1), static_cast<int>(y1), pen.colour, pen.xr);
        return;
    }
    const __int128 num = static_cast<__int128>(2) * ilo * B + A;
    i64 m = static_cast<i64>(num / (2 * A));
    i64 rem = static_cast<i64>(num % (2 * A));
    for (i64 i = ilo; i <= ihi; ++i) {
        const i64 b = b0 + sb * m;
        if (b >= blo && b <= bhi && ((pen.pattern >> (15 - (i & 15))) & 1)) {
            const i64 a = a0 + sa * i;
            if (xmajor)
                plot(static_cast<int>(a), static_cast<int>(b), pen.colour, pen.xr);
            else
                plot(static_cast<int>(b), static_cast<int>(a), pen.colour, pen.xr);
        }
        rem += 2 * B;
        if (rem >= 2 * A) {
            rem -= 2 * A;
            ++m;
        }
    }
}

// A line of the current width: a thick line is three parallel lines, side by
// side across its major axis.
void styledline(i64 x1, i64 y1, i64 x2, i64 y2, const Pen& pen, const Rect& r) {
    if (g.thickness != THICK_WIDTH) {
        thinline(x1, y1, x2, y2, pen, r);
        return;
    }
    const i64 adx = x2 > x1 ? x2 - x1 : x1 - x2, ady = y2 > y1 ? y2 - y1 : y1 - y2;
    for (int k = -1; k <= 1; ++k) {
        if (adx >= ady)
            thinline(x1, y1 + k, x2, y2 + k, pen, r);
        else
            thinline(x1 + k, y1, x2 + k, y2, pen, r);
    }
}

// A line in viewport coordinates with the current line settings.
void vline(int x1, int y1, int x2, int y2) {
    styledline(screenx(x1), screeny(y1), screenx(x2), screeny(y2), linepen(), cliprect());
}

// ------------------------------------------------------------------- ellipses

// The points (x, y), x, y >= 0, of the first quadrant of the ellipse with radii
// a and b (midpoint algorithm), from (0, b) to (a, 0); every y in 0..b and
// every x in 0..a turns up at least once.
template <class F>
void quadrant(i64 a, i64 b, F f) {
    if (a == 0 || b == 0) {
        for (i64 y = b; y >= 0 && a == 0; --y) f(0, y);
        for (i64 x = 0; x <= a && b == 0; ++x) f(x, 0);
        return;
    }
    const __int128 a2 = a * a, b2 = b * b;
    i64 x = 0, y = b;
    __int128 dx = 0, dy = 2 * a2 * y;
    // Decision values are kept four times over to stay in whole numbers.
    __int128 d = 4 * b2 - 4 * a2 * b + a2;
    while (dx < dy) {
        f(x, y);
        ++x;
        dx += 2 * b2;
        if (d < 0) {
            d += 4 * (dx + b2);
        } else {
            --y;
            dy -= 2 * a2;
            d += 4 * (dx - dy + b2);
        }
    }
    d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    while (y >= 0) {
        f(x, y);
        --y;
        dy -= 2 * a2;
        if (d > 0) {
            d += 4 * (a2 - dy);
        } else {
            ++x;
            dx += 2 * b2;
            d += 4 * (dx - dy + a2);
        }
    }
}

// An angular range in degrees, counter-clockwise from 3 o'clock.
struct Sweep {
    double start = 0, span = 360;
    bool full = true;
};

Sweep makesweep(int st, int end) {
    const i64 d = static_cast<i64>(end) - st;
    Sweep s;
    s.start = static_cast<double>(((static_cast<i64>(st) % 360) + 360) % 360);
    s.full = d != 0 && d % 360 == 0;
    s.span = s.full ? 360.0 : static_cast<double>(((d % 360) + 360) % 360);
    return s;
}

constexpr double kPi = 3.14159265358979323846;

// Whether the point at (dx, dy) from the centre (screen y down) lies in the
// sweep, by its parametric angle on the ellipse with radii a, b.
bool insweep(const Sweep& s, i64 dx, i64 dy, i64 a, i64 b) {
    if (s.full || (dx == 0 && dy == 0)) return true;
    double t = std::atan2(-static_cast<double>(dy) * static_cast<double>(a),
                          static_cast<double>(dx) * static_cast<double>(b)) *
               (180.0 / kPi);
    if (t < 0) t += 360.0;
    double rel = t - s.start;
    if (rel < 0) rel += 360.0;
    if (rel > 360.0 - 1e-9) rel = 0;
    return rel <= s.span + 1e-9;
}

// The point of the ellipse at a parametric angle, in screen pixels.
void ellipsepoint(i64 cx, i64 cy, i64 a, i64 b, double deg, i64& x, i64& y) {
    const double t = deg * (kPi / 180.0);
    x = cx + roundpix(static_cast<double>(a) * std::cos(t));
    y = cy - roundpix(static_cast<double>(b) * std::sin(t));
}

bool radiiok(i64 a, i64 b) { return a >= 0 && b >= 0 && a <= kMaxRadius && b <= kMaxRadius; }

// A pixel of an outline in the current colour and width (a thick outline is a
// small cross at each point).
void outlinedot(i64 x, i64 y, const Rect& r) {
    if (r.contains(x, y)) plot(static_cast<int>(x), static_cast<int>(y), g.colour, false);
    if (g.thickness != THICK_WIDTH) return;
    static constexpr int kCross[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& c : kCross)
        if (r.contains(x + c[0], y + c[1]))
            plot(static_cast<int>(x + c[0]), static_cast<int>(y + c[1]), g.colour, false);
}

void ellipseoutline(i64 cx, i64 cy, i64 a, i64 b, const Sweep& s, const Rect& r) {
    quadrant(a, b, [&](i64 x, i64 y) {
        const i64 pts[4][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}};
        for (const auto& p : pts)
            if (insweep(s, p[0], p[1], a, b)) outlinedot(cx + p[0], cy + p[1], r);
    });
}

// Half widths of the ellipse's rows: halfwidth[|dy|] for rows dy = -b..b.
i64* halfwidths(i64 a, i64 b) {
    static i64 halfwidth[kMaxRadius + 1];
    std::fill(halfwidth, halfwidth + b + 1, 0);
    quadrant(a, b, [&](i64 x, i64 y) { halfwidth[y] = std::max(halfwidth[y], x); });
    return halfwidth;
}

// The inside of the ellipse (or of its sector) in the fill pattern.
void ellipsefill(i64 cx, i64 cy, i64 a, i64 b, const Sweep& s, const Rect& r) {
    const i64* hw = halfwidths(a, b);
    const i64 ylo = std::max<i64>(-b, r.y1 - cy), yhi = std::min<i64>(b, r.y2 - cy);
    for (i64 dy = ylo; dy <= yhi; ++dy) {
        const i64 w = hw[dy < 0 ? -dy : dy];
        if (s.full) {
            fillspan(cy + dy, cx - w, cx + w, r);
            continue;
        }
        const i64 xlo = std::max<i64>(-w, r.x1 - cx), xhi = std::min<i64>(w, r.x2 - cx);
        i64 run = 0;
        bool inrun = false;
        for (i64 dx = xlo; dx <= xhi; ++dx) {
            const bool in = insweep(s, dx, dy, a, b);
            if (in && !inrun) run = dx;
            if (!in && inrun) fillspan(cy + dy, cx + run, cx + dx - 1, r);
            inrun = in;
        }
        if (inrun) fillspan(cy + dy, cx + run, cx + xhi, r);
    }
}

i64 aspectradius(int radius) {
    return (static_cast<i64>(radius) * kXAspect + kYAspect / 2) / kYAspect;
}

// A filled sector: the pattern inside, then the arc and the two radii.
void filledsector(int x, int y, int st, int end, i64 a, i64 b) {
    if (!radiiok(a, b)) return;
    const Rect r = cliprect();
    const i64 cx = screenx(x), cy = screeny(y);
    const Sweep s = makesweep(st, end);
    ellipsefill(cx, cy, a, b, s, r);
    ellipseoutline(cx, cy, a, b, s, r);
    if (s.full) return;
    Pen pen = linepen();
    pen.xr = false;
    i64 ex, ey;
    ellipsepoint(cx, cy, a, b, s.start, ex, ey);
    styledline(cx, cy, ex, ey, pen, r);
    ellipsepoint(cx, cy, a, b, s.start + s.span, ex, ey);
    styledline(cx, cy, ex, ey, pen, r);
}

// ----------------------------------------------------------------------- text

struct TextScale {
    double sx, sy;  // pixels per font unit along and across the text
};

// The Hershey letters are wide: drawn 0.85 as wide as high they set a line of 55
// characters, the longest the programs' windows take, within the windows.
constexpr double kNarrow = 0.85;

TextScale textscale() {
    const double s4 = 6.0 / strokefont::kCapHeight;  // size 4: capitals 6 pixels high
    const double n4 = s4 * kNarrow;
    if (g.charsize == USER_CHAR_SIZE)
        return {n4 * g.usermx / g.userdx, s4 * g.usermy / g.userdy};
    // The default font scaled its 8x8 cells by whole numbers; size 1 matches them.
    if (g.font == DEFAULT_FONT) return {n4 * g.charsize, s4 * g.charsize};
    const Ratio k = kCharSizes[g.charsize];
    return {n4 * k.mul / k.div, s4 * k.mul / k.div};
}

i64 advanceunits(const char* text) {
    i64 u = 0;
    for (const char* c = text; *c; ++c) u += strokefont::kGlyphs[static_cast<unsigned char>(*c)].advance;
    return u;
}

int widthof(const char* text, const TextScale& s) {
    return clampint(roundpix(static_cast<double>(advanceunits(text)) * s.sx));
}

int heightof(const TextScale& s) {
    return clampint(roundpix((strokefont::kCapHeight + strokefont::kDescent) * s.sy));
}

// Draws the text with its reference point at screen (x, y), justified as set.
// The text cell runs from the top of the capitals down to the lowest descender.
void drawtext(i64 x, i64 y, const char* text) {
    const TextScale s = textscale();
    const i64 w = widthof(text, s), h = heightof(s);
    // How far into the cell the reference point lies: none, half or all of it.
    auto part = [](bool centre, bool far, i64 size) { return centre ? size / 2 : far ? size : 0; };
    const bool vertical = g.direction == VERT_DIR;
    // Horizontal text: (left, top) is the cell's corner. Vertical text is turned a
    // quarter counter-clockwise and reads upwards: `left` is the side of the
    // capitals' tops and `top` the row where the text starts.
    i64 left, top;
    if (!vertical) {
        left = x - part(g.horiz == CENTER_TEXT, g.horiz == RIGHT_TEXT, w);
        top = y - part(g.vert == CENTER_TEXT, g.vert == BOTTOM_TEXT, h);
    } else {
        left = x - part(g.horiz == CENTER_TEXT, g.horiz == RIGHT_TEXT, h);
        top = y + part(g.vert == CENTER_TEXT, g.vert == TOP_TEXT, w);
    }
    const Rect r = cliprect();
    const Pen pen = textpen();
    i64 origin = 0;  // font units from the text's start to this glyph
    for (const char* c = text; *c; ++c) {
        const strokefont::Glyph& gl = strokefont::kGlyphs[static_cast<unsigned char>(*c)];
        i64 px = 0, py = 0;
        bool placed = false;  // a draw before any move only places the pen
        for (unsigned k = 0; k < gl.count; ++k) {
            const strokefont::Stroke& st = strokefont::kStrokes[gl.first + k];
            const i64 u = roundpix(static_cast<double>(origin + st.x) * s.sx);
            const i64 v = roundpix(static_cast<double>(strokefont::kCapHeight - st.y) * s.sy);
            const i64 nx = vertical ? left + v : left + u;
            const i64 ny = vertical ? top - u : top + v;
            if (st.draw && placed) thinline(px, py, nx, ny, pen, r);
            placed = true;
            px = nx;
            py = ny;
        }
        origin += gl.advance;
    }
}

// ---------------------------------------------------------------------- images

// getimage/putimage format: width - 1 and height - 1 as little-endian 16-bit
// words, then each row as its four planes (blue, green, red, intensity), each
// plane (width + 7) / 8 bytes with bit 7 the leftmost pixel and unused low bits
// of the last byte 0; after the last row two padding bytes (0). imagesize is
// therefore 6 + height * 4 * ((width + 7) / 8).
constexpr i64 kImageLimit = 65536;  // the header's words hold sizes up to this

i64 imagebytes(i64 w, i64 h) { return 6 + h * 4 * ((w + 7) / 8); }

// Eight pixels of one plane of the active page starting at screen x (any x);
// pixels off the screen read 0.
uint8_t screenbits(int p, int y, i64 x) {
    if (y < 0 || y > kMaxY) return 0;
    const uint8_t* row = vram::memory.plane[p] + g.page * vram::kPageBytes + y * vram::kRowBytes;
    const i64 c = x >> 3;  // floor division
    const int sh = static_cast<int>(x & 7);
    const unsigned hi = c >= 0 && c < vram::kRowBytes ? row[c] : 0;
    const unsigned lo = c + 1 >= 0 && c + 1 < vram::kRowBytes ? row[c + 1] : 0;
    return static_cast<uint8_t>(sh ? (hi << sh | lo >> (8 - sh)) : hi);
}

// Eight bits of an image plane row of n bytes starting at bit o (o may be
// negative); bits outside the row read 0.
uint8_t rowbits(const uint8_t* row, i64 n, i64 o) {
    const i64 k = o >> 3;
    const int sh = static_cast<int>(o & 7);
    const unsigned hi = k >= 0 && k < n ? row[k] : 0;
    const unsigned lo = k + 1 >= 0 && k + 1 < n ? row[k + 1] : 0;
    return static_cast<uint8_t>(sh ? (hi << sh | lo >> (8 - sh)) : hi);
}

uint8_t combine(uint8_t d, uint8_t s, uint8_t m, int op) {
    switch (op) {
        case XOR_PUT: return static_cast<uint8_t>(d ^ (s & m));
        case OR_PUT: return static_cast<uint8_t>(d | (s & m));
        case AND_PUT: return static_cast<uint8_t>(d & (s | ~m));
        case NOT_PUT: return static_cast<uint8_t>((d & ~m) | (~s & m));
        default: return static_cast<uint8_t>((d & ~m) | (s & m));
    }
}

const char* const kErrorTexts[] = {
    "No error",                                     // 0
    "(BGI) graphics not installed",                 // -1
    "Graphics hardware not detected",               // -2
    "Device driver file not found",                 // -3
    "Invalid device driver file",                   // -4
    "Not enough memory to load driver",             // -5
    "Out of memory in scan fill",                   // -6
    "Out of memory in flood fill",                  // -7
    "Font file not found",                          // -8
    "Not enough memory to load font",               // -9
    "Invalid graphics mode for selected driver",    // -10
    "Graphics error",                               // -11
    "Graphics I/O error",                           // -12
    "Invalid font file",                            // -13
    "Invalid font number",                          // -14
    "Invalid device number",                        // -15
    "Graphics error (-16)",                         // -16
    "Graphics error (-17)",                         // -17
    "Invalid version number",                       // -18
};

void fail(int code) { g.result = code; }

// The drawing state initgraph and setgraphmode start from; the mode flags and
// the result are kept.
void graphdefaults() {
    const bool installed = g.installed, shown = g.shown;
    g = State{};
    g.installed = installed;
    g.shown = shown;
    vram::resetpalette();
    vram::visualpage = 0;
}

}  // namespace

// ------------------------------------------------------------ start-up, modes

int registerbgidriver(void*) { return EGA; }
int registerbgifont(void*) { return SMALL_FONT; }

void initgraph(int* driver, int* mode, const char*) {
    int d = driver ? *driver : DETECT;
    int m = mode ? *mode : EGAHI;
    if (d == DETECT) {
        d = EGA;
        m = EGAHI;
    }
    int code = grOk;
    if (d != EGA)
        code = grInvalidDriver;
    else if (m != EGAHI)
        code = grInvalidMode;
    else if (!display::setgraphics())
        code = grNotDetected;
    if (code != grOk) {
        if (driver) *driver = code;
        fail(code);
        return;
    }
    if (driver) *driver = EGA;
    if (mode) *mode = EGAHI;
    g.installed = g.shown = true;
    graphdefaults();
    vram::clear();
}

int graphresult() {
    const int r = g.result;
    g.result = grOk;
    return r;
}

const char* grapherrormsg(int code) {
    constexpr int n = static_cast<int>(sizeof kErrorTexts / sizeof kErrorTexts[0]);
    if (code <= 0 && code > -n) return kErrorTexts[-code];
    static char other[32];
    std::snprintf(other, sizeof other, "Graphics error (%d)", code);
    return other;
}

void closegraph() {
    if (!g.installed) return;
    display::settext();
    g.installed = g.shown = false;
}

void restorecrtmode() {
    if (!g.shown) return;
    display::settext();
    g.shown = false;
}

int getgraphmode() {
    if (!g.installed) {
        fail(grNoInitGraph);
        return grNoInitGraph;
    }
    return EGAHI;
}

void setgraphmode(int mode) {
    if (!g.installed) return fail(grNoInitGraph);
    if (mode != EGAHI) return fail(grInvalidMode);
    if (!display::setgraphics()) {
        g.shown = false;
        return fail(grNotDetected);
    }
    g.shown = true;
    graphdefaults();
    vram::clear();
}

bool ingraphicsmode() { return g.shown; }

struct SavedGraphics {
    State state;
    uint8_t palette[16];
};

SavedGraphics* savegraphics() {
    auto* s = new SavedGraphics{g, {}};
    std::memcpy(s->palette, vram::palette, sizeof s->palette);
    return s;
}

void restoregraphics(SavedGraphics* saved) {
    if (!saved) return;
    g = saved->state;
    std::memcpy(vram::palette, saved->palette, sizeof saved->palette);
    delete saved;
}

void resetgraphics() {
    g = State{};
    vram::resetpalette();
    vram::visualpage = 0;
    vram::clear();
}

// ------------------------------------------------------ pages, viewport, palette

void setactivepage(int page) {
    if (page < 0 || page >= vram::kPages) return fail(grError);
    g.page = page;
}

void setvisualpage(int page) {
    if (page < 0 || page >= vram::kPages) return fail(grError);
    vram::visualpage = page;
}

int getactivepage() { return g.page; }

void setviewport(int left, int top, int right, int bottom, int clip) {
    if (left < 0 || top < 0 || right > kMaxX || bottom > kMaxY || left > right || top > bottom)
        return fail(grError);
    g.vp = {left, top, right, bottom, clip};
    g.cpx = g.cpy = 0;
}

void getviewsettings(viewporttype* vp) {
    if (vp) *vp = g.vp;
}

void clearviewport() {
    static constexpr uint8_t kBlack[4] = {0, 0, 0, 0};
    for (int y = g.vp.top; y <= g.vp.bottom; ++y) span(y, g.vp.left, g.vp.right, kBlack, false);
    g.cpx = g.cpy = 0;
}

void cleardevice() {
    for (auto& plane : vram::memory.plane)
        std::memset(plane + g.page * vram::kPageBytes, 0,
                    static_cast<size_t>(vram::kHeight * vram::kRowBytes));
    g.cpx = g.cpy = 0;
}

void setpalette(int index, int colour) {
    if (index < 0 || index > 15 || colour < 0 || colour > 63) return fail(grError);
    vram::palette[index] = static_cast<uint8_t>(colour);
}

// The background is palette entry 0: it takes the EGA colour that colour number
// `colour` has in the standard palette.
void setbkcolor(int colour) {
    if (colour < 0 || colour > 15) return fail(grError);
    vram::palette[0] = vram::kStandardPalette[colour];
}

int getmaxx() { return kMaxX; }
int getmaxy() { return kMaxY; }
int getmaxcolor() { return 15; }

void getaspectratio(int* xasp, int* yasp) {
    if (xasp) *xasp = kXAspect;
    if (yasp) *yasp = kYAspect;
}

// ---------------------------------------------------------------- drawing state

void setcolor(int colour) { g.colour = colour & 15; }
int getcolor() { return g.colour; }

void setlinestyle(int style, unsigned pattern, int thickness) {
    if (style < SOLID_LINE || style > USERBIT_LINE ||
        (thickness != NORM_WIDTH && thickness != THICK_WIDTH))
        return fail(grError);
    g.linestyle = style;
    g.upattern = pattern & 0xFFFF;
    g.thickness = thickness;
}

void getlinesettings(linesettingstype* ls) {
    if (ls) *ls = {g.linestyle, g.upattern, g.thickness};
}

void setfillstyle(int pattern, int colour) {
    if (pattern < EMPTY_FILL || pattern > USER_FILL) return fail(grError);
    g.fillpattern = pattern;
    g.fillcolour = colour & 15;
}

void setfillpattern(const char* pattern, int colour) {
    if (!pattern) return fail(grError);
    std::memcpy(g.userfill, pattern, sizeof g.userfill);
    g.fillpattern = USER_FILL;
    g.fillcolour = colour & 15;
}

void getfillsettings(fillsettingstype* fs) {
    if (fs) *fs = {g.fillpattern, g.fillcolour};
}

void setwritemode(int mode) {
    if (mode == COPY_PUT || mode == XOR_PUT) g.writemode = mode;
}

// ---------------------------------------------------------------------- drawing

void putpixel(int x, int y, int colour) {
    const i64 sx = screenx(x), sy = screeny(y);
    if (cliprect().contains(sx, sy)) plot(static_cast<int>(sx), static_cast<int>(sy), colour & 15, false);
}

// Reads any pixel of the active page, inside the viewport or not; 0 off the screen.
unsigned getpixel(int x, int y) {
    const i64 sx = screenx(x), sy = screeny(y);
    if (sx < 0 || sx > kMaxX || sy < 0 || sy > kMaxY) return 0;
    return static_cast<unsigned>(vram::getpixel(g.page, static_cast<int>(sx), static_cast<int>(sy)));
}

void moveto(int x, int y) {
    g.cpx = x;
    g.cpy = y;
}

void moverel(int dx, int dy) {
    g.cpx = clampint(static_cast<i64>(g.cpx) + dx);
    g.cpy = clampint(static_cast<i64>(g.cpy) + dy);
}

int getx() { return g.cpx; }
int gety() { return g.cpy; }

void line(int x1, int y1, int x2, int y2) { vline(x1, y1, x2, y2); }

void lineto(int x, int y) {
    vline(g.cpx, g.cpy, x, y);
    moveto(x, y);
}

void linerel(int dx, int dy) {
    lineto(clampint(static_cast<i64>(g.cpx) + dx), clampint(static_cast<i64>(g.cpy) + dy));
}

void rectangle(int left, int top, int right, int bottom) {
    vline(left, top, right, top);
    vline(right, top, right, bottom);
    vline(right, bottom, left, bottom);
    vline(left, bottom, left, top);
}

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

void drawpoly(int numpoints, const int* points) {
    if (!points) return;
    for (int i = 0; i + 1 < numpoints; ++i)
        vline(points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3]);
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

void circle(int x, int y, int radius) {
    const i64 a = radius, b = aspectradius(radius);
    if (radiiok(a, b)) ellipseoutline(screenx(x), screeny(y), a, b, Sweep{}, cliprect());
}

void arc(int x, int y, int stangle, int endangle, int radius) {
    const i64 a = radius, b = aspectradius(radius);
    if (radiiok(a, b))
        ellipseoutline(screenx(x), screeny(y), a, b, makesweep(stangle, endangle), cliprect());
}

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    if (radiiok(xradius, yradius))
        ellipseoutline(screenx(x), screeny(y), xradius, yradius, makesweep(stangle, endangle),
                       cliprect());
}

void fillellipse(int x, int y, int xradius, int yradius) {
    if (!radiiok(xradius, yradius)) return;
    const Rect r = cliprect();
    ellipsefill(screenx(x), screeny(y), xradius, yradius, Sweep{}, r);
    ellipseoutline(screenx(x), screeny(y), xradius, yradius, Sweep{}, r);
}

void sector(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    filledsector(x, y, stangle, endangle, xradius, yradius);
}

void pieslice(int x, int y, int stangle, int endangle, int radius) {
    filledsector(x, y, stangle, endangle, radius, aspectradius(radius));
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

// ----------------------------------------------------------------------- images

unsigned imagesize(int left, int top, int right, int bottom) {
    const i64 w = std::abs(static_cast<i64>(right) - left) + 1;
    const i64 h = std::abs(static_cast<i64>(bottom) - top) + 1;
    if (w > kImageLimit || h > kImageLimit) {
        fail(grError);
        return UINT_MAX;
    }
    return static_cast<unsigned>(imagebytes(w, h));
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
    if (!bitmap) return;
    const i64 x1 = std::min(left, right), x2 = std::max(left, right);
    const i64 y1 = std::min(top, bottom), y2 = std::max(top, bottom);
    const i64 w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (w > kImageLimit || h > kImageLimit) return fail(grError);
    uint8_t* out = static_cast<uint8_t*>(bitmap);
    out[0] = static_cast<uint8_t>((w - 1) & 0xFF);
    out[1] = static_cast<uint8_t>((w - 1) >> 8);
    out[2] = static_cast<uint8_t>((h - 1) & 0xFF);
    out[3] = static_cast<uint8_t>((h - 1) >> 8);
    const i64 rb = (w + 7) / 8;
    const uint8_t lastmask = static_cast<uint8_t>(0xFF << ((8 - w % 8) % 8));
    uint8_t* d = out + 4;
    const i64 sx = screenx(0) + x1;
    for (i64 row = 0; row < h; ++row) {
        const i64 y = screeny(0) + y1 + row;
        const int yy = y < 0 || y > kMaxY ? -1 : static_cast<int>(y);
        for (int p = 0; p < 4; ++p) {
            for (i64 k = 0; k < rb; ++k) *d++ = screenbits(p, yy, sx + 8 * k);
            d[-1] &= lastmask;
        }
    }
    d[0] = d[1] = 0;
}

void putimage(int left, int top, const void* bitmap, int op) {
    if (!bitmap) return;
    const uint8_t* in = static_cast<const uint8_t*>(bitmap);
    const i64 w = (in[0] | in[1] << 8) + 1, h = (in[2] | in[3] << 8) + 1;
    const i64 rb = (w + 7) / 8;
    const Rect r = cliprect();
    const i64 x0 = screenx(left), y0 = screeny(top);
    const i64 xs = std::max<i64>(x0, r.x1), xe = std::min<i64>(x0 + w - 1, r.x2);
    const i64 ys = std::max<i64>(y0, r.y1), ye = std::min<i64>(y0 + h - 1, r.y2);
    if (xs > xe || ys > ye) return;
    const int c1 = static_cast<int>(xs >> 3), c2 = static_cast<int>(xe >> 3);
    for (i64 y = ys; y <= ye; ++y) {
        const uint8_t* src = in + 4 + (y - y0) * 4 * rb;
        const int base = g.page * vram::kPageBytes + static_cast<int>(y) * vram::kRowBytes;
        for (int c = c1; c <= c2; ++c) {
            const i64 from = std::max<i64>(xs, 8 * c), to = std::min<i64>(xe, 8 * c + 7);
            const uint8_t m = static_cast<uint8_t>((0xFF >> (from & 7)) & (0xFF << (7 - (to & 7))));
            for (int p = 0; p < 4; ++p) {
                uint8_t& b = vram::memory.plane[p][base + c];
                b = combine(b, rowbits(src + p * rb, rb, 8 * c - x0), m, op);
            }
        }
    }
}

// ------------------------------------------------------------------------- text

void settextstyle(int font, int direction, int charsize) {
    if (font < DEFAULT_FONT || font > 10) return fail(kInvalidFontNum);
    if ((direction != HORIZ_DIR && direction != VERT_DIR) || charsize < 0) return fail(grError);
    g.font = font;
    g.direction = direction;
    g.charsize = std::min(charsize, 10);
}

void setusercharsize(int multx, int divx, int multy, int divy) {
    if (multx <= 0 || divx <= 0 || multy <= 0 || divy <= 0) return fail(grError);
    g.usermx = multx;
    g.userdx = divx;
    g.usermy = multy;
    g.userdy = divy;
}

void settextjustify(int horiz, int vert) {
    if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT)
        return fail(grError);
    g.horiz = horiz;
    g.vert = vert;
}

void gettextsettings(textsettingstype* ts) {
    if (ts) *ts = {g.font, g.direction, g.charsize, g.horiz, g.vert};
}

void outtext(const char* text) {
    if (!text) return;
    drawtext(screenx(g.cpx), screeny(g.cpy), text);
    if (g.direction == HORIZ_DIR && g.horiz == LEFT_TEXT)
        g.cpx = clampint(static_cast<i64>(g.cpx) + widthof(text, textscale()));
}

void outtextxy(int x, int y, const char* text) {
    if (text) drawtext(screenx(x), screeny(y), text);
}

int textwidth(const char* text) { return text ? widthof(text, textscale()) : 0; }

int textheight(const char*) { return heightof(textscale()); }
