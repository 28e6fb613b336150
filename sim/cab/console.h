// The cab console below the track display: the ten dials and their needles, the
// readouts, lamps and handle marks, both brake valve handles, the cab signal, the
// tone and the two train graphs, with the screen coordinates they are drawn at
// (the console picture "pult.pcc" is made to fit them).
#pragma once

#include <array>
#include <cstdint>

namespace vodim {

// ---- Screen places -------------------------------------------------------------

constexpr int kConsoleTop = 150;     // rows 150..349; the track display has 0..149
constexpr int kConsoleRows = 200;
constexpr int kConsoleTint = 36;     // EGA colour of palette entry 12: pure bright red

// The dials, as setdial records them; angles in whole degrees counter-clockwise
// from 3 o'clock, the needle turning clockwise from the start angle.
constexpr int kDials = 10;
constexpr int16_t kNeedleLength = 14;   // pixels, every dial
constexpr int16_t kNeedleColour = 0;
struct DialPlace {
    int16_t cx, cy, face;
    float minimum, maximum;
    int16_t start_degrees, end_degrees;
};
constexpr DialPlace kDialPlaces[kDials] = {
    {594, 191, 7, 0, 150, 180, 360},       // 0 wheel speed, km/h
    {269, 192, 15, -1500, 1500, 225, 315}, // 1 motor EMF, V
    {332, 192, 15, 0, 1500, 225, 315},     // 2 excitation current, A
    {394, 192, 15, 0, 1500, 225, 315},     // 3 motor current, A
    {455, 192, 15, 0, 33, 90, 135},        // 4 controller position
    {515, 192, 15, 0, 110, 225, 315},      // 5 brake speed setting, km/h
    {269, 257, 15, 0, 30, 225, 315},       // 6 locomotive voltage, kV
    {331, 257, 15, 0, 10, 225, 315},       // 7 locomotive brake cylinder, atm
    {392, 257, 15, 0, 10, 225, 315},       // 8 brake pipe at the head, atm
    {452, 257, 15, 0, 10, 225, 315},       // 9 equalizing reservoir, atm
};

// The readouts: a value is shown again when it moved by more than its threshold
// (the controller position on any change). The bar erases the old text.
enum Readout : int {
    WHEEL_SPEED, TRAIN_SPEED, MOTOR_EMF, EXCITATION_CURRENT, MOTOR_CURRENT, CONTROLLER_SHOWN,
    BRAKE_SPEED_SHOWN, LOCO_VOLTAGE, LOCO_CYLINDER, BRAKE_PIPE, EQUALIZING_RESERVOIR,
    kReadouts
};
struct ReadoutPlace {
    double threshold;
    int16_t dial;                   // −1: no needle
    int16_t x1, y1, x2, y2, fill;   // the bar
    const char* format;
    int16_t colour, x, y;           // the text
    double initial;                 // the last shown value before the first update
};
constexpr ReadoutPlace kReadoutPlaces[kReadouts] = {
    {0.1, 0, 579, 198, 608, 205, 0, "%5.1f", 15, 580, 196, -1000},
    {0.1, -1, 494, 280, 530, 288, 7, "%5.1f", 1, 494, 280, -1000},
    {8, 1, 256, 211, 281, 220, 0, "%4.0f", 15, 256, 211, -100},
    {10, 2, 321, 211, 343, 220, 0, "%4.0f", 15, 321, 211, -100},
    {10, 3, 383, 211, 406, 220, 0, "%4.0f", 15, 383, 211, -100},
    {0, 4, 449, 211, 463, 220, 0, "%2d", 15, 449, 211, 2},
    {0.4, 5, 504, 211, 526, 220, 0, "%3.0f", 15, 504, 211, -10000},
    {0.1, 6, 259, 276, 280, 285, 0, "%3.1f", 15, 259, 276, -10000},
    {0.05, 7, 322, 275, 343, 283, 0, "%3.1f", 15, 322, 275, -1000},
    {0.05, 8, 383, 275, 402, 283, 0, "%3.1f", 15, 384, 275, -1000},
    {0.05, 9, 442, 275, 462, 283, 0, "%3.1f", 15, 445, 275, -1000},
};

// The readouts in light grey fields without a dial.
struct TextPlace {
    int16_t x1, y1, x2, y2, fill;
    int16_t colour, x, y;
};
constexpr TextPlace kForcePlace = {496, 232, 533, 240, 7, 1, 496, 232};   // "%+4.0f" tf
constexpr TextPlace kKmPlace = {487, 255, 515, 264, 7, 1, 487, 255};      // "%5d"
constexpr TextPlace kMetrePlace = {520, 255, 539, 264, 7, 5, 520, 255};   // "%03d"
constexpr TextPlace kClockPlace = {570, 155, 620, 164, 8, 15, 570, 155};  // "%2d:%2d:%2d"

// The lamps: a flood fill from a point inside the outline up to its border colour.
enum Lamp : int { ZERO_LAMP, SWITCH_LAMP, RUNNING_LAMP, SLIP_LAMP, SANDING_LAMP, kLamps };
struct LampPlace {
    int16_t x, y, border, lit, dark, initial;
};
constexpr LampPlace kLampPlaces[kLamps] = {
    {222, 216, 0, 12, 8, 0},
    {222, 237, 0, 12, 8, 0},
    {222, 259, 0, 10, 8, 0},
    {222, 280, 0, 15, 8, 0},
    {532, 334, 7, 14, 8, 1},
};

// The cab signal: a flood fill from (223, 165) up to black, or for code 99 two
// half ellipses around (223, 166): yellow above, red below.
constexpr int16_t kSignalX = 223, kSignalY = 166, kSignalFillY = 165;
constexpr int16_t kSignalRadiusX = 9, kSignalRadiusY = 7;
constexpr int16_t kSignalTwoColour = 99;
constexpr int16_t kSignalInitial = 15;

// The handle marks: x of the middle of each position's mark.
constexpr int16_t kMainHandleX[8] = {458, 443, 428, 410, 392, 374, 356, 338};
constexpr int16_t kReverserX[6] = {341, 363, 385, 407, 429, 451};
constexpr int16_t kBrakeHandleX[26] = {221, 235, 249, 259, 264, 265, 266, 267, 268, 270, 272, 274, 276,
                                       278, 280, 282, 284, 286, 288, 290, 291, 292, 293, 295, 296, 298};
// The brake force setter, positions 1..12: x = 228 + 5 × position.
constexpr int16_t kSetterX0 = 228, kSetterStep = 5;
constexpr int16_t kUpperMarkTop = 307;   // main handle and brake handle
constexpr int16_t kLowerMarkTop = 337;   // reverser and brake force setter
constexpr int16_t kMarkRows = 7;
constexpr int16_t kBrakeHandleStems = 3; // the brake handle's rest signs have a stem at 0..3

// The valve handles: per position 1..6 a five-point outline and the fill point in
// the position's label field; the handle's area is restored from page 1 first.
struct ValvePlace {
    int16_t outline[6][10];
    int16_t field[6][2];
    int16_t hub_x, hub_y;
    int16_t rim_rx, rim_ry, boss_rx, boss_ry;   // the hub: dark grey rim, red boss
    int16_t first_col, last_col, first_row, last_row;   // byte columns and rows restored
};
constexpr ValvePlace kDriverValvePlace = {
    {{615, 299, 615, 305, 581, 304, 581, 297, 615, 299},
     {609, 297, 616, 303, 584, 316, 580, 312, 609, 297},
     {608, 297, 615, 300, 587, 321, 582, 318, 608, 297},
     {606, 297, 615, 299, 594, 321, 587, 320, 606, 296},
     {605, 297, 613, 297, 610, 322, 603, 322, 605, 298},
     {605, 297, 613, 297, 630, 321, 621, 321, 605, 298}},
    {{565, 295}, {565, 310}, {565, 325}, {586, 325}, {605, 325}, {623, 325}},
    609, 302, 8, 7, 6, 5,
    70, 79, 288, 345,
};
constexpr ValvePlace kDirectValvePlace = {
    {{613, 238, 613, 232, 580, 229, 580, 234, 613, 238},
     {612, 238, 614, 232, 580, 244, 580, 249, 612, 238},
     {615, 234, 606, 234, 580, 250, 584, 253, 615, 234},
     {614, 232, 606, 231, 584, 253, 592, 253, 614, 232},
     {613, 232, 605, 231, 603, 253, 610, 253, 613, 232},
     {613, 232, 605, 231, 621, 253, 628, 253, 613, 232}},
    {{566, 226}, {566, 241}, {566, 257}, {588, 257}, {607, 257}, {627, 257}},
    609, 235, 7, 6, 5, 4,
    70, 79, 211, 270,
};
constexpr int16_t kValveFieldBorder = 7;
constexpr int16_t kValveFieldLit = 12;

// The two graphs at the left, drawn on page 1 and copied to page 0. Their clean
// background is kept on page 1 in byte columns 26..51.
constexpr int16_t kGraphCols = 26;
constexpr int16_t kGraphRight = 176;       // x of the train's head
constexpr int16_t kGraphLeft = 10;         // no point left of it
constexpr int16_t kGraphSpan = 166;
constexpr int16_t kForceTop = 150, kForceBottom = 253, kForceRestoreBottom = 255;
constexpr int16_t kForceZero = 206;        // row of no force
constexpr int32_t kForcePerRow = 7142857;  // force units a row: 35 rows make 100 tf
constexpr int16_t kPressureTop = 256, kPressureBottom = 349;
constexpr int16_t kPressureZero = 330;     // row of no pressure; 14 rows an atmosphere
constexpr int kForcePoints = 22;           // x_k while 176 − k × s ≥ 10, s ≥ 8
constexpr int kPressurePoints = 97;        // x_k while 176 − k × s' ≥ 10, s' ≥ 166 ÷ 95

// ---- The console's record --------------------------------------------------------

// One dial, filled by setdial.
struct Dial {
    int16_t cx = 0, cy = 0;           // pixels, the centre
    int16_t length = 0;               // pixels, the needle
    int16_t face = 0;                 // colour that erases the old needle
    int16_t colour = 0;               // the needle's colour
    float minimum = 0, maximum = 0;   // the scale
    float start = 0, end = 0;         // radians, degrees × 6.283 ÷ 360
    float span = 0;                   // maximum − minimum
    float sweep = 0;                  // radians, 6.283 − (end − start), clockwise from start
    int16_t last_x = 0, last_y = 0;   // the needle's end as last drawn
    bool drawn = false;               // the needle is on the screen
};

constexpr std::array<double, kReadouts> startreadouts() {
    std::array<double, kReadouts> a{};
    for (int i = 0; i < kReadouts; ++i) a[i] = kReadoutPlaces[i].initial;
    return a;
}
constexpr std::array<int16_t, kLamps> startlamps() {
    std::array<int16_t, kLamps> a{};
    for (int i = 0; i < kLamps; ++i) a[i] = kLampPlaces[i].initial;
    return a;
}

struct ConsoleState {
    Dial dial[kDials];
    float aspect = 0;                 // x aspect ÷ y aspect of the screen
    int16_t force_x[kForcePoints] = {};       // x_k of the force graph, k = 0 at the head
    int16_t force_points = 0;
    int16_t pressure_x[kPressurePoints] = {}; // x_k of the pressure graph
    int16_t pressure_points = 0;
    // The rows of the points each graph shows now (the force graph's last entry:
    // its marked coupling, or −1); a count of −1: nothing drawn since the console was.
    int16_t force_rows_count = -1, force_rows[kForcePoints + 1] = {};
    int16_t pressure_rows_count = -1, pressure_rows[kPressurePoints] = {};
    // The rows each graph's last drawing inked, first and last (−1: the whole panel).
    int16_t force_inked[2] = {-1, -1}, pressure_inked[2] = {-1, -1};
    // What each element shows now.
    std::array<double, kReadouts> shown = startreadouts();  // the speeds as printed, the others exact
    int16_t text_width[kReadouts] = {};  // pixels of the text last printed
    // The texts on the screen now ("" before the first), so that a value that
    // moved but prints the same is not drawn again.
    char readout_text[kReadouts][32] = {};
    char force_text[32] = {}, km_text[32] = {}, metre_text[32] = {}, clock_text[32] = {};
    double force_shown = -10000;      // tf
    int16_t force_width = 0;
    int32_t km_shown = -2147483647;
    int16_t km_width = 0;
    int32_t metre_shown = 0;
    int16_t metre_width = 0;
    int16_t seconds_shown = -32767;
    std::array<int16_t, kLamps> lamp = startlamps();  // 1 lit
    // The marks as the picture has them.
    int16_t main_handle_shown = 0, reverser_shown = 4, setter_shown = 2, brake_handle_shown = 2;
    // The valve handles taken as drawn at position 6. The picture has no handles,
    // and the start-up puts the valves at 5 and 2, so the first update draws both.
    int16_t driver_valve_shown = 6, direct_valve_shown = 6;
    int16_t signal_shown = kSignalInitial;
    int16_t tone = 0;                 // the speaker sounds (all four axles slip)
};
extern ConsoleState console;

// Back to the start values (before drawconsole).
void resetconsole();

// Once at start-up: the console picture on both pages, the graphs' clean
// background, the dials, the graph x tables, palette entry 12.
void drawconsole();
// Records a dial; draws nothing.
void setdial(int16_t index, int16_t cx, int16_t cy, int16_t length, int16_t face, int16_t colour,
             float minimum, float maximum, int16_t start_degrees, int16_t end_degrees);
// The needle of the dial at the value (pinned at the scale's ends).
void drawneedle(int16_t index, float value);
// The end of a needle for the value, as drawneedle puts it.
void needleend(const Dial& d, float aspect, float value, int16_t& x, int16_t& y);
// After every simulation step: whatever changed enough since it was last drawn.
void updateconsole();
// Every 0.6 s: the coupler forces along the train.
void drawforcepanel();
// While brakes act, and once a minute: the brake cylinder pressures along the train.
void drawpressurepanel();

}  // namespace vodim
