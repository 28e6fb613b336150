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

// One pixel wide line in screen coordinates.
void thinline(i64 x1, i64 y1, i64 x2, i64 y2, const Pen& pen, const Rect& r) {
    if (pen.xr) {
        Painter<true> painter(pen.colour);
        walkline(x1, y1, x2, y2, pen.pattern, r, painter);
    } else {
        Painter<false> painter(pen.colour);
        walkline(x1, y1, x2, y2, pen.pattern, r, painter);
    }
    pagechanged();
}

namespace {

// The three lines of a thick line in one walk: each pixel of the middle line
// taken three times, side by side across the major axis (rows apart for a flat
// line, columns apart for a steep one), each copy kept where it lies inside r.
// The walk's own clip is r widened by a pixel across the major axis.
template <class Sink>
struct Thick {
    Sink& sink;
    const Rect& r;
    bool flat;
    void dot(i64 x, i64 y) { run(y, x, x); }
    void run(i64 y, i64 xa, i64 xb) {
        if (flat) {
            const i64 lo = std::max<i64>(y - 1, r.y1), hi = std::min<i64>(y + 1, r.y2);
            if (lo <= hi) sink.rows(lo, hi, xa, xb);
        } else {
            const i64 lo = std::max<i64>(xa - 1, r.x1), hi = std::min<i64>(xb + 1, r.x2);
            if (lo <= hi) sink.run(y, lo, hi);
        }
    }
};

// A thick line's side copies in one colour and its middle line in another, in
// the one walk of a thick line: as the thick line in the first colour and the
// thin line over it in the second leave them. The middle copy's pixels are the
// thin line's (the walk covers the same stretch of the major axis, and the
// middle is kept inside r), and none of them is a side copy's (a flat line has
// one pixel a column, a steep one one a row), so no pixel is painted twice.
struct Edged {
    Painter<false>& edge;
    Painter<false>& middle;
    const Rect& r;
    bool flat;
    void dot(i64 x, i64 y) { run(y, x, x); }
    void run(i64 y, i64 xa, i64 xb) {
        if (flat) {
            if (y - 1 >= r.y1 && y - 1 <= r.y2) edge.run(y - 1, xa, xb);
            if (y >= r.y1 && y <= r.y2) middle.run(y, xa, xb);
            if (y + 1 >= r.y1 && y + 1 <= r.y2) edge.run(y + 1, xa, xb);
        } else {
            if (xa - 1 >= r.x1 && xa - 1 <= r.x2) edge.run(y, xa - 1, xa - 1);
            const i64 lo = std::max<i64>(xa, r.x1), hi = std::min<i64>(xb, r.x2);
            if (lo <= hi) middle.run(y, lo, hi);
            if (xb + 1 >= r.x1 && xb + 1 <= r.x2) edge.run(y, xb + 1, xb + 1);
        }
    }
};

template <class Painter>
[[gnu::noinline]] void thickline(i64 x1, i64 y1, i64 x2, i64 y2, const Pen& pen, const Rect& r) {
    const i64 adx = x2 > x1 ? x2 - x1 : x1 - x2, ady = y2 > y1 ? y2 - y1 : y1 - y2;
    const bool flat = adx >= ady;
    const Rect wide = flat ? Rect{r.x1, r.y1 - 1, r.x2, r.y2 + 1} : Rect{r.x1 - 1, r.y1, r.x2 + 1, r.y2};
    Painter painter(pen.colour);
    Thick<Painter> thick{painter, r, flat};
    walkline(x1, y1, x2, y2, pen.pattern, wide, thick);
}

}  // namespace

// A line of the current width: a thick line is three parallel lines, side by
// side across its major axis.
void styledline(i64 x1, i64 y1, i64 x2, i64 y2, const Pen& pen, const Rect& r) {
    if (g.thickness != THICK_WIDTH) {
        thinline(x1, y1, x2, y2, pen, r);
        return;
    }
    if (pen.xr)
        thickline<Painter<true>>(x1, y1, x2, y2, pen, r);
    else
        thickline<Painter<false>>(x1, y1, x2, y2, pen, r);
    pagechanged();
}

// A line in viewport coordinates with the current line settings.
void vline(int x1, int y1, int x2, int y2) {
    styledline(screenx(x1), screeny(y1), screenx(x2), screeny(y2), linepen(), cliprect());
}

}  // namespace graphicslib

void edgedline(int x1, int y1, int x2, int y2, int edge, int middle) {
    if (g.writemode == XOR_PUT) {
        // Exclusive-or'ed, the middle would be painted twice: the two lines.
        setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
        setcolor(edge);
        line(x1, y1, x2, y2);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        setcolor(middle);
        line(x1, y1, x2, y2);
        return;
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(middle);
    const i64 sx1 = screenx(x1), sy1 = screeny(y1), sx2 = screenx(x2), sy2 = screeny(y2);
    const i64 adx = sx2 > sx1 ? sx2 - sx1 : sx1 - sx2, ady = sy2 > sy1 ? sy2 - sy1 : sy1 - sy2;
    const bool flat = adx >= ady;
    const Rect r = cliprect();
    const Rect wide = flat ? Rect{r.x1, r.y1 - 1, r.x2, r.y2 + 1} : Rect{r.x1 - 1, r.y1, r.x2 + 1, r.y2};
    Painter<false> e(edge & 15), m(middle & 15);
    Edged sink{e, m, r, flat};
    walkline(sx1, sy1, sx2, sy2, 0xFFFF, wide, sink);
    pagechanged();
}

void putpixel(int x, int y, int colour) {
    const i64 sx = screenx(x), sy = screeny(y);
    if (!cliprect().contains(sx, sy)) return;
    plot(static_cast<int>(sx), static_cast<int>(sy), colour & 15, false);
    pagechanged();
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
