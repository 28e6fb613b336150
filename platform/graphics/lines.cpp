// Lines and their styles and widths, pixels and the current position.
#include "platform/graphics/library.h"

using namespace graphicslib;

namespace {

// Line style bits, the first pixel of a line taking bit 15.
constexpr unsigned kLinePatterns[USERBIT_LINE] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

}  // namespace

namespace graphicslib {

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

}  // namespace graphicslib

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

void drawpoly(int numpoints, const int* points) {
    if (!points) return;
    for (int i = 0; i + 1 < numpoints; ++i)
        vline(points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3]);
}
