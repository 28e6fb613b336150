// The console's record and its dials: recording a dial and drawing its needle
// (the picture generator draws the needles with these too, to keep the scales
// clear of them).
#include <cmath>

#include "platform/graphics.h"
#include "sim/cab/console.h"
#include "sim/physics/fixed.h"

namespace vodim {

ConsoleState console;

namespace {

// 6.283 radians to the turn, as the dials were always drawn.
constexpr double kTurn = 6.283;

float radians(int16_t degrees) { return static_cast<float>(degrees * kTurn / 360); }

}  // namespace

void setdial(int16_t index, int16_t cx, int16_t cy, int16_t length, int16_t face, int16_t colour,
             float minimum, float maximum, int16_t start_degrees, int16_t end_degrees) {
    if (index < 0 || index >= kDials) return;
    Dial& d = console.dial[index];
    d.cx = cx;
    d.cy = cy;
    d.length = length;
    d.face = face;
    d.colour = colour;
    d.minimum = minimum;
    d.maximum = maximum;
    d.start = radians(start_degrees);
    d.end = radians(end_degrees);
    d.span = d.maximum - d.minimum;
    d.sweep = static_cast<float>(kTurn - (d.end - d.start));
    d.last_x = cx;
    d.last_y = cy;
    d.drawn = false;
    int xasp = 0, yasp = 0;
    getaspectratio(&xasp, &yasp);
    console.aspect = yasp != 0 ? static_cast<float>(static_cast<double>(xasp) / yasp) : 1.0f;
}

void needleend(const Dial& d, float aspect, float value, int16_t& x, int16_t& y) {
    float v = value;
    if (!(v >= d.minimum)) v = d.minimum;  // NaN too: the scale's start
    if (v > d.maximum) v = d.maximum;
    // A dial without a scale keeps its needle at the start.
    const float theta = d.span > 0 ? d.start - (v - d.minimum) / d.span * d.sweep : d.start;
    const double c = std::cos(static_cast<double>(theta));
    const double s = std::sin(static_cast<double>(theta));
    x = trunc16(d.cx + d.length * c + 0.5);
    y = trunc16(d.cy - d.length * aspect * s + 0.5);
}

void drawneedle(int16_t index, float value) {
    if (index < 0 || index >= kDials) return;
    Dial& d = console.dial[index];
    int16_t x = 0, y = 0;
    needleend(d, console.aspect, value, x, y);
    if (d.drawn && x == d.last_x && y == d.last_y) {
        // The needle stands where it would be drawn: nothing to draw, the
        // colour and line style left as a drawing leaves them.
        setcolor(d.colour);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        return;
    }
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    setcolor(d.face);
    line(d.cx, d.cy, d.last_x, d.last_y);
    setcolor(d.colour);
    line(d.cx, d.cy, x, y);
    // The hub: character 240 of the stroked font.
    static const char hub[2] = {static_cast<char>(240), 0};
    outtextxy(d.cx - 1, d.cy - 6, hub);
    d.last_x = x;
    d.last_y = y;
    d.drawn = true;
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

}  // namespace vodim
