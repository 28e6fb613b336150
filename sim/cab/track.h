// The track display: pixel tables, scroll and fit arithmetic, item indices, drawing steps.
#pragma once

#include <cstdint>

#include "sim/data/profile.h"

namespace vodim {

// Table limits: the profile's own, plus the end entries.
constexpr int kTrackMaxBreaks = kMaxGrades + 1;         // break points, and G after the last
constexpr int kTrackMaxCurvePairs = 2 * kMaxCurves + 1; // two steps per curve, and the end pair
constexpr int kTrackMaxStations = kMaxStations + 1;     // and the final x
constexpr int kTrackMaxSignals = kMaxSignals + 1;       // and the final x
constexpr int kTrackMaxLimits = kMaxLimits;
constexpr int kTrackMaxPosts = 4096;                    // kilometre posts 0 … |end − start| + 2

constexpr int32_t kTrackFar = 2147483647;     // x of the final station and signal entries
constexpr int32_t kCurveFar = 99999999;       // x of a curve step never reached
constexpr int kHeadColumn = 180;              // the train's head on the strip
constexpr int kStripRight = 639;              // R = L + 639
constexpr int kScrollStep = 8;                // pixels, one byte column of video memory
constexpr int kRefitScrolls = 10;             // scrolls between re-fit tests
constexpr int kFitTop = 21;                   // the fit places the profile on rows 21 .. 21 + 73
constexpr int kFitRows = 73;
constexpr int kBandRows = 10;                 // the train band above the profile line
constexpr double kMetresPerRow = 0.4;         // elevation: 0.4 m of height per pixel row
constexpr int16_t kCurveBaseRow = 100, kCurveLeftRow = 95, kCurveRightRow = 105;
// Right margins: an item is drawn only once its x ≤ R − margin (labels: x < R − 75).
constexpr int kLabelMargin = 75, kStationMargin = 100, kPostMargin = 50;
constexpr int kLimitStartMargin = 25, kSignalMargin = 20, kLimitEndMargin = 0;

// Built when the profile is loaded; every x is a 32-bit track pixel,
// trunc(path coordinate ÷ mpp), saturated where it does not fit.
struct TrackTables {
    int16_t built = 0;                        // set once the scale is in
    double mpp = 1;                           // metres per pixel: train length ÷ 180
    int16_t breaks = 0;                       // N, break points 0..N−1 (the profile's elements)
    int32_t X[kTrackMaxBreaks] = {};          // pixels, break point k (end of element k−1)
    float G[kTrackMaxBreaks] = {};            // ‰, gradient before break k (G[N]: the last element's)
    float S[kTrackMaxBreaks] = {};            // drawn slope G ÷ 1000, 0 under 3 ‰
    int32_t Y[kTrackMaxBreaks] = {};          // elevation pixels at break k, rising is smaller
    int16_t curve_pairs = 0;                  // 2M + 1
    int32_t curve_x[kTrackMaxCurvePairs] = {};   // pixels; 99999999 never comes into view
    int16_t curve_row[kTrackMaxCurvePairs] = {}; // 95 above, 105 below, 100 on the baseline
    int16_t stations = 0;                     // entries, the final one included
    int32_t station_x[kTrackMaxStations] = {};
    char station_name[kTrackMaxStations][kStationNameBytes] = {};  // code page 866, zero-ended
    int16_t signals = 0;                      // entries, the final one included
    int32_t signal_x[kTrackMaxSignals] = {};
    int16_t limits = 0;                       // Q
    int32_t limit_start_x[kTrackMaxLimits] = {};
    int32_t limit_end_x[kTrackMaxLimits] = {};
    int32_t limit_value[kTrackMaxLimits] = {};   // km/h, shown at both ends
    int16_t posts = 0;                        // kilometre posts in the table
    int32_t post_x[kTrackMaxPosts] = {};      // KP[k]
    int32_t post_start_km = 0;                // post k reads start km + direction × k
    int16_t post_direction = 1;
};
extern TrackTables tracktables;

// What the strip shows; set by drawtrack, changed only by scrolltrack.
struct TrackState {
    int32_t T = 0;                // track pixel of the head as last drawn (column 180)
    int32_t L = 0, R = 0;         // track pixels in columns 0 and 639
    int32_t prev_L = 0, prev_R = 0;  // L and R of the update before
    int32_t prev_T = 0;           // T before the latest scroll (the band continues from it)
    int32_t V = 0;                // elevation offset: elevation y is drawn on row y − V
    int32_t y_R = 0;              // elevation of the profile at the right edge
    int32_t b = 0;                // elevation of the top of the train band at the head
    int16_t shift = 0;            // pixels of the latest scroll
    int16_t next_line = 0;        // next break point of the profile line (X ≥ R)
    int16_t next_label = 0;       // next break point to label
    int16_t next_band = 0;        // next break point of the train band (X > T)
    int16_t next_curve = 0;       // next curve step pair (x ≥ R)
    int16_t curve_row = kCurveBaseRow;  // row the curve line has reached at the right edge
    int16_t next_station = 0, next_signal = 0;   // first item not yet drawn
    int16_t next_limit_start = 0, next_limit_end = 0, next_post = 0;
    int16_t refit_countdown = 0;  // scrolls until the next re-fit test
};
extern TrackState track;

// Back to the start values (tables and state).
void resettrack();

// The tables, from the profile's arrays and the train length; at profile load.
void buildtracktables(int16_t train_length);
// The same, one table at a time (the builder above calls them in this order).
void trackscale(int16_t train_length);
void trackbreaks(const int32_t* length, const float* gradient, int count);
void trackcurves(const int32_t* start, const int32_t* end, const int32_t* side, int count);
void trackstations(const int32_t* position, const char (*name)[kStationNameBytes], int count);
void tracksignals(const int32_t* position, int count);
void tracklimits(const int32_t* start, const int32_t* end, const int32_t* speed, int count);
void trackposts(int32_t start_km, int32_t end_km);

// Track pixel of a path coordinate.
int32_t trackpixel(double path_coordinate);
// Elevation at track pixel x inside element k − 1 (X[k−1] ≤ x ≤ X[k]); level at
// Y[0] left of the first break point and at Y[N−1] beyond the last.
int32_t elevationat(int32_t x, int k);
// First break point with X[k] ≥ x (N when none).
int firstbreakfrom(int32_t x);
// The elevation offset V that fits the profile from break point k0 on.
void fitprofile(int k0);

// Once at start-up: the whole strip on page 1, copied to page 0.
void drawtrack();
// Once per record interval: moves the strip when the head has advanced 8 pixels
// or more and draws what came into view.
void scrolltrack();

// The drawing steps (trackdraw.cpp); coordinates are screen pixels of the strip.
void trackpagebegin(bool scrolling);   // active page 1 (scrolling: visual page 0 too)
void trackpagedone();                  // rows 0..149 to page 0, active page 0, train mark
void trackpagekeep();                  // no scroll: active page 0
// Rows top_row..149 moved left by shift and the uncovered right part cleared; a
// shift of 640 or more (a short train at speed) moves nothing and clears it all.
void trackmovestrip(int16_t shift, int top_row);
void trackprofilewindow(bool clear);   // viewport rows 0..94 clipped (cleared), colour 2
void trackprofiledone();               // empty fill, viewport back to the whole screen
void trackprofilemoveto(int32_t x, int32_t y);
void trackprofilelineto(int32_t x, int32_t y);
void trackdrawlabel(int k);            // gradient label of break point k
void trackbandmoveto(int32_t x, int32_t y);
void trackbandlineto(int32_t x, int32_t y);
// The profile line under the head: from elevation y down (y + 1, …) to the
// first row that is not black in the head's column; returns that elevation.
int32_t trackfindprofile(int32_t y);
void trackbandclose(bool full);        // the band's end at the head and its green fill
void trackcurvemoveto(int32_t x, int32_t row);
void trackcurvelineto(int32_t x, int32_t row);
void trackdrawstation(int i);
void trackdrawsignal(int i);
void trackdrawlimitstart(int i);
void trackdrawlimitend(int i);
void trackdrawpost(int k);

}  // namespace vodim
