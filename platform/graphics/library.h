// Inside the graphics library: its drawing state and the pixel, span and line
// helpers its parts share. The programs' door is platform/graphics.h; only the
// library's own files include this.
#pragma once

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// One pixel of the active page, already known to be on the screen (the caller
// counts the page's change).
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

// Eight bits of a bitmap row of n bytes starting at bit o (o may be
// negative); bits outside the row read 0.
inline uint8_t rowbits(const uint8_t* row, i64 n, i64 o) {
    const i64 k = o >> 3;
    const int sh = static_cast<int>(o & 7);
    const unsigned hi = k >= 0 && k < n ? row[k] : 0;
    const unsigned lo = k + 1 >= 0 && k + 1 < n ? row[k + 1] : 0;
    return static_cast<uint8_t>(sh ? (hi << sh | lo >> (8 - sh)) : hi);
}

// The active page was written.
inline void pagechanged() { ++vram::changes[g.page & 1]; }

// The four plane bytes that paint `colour` where `pattern` has a 1 and colour 0
// where it has a 0.
inline void planebits(int colour, uint8_t pattern, uint8_t bits[4]) {
    for (int p = 0; p < 4; ++p) bits[p] = (colour >> p) & 1 ? pattern : 0;
}

// The pixels x1..x2 of a row (on the screen, x1 <= x2) as masks of the 8-byte
// words from byte column x1 / 8 on, so that a row of a plane takes them a word
// at a time: the EGA's latches and bit mask did it a byte at a time.
struct SpanWords {
    static_assert(std::endian::native == std::endian::little, "byte c of a word is its low byte");
    int c1, words;
    uint64_t mask[(vram::kRowBytes + 7) / 8];

    SpanWords(int x1, int x2) : c1(x1 >> 3) {
        const int c2 = x2 >> 3;
        const uint64_t m2 = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
        uint64_t first = static_cast<uint8_t>(0xFF >> (x1 & 7));
        words = 0;
        for (int c = c1;; c += 8) {
            const int n = c2 - c;  // the span's last byte within this word, if n < 8
            if (n >= 8)
                mask[words++] = ~uint64_t{0xFF} | first;
            else if (n == 0)
                mask[words++] = first & m2;
            else
                mask[words++] = first | ((uint64_t{1} << (8 * n)) - 0x100) | (m2 << (8 * n));
            if (n < 8) break;
            first = 0xFF;
        }
    }
    // The span's pixels of one plane's row set to the pattern byte v (xr:
    // exclusive-or'ed with it). The last word may reach past the row's end: it
    // leaves those bytes as they are (the video memory has slack after its end).
    void put(uint8_t* row, uint8_t v, bool xr) const {
        const uint64_t v8 = 0x0101010101010101ull * v;
        uint8_t* d = row + c1;
        for (int k = 0; k < words; ++k, d += 8) {
            uint64_t w;
            std::memcpy(&w, d, 8);
            w = xr ? w ^ (v8 & mask[k]) : (w & ~mask[k]) | (v8 & mask[k]);
            std::memcpy(d, &w, 8);
        }
    }
};

// The current fill pattern's eight rows (row y of the screen takes row y & 7).
const uint8_t* fillrows();

// Pixels x1..x2 of screen row y (on the screen, x1 <= x2) from the byte pattern
// of each plane; xr: exclusive or.
void span(int y, int x1, int x2, const uint8_t bits[4], bool xr);
// A span of the current fill pattern and colour, clipped to r.
void fillspan(i64 y, i64 x1, i64 x2, const Rect& r);

// The pixels of the one pixel wide line from (x1, y1) to (x2, y2) that lie in r
// and whose style bit is set, handed to the sink: sink.dot(x, y) one pixel,
// sink.run(y, xa, xb) the pixels xa..xb (xa <= xb) of row y, which a solid line
// gives for its horizontal stretches. Pixel i along the major axis has the
// minor offset round(i * minor / major) (halves away from the start), which is
// the pixel set of Bresenham's algorithm; only the stretch of the major axis
// inside r is walked, so any coordinates cost at most a screen width. The set
// moves with the line: a line moved by whole pixels has its pixels moved so.
template <class Sink>
void walkline(i64 x1, i64 y1, i64 x2, i64 y2, unsigned pattern, const Rect& r, Sink& sink) {
    const bool solid = (pattern & 0xFFFF) == 0xFFFF;
    const i64 dx = x2 - x1, dy = y2 - y1;
    const i64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (dy == 0 && solid) {
        if (y1 < r.y1 || y1 > r.y2) return;
        const i64 lo = std::max<i64>(std::min(x1, x2), r.x1);
        const i64 hi = std::min<i64>(std::max(x1, x2), r.x2);
        if (lo <= hi) sink.run(y1, lo, hi);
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
        if (r.contains(x1, y1) && (pattern & 0x8000)) sink.dot(x1, y1);
        return;
    }
    // The minor offset m of pixel ilo and the remainder of its rounding; in 64
    // bits where the product fits, as it does on any screen.
    i64 m, rem;
    if (ilo == 0) {
        m = 0;
        rem = A;
    } else if (ilo < (i64{1} << 30) && B < (i64{1} << 31)) {
        const i64 num = 2 * ilo * B + A;
        m = num / (2 * A);
        rem = num % (2 * A);
    } else {
        const __int128 num = static_cast<__int128>(2) * ilo * B + A;
        m = static_cast<i64>(num / (2 * A));
        rem = static_cast<i64>(num % (2 * A));
    }
    if (xmajor && solid && 16 * B >= A) {
        // Short stretches of pixels with the same m, one row each: gathered
        // pixel by pixel.
        i64 start = ilo;
        for (i64 i = ilo; i <= ihi; ++i) {
            rem += 2 * B;
            if (rem >= 2 * A || i == ihi) {
                const i64 b = b0 + sb * m;
                if (b >= blo && b <= bhi) {
                    const i64 as = a0 + sa * start, ai = a0 + sa * i;
                    sink.run(b, std::min(as, ai), std::max(as, ai));
                }
                if (rem >= 2 * A) {
                    rem -= 2 * A;
                    ++m;
                }
                start = i + 1;
            }
        }
        return;
    }
    if (xmajor && solid) {
        // Long stretches of pixels with the same m: one row each.
        for (i64 i = ilo; i <= ihi;) {
            // The first pixel after i whose m is one more.
            const i64 k = B == 0 ? ihi - i + 1 : (2 * A - rem + 2 * B - 1) / (2 * B);
            const i64 e = std::min(ihi, i + k - 1);
            const i64 b = b0 + sb * m;
            if (b >= blo && b <= bhi) {
                const i64 ai = a0 + sa * i, ae = a0 + sa * e;
                sink.run(b, std::min(ai, ae), std::max(ai, ae));
            }
            rem += 2 * B * (e - i + 1);
            if (rem >= 2 * A) {
                rem -= 2 * A;
                ++m;
            }
            i = e + 1;
        }
        return;
    }
    for (i64 i = ilo; i <= ihi; ++i) {
        const i64 b = b0 + sb * m;
        if (b >= blo && b <= bhi && ((pattern >> (15 - (i & 15))) & 1)) {
            const i64 a = a0 + sa * i;
            if (xmajor)
                sink.dot(a, b);
            else
                sink.dot(b, a);
        }
        rem += 2 * B;
        if (rem >= 2 * A) {
            rem -= 2 * A;
            ++m;
        }
    }
}

// A sink of walkline that paints a colour on the active page (XR: exclusive-ors
// it), one or two bytes of each plane under a mask, longer runs as spans.
template <bool XR>
struct Painter {
    uint8_t bits[4];  // the colour's plane bytes
    uint8_t* planes[4];

    explicit Painter(int colour) {
        planebits(colour, 0xFF, bits);
        for (int p = 0; p < 4; ++p) planes[p] = vram::memory.plane[p] + g.page * vram::kPageBytes;
    }
    void dot(i64 x, i64 y) {
        put8(static_cast<int>(y) * vram::kRowBytes + static_cast<int>(x >> 3), static_cast<uint8_t>(0x80 >> (x & 7)));
    }
    void run(i64 y, i64 xa, i64 xb) {
        if ((xb >> 3) - (xa >> 3) > 1)
            span(static_cast<int>(y), static_cast<int>(xa), static_cast<int>(xb), bits, XR);
        else
            put(static_cast<int>(y) * vram::kRowBytes, xa, xb);
    }
    // The pixels xa..xb of the rows y1..y2, in that order.
    void rows(i64 y1, i64 y2, i64 xa, i64 xb) {
        for (i64 y = y1; y <= y2; ++y) run(y, xa, xb);
    }
    // The pixels xa..xb (one or two bytes) of the row at offset row.
    void put(int row, i64 xa, i64 xb) {
        const int ca = static_cast<int>(xa >> 3), cb = static_cast<int>(xb >> 3);
        const uint8_t first = static_cast<uint8_t>(0xFF >> (xa & 7)), last = static_cast<uint8_t>(0xFF << (7 - (xb & 7)));
        if (ca == cb)
            put8(row + ca, static_cast<uint8_t>(first & last));
        else
            put16(row + ca, static_cast<uint16_t>(first | last << 8));  // little-endian: byte ca is the low byte
    }
    void put8(int o, uint8_t m) {
        for (int p = 0; p < 4; ++p) {
            uint8_t& d = planes[p][o];
            d = XR ? static_cast<uint8_t>(d ^ (bits[p] & m)) : static_cast<uint8_t>((d & ~m) | (bits[p] & m));
        }
    }
    void put16(int o, uint16_t m) {
        for (int p = 0; p < 4; ++p) {
            uint16_t w;
            std::memcpy(&w, planes[p] + o, 2);
            const uint16_t v = static_cast<uint16_t>(bits[p] * 0x0101u);
            w = XR ? static_cast<uint16_t>(w ^ (v & m)) : static_cast<uint16_t>((w & ~m) | (v & m));
            std::memcpy(planes[p] + o, &w, 2);
        }
    }
};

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

// outtextxy drawn stroke by stroke, as it was before the glyphs' bitmaps (the
// tests hold the two against each other).
void strokedtextxy(int x, int y, const char* text);

}  // namespace graphicslib
