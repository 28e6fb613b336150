// The track display's drawing: the strip on page 1 and its scroll in video
// memory, the profile line with its gradient labels and the train band, the
// curves, stations, signals, speed limits and kilometre posts, and the train
// mark on page 0.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "kit/kit.h"
#include "platform/graphics.h"
#include "sim/cab/track.h"
#include "sim/physics/fixed.h"

namespace vodim {

namespace {

constexpr int kStripBottom = 149;      // rows 0..149 belong to the strip
constexpr int kWindowBottom = 94;      // the profile window: rows 0..94
constexpr int kMarkLowest = 100;       // the train mark is drawn only up to this row
constexpr int kFar = 1000000;          // columns beyond this are off the screen anyway

// Screen column of a track pixel, kept to a range where the drawing's own
// offsets cannot overflow.
int column(int32_t x) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(x) - track.L, -kFar, kFar));
}

// Row of an elevation.
int row(int32_t elevation) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(elevation) - track.V, -kFar, kFar));
}

int screen(int32_t v) { return static_cast<int>(std::clamp<int32_t>(v, -kFar, kFar)); }

void smallfont() {
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

// The two yellow and light red diamonds on the top of the train band.
void trainmark() {
    static constexpr int kMarks[2][2] = {{178, YELLOW}, {173, LIGHTRED}};
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    for (const auto& m : kMarks) {
        const int x = m[0];
        int y = 0;
        while (y <= kStripBottom && getpixel(x, y) != GREEN) ++y;
        if (y > kStripBottom) continue;  // no band in this column
        y -= 1;
        if (y > kMarkLowest) continue;
        setcolor(m[1]);
        moveto(x, y);
        lineto(x + 2, y - 2);
        lineto(x, y - 4);
        lineto(x - 2, y - 2);
        lineto(x, y);
    }
}

}  // namespace

void trackpagebegin(bool scrolling) {
    if (scrolling) setvisualpage(0);
    setactivepage(1);
}

void trackpagedone() {
    copyblock(0, 0, 79, kStripBottom, 0, 0, 1, 0);
    setactivepage(0);
    trainmark();
}

void trackpagekeep() { setactivepage(0); }

void trackmovestrip(int16_t shift, int top_row) {
    if (shift <= 0) return;
    const int cols = shift / kScrollStep;
    setfillstyle(SOLID_FILL, BLACK);
    if (cols < 80) {
        copyblock(cols, top_row, 79, kStripBottom, 0, top_row, 1, 1);
        bar(640 - shift, top_row, 639, kStripBottom);
    } else {
        bar(0, top_row, 639, kStripBottom);
    }
    setfillstyle(EMPTY_FILL, BLACK);
}

void trackprofilewindow(bool clear) {
    setviewport(0, 0, 639, kWindowBottom, 1);
    if (clear) clearviewport();
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(GREEN);
}

// The whole screen is the viewport again, so that the console's fills below
// the strip are not cut off.
void trackprofiledone() {
    setfillstyle(EMPTY_FILL, BLACK);
    setviewport(0, 0, 639, 349, 0);
}

void trackprofilemoveto(int32_t x, int32_t y) { moveto(screen(x), screen(y)); }

void trackprofilelineto(int32_t x, int32_t y) {
    setcolor(GREEN);
    lineto(screen(x), screen(y));
}

void trackdrawlabel(int k) {
    const TrackTables& t = tracktables;
    if (k < 0 || k >= t.breaks) return;
    const int x = getx(), y = gety();
    char text[48];
    std::snprintf(text, sizeof text, "%+.1f%+.1f", t.G[k], t.G[k + 1]);
    smallfont();
    setcolor(YELLOW);
    outtextxy(column(t.X[k]) - textwidth(text) / 2, -1, text);
    moveto(x, y);
    setcolor(GREEN);
}

void trackbandmoveto(int32_t x, int32_t y) {
    setcolor(GREEN);
    moveto(screen(x), screen(y));
}

void trackbandlineto(int32_t x, int32_t y) {
    setcolor(GREEN);
    lineto(screen(x), screen(y));
}

int32_t trackfindprofile(int32_t y) {
    // Down the head's column from y to the first pixel that is not black; the
    // scan stays inside the profile window.
    const int x = column(track.T);
    int64_t r = static_cast<int64_t>(y) - track.V;
    int64_t e = y;
    // Rows above the window hold no line: the scan starts at its top row (a
    // steep line puts y some 2^31 rows above it).
    if (r < 0) {
        e -= r;
        r = 0;
    }
    for (; r <= kWindowBottom && e < INT32_MAX; ++r, ++e)
        if (getpixel(x, static_cast<int>(r)) != BLACK) return static_cast<int32_t>(e);
    // No line there: the profile's own elevation under the head.
    return y < INT32_MAX ? y + 1 : y;
}

void trackbandclose(bool full) {
    const int x = column(track.T);
    const int top = row(track.b);
    setcolor(GREEN);
    lineto(x, top);
    lineto(x, top + kBandRows - 1);
    setfillstyle(SOLID_FILL, GREEN);
    if (full)
        floodfill(x - 1, top + 1, GREEN);
    else
        floodfill(x - 2, top + 2, GREEN);
}

void trackcurvemoveto(int32_t x, int32_t r) {
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(DARKGRAY);
    moveto(screen(x), screen(r));
}

void trackcurvelineto(int32_t x, int32_t r) {
    setcolor(DARKGRAY);
    lineto(screen(x), screen(r));
}

void trackdrawstation(int i) {
    const TrackTables& t = tracktables;
    if (i < 0 || i >= t.stations) return;
    const char* name = t.station_name[i];
    smallfont();
    setcolor(LIGHTCYAN);
    outtextxy(column(t.station_x[i]) - textwidth(name) / 2, 130, name);
}

void trackdrawsignal(int i) {
    const TrackTables& t = tracktables;
    if (i < 0 || i >= t.signals) return;
    const int s = column(t.signal_x[i]);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(YELLOW);
    line(s - 4, 110, s - 4, 115);
    line(s - 4, 112, s + 2, 112);
    ellipse(s + 5, 112, 0, 360, 3, 2);
    ellipse(s + 11, 112, 0, 360, 3, 2);
}

namespace {

// A speed limit's post with its flag to the right (start) or left (end).
void limit(int s, int value, bool start) {
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(LIGHTRED);
    line(s, 121, s, 128);
    line(s, 123, start ? s + 8 : s - 8, 123);
    char text[16];
    std::snprintf(text, sizeof text, "%-d", value);
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setusercharsize(8, 6, 7, 8);
    outtextxy(start ? s + 10 : s - 10 - textwidth(text), 118, text);
}

}  // namespace

void trackdrawlimitstart(int i) {
    const TrackTables& t = tracktables;
    if (i < 0 || i >= t.limits) return;
    limit(column(t.limit_start_x[i]), t.limit_value[i], true);
}

void trackdrawlimitend(int i) {
    const TrackTables& t = tracktables;
    if (i < 0 || i >= t.limits) return;
    limit(column(t.limit_end_x[i]), t.limit_value[i], false);
}

void trackdrawpost(int k) {
    const TrackTables& t = tracktables;
    if (k < 0 || k >= t.posts) return;
    const int s = column(t.post_x[k]);
    moveto(s, 140);
    smallfont();
    // A dot pair every 16 pixels, up to the top of the fit band.
    setlinestyle(USERBIT_LINE, 0x81, NORM_WIDTH);
    setcolor(GREEN);
    lineto(s, 21);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(add32(t.post_start_km, mul32(t.post_direction, k))));
    outtextxy(s - textwidth(text), 140, text);
}

}  // namespace vodim
