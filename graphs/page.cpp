// The page: the channels' bands and axes, the kilometre grid and the traces of
// up to 5000 m of path, and the pixel conversions they share with the marker.
#include <cmath>
#include <cstdio>

#include "graphs/grafen.h"
#include "graphs/texts.h"
#include "platform/graphics.h"

namespace grafen {

namespace {

// A channel's band: its name label, its pixel rows (upper above lower), its
// value range, its ticks (every step; a longer one at each medium interval,
// starting at x medium_from; the longest with a label at each labelled one).
struct Band {
    const char* name;
    int name_y;
    int upper, lower;
    int vmin, vmax;
    double step, medium, labelled;
    const char* format;
    int medium_from;
};

// By channel number; the controller's ticks are its own (one row a position).
const Band kBands[kChannels + 1] = {
    {},
    {texts::kControllerBand, 320, 292, 327, 0, 35, 2, 0, 10, "%2d", 0},
    {texts::kPressureBand, 281, 245, 286, 0, 6, 0.5, 1, 2, "%3.1f", 23},
    {texts::kSpeedBand, 233, 120, 241, 0, 130, 5, 10, 20, "%3.0f", 23},
    {texts::kCurrentBand, 110, 55, 115, 0, 1500, 100, 100, 400, "%4.0f", 24},
    {texts::kVoltageBand, 45, 15, 50, 22, 28, 0.5, 1, 2, "%2.0f", 23},
};

// What the key line clears: from clear of the time readout (which ends before
// it) to the frame's right edge.
constexpr int kKeyLineLeft = 340;

// The cab signal strip above the voltage band.
constexpr int kStripTop = 4, kStripSplit = 7, kStripBottom = 10;
constexpr int kAspectRedYellow = 99;

// The controller axis: one row a position from the lower row up.
constexpr int kControllerLower = 327, kControllerTicks = 35;

template <typename P>
int xat(P p, float x0) {
    const int x = truncpixel(31 + (p - x0) * 607 / 5000);
    return x < kPlotLeft ? kPlotLeft : x > kPlotRight ? kPlotRight : x;
}

template <typename V>
int valuey(const Band& b, V v) {
    if (!(v >= b.vmin)) return b.lower;
    if (v > b.vmax) return b.upper;
    return truncpixel(b.lower - (v - b.vmin) * (b.lower - b.upper) / (b.vmax - b.vmin));
}

bool multipleof(double v, double interval) { return std::fmod(v, interval) == 0; }

void bandaxis(const Band& b) {
    const int steps = static_cast<int>((b.vmax - b.vmin) / b.step);
    for (int i = 0; i <= steps; ++i) {
        const double v = b.vmin + i * b.step;
        const int y = valuey(b, v);
        if (multipleof(v, b.labelled)) {
            line(20, y, 29, y);
            // The band's name stands where its lowest value's label would.
            if (v != b.vmin) {
                char label[16];
                std::snprintf(label, sizeof label, b.format, v);
                outtextxy(0, y - 5, label);
            }
        } else if (multipleof(v, b.medium)) {
            line(b.medium_from, y, 29, y);
        } else {
            line(26, y, 29, y);
        }
    }
}

void controlleraxis() {
    for (int i = 0; i <= kControllerTicks; ++i) {
        const int y = kControllerLower - i;
        if (i % 10 == 0 && i != 0) {
            line(15, y, 29, y);
            char label[8];
            std::snprintf(label, sizeof label, "%2d", i);
            outtextxy(0, y - 5, label);
        } else if (i == 0) {
            line(20, y, 29, y);
        } else if (i % 2 == 0) {
            line(26, y, 29, y);
        }
    }
}

// The kilometre posts from the first at or after x0 to x0 + 5000 m: at most six
// of them; the count also bounds the loop where a huge coordinate leaves the
// arithmetic no room for whole kilometres.
constexpr int kMostPosts = kPageMetres / 1000 + 1;

void kilometregrid(float x0) {
    double k = std::ceil(x0 / 1000);
    int posts = 0;
    do {
        const int x = xat(k * 1000, x0);
        setcolor(DARKGRAY);
        line(x, kKmAxisY, x, 2);
        char label[64];
        std::snprintf(label, sizeof label, "%-7.0f", viewer.start_km + viewer.direction * k);
        setcolor(LIGHTGRAY);
        outtextxy(x + 2, kKmAxisY, label);
        k = k + 1;
    } while (k * 1000 <= x0 + 5000 && ++posts < kMostPosts);
}

int tracecolour(int channel, const Sample& b) {
    switch (channel) {
        case kController: return b.field != 0 ? YELLOW : GREEN;
        case kPressure: return RED;
        case kSpeed: return b.slipping != 0 ? YELLOW : LIGHTMAGENTA;
        case kCurrent: return b.electric != 0 ? LIGHTBLUE : LIGHTCYAN;
        default: return CYAN;
    }
}

void signalstrip(int xa, int xb, int aspect) {
    if (aspect == kAspectRedYellow) {
        setfillstyle(SOLID_FILL, RED);
        bar(xa, kStripTop, xb, kStripSplit);
        setfillstyle(SOLID_FILL, YELLOW);
        bar(xa, kStripSplit + 1, xb, kStripBottom);
    } else {
        setfillstyle(SOLID_FILL, aspect);
        bar(xa, kStripTop, xb, kStripBottom);
    }
    setfillstyle(SOLID_FILL, BLACK);
}

}  // namespace

int xof(float p, float x0) { return xat(p, x0); }
int xof(double p, float x0) { return xat(p, x0); }

int bandy(int channel, float v) {
    if (channel < kPressure || channel > kVoltage) return kControllerLower;
    return valuey(kBands[channel], v);
}

int yof(int channel, const Sample& s) {
    switch (channel) {
        case kPressure: return bandy(channel, s.pressure);
        case kSpeed: return bandy(channel, s.speed);
        case kCurrent: return bandy(channel, s.current);
        case kVoltage: return bandy(channel, s.voltage);
        default: return kControllerLower - s.controller;
    }
}

void keyline(const char* message) {
    // Its brackets stand on the frame's lower line: that row is cleared with
    // the line's and its stretch of the frame drawn again.
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    setfillstyle(SOLID_FILL, BLACK);
    bar(kKeyLineLeft, kFrameBottom, kFrameRight, kReadoutBottom);
    setcolor(LIGHTBLUE);
    line(kKeyLineLeft, kFrameBottom, kFrameRight, kFrameBottom);
    const char* text = message ? message : texts::kKeyLine;
    setcolor(message ? YELLOW : LIGHTGREEN);
    outtextxy(keylinex(text), kKeyLineTop, text);
}

int keylinex(const char* text) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    return kFrameRight - 2 - textwidth(text);
}

void drawaxes() {
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    setcolor(LIGHTBLUE);
    rectangle(kFrameLeft, 0, kFrameRight, kFrameBottom);
    line(kFrameLeft, kKmAxisY, kFrameRight, kKmAxisY);
    keyline();
    for (int c = kVoltage; c >= kController; --c) {
        const Band& b = kBands[c];
        setcolor(CYAN);
        outtextxy(0, b.name_y, b.name);
        setcolor(DARKGRAY);
        line(kPlotLeft, b.lower, kPlotRight, b.lower);
        if (c == kController)
            controlleraxis();
        else
            bandaxis(b);
    }
    setcolor(CYAN);
    outtextxy(0, 1, texts::kCabSignal);
    setcolor(DARKGRAY);
    line(kPlotLeft, kStripBottom, kPlotRight, kStripBottom);
}

int32_t graphpage(int32_t n) {
    Sample a, b;
    if (readsample(a, n) < 0) return n - 1;
    const float x0 = a.coordinate;
    viewer.x0 = x0;
    kilometregrid(x0);
    for (int32_t i = n + 1;; ++i) {
        if (readsample(b, i) < 0 || b.coordinate > x0 + 5000) return i - 1;
        const int xa = xat(a.coordinate, x0), xb = xat(b.coordinate, x0);
        for (int c = kController; c <= kVoltage; ++c) {
            setcolor(tracecolour(c, b));
            line(xa, yof(c, a), xb, yof(c, b));
        }
        signalstrip(xa, xb, b.aspect);
        a = b;
    }
}

}  // namespace grafen
