// The marker: an arrow and "ПОЕЗД" pointing at one sample of one channel, with
// what it covers saved to be put back, and the readout line of the sample's
// value and of the time since the start of the trip.
#include <cstdint>
#include <cstdio>

#include "graphs/grafen.h"
#include "graphs/texts.h"
#include "platform/graphics.h"

namespace grafen {

namespace {

constexpr int kReadoutX = 1, kReadoutRight = 250;
constexpr int kTimeX = 260;

void clearto(int left, int top, int right, int bottom) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(left, top, right, bottom);
}

}  // namespace

void readouttext(const Sample& s, int channel, char* text, int size) {
    switch (channel) {
        case kController:
            if (s.field == 0)
                std::snprintf(text, size, texts::kControllerSeries, s.controller);
            else
                std::snprintf(text, size, texts::kControllerParallel, s.controller, s.field);
            break;
        case kPressure: std::snprintf(text, size, texts::kPressure, s.pressure); break;
        case kSpeed:
            if (s.slipping != 0)
                std::snprintf(text, size, texts::kSpeedSlipping, s.speed);
            else
                std::snprintf(text, size, texts::kSpeed, s.speed);
            break;
        case kCurrent:
            if (s.electric != 0)
                std::snprintf(text, size, texts::kCurrentBraking, s.current);
            else
                std::snprintf(text, size, texts::kCurrentPulling, s.current);
            break;
        default: std::snprintf(text, size, texts::kVoltage, s.voltage); break;
    }
}

void timetext(float t, char* text, int size) {
    // The products are taken in 64 bits: a time from a spoilt record may hold
    // more hours than 3600 × h fits in an int.
    const int h = truncpixel(t / 3600);
    const int m = truncpixel(t / 60 - 60 * int64_t{h});
    const int sec = truncpixel(t - 3600 * int64_t{h} - 60 * int64_t{m});
    std::snprintf(text, size, texts::kTime, h, m, sec);
}

void showcursor(Marker mode, int32_t n, int channel) {
    if (mode == Marker::erase) {
        if (viewer.marked) putimage(viewer.marker_x - 24, viewer.marker_y, viewer.under, COPY_PUT);
        viewer.marked = false;
        return;
    }
    Sample s;
    if (readsample(s, n) < 0) return;
    const int x = xof(s.coordinate, viewer.x0), y = yof(channel, s);

    // The readout first: its accents and brackets stand up to two rows above
    // its top, on the frame's lower line, so its clearing takes those rows too
    // and draws that stretch of the line again. A marker low on the screen
    // then lies over it, not under it.
    char text[128];
    clearto(kReadoutX, kFrameBottom, kReadoutRight, kReadoutBottom);
    setcolor(LIGHTBLUE);
    line(kFrameLeft, kFrameBottom, kReadoutRight, kFrameBottom);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    setcolor(CYAN);
    readouttext(s, channel, text, sizeof text);
    outtextxy(kReadoutX, kReadoutTop, text);

    timetext(s.time, text, sizeof text);
    clearto(kTimeX, kReadoutTop, kTimeX + textwidth(text), kReadoutBottom);
    setcolor(YELLOW);
    outtextxy(kTimeX, kReadoutTop, text);

    getimage(x - 24, y, x, y + 12, viewer.under);
    viewer.marked = true;
    viewer.marker_x = x;
    viewer.marker_y = y;
    setcolor(LIGHTGREEN);
    line(x, y, x - 9, y + 6);
    line(x, y, x - 8, y + 3);
    line(x, y, x - 4, y + 5);
    setcolor(GREEN);
    setusercharsize(5, 6, 4, 5);
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    clearto(x - 24, y + 5, x, y + 12);
    outtextxy(x - 24, y + 5, texts::kTrain);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
}

}  // namespace grafen
