// Circles, arcs, ellipses and sectors, outlined and filled.
#include "platform/graphics/library.h"

using namespace graphicslib;

namespace {

// Radii beyond the DOS int range draw nothing (and keep the ellipse arithmetic
// inside 64 bits).
constexpr i64 kMaxRadius = 32767;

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
    pagechanged();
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

}  // namespace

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
