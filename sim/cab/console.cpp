// The console instruments: the console drawn once at start-up, brought up to date
// after every simulation step, and the two train graphs every 0.6 s.
#include "sim/cab/console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/kit.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/pcx.h"
#include "sim/cab/mouse.h"
#include "sim/cab/numbertext.h"
#include "sim/core/core.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/physics/brakes.h"
#include "sim/physics/fixed.h"
#include "sim/physics/leader.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"

namespace vodim {

namespace {

constexpr const char* kPicture = "pult.pcc";
constexpr unsigned kSlipTone = 9000;        // Hz, while all four axles slip
constexpr double kVoltagePresent = 0.1;     // V: below it the dials show the switch-off values
constexpr int32_t kForceUnitsPerTonne = 2500000;
constexpr int16_t kCapRows = 6;             // rows of a text's capitals below its top, at 1:1
constexpr double kAtmPerRow = 0.0714285746; // atm a row of the pressure graph: 14 rows an atmosphere

// The train's mass groups as the graphs take them: 1..19.
int16_t groups() { return static_cast<int16_t>(std::clamp<int>(consist.group_count, 1, kMaxGroups)); }

// A text in a field: the bar erases what was printed before, and always covers
// that text wholly, however wide it came out; bar and text go on in one pass
// over the field's rows. The text the field shows already is not drawn again
// (the colour is set as a drawing sets it).
void textinfield(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x, int16_t y, int16_t& lastwidth,
                 int16_t colour, const char* text, char (&shown)[32]) {
    if (std::strcmp(text, shown) == 0) {
        setcolor(colour);
        return;
    }
    std::strncpy(shown, text, sizeof shown - 1);
    const int right = std::max<int>(x2, x + lastwidth - 1);
    const int top = std::min<int>(y1, y);
    const int bottom = std::max<int>(y2, y + kCapRows);
    setcolor(colour);
    bartextxy(x1, top, right, bottom, x, y, text);
    lastwidth = static_cast<int16_t>(textwidth(text));
}

// One readout with its needle, when the value moved past the readout's threshold.
void readout(int r, double value) {
    const ReadoutPlace& p = kReadoutPlaces[r];
    if (!(std::fabs(console.shown[r] - value) > p.threshold)) return;
    if (p.dial >= 0) drawneedle(p.dial, static_cast<float>(value));
    char text[32];
    if (r == CONTROLLER_SHOWN)
        numbertext(text, sizeof text, p.format, static_cast<int>(value));
    else
        numbertext(text, sizeof text, p.format, value);
    setfillstyle(SOLID_FILL, p.fill);
    textinfield(p.x1, p.y1, p.x2, p.y2, p.x, p.y, console.text_width[r], p.colour, text, console.readout_text[r]);
    // The speeds remember what they show, so that their change is counted from
    // the printed tenth.
    console.shown[r] = r == WHEEL_SPEED || r == TRAIN_SPEED ? textvalue(text) : value;
}

void textreadout(const TextPlace& p, int16_t& lastwidth, const char* text, char (&shown)[32]) {
    setfillstyle(SOLID_FILL, p.fill);
    textinfield(p.x1, p.y1, p.x2, p.y2, p.x, p.y, lastwidth, p.colour, text, shown);
}

void lamp(int l, int16_t lit) {
    const LampPlace& p = kLampPlaces[l];
    if (lit == console.lamp[l]) return;
    const bool underpointer = l == SANDING_LAMP;
    if (underpointer) mousehide();
    setfillstyle(SOLID_FILL, lit ? p.lit : p.dark);
    floodfill(p.x, p.y, p.border);
    console.lamp[l] = lit;
    if (underpointer) mouseshow();
}

// A handle's mark: the old one wiped back to its rest sign, the new one drawn.
enum class Strip { plain, setter, brake };

void mark(int16_t& shown, int16_t now, int16_t oldx, int16_t newx, int16_t top, Strip strip, bool oldstem) {
    if (now == shown) return;
    mousehide();
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(oldx - 2, top, oldx + 2, top + 6);
    setcolor(BLACK);
    if (strip == Strip::setter)
        line(oldx, top + 2, oldx, top + 4);
    else if (strip == Strip::plain || oldstem)
        line(oldx, top + 1, oldx, top + 5);
    line(oldx - 2, top + 3, oldx + 2, top + 3);
    setcolor(RED);
    line(newx - 2, top, newx + 2, top);
    line(newx - 1, top + 1, newx + 1, top + 1);
    putpixel(newx, top + 2, RED);
    putpixel(newx, top + 4, RED);
    line(newx - 1, top + 5, newx + 1, top + 5);
    line(newx - 2, top + 6, newx + 2, top + 6);
    shown = now;
    mouseshow();
}

// Positions beyond a table are shown at its nearest end.
int16_t at(const int16_t* table, int count, int position) { return table[std::clamp(position, 0, count - 1)]; }

int16_t setterx(int position) {
    return static_cast<int16_t>(kSetterX0 + kSetterStep * std::clamp(position, 1, 12));
}

void valve(const ValvePlace& v, int16_t now, int16_t& shown) {
    if (now == shown) return;
    const int p = std::clamp<int>(now, 1, 6) - 1;
    int outline[10];
    for (int i = 0; i < 10; ++i) outline[i] = v.outline[p][i];
    mousehide();
    copyblock(v.first_col, v.first_row, v.last_col, v.last_row, v.first_col, v.first_row, 1, 0);
    setfillstyle(SOLID_FILL, RED);
    setcolor(RED);
    fillpoly(4, outline);
    setcolor(BLACK);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    drawpoly(5, outline);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setfillstyle(SOLID_FILL, DARKGRAY);
    setcolor(DARKGRAY);
    fillellipse(v.hub_x, v.hub_y, v.rim_rx, v.rim_ry);
    setfillstyle(SOLID_FILL, RED);
    setcolor(RED);
    fillellipse(v.hub_x, v.hub_y, v.boss_rx, v.boss_ry);
    setfillstyle(SOLID_FILL, kValveFieldLit);
    floodfill(v.field[p][0], v.field[p][1], kValveFieldBorder);
    shown = now;
    mouseshow();
}

void cabsignal(int16_t code) {
    if (code == console.signal_shown) return;
    if (code == kSignalTwoColour) {
        setfillstyle(SOLID_FILL, YELLOW);
        setcolor(YELLOW);
        sector(kSignalX, kSignalY, 0, 180, kSignalRadiusX, kSignalRadiusY);
        setfillstyle(SOLID_FILL, RED);
        setcolor(RED);
        sector(kSignalX, kSignalY, 180, 360, kSignalRadiusX, kSignalRadiusY);
    } else {
        setfillstyle(SOLID_FILL, code);
        floodfill(kSignalX, kSignalFillY, BLACK);
    }
    console.signal_shown = code;
}

// A graph is drawn on page 1 over its panel's clean background, inside the
// panel whatever its values, and then copied to page 0. Only the rows that its
// last drawing inked or this one will ink are restored and copied: the panel's
// other rows are the clean background on both pages already.
struct GraphRows {
    int from, to;  // screen rows, within the panel
};

GraphRows graphrows(const int16_t* rows, int count, int top, int bottom, int16_t (&inked)[2]) {
    // A thick line reaches a row beyond its ends.
    const int lo = std::max(top, *std::min_element(rows, rows + count) - 1);
    const int hi = std::min(bottom, *std::max_element(rows, rows + count) + 1);
    GraphRows g{top, bottom};
    if (inked[0] >= 0) g = {std::min<int>(inked[0], lo), std::max<int>(inked[1], hi)};
    inked[0] = static_cast<int16_t>(lo);
    inked[1] = static_cast<int16_t>(hi);
    if (lo > hi) inked[0] = inked[1] = static_cast<int16_t>(top);  // nothing inked: an empty range
    return g;
}

viewporttype graphbegin(int top, int restore_bottom, const GraphRows& rows) {
    viewporttype saved;
    getviewsettings(&saved);
    setactivepage(1);
    const int from = std::max(top, rows.from), to = std::min(restore_bottom, rows.to);
    if (from <= to) copyblock(kGraphCols, from, 2 * kGraphCols - 1, to, 0, from, 1, 1);
    setviewport(0, top, kGraphCols * 8 - 1, restore_bottom, 1);
    return saved;
}

void graphend(const viewporttype& saved, int top, int copy_bottom, const GraphRows& rows) {
    setviewport(saved.left, saved.top, saved.right, saved.bottom, saved.clip);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setactivepage(0);
    const int from = std::max(top, rows.from), to = std::min(copy_bottom, rows.to);
    if (from <= to) copyblock(0, from, kGraphCols - 1, to, 0, from, 1, 0);
}

// A graph that would show the rows it shows already is not drawn again: the
// state is left as the drawing leaves it (active page 0, the current position at
// the viewport's corner, normal lines in the last colour drawn).
bool graphshown(const int16_t* rows, int16_t count, int16_t* shown, int16_t& shown_count, int lastcolour) {
    if (count == shown_count && std::equal(rows, rows + count, shown)) {
        viewporttype v;
        getviewsettings(&v);
        setviewport(v.left, v.top, v.right, v.bottom, v.clip);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        setcolor(lastcolour);
        setactivepage(0);
        return true;
    }
    std::copy(rows, rows + count, shown);
    shown_count = count;
    return false;
}

void graphline(int x1, int y1, int x2, int y2, int top, int colour, int thickness) {
    setlinestyle(SOLID_LINE, 0, thickness);
    setcolor(colour);
    line(x1, y1 - top, x2, y2 - top);
}

}  // namespace

void resetconsole() { console = ConsoleState{}; }

void drawconsole() {
    pcx::showfile(kPicture, 0, kConsoleTop, 0);
    pcx::showfile(kPicture, 0, kConsoleTop, 1);
    copyblock(0, kConsoleTop, kGraphCols - 1, 349, kGraphCols, kConsoleTop, 1, 1);
    for (int16_t i = 0; i < kDials; ++i) {
        const DialPlace& p = kDialPlaces[i];
        setdial(i, p.cx, p.cy, kNeedleLength, p.face, kNeedleColour, p.minimum, p.maximum, p.start_degrees,
                p.end_degrees);
    }
    const int16_t n = groups();
    const int16_t s = static_cast<int16_t>(kGraphSpan / n);
    int16_t k = 0;
    for (; k < kForcePoints && kGraphRight - k * s >= kGraphLeft; ++k)
        console.force_x[k] = static_cast<int16_t>(kGraphRight - k * s);
    console.force_points = k;
    const double s5 = static_cast<double>(kGraphSpan) / (5 * n);
    for (k = 0; k < kPressurePoints && kGraphRight - k * s5 >= kGraphLeft; ++k)
        console.pressure_x[k] = trunc16(kGraphRight - k * s5);
    console.pressure_points = k;
    // The graphs' panels are bare again.
    console.force_rows_count = console.pressure_rows_count = -1;
    console.force_inked[0] = console.pressure_inked[0] = -1;
    setfillstyle(EMPTY_FILL, BLACK);
    setpalette(LIGHTRED, kConsoleTint);
}

void updateconsole() {
    const ControlState& c = controls;
    ConsoleState& s = console;

    // The two brake valve handles.
    valve(kDriverValvePlace, c.driver_valve, s.driver_valve_shown);
    valve(kDirectValvePlace, c.direct_valve, s.direct_valve_shown);

    // The text style of the readouts.
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(1, 1, 1, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setfillstyle(SOLID_FILL, BLACK);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);

    // The readouts and their needles.
    const double UL = loco.loco_voltage;
    const bool voltage = UL > kVoltagePresent;
    readout(WHEEL_SPEED, std::fabs(loco.w[SLIPPING]) * 3.6);
    readout(TRAIN_SPEED, train.speed * 3.6);
    readout(MOTOR_EMF, loco.E[SLIPPING]);
    readout(EXCITATION_CURRENT, regen.J);
    readout(MOTOR_CURRENT, loco.I[SLIPPING]);
    readout(CONTROLLER_SHOWN, voltage ? c.controller_position : c.switch_off_position);
    readout(BRAKE_SPEED_SHOWN, voltage ? c.brake_speed_setting : 0);
    readout(LOCO_VOLTAGE, UL / 1000);
    readout(LOCO_CYLINDER, brakes.PL);
    readout(BRAKE_PIPE, brakes.p[NOW][0]);
    readout(EQUALIZING_RESERVOIR, brakes.E);
    setfillstyle(SOLID_FILL, BLACK);

    // The lamps; the slip lamp as the step's slip relay left it.
    lamp(ZERO_LAMP, (c.main_handle == 1 && c.brake_handle == 0) || c.main_switch == 0);
    lamp(SWITCH_LAMP, c.main_switch == 0);
    lamp(RUNNING_LAMP, c.controller_position == 0 || c.controller_position % 4 == 1);
    lamp(SLIP_LAMP, loco.slip_lamp != 0);
    lamp(SANDING_LAMP, c.sanding != 0);

    // The largest coupler force of the last 3 s, tf.
    const double force = core.largest_force / static_cast<double>(kForceUnitsPerTonne);
    if (force != s.force_shown) {
        char text[32];
        numbertext(text, sizeof text, "%+4.0f", force);
        textreadout(kForcePlace, s.force_width, text, s.force_text);
        s.force_shown = force;
    }

    // The line coordinate, km and m.
    const int32_t total =
        add32(mul32(profile.start_km, 1000), mul32(profile.direction, trunc32(train.path_coordinate)));
    const int32_t km = div32(total, 1000);
    const int32_t m = sub32(total, mul32(km, 1000));
    if (km != s.km_shown) {
        char text[32];
        numbertext(text, sizeof text, "%5d", static_cast<int>(km));
        textreadout(kKmPlace, s.km_width, text, s.km_text);
        s.km_shown = km;
    }
    if (m != s.metre_shown) {
        char text[32];
        numbertext(text, sizeof text, "%03d", static_cast<int>(m));
        textreadout(kMetrePlace, s.metre_width, text, s.metre_text);
        s.metre_shown = m;
    }

    // The clock.
    if (core.seconds != s.seconds_shown) {
        char text[32];
        std::snprintf(text, sizeof text, "%2d:%2d:%2d", core.hours, core.minutes, core.seconds);
        int16_t width = 0;
        textreadout(kClockPlace, width, text, s.clock_text);
        s.seconds_shown = core.seconds;
    }

    // The handle marks.
    mark(s.main_handle_shown, c.main_handle, at(kMainHandleX, 8, s.main_handle_shown),
         at(kMainHandleX, 8, c.main_handle), kUpperMarkTop, Strip::plain, true);
    mark(s.reverser_shown, c.reverser, at(kReverserX, 6, s.reverser_shown), at(kReverserX, 6, c.reverser),
         kLowerMarkTop, Strip::plain, true);
    mark(s.setter_shown, c.brake_setter, setterx(s.setter_shown), setterx(c.brake_setter), kLowerMarkTop,
         Strip::setter, true);
    mark(s.brake_handle_shown, c.brake_handle, at(kBrakeHandleX, 26, s.brake_handle_shown),
         at(kBrakeHandleX, 26, c.brake_handle), kUpperMarkTop, Strip::brake,
         s.brake_handle_shown <= kBrakeHandleStems);

    // The tone while every axle slips.
    s.tone = loco.slipping_axles == kAxles;
    if (s.tone)
        dos::sound(kSlipTone);
    else
        dos::nosound();

    // The cab signal.
    cabsignal(leader.signal_aspect);

    // The fill style is left empty, as after the console was drawn.
    setfillstyle(EMPTY_FILL, BLACK);
}

// The force graph's lines and mark as the panel's viewport takes them, its left
// edge at screen column `left` (the panel's own viewport has it at 0); only the
// segments whose pixels may reach columns from..to are drawn.
void forcelines(const int16_t* rows, int n, int marked, int left, int from, int to) {
    const ConsoleState& s = console;
    for (int k = 1; k <= n; ++k) {
        // A thick line reaches a column beyond its ends.
        const int x1 = s.force_x[k - 1], x2 = s.force_x[k] - 1;
        if (x2 - 1 > to || x1 + 1 < from) continue;
        edgedline(x1 - left, rows[k - 1] - kForceTop, x2 - left, rows[k] - kForceTop, BLUE, LIGHTCYAN);
    }
    if (marked) {
        const int x = s.force_x[marked] - left, y = rows[marked] - kForceTop;
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        setcolor(LIGHTRED);
        rectangle(x - 1, y - 1, x + 1, y + 1);
        putpixel(x, y, YELLOW);
    }
}

// Every 0.6 s the graph is drawn again where it moved: the byte columns of the
// segments whose ends changed rows and of the mark where it went or left are
// restored from the clean background, drawn again (every segment that reaches
// them, clipped to them) and copied to page 0; the other columns show on both
// pages what the drawing would put there already. A first drawing, or one that
// moved in most columns, is made whole.
void drawforcepanel() {
    ConsoleState& s = console;
    const int16_t n = std::min<int16_t>(groups(), static_cast<int16_t>(s.force_points - 1));
    if (n < 1) return;
    // The rows of the head and of the couplings 1..n, and the mark's point.
    int16_t rows[kForcePoints + 1];
    rows[0] = trunc16(kForceZero - train.C[0] / static_cast<double>(kForcePerRow));
    for (int k = 1; k <= n; ++k) rows[k] = low16(sub32(kForceZero, div32(train.C[k], kForcePerRow)));
    const bool marked = core.largest_index >= 1 && core.largest_index <= n;
    rows[n + 1] = static_cast<int16_t>(marked ? core.largest_index : -1);
    const int16_t lastcolour = marked ? LIGHTRED : LIGHTCYAN;
    int16_t before[kForcePoints + 1];
    const bool drawnbefore = s.force_rows_count == n + 2;
    if (drawnbefore) std::copy(s.force_rows, s.force_rows + n + 2, before);
    if (graphshown(rows, static_cast<int16_t>(n + 2), s.force_rows, s.force_rows_count, lastcolour)) return;
    const GraphRows inked = graphrows(rows, n + 1, kForceTop, kForceRestoreBottom, s.force_inked);
    // The byte columns where the drawing differs from the last one.
    bool moved[kGraphCols] = {};
    int movedcount = kGraphCols;
    if (drawnbefore) {
        auto columns = [&](int x1, int x2) {
            for (int c = std::max(0, x1 >> 3); c <= std::min(kGraphCols - 1, x2 >> 3); ++c) moved[c] = true;
        };
        for (int k = 1; k <= n; ++k)
            if (rows[k - 1] != before[k - 1] || rows[k] != before[k]) columns(s.force_x[k] - 2, s.force_x[k - 1] + 1);
        const int was = before[n + 1], now = rows[n + 1];
        if (was != now || (now >= 1 && rows[now] != before[now])) {
            if (was >= 1) columns(s.force_x[was] - 1, s.force_x[was] + 1);
            if (now >= 1) columns(s.force_x[now] - 1, s.force_x[now] + 1);
        }
        movedcount = static_cast<int>(std::count(moved, moved + kGraphCols, true));
    }
    if (movedcount > kGraphCols / 2) {
        const viewporttype saved = graphbegin(kForceTop, kForceRestoreBottom, inked);
        forcelines(rows, n, marked ? rows[n + 1] : 0, 0, 0, kGraphCols * 8 - 1);
        graphend(saved, kForceTop, kForceBottom, inked);
        return;
    }
    viewporttype saved;
    getviewsettings(&saved);
    const int from = std::max<int>(kForceTop, inked.from), restoreto = std::min<int>(kForceRestoreBottom, inked.to),
              copyto = std::min<int>(kForceBottom, inked.to);
    for (int c1 = 0; c1 < kGraphCols; ++c1) {
        if (!moved[c1]) continue;
        int c2 = c1;
        while (c2 + 1 < kGraphCols && moved[c2 + 1]) ++c2;
        setactivepage(1);
        if (from <= restoreto) copyblock(kGraphCols + c1, from, kGraphCols + c2, restoreto, c1, from, 1, 1);
        setviewport(8 * c1, kForceTop, 8 * c2 + 7, kForceRestoreBottom, 1);
        forcelines(rows, n, marked ? rows[n + 1] : 0, 8 * c1, 8 * c1, 8 * c2 + 7);
        setactivepage(0);
        if (from <= copyto) copyblock(c1, from, c2, copyto, c1, from, 1, 0);
        c1 = c2;
    }
    // The library's state as a whole drawing leaves it.
    setviewport(saved.left, saved.top, saved.right, saved.bottom, saved.clip);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(lastcolour);
    setactivepage(0);
}

void drawpressurepanel() {
    ConsoleState& s = console;
    // Units 1 .. 5n − 1; both ends of each step need their x.
    const int units = std::min<int>(5 * groups() - 1, s.pressure_points - 1);
    if (units < 1) return;
    // The rows of the locomotive's cylinder and of units 1..units; units 1 and 2
    // are the locomotive: its own cylinder pressure.
    int16_t rows[kPressurePoints];
    rows[0] = trunc16(kPressureZero - brakes.PL / kAtmPerRow);
    for (int i = 1; i <= units; ++i) rows[i] = trunc16(kPressureZero - (i <= 2 ? brakes.PL : brakes.P[i]) / kAtmPerRow);
    if (graphshown(rows, static_cast<int16_t>(units + 1), s.pressure_rows, s.pressure_rows_count, LIGHTMAGENTA)) return;
    const GraphRows inked = graphrows(rows, units + 1, kPressureTop, kPressureBottom, s.pressure_inked);
    const viewporttype saved = graphbegin(kPressureTop, kPressureBottom, inked);
    int16_t y_prev = rows[0];
    for (int i = 1; i <= units; ++i) {
        const int16_t y = rows[i];
        const int x0 = s.pressure_x[i - 1], x1 = s.pressure_x[i];
        for (int pass = 0; pass < 2; ++pass) {
            const int colour = pass == 0 ? BLUE : LIGHTMAGENTA;
            const int thickness = pass == 0 ? THICK_WIDTH : NORM_WIDTH;
            graphline(x0, y_prev, x0, y, kPressureTop, colour, thickness);
            graphline(x0, y, x1, y, kPressureTop, colour, thickness);
        }
        y_prev = y;
    }
    graphend(saved, kPressureTop, kPressureBottom, inked);
}

}  // namespace vodim
