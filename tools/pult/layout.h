// The console picture's own geometry: what pultgen draws around the places the
// console draws at (sim/cab/console.h), and the areas its test floods.
#pragma once

#include "sim/cab/console.h"

namespace pult {

struct Box {
    int x1, y1, x2, y2;
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Colours of the desk.
constexpr int kDesk = 8;          // dark grey enamel
constexpr int kDeskLight = 7;     // bevels facing the light
constexpr int kDeskShade = 0;     // bevels in the shade
constexpr int kCaption = 15;      // captions on the desk
constexpr int kScreen = 0;        // the graph screens

// The valves' and speedometer's column: a panel of its own from x 551 to the
// screen's right edge.
constexpr int kValveColumnLeft = 551;

// Dial faces: ellipses of the screen's aspect around the dial centres.
constexpr int kFaceRadius[vodim::kDials] = {33, 29, 29, 29, 29, 29, 29, 29, 29, 29};
constexpr int kSpeedPlateBottom = 207;   // the speedometer's plate below its half face

// Lamp outlines, closed ellipses in the lamp's border colour around its fill point.
struct LampShape {
    int cx, cy, rx, ry;
    Box area() const { return {cx - rx, cy - ry, cx + rx, cy + ry}; }
};
constexpr LampShape kLampShapes[vodim::kLamps] = {
    {222, 216, 7, 5}, {222, 237, 7, 5}, {222, 259, 7, 5}, {222, 280, 7, 5}, {532, 334, 6, 4},
};
constexpr LampShape kSignalShape = {223, 166, 11, 9};

// The label fields of the two valve scales: rectangles closed in colour 7, one
// per position, each around that position's fill point.
constexpr Box kDriverFields[6] = {
    {560, 289, 577, 301}, {560, 304, 577, 316}, {560, 319, 577, 334},
    {579, 324, 594, 334}, {597, 324, 613, 334}, {616, 324, 632, 334},
};
constexpr Box kDirectFields[6] = {
    {560, 219, 577, 232}, {560, 235, 577, 248}, {560, 251, 577, 265},
    {580, 255, 596, 265}, {599, 255, 615, 265}, {618, 255, 635, 265},
};

// The graph screens inside the two panels.
constexpr Box kForceScreen = {3, 152, 204, 252};
constexpr Box kPressureScreen = {3, 258, 204, 347};

}  // namespace pult
