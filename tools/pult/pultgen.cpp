// pultgen OUT.pcc [PREVIEW.png]: draws the cab console picture with the
// platform's own graphics calls and writes it as a 640x200 PCX for rows 150..349,
// and beside it OUT.layout: where its dials' ticks, numbers and units lie.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/pcx.h"
#include "platform/render.h"
#include "platform/vram.h"
#include "sim/cab/console.h"
#include "tools/pult/layout.h"

namespace {

using namespace vodim;
using pult::Box;

constexpr int kPage = 0;     // the picture is drawn here
constexpr int kScratch = 1;  // needles and labels are tried out here

bool failed = false;

void fail(const char* what, int n) {
    std::fprintf(stderr, "pultgen: %s (%d)\n", what, n);
    failed = true;
}

// ---- Text ------------------------------------------------------------------------

// Text sizes: captions and field labels with capitals 5 and 6 pixels high in the
// stroked font, units on the faces a little narrower; the scale numbers in crisp
// digits of 3 x 5 pixels, which stay legible where the strokes would run together.
enum class Size { caption, large, number, digits };

// The scale digits, rows from the top, bit 2 the left column.
constexpr uint8_t kDigits[10][5] = {
    {2, 5, 5, 5, 2}, {2, 6, 2, 2, 7}, {6, 1, 2, 4, 7}, {6, 1, 2, 1, 6}, {5, 5, 7, 1, 1},
    {7, 4, 6, 1, 6}, {3, 4, 6, 5, 2}, {7, 1, 1, 2, 2}, {2, 5, 2, 5, 2}, {2, 5, 3, 1, 6},
};

void digits(int x, int y, const char* t, int colour) {
    for (const char* c = t; *c; ++c, x += 4) {
        if (*c < '0' || *c > '9') continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kDigits[*c - '0'][row] & (4 >> col)) putpixel(x + col, y + row, colour);
    }
}

void textsize(Size s) {
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    switch (s) {
        case Size::caption: setusercharsize(5, 6, 5, 6); break;
        case Size::large: setusercharsize(1, 1, 1, 1); break;
        case Size::number:
        case Size::digits: setusercharsize(4, 6, 5, 6); break;
    }
}

int capheight(Size s) { return s == Size::large ? 6 : s == Size::digits ? 4 : 5; }

void text(int x, int y, const char* t, int colour, Size s) {
    if (s == Size::digits) return digits(x, y, t, colour);
    textsize(s);
    setcolor(colour);
    outtextxy(x, y, t);
}

int width(const char* t, Size s) {
    if (s == Size::digits) return static_cast<int>(4 * std::strlen(t)) - 1;
    textsize(s);
    return textwidth(t);
}

// Centred on x, its capitals' middle on y.
void textat(int x, int y, const char* t, int colour, Size s) {
    text(x - width(t, s) / 2, y - capheight(s) / 2, t, colour, s);
}

// ---- Pixels -----------------------------------------------------------------------

struct Mask {
    std::vector<uint8_t> bits = std::vector<uint8_t>(vram::kWidth * vram::kHeight, 0);
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < vram::kWidth && y < vram::kHeight && bits[y * vram::kWidth + x];
    }
    void set(int x, int y) {
        if (x >= 0 && y >= 0 && x < vram::kWidth && y < vram::kHeight) bits[y * vram::kWidth + x] = 1;
    }
};

void clearscratch() {
    setactivepage(kScratch);
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, 639, 349);
}

// The pixels a text would ink at (x, y).
std::vector<std::pair<int, int>> ink(int x, int y, const char* t, Size s) {
    clearscratch();
    text(x, y, t, 15, s);
    std::vector<std::pair<int, int>> px;
    const int w = width(t, s) + 4;
    for (int yy = y - 4; yy <= y + 12; ++yy)
        for (int xx = x - 4; xx <= x + w; ++xx)
            if (yy >= 0 && yy < vram::kHeight && xx >= 0 && xx < vram::kWidth &&
                vram::getpixel(kScratch, xx, yy) != 0)
                px.emplace_back(xx, yy);
    setactivepage(kPage);
    return px;
}

// ---- The needles -------------------------------------------------------------------

// Every pixel a dial's needle (and its hub) can cover anywhere on its scale: the
// console erases the old needle in the face colour, so nothing else may be there.
Mask sweep(int i) {
    const DialPlace& p = kDialPlaces[i];
    clearscratch();
    setdial(static_cast<int16_t>(i), p.cx, p.cy, kNeedleLength, 15, 15, p.minimum, p.maximum, p.start_degrees,
            p.end_degrees);
    textsize(Size::large);
    const int steps = 4000;
    for (int k = 0; k <= steps; ++k)
        drawneedle(static_cast<int16_t>(i), p.minimum + (p.maximum - p.minimum) * static_cast<float>(k) / steps);
    Mask m;
    for (int y = p.cy - 20; y <= p.cy + 20; ++y)
        for (int x = p.cx - 20; x <= p.cx + 20; ++x)
            if (vram::getpixel(kScratch, x, y) != 0) m.set(x, y);
    setactivepage(kPage);
    return m;
}

// ---- Dials ---------------------------------------------------------------------------

struct Scale {
    float minor, medium, major;   // tick steps, scale units (0: none)
    float label_step;             // labelled values
    float label_unit;             // a label shows value ÷ this
    bool unsigned_labels;         // the minus side without signs
    const char* unit;             // on the face below the hub
    const char* caption;          // above the dial
    Size numbers = Size::digits;
    float unit_at = -1e9f;        // on the scale at this value instead, when on it
};

const Scale kScales[kDials] = {
    {10, 10, 30, 30, 1, false, "км/ч"_cp, nullptr, Size::digits, 75},
    {100, 500, 500, 500, 100, true, "x100", "ЭДС, В"_cp},
    {100, 500, 500, 500, 100, false, "x100", "ТОК ВОЗБ., А"_cp},
    {100, 500, 500, 500, 100, false, "x100", "ТОК ТЭД, А"_cp},
    {1, 5, 5, 10, 1, false, "", "ПОЗИЦИЯ"_cp},
    {5, 10, 20, 20, 1, false, "км/ч"_cp, "УСТАВКА"_cp},
    {1, 5, 5, 10, 1, false, "кВ"_cp, "НАПРЯЖЕНИЕ"_cp},
    {0.5f, 1, 2, 2, 1, false, "атм"_cp, "ТЦ"_cp},
    {0.5f, 1, 2, 2, 1, false, "атм"_cp, "ТМ"_cp},
    {0.5f, 1, 2, 2, 1, false, "атм"_cp, "УР"_cp},
};

double angleof(const Dial& d, float v) {
    return static_cast<double>(d.start - (v - d.minimum) / d.span * d.sweep);
}

void polar(const Dial& d, double theta, double r, double& x, double& y) {
    x = d.cx + r * std::cos(theta);
    y = d.cy - r * console.aspect * std::sin(theta);
}

int yradius(int r) { return static_cast<int>(std::lround(r * static_cast<double>(console.aspect))); }

// Ticks are drawn in a colour of their own until the numbers are placed: a
// number keeps a pixel of bare face between it and any tick, another number or
// the rim, and no tick runs through its box.
constexpr int kTickInk = LIGHTBLUE;

// What the layout file records for the picture's test: every tick pixel and the
// box of every number and unit on a dial.
struct Layout {
    std::vector<std::string> lines;
    void tickpixels(int dial, int cx, int cy, int r) {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (vram::getpixel(kPage, x, y) == kTickInk)
                    lines.push_back("tick " + std::to_string(dial) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void label(int dial, const std::vector<std::pair<int, int>>& px, const char* t) {
        int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
        for (auto [x, y] : px) x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
        lines.push_back("label " + std::to_string(dial) + " " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                        std::to_string(x2) + " " + std::to_string(y2) + " " + cp866::toutf8(t));
    }
};
Layout layout;

void tick(const Dial& d, float v, double r1, double r2) {
    double x1, y1, x2, y2;
    const double t = angleof(d, v);
    polar(d, t, r1, x1, y1);
    polar(d, t, r2, x2, y2);
    setcolor(kTickInk);
    line(static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)), static_cast<int>(std::lround(x2)),
         static_cast<int>(std::lround(y2)));
}

bool multiple(float v, float step) {
    if (step <= 0) return false;
    const double q = static_cast<double>(v) / step;
    return std::fabs(q - std::round(q)) < 1e-4;
}

// Whether a text at (tx, ty) fits on the face: no inked pixel under the
// needle's reach, and a pixel of bare face around every inked pixel.
bool fits(const Dial& d, const Mask& needle, int tx, int ty, const char* t, Size s) {
    const auto px = ink(tx, ty, t, s);
    int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
    for (auto [x, y] : px) {
        if (needle.at(x, y)) return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (static_cast<int>(vram::getpixel(kPage, x + dx, y + dy)) != d.face) return false;
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
    for (int y = y1 - 1; y <= y2 + 1; ++y)
        for (int x = x1 - 1; x <= x2 + 1; ++x)
            if (vram::getpixel(kPage, x, y) == kTickInk) return false;
    return true;
}

// Places a text on a face as near as it can to radius r along the value's ray.
bool placeonface(const Dial& d, const Mask& needle, float v, const char* t, double r, Size s, int colour) {
    const double theta = angleof(d, v);
    const int w = width(t, s), h = capheight(s);
    // On the ray first, then a pixel or a few beside it.
    for (int side : {0, 1, -1, 2, -2, 3, -3, 4, -4}) {
        for (int k = 0; k < 64; ++k) {
            const double rr = r + (k % 2 ? -1 : 1) * 0.25 * ((k + 1) / 2);
            double x, y;
            polar(d, theta, rr, x, y);
            x += side * -std::sin(theta);
            y += side * -std::cos(theta);
            const int tx = static_cast<int>(std::lround(x - w / 2.0)), ty = static_cast<int>(std::lround(y - h / 2.0));
            if (fits(d, needle, tx, ty, t, s)) {
                layout.label(static_cast<int>(&d - console.dial), ink(tx, ty, t, s), t);
                text(tx, ty, t, colour, s);
                return true;
            }
        }
    }
    return false;
}

// A text centred at (x, y) on the face, where it must fit.
void fixedonface(const Dial& d, const Mask& needle, int x, int y, const char* t, Size s, int i) {
    const int tx = x - width(t, s) / 2, ty = y - capheight(s) / 2;
    if (!fits(d, needle, tx, ty, t, s)) fail("no room for a unit on dial", i);
    layout.label(i, ink(tx, ty, t, s), t);
    text(tx, ty, t, 0, s);
}

std::string number(float v, float unit, bool unsignedlabel) {
    double q = static_cast<double>(v) / unit;
    if (unsignedlabel) q = std::fabs(q);
    char b[16];
    std::snprintf(b, sizeof b, "%.0f", q);
    return b;
}

void face(int i) {
    const DialPlace& p = kDialPlaces[i];
    setdial(static_cast<int16_t>(i), p.cx, p.cy, kNeedleLength, p.face, kNeedleColour, p.minimum, p.maximum,
            p.start_degrees, p.end_degrees);
    const int R = pult::kFaceRadius[i], ry = yradius(R);
    setactivepage(kPage);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(0);
    setfillstyle(SOLID_FILL, p.face);
    if (i == 0) {
        // The speedometer: a half face over a plate that carries its readout.
        sector(p.cx, p.cy, 0, 180, R, ry);
        bar(p.cx - R, p.cy, p.cx + R, pult::kSpeedPlateBottom);
        rectangle(p.cx - R, p.cy, p.cx + R, pult::kSpeedPlateBottom);
        setcolor(p.face);
        line(p.cx - R + 1, p.cy, p.cx + R - 1, p.cy);
        setcolor(pult::kDeskLight);
        arc(p.cx, p.cy, 10, 170, R + 1);
    } else {
        setcolor(pult::kDeskLight);
        ellipse(p.cx, p.cy, 0, 360, R + 1, yradius(R + 1));
        setcolor(0);
        fillellipse(p.cx, p.cy, R, ry);
    }
}

void scale(int i) {
    const DialPlace& p = kDialPlaces[i];
    const Scale& sc = kScales[i];
    const Mask needle = sweep(i);
    setdial(static_cast<int16_t>(i), p.cx, p.cy, kNeedleLength, p.face, kNeedleColour, p.minimum, p.maximum,
            p.start_degrees, p.end_degrees);
    const Dial& d = console.dial[i];
    const int R = pult::kFaceRadius[i];
    setactivepage(kPage);

    // Ticks from the rim inwards.
    const double outer = R - 1;
    const int n = static_cast<int>(std::lround((p.maximum - p.minimum) / sc.minor));
    for (int k = 0; k <= n; ++k) {
        const float v = p.minimum + sc.minor * static_cast<float>(k);
        const bool major = multiple(v - p.minimum, sc.major) || multiple(v, sc.major) || k == 0 || k == n;
        const bool medium = multiple(v, sc.medium);
        tick(d, v, outer - (major ? 3 : medium ? 2 : 1), outer);
    }

    layout.tickpixels(i, p.cx, p.cy, R);

    // The unit below the hub, in the part of the face the needle never sweeps.
    if (sc.unit[0] && sc.unit_at < p.minimum) {
        int y = p.cy + 12;
        while (y > p.cy + 9 && !fits(d, needle, p.cx - width(sc.unit, Size::number) / 2, y - 2, sc.unit, Size::number)) --y;
        fixedonface(d, needle, p.cx, y, sc.unit, Size::number, i);
    }

    // The numbers: along the scale; the speedometer's ends on its plate.
    // Every multiple of the label step, and the scale's end.
    std::vector<float> values;
    for (int k = 0; p.minimum + sc.label_step * static_cast<float>(k) <= p.maximum + 1e-3f; ++k)
        values.push_back(p.minimum + sc.label_step * static_cast<float>(k));
    // The end gets a number of its own when it lies far enough from the last one.
    if (p.maximum - values.back() > sc.label_step / 2) values.push_back(p.maximum);
    const int labels = static_cast<int>(values.size()) - 1;
    for (int k = 0; k <= labels; ++k) {
        const float v = values[k];
        const std::string t = number(v, sc.label_unit, sc.unsigned_labels);
        if (i == 0 && (k == 0 || k == labels)) {
            const int w = width(t.c_str(), sc.numbers);
            const int tx = k == 0 ? p.cx - R + 3 : p.cx + R - 2 - w, ty = p.cy + 3;
            layout.label(i, ink(tx, ty, t.c_str(), sc.numbers), t.c_str());
            text(tx, ty, t.c_str(), 0, sc.numbers);
            continue;
        }
        const double r = outer - 3 - 5;
        // A scale through zero has its minus side in red.
        const int colour = sc.unsigned_labels && v < 0 ? RED : BLACK;
        if (!placeonface(d, needle, v, t.c_str(), r, sc.numbers, colour)) {
            fail("no room for a scale number on dial", i);
            std::fprintf(stderr, "  value %g\n", static_cast<double>(v));
        }
    }

    // Or on the scale, wherever it finds room from its value on.
    if (sc.unit[0] && sc.unit_at >= p.minimum) {
        bool placed = false;
        for (float at = sc.unit_at; !placed && at <= p.maximum; at += 1)
            placed = placeonface(d, needle, at, sc.unit, outer - 9, Size::number, BLACK);
        if (!placed) fail("no room for a unit on dial", i);
    }

    for (int y = p.cy - R; y <= p.cy + R; ++y)
        for (int x = p.cx - R; x <= p.cx + R; ++x)
            if (vram::getpixel(kPage, x, y) == kTickInk) putpixel(x, y, BLACK);

    // The last check: the needle's whole reach is bare face.
    int spoilt = 0;
    for (int y = 0; y < vram::kHeight; ++y)
        for (int x = 0; x < vram::kWidth; ++x)
            if (needle.at(x, y) && static_cast<int>(vram::getpixel(kPage, x, y)) != p.face) ++spoilt;
    if (spoilt) fail("a needle would erase part of dial", i);

    if (sc.caption) {
        const std::string c = sc.caption;
        const int top = p.cy - yradius(R) - 10;
        textat(p.cx, top + 2, c.c_str(), pult::kCaption, Size::caption);
    }
}

// ---- Boxes, strips, lamps ------------------------------------------------------------------

// A recessed frame just outside a box: shade above and left, light below and right.
void recess(int x1, int y1, int x2, int y2) {
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(pult::kDeskShade);
    line(x1 - 1, y1 - 1, x2 + 1, y1 - 1);
    line(x1 - 1, y1 - 1, x1 - 1, y2 + 1);
    setcolor(pult::kDeskLight);
    line(x1 - 1, y2 + 1, x2 + 1, y2 + 1);
    line(x2 + 1, y1, x2 + 1, y2 + 1);
}

// A raised panel: light above and left, shade below and right.
void raised(int x1, int y1, int x2, int y2, int face) {
    setfillstyle(SOLID_FILL, face);
    bar(x1, y1, x2, y2);
    setcolor(pult::kDeskLight);
    line(x1, y1, x2, y1);
    line(x1, y1, x1, y2);
    setcolor(pult::kDeskShade);
    line(x1, y2, x2, y2);
    line(x2, y1, x2, y2);
}

// A readout's field: its bar, grown to hold the widest text it prints.
void field(int x1, int y1, int x2, int y2, int colour) {
    setfillstyle(SOLID_FILL, colour);
    bar(x1, y1, x2, y2);
    recess(x1, y1, x2, y2);
}

void readouts() {
    // The widest texts each readout prints in a trip.
    const char* widest[kReadouts] = {"150.0", "120.0", "-1500", "1500", "1600", "33", "110", "30.0", "10.0", "8.0", "8.0"};
    for (int i = 0; i < kReadouts; ++i) {
        const ReadoutPlace& r = kReadoutPlaces[i];
        textsize(Size::large);
        const int w = textwidth(widest[i]);
        field(r.x1, std::min<int>(r.y1, r.y), std::max<int>(r.x2, r.x + w - 1), r.y2, r.fill);
    }
    for (const TextPlace* t : {&kForcePlace, &kKmPlace, &kMetrePlace, &kClockPlace})
        field(t->x1, t->y1, t->x2, t->y2, t->fill);
}

// The rest sign of a handle position, as the console draws it when the mark leaves.
void restsign(int x, int top, bool stem, bool shortstem) {
    setcolor(0);
    if (stem) line(x, top + (shortstem ? 2 : 1), x, top + (shortstem ? 4 : 5));
    line(x - 2, top + 3, x + 2, top + 3);
}

// The mark of the position the console takes as drawn before its first update.
void handlemark(int x, int top) {
    setcolor(RED);
    line(x - 2, top, x + 2, top);
    line(x - 1, top + 1, x + 1, top + 1);
    putpixel(x, top + 2, RED);
    putpixel(x, top + 4, RED);
    line(x - 1, top + 5, x + 1, top + 5);
    line(x - 2, top + 6, x + 2, top + 6);
}

void strip(const int16_t* xs, int count, int top, bool setter, bool brake, int marked) {
    const int x1 = xs[0] < xs[count - 1] ? xs[0] : xs[count - 1];
    const int x2 = xs[0] < xs[count - 1] ? xs[count - 1] : xs[0];
    setfillstyle(SOLID_FILL, 7);
    bar(x1 - 3, top, x2 + 3, top + kMarkRows - 1);
    recess(x1 - 3, top, x2 + 3, top + kMarkRows - 1);
    for (int k = 0; k < count; ++k) restsign(xs[k], top, !brake || k <= kBrakeHandleStems, setter);
    handlemark(xs[marked], top);
}

void lamp(const pult::LampShape& s, int border, int glass, bool bezel) {
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    if (bezel) {
        setcolor(pult::kDeskShade);
        setfillstyle(SOLID_FILL, 7);
        fillellipse(s.cx, s.cy, s.rx + 2, s.ry + 2);
    }
    setcolor(border);
    setfillstyle(SOLID_FILL, glass);
    fillellipse(s.cx, s.cy, s.rx, s.ry);
}

// The cab signal's lens is exactly the ellipse its two-colour halves fill, so
// that no ring of an earlier colour is left around them; black all round it.
void signallamp() {
    const pult::LampShape& s = pult::kSignalShape;
    lamp(s, BLACK, BLACK, true);
    clearscratch();
    setcolor(WHITE);
    setfillstyle(SOLID_FILL, WHITE);
    fillellipse(kSignalX, kSignalY, kSignalRadiusX, kSignalRadiusY);
    setactivepage(kPage);
    for (int y = s.cy - s.ry; y <= s.cy + s.ry; ++y)
        for (int x = s.cx - s.rx; x <= s.cx + s.rx; ++x)
            if (vram::getpixel(kScratch, x, y) != 0) putpixel(x, y, WHITE);
}

// ---- The graph panels -------------------------------------------------------------------

void dottedrow(int x1, int x2, int y, int colour) {
    for (int x = x1; x <= x2; x += 3) putpixel(x, y, colour);
}

void graphpanels() {
    setfillstyle(SOLID_FILL, pult::kDesk);
    bar(0, kConsoleTop, kGraphCols * 8 - 1, 349);
    for (const Box& b : {pult::kForceScreen, pult::kPressureScreen}) {
        setfillstyle(SOLID_FILL, pult::kScreen);
        bar(b.x1, b.y1, b.x2, b.y2);
        recess(b.x1, b.y1, b.x2, b.y2);
    }
    const int x1 = kGraphLeft - 1, x2 = kGraphRight + 1;
    // Forces: 35 rows make 100 tf, tension upwards.
    struct Level {
        int tf;
        const char* label;
    };
    for (Level l : {Level{100, "100"}, Level{50, "50"}, Level{0, "0"}, Level{-50, "-50"}, Level{-100, "-100"}}) {
        const int y = static_cast<int>(kForceZero - l.tf * 2500000.0 / kForcePerRow);
        if (l.tf == 0) {
            setcolor(pult::kDesk);
            line(x1, y, x2, y);
        } else {
            dottedrow(x1, x2, y, pult::kDesk);
        }
        const int w = width(l.label, Size::caption);
        text(pult::kForceScreen.x2 - 2 - w, y - 2, l.label, 7, Size::caption);
    }
    text(6, 155, "УСИЛИЯ В ПОЕЗДЕ"_cp, 7, Size::caption);
    text(pult::kForceScreen.x2 - 2 - width("тс"_cp, Size::caption), 155,
         "тс"_cp, 7, Size::caption);
    // Pressures: 14 rows an atmosphere.
    for (int atm = 0; atm <= 4; ++atm) {
        const int y = kPressureZero - 14 * atm;
        if (atm == 0) {
            setcolor(pult::kDesk);
            line(x1, y, x2, y);
        } else {
            dottedrow(x1, x2, y, pult::kDesk);
        }
        char b[4];
        std::snprintf(b, sizeof b, "%d", atm);
        text(pult::kPressureScreen.x2 - 2 - width(b, Size::caption), y - 2, b, 7, Size::caption);
    }
    text(6, 261, "ДАВЛЕНИЕ В ТЦ"_cp, 7, Size::caption);
    const std::string atm = "атм"_cp;
    text(pult::kPressureScreen.x2 - 2 - width(atm.c_str(), Size::caption), 261, atm.c_str(), 7, Size::caption);
    const std::string tail = "ХВОСТ"_cp, head = "ГОЛОВА"_cp;
    text(kGraphLeft, 337, tail.c_str(), 7, Size::caption);
    text(kGraphRight - width(head.c_str(), Size::caption), 337, head.c_str(), 7, Size::caption);
}

// ---- The valves ----------------------------------------------------------------------------

void valve(const ValvePlace& v, const Box* fields, const char* caption, int caption_y) {
    static const char* const kNumerals[6] = {"I", "II", "III", "IV", "V", "VI"};
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    // The valve's body around the hub.
    setcolor(pult::kDeskShade);
    setfillstyle(SOLID_FILL, pult::kDeskShade);
    fillellipse(v.hub_x, v.hub_y, v.rim_rx + 5, v.rim_ry + 4);
    setcolor(pult::kDeskLight);
    ellipse(v.hub_x, v.hub_y, 200, 340, v.rim_rx + 6, v.rim_ry + 5);
    for (int p = 0; p < 6; ++p) {
        const Box& f = fields[p];
        setfillstyle(SOLID_FILL, 0);
        bar(f.x1, f.y1, f.x2, f.y2);
        setcolor(kValveFieldBorder);
        rectangle(f.x1, f.y1, f.x2, f.y2);
        // The numeral as near the field's middle as it goes, wholly inside the
        // field with a black row and column all round it (so that the fill
        // reaches every part of the field), and off the fill point.
        const int fx = v.field[p][0], fy = v.field[p][1];
        const int w = width(kNumerals[p], Size::large);
        const int tx0 = (f.x1 + f.x2 + 1) / 2 - w / 2, ty0 = f.y2 - 8;
        auto fitsfield = [&](int tx, int ty) {
            for (auto [px, py] : ink(tx, ty, kNumerals[p], Size::large)) {
                if (px < f.x1 + 2 || px > f.x2 - 2 || py < f.y1 + 2 || py > f.y2 - 2) return false;
                if (std::abs(px - fx) + std::abs(py - fy) <= 1) return false;
            }
            return true;
        };
        bool placed = false;
        for (int d = 0; d <= 6 && !placed; ++d)
            for (int dy = -d; dy <= d && !placed; ++dy)
                for (int dx : {d - std::abs(dy), -(d - std::abs(dy))})
                    if (!placed && fitsfield(tx0 + dx, ty0 + dy)) {
                        text(tx0 + dx, ty0 + dy, kNumerals[p], kValveFieldBorder, Size::large);
                        placed = true;
                    }
        if (!placed) fail("no room for a valve numeral in its field", p);
    }
    // The caption centred over the valves' column, clear of the screen's edge.
    const int middle = (pult::kValveColumnLeft + 639) / 2, cw = width(caption, Size::caption);
    if (middle - cw / 2 + cw > 638) fail("a valve caption runs off the screen", caption_y);
    text(middle - cw / 2, caption_y, caption, pult::kCaption, Size::caption);
}

// ---- The desk ------------------------------------------------------------------------------

void captionat(int x, int y, const char* t, int colour = pult::kCaption, Size s = Size::caption) {
    textat(x, y, t, colour, s);
}

void desk() {
    const int deskleft = kGraphCols * 8;
    setfillstyle(SOLID_FILL, pult::kDesk);
    bar(deskleft, kConsoleTop, 639, 349);
    setcolor(pult::kDeskLight);
    line(0, kConsoleTop, 639, kConsoleTop);
    setcolor(pult::kDeskShade);
    line(deskleft, kConsoleTop + 1, deskleft, 349);
    // The valves' and speedometer's column is a panel of its own.
    line(pult::kValveColumnLeft - 2, kConsoleTop + 2, pult::kValveColumnLeft - 2, 348);
    setcolor(pult::kDeskLight);
    line(pult::kValveColumnLeft - 1, kConsoleTop + 2, pult::kValveColumnLeft - 1, 348);

    graphpanels();
    // The readout fields hang below the dial faces; the scales keep clear of them.
    for (int i = 0; i < kDials; ++i) face(i);
    readouts();
    for (int i = 0; i < kDials; ++i) scale(i);

    // The cab signal and the lamp column with their names below them.
    signallamp();
    captionat(kSignalX, 181, "АЛСН"_cp);
    static const char* const kLampNames[4] = {"0", "ГВ"_cp, "ХП"_cp, "РБ"_cp};
    for (int k = 0; k < 4; ++k) {
        lamp(pult::kLampShapes[k], kLampPlaces[k].border, kLampPlaces[k].initial ? kLampPlaces[k].lit : kLampPlaces[k].dark, true);
        captionat(kLampPlaces[k].x, kLampPlaces[k].y + 10, kLampNames[k]);
    }

    // The readouts without dials.
    captionat(515, 226, "УСИЛИЕ, тс"_cp);
    captionat(513, 249, "КМ"_cp);
    captionat(530, 249, "М"_cp);
    captionat(512, 274, "СКОРОСТЬ"_cp);

    // The controller's handles.
    int16_t setter[12];
    for (int k = 0; k < 12; ++k) setter[k] = static_cast<int16_t>(kSetterX0 + kSetterStep * (k + 1));
    const ConsoleState start;
    strip(kBrakeHandleX, 26, kUpperMarkTop, false, true, start.brake_handle_shown);
    strip(kMainHandleX, 8, kUpperMarkTop, false, false, start.main_handle_shown);
    strip(kReverserX, 6, kLowerMarkTop, false, false, start.reverser_shown);
    strip(setter, 12, kLowerMarkTop, true, false, start.setter_shown - 1);
    captionat(260, 294, "ТОРМОЗНАЯ"_cp);
    static const char* const kBrakeNames[4] = {"0", "П"_cp, "ПТ"_cp, "Т"_cp};
    for (int k = 0; k < 4; ++k) captionat(kBrakeHandleX[k], 302, kBrakeNames[k], 7);
    // The braking positions: the held speed falls from 110 to 0 km/h.
    setcolor(7);
    setfillstyle(SOLID_FILL, 7);
    const int wedge[8] = {264, 304, 298, 300, 298, 304, 264, 304};
    fillpoly(4, wedge);
    captionat(398, 294, "ГЛАВНАЯ РУКОЯТКА"_cp);
    static const char* const kMainNames[8] = {"БВ"_cp, "0", "АВ"_cp, "РВ"_cp, "ФВ"_cp, "ФП"_cp, "РП"_cp, "АП"_cp};
    for (int k = 0; k < 8; ++k) captionat(kMainHandleX[k], 302, kMainNames[k], 7);
    captionat(396, 323, "РЕВЕРСОР"_cp);
    static const char* const kReverserNames[6] = {"Н"_cp, "0", "ПП"_cp, "ОП1"_cp, "ОП2"_cp, "ОП3"_cp};
    for (int k = 0; k < 6; ++k) captionat(kReverserX[k], 332, kReverserNames[k], 7);
    captionat(260, 323, "ЗАДАТЧИК"_cp);
    captionat(setter[0], 332, "1"_cp, 7);
    captionat(setter[5], 332, "6"_cp, 7);
    captionat(setter[11], 332, "12"_cp, 7);

    // The main switch and sanding buttons.
    raised(521, 304, 543, 320, 7);
    captionat(532, 312, "ГВ"_cp, 0, Size::large);
    raised(521, 326, 543, 342, 7);
    // Each lamp shows what the console takes as drawn before its first update.
    const LampPlace& sand = kLampPlaces[SANDING_LAMP];
    lamp(pult::kLampShapes[SANDING_LAMP], sand.border, sand.initial ? sand.lit : sand.dark, false);
    captionat(498, 334, "ПЕСОК"_cp);

    // The two brake valves.
    valve(kDirectValvePlace, pult::kDirectFields, "ВСПОМ. ТОРМОЗ"_cp, 212);
    valve(kDriverValvePlace, pult::kDriverFields, "КРАН МАШИНИСТА"_cp, 279);
}

bool writepicture(const char* name) {
    pcx::Picture pic;
    pic.width = vram::kWidth;
    pic.height = kConsoleRows;
    pic.pixels.resize(static_cast<size_t>(pic.width) * pic.height);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            pic.pixels[static_cast<size_t>(y) * pic.width + x] =
                static_cast<uint8_t>(vram::getpixel(kPage, x, kConsoleTop + y));
    return pcx::write(name, pic);
}

bool writepreview(const char* name) {
    std::vector<uint32_t> rgb(static_cast<size_t>(vram::kWidth) * vram::kHeight);
    vram::palette[12] = kConsoleTint;
    for (int y = 0; y < vram::kHeight; ++y)
        for (int x = 0; x < vram::kWidth; ++x)
            rgb[static_cast<size_t>(y) * vram::kWidth + x] = vram::egargb(vram::palette[vram::getpixel(kPage, x, y)]);
    return render::writepng(name, rgb.data(), vram::kWidth, vram::kHeight);
}

}  // namespace

// The layout file beside the picture: OUT.pcc gives OUT.layout.
bool writelayout(const std::string& picture) {
    std::string name = picture.substr(0, picture.rfind('.')) + ".layout";
    std::FILE* f = std::fopen(name.c_str(), "w");
    if (!f) return false;
    std::fputs("# pultgen's dials: tick DIAL X Y (a tick pixel); label DIAL X1 Y1 X2 Y2 TEXT (a number's or unit's box)\n", f);
    for (const auto& l : layout.lines) std::fprintf(f, "%s\n", l.c_str());
    return std::fclose(f) == 0;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pultgen OUT.pcc [PREVIEW.png] (the dials' layout goes to OUT.layout)\n");
        return 2;
    }
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) {
        std::fprintf(stderr, "pultgen: no graphics\n");
        return 1;
    }
    setactivepage(kPage);
    desk();
    if (failed) {
        if (argc > 2) writepreview(argv[2]);
        return 1;
    }
    if (!writepicture(argv[1]) || !writelayout(argv[1])) {
        std::fprintf(stderr, "pultgen: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc > 2 && !writepreview(argv[2])) {
        std::fprintf(stderr, "pultgen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
