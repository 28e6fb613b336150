// The track display's arithmetic: pixel tables, elevation fit, scrolling, item indices.
#include <cmath>

#include "sim/cab/track.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/physics/fixed.h"
#include "sim/physics/train.h"

namespace vodim {

TrackTables tracktables;
TrackState track;

namespace {

// The start values, kept once so that a reset copies them instead of building
// the large record on the stack.
const TrackTables kBlankTables{};

int bounded(int count, int limit) { return count < 0 ? 0 : count > limit ? limit : count; }

// The reader's counts include its end mark; the tables here add their own.
int withoutendmark(int count) { return count > 0 ? count - 1 : 0; }

}  // namespace

void resettrack() {
    tracktables = kBlankTables;
    track = TrackState{};
}

void trackscale(int16_t train_length) {
    // A consist always has some length; 1 m keeps the scale finite if it had none.
    const int16_t metres = train_length < 1 ? int16_t{1} : train_length;
    tracktables.mpp = static_cast<double>(metres) / 180;
    tracktables.built = 1;
}

void trackbreaks(const int32_t* length, const float* gradient, int count) {
    TrackTables& t = tracktables;
    const int N = bounded(count, kMaxGrades);
    t.breaks = static_cast<int16_t>(N);
    t.X[0] = 0;
    t.G[0] = 0;
    t.S[0] = 0;
    t.Y[0] = 0;
    for (int k = 1; k < N; ++k) {
        t.X[k] = trunc32(t.X[k - 1] + length[k - 1] / t.mpp);
        t.G[k] = gradient[k - 1];
        // Gradients under 3 ‰ are drawn level.
        t.S[k] = std::fabs(t.G[k]) >= 3 ? t.G[k] / 1000 : 0;
        t.Y[k] = trunc32(t.Y[k - 1] - length[k - 1] * t.S[k] / kMetresPerRow);
    }
    // The gradient after the last break point, for its label: the last element's.
    t.G[N] = N > 0 ? gradient[N - 1] : 0;
    t.S[N] = std::fabs(t.G[N]) >= 3 ? t.G[N] / 1000 : 0;
}

void trackcurves(const int32_t* start, const int32_t* end, const int32_t* side, int count) {
    TrackTables& t = tracktables;
    const int M = bounded(count, kMaxCurves);
    // A step at pixel 0 would be taken for the start of the strip: it is sent far away.
    auto far = [](int32_t x) { return x == 0 ? kCurveFar : x; };
    for (int i = 0; i < M; ++i) {
        t.curve_x[2 * i] = far(trunc32(start[i] / t.mpp));
        t.curve_row[2 * i] = side[i] > 0 ? kCurveLeftRow : kCurveRightRow;
        t.curve_x[2 * i + 1] = far(trunc32(end[i] / t.mpp));
        t.curve_row[2 * i + 1] = kCurveBaseRow;
    }
    t.curve_x[2 * M] = kCurveFar;
    t.curve_row[2 * M] = kCurveBaseRow;
    t.curve_pairs = static_cast<int16_t>(2 * M + 1);
}

void trackstations(const int32_t* position, const char (*name)[kStationNameBytes], int count) {
    TrackTables& t = tracktables;
    const int n = bounded(count, kMaxStations);
    for (int i = 0; i < n; ++i) {
        // A later station at 0 means no station: it is placed where it is never seen.
        const int32_t at = i > 0 && position[i] == 0 ? kNoStation : position[i];
        t.station_x[i] = trunc32(at / t.mpp);
        for (int c = 0; c < kStationNameBytes; ++c) t.station_name[i][c] = name[i][c];
        t.station_name[i][kStationNameBytes - 1] = 0;
    }
    t.station_x[n] = kTrackFar;
    t.station_name[n][0] = 0;
    t.stations = static_cast<int16_t>(n + 1);
}

void tracksignals(const int32_t* position, int count) {
    TrackTables& t = tracktables;
    const int n = bounded(count, kMaxSignals);
    for (int i = 0; i < n; ++i) t.signal_x[i] = trunc32(position[i] / t.mpp);
    t.signal_x[n] = kTrackFar;
    t.signals = static_cast<int16_t>(n + 1);
}

void tracklimits(const int32_t* start, const int32_t* end, const int32_t* speed, int count) {
    TrackTables& t = tracktables;
    const int Q = bounded(count, kMaxLimits);
    for (int i = 0; i < Q; ++i) {
        t.limit_start_x[i] = trunc32(start[i] / t.mpp);
        t.limit_end_x[i] = trunc32(end[i] / t.mpp);
        t.limit_value[i] = speed[i];
    }
    t.limits = static_cast<int16_t>(Q);
}

void trackposts(int32_t start_km, int32_t end_km) {
    TrackTables& t = tracktables;
    // Posts 0 … |end − start| + 2, as many as the table holds.
    const int64_t span = static_cast<int64_t>(end_km) - start_km;
    const int64_t wanted = (span < 0 ? -span : span) + 3;
    const int n = wanted > kTrackMaxPosts ? kTrackMaxPosts : static_cast<int>(wanted);
    for (int k = 0; k < n; ++k) t.post_x[k] = trunc32(mul32(1000, k) / t.mpp);
    t.posts = static_cast<int16_t>(n);
    t.post_start_km = start_km;
    t.post_direction = start_km < end_km ? 1 : -1;
}

void buildtracktables(int16_t train_length) {
    const ProfileData& p = profile;
    trackscale(train_length);
    trackbreaks(p.grade_length, p.grade, p.grade_count);
    trackcurves(p.curve_start, p.curve_end, p.curve_side, p.curve_count);
    trackstations(p.station, p.station_name, withoutendmark(p.station_count));
    tracksignals(p.signal_at, withoutendmark(p.signal_count));
    tracklimits(p.limit_start, p.limit_end, p.limit_speed, p.limit_count);
    trackposts(p.start_km, p.end_km);
}

int32_t trackpixel(double path_coordinate) { return trunc32(path_coordinate / tracktables.mpp); }

int32_t elevationat(int32_t x, int k) {
    const TrackTables& t = tracktables;
    if (t.breaks <= 0) return 0;
    if (k <= 0) return t.Y[0];
    // Beyond the last break point the table ends: the line is drawn level there.
    if (k >= t.breaks) return t.Y[t.breaks - 1];
    return trunc32(t.Y[k - 1] - sub32(x, t.X[k - 1]) * t.S[k] * t.mpp / kMetresPerRow);
}

int firstbreakfrom(int32_t x) {
    const TrackTables& t = tracktables;
    int k = 0;
    while (k < t.breaks && t.X[k] < x) ++k;
    return k;
}

void fitprofile(int k0) {
    const TrackTables& t = tracktables;
    int32_t lo = elevationat(track.L, k0);
    int32_t hi = lo;
    int32_t prevlo = lo, prevhi = hi, y = lo;
    for (int k = k0; sub32(hi, lo) < kFitRows && k < t.breaks; ++k) {
        prevlo = lo;
        prevhi = hi;
        y = t.Y[k];
        if (y < lo)
            lo = y;
        else if (y > hi)
            hi = y;
    }
    // Smaller elevations are higher on the screen: lo is the top of the profile.
    if (y > prevlo)
        track.V = sub32(prevlo, kFitTop);                   // the top on row 21
    else
        track.V = sub32(sub32(prevhi, kFitTop), kFitRows);  // the bottom on row 94
}

namespace {

int32_t row(int32_t elevation) { return sub32(elevation, track.V); }
int32_t column(int32_t x) { return sub32(x, track.L); }

// The train band's end at the head, k the first break point beyond it: the
// profile line is looked for under the head, and the band's top set above it.
void closeband(int k, bool full) {
    int32_t y = sub32(elevationat(track.T, k), 1);
    y = trackfindprofile(y);
    track.b = sub32(y, kBandRows);
    trackbandclose(full);
}

// The profile window drawn anew for L..R, with a fresh fit.
void profilefull() {
    const TrackTables& t = tracktables;
    TrackState& s = track;
    s.refit_countdown = kRefitScrolls;
    trackprofilewindow(true);
    const int k0 = firstbreakfrom(s.L);
    fitprofile(k0);
    const int32_t y = elevationat(s.L, k0);
    s.b = sub32(y, kBandRows);
    trackprofilemoveto(0, row(y));
    int k = k0;
    for (; k < t.breaks && t.X[k] < s.R; ++k) trackprofilelineto(column(t.X[k]), row(t.Y[k]));
    s.next_line = static_cast<int16_t>(k);
    s.y_R = elevationat(s.R, k);
    trackprofilelineto(kStripRight, row(s.y_R));
    k = k0;
    for (; k < t.breaks && t.X[k] < sub32(s.R, kLabelMargin); ++k) trackdrawlabel(k);
    s.next_label = static_cast<int16_t>(k);
    trackbandmoveto(0, row(s.b));
    k = k0;
    for (; k < t.breaks && t.X[k] <= s.T; ++k)
        trackbandlineto(column(t.X[k]), sub32(row(t.Y[k]), kBandRows));
    s.next_band = static_cast<int16_t>(k);
    closeband(k, true);
    trackprofiledone();
}

// The profile window continued from the previous right edge and head.
void profilecontinued() {
    const TrackTables& t = tracktables;
    TrackState& s = track;
    trackprofilewindow(false);
    trackprofilemoveto(column(s.prev_R), row(s.y_R));
    int k = s.next_line;
    for (; k < t.breaks && t.X[k] < s.R; ++k) trackprofilelineto(column(t.X[k]), row(t.Y[k]));
    s.next_line = static_cast<int16_t>(k);
    s.y_R = elevationat(s.R, k);
    trackprofilelineto(kStripRight - 1, row(s.y_R));
    k = s.next_label;
    for (; k < t.breaks && t.X[k] < sub32(s.R, kLabelMargin); ++k) trackdrawlabel(k);
    s.next_label = static_cast<int16_t>(k);
    trackbandmoveto(column(s.prev_T), row(s.b));
    k = s.next_band;
    for (; k < t.breaks && t.X[k] <= s.T; ++k)
        trackbandlineto(column(t.X[k]), sub32(row(t.Y[k]), kBandRows));
    s.next_band = static_cast<int16_t>(k);
    closeband(k, false);
    trackprofiledone();
}

// The curve line from the current position to the right edge.
void curvesfrom(int c, int16_t r) {
    const TrackTables& t = tracktables;
    TrackState& s = track;
    for (; c < t.curve_pairs && t.curve_x[c] < s.R; ++c) {
        trackcurvelineto(column(t.curve_x[c]), r);
        trackcurvelineto(column(t.curve_x[c]), t.curve_row[c]);
        r = t.curve_row[c];
    }
    trackcurvelineto(kStripRight, r);
    s.next_curve = static_cast<int16_t>(c);
    s.curve_row = r;
}

// Draws the items of one kind that have come within the margin of the right edge.
template <typename Draw>
void itemsupto(int16_t& next, int count, const int32_t* x, int margin, Draw draw) {
    const int32_t limit = sub32(track.R, margin);
    while (next < count && x[next] <= limit) {
        draw(next);
        next += 1;
    }
}

int16_t firstfrom(const int32_t* x, int count, int32_t from) {
    int i = 0;
    while (i < count && x[i] < from) ++i;
    return static_cast<int16_t>(i);
}

void items() {
    const TrackTables& t = tracktables;
    TrackState& s = track;
    itemsupto(s.next_station, t.stations, t.station_x, kStationMargin, trackdrawstation);
    itemsupto(s.next_signal, t.signals, t.signal_x, kSignalMargin, trackdrawsignal);
    itemsupto(s.next_limit_start, t.limits, t.limit_start_x, kLimitStartMargin,
              trackdrawlimitstart);
    itemsupto(s.next_limit_end, t.limits, t.limit_end_x, kLimitEndMargin, trackdrawlimitend);
    itemsupto(s.next_post, t.posts, t.post_x, kPostMargin, trackdrawpost);
}

// A break point ahead of the head (the next or the one after it) whose row
// would fall outside 0..73 asks for a new fit.
bool needrefit() {
    const TrackTables& t = tracktables;
    const TrackState& s = track;
    int k = s.next_band;
    while (k < t.breaks && t.X[k] <= s.T) ++k;
    for (int j = k; j < k + 2 && j < t.breaks; ++j) {
        const int32_t r = row(t.Y[j]);
        if (r < 0 || r > kFitRows) return true;
    }
    return false;
}

}  // namespace

void drawtrack() {
    const TrackTables& t = tracktables;
    if (!t.built) buildtracktables(consist.train_length);
    TrackState& s = track;
    s = TrackState{};
    trackpagebegin(false);
    s.T = trackpixel(train.path_coordinate);
    s.L = sub32(s.T, kHeadColumn);
    s.R = add32(s.L, kStripRight);
    s.prev_L = s.L;
    s.prev_R = s.R;
    s.prev_T = s.T;
    profilefull();
    const int c = firstfrom(t.curve_x, t.curve_pairs, s.L);
    const int16_t r = c == 0 ? kCurveBaseRow : t.curve_row[c - 1];
    trackcurvemoveto(0, r);
    curvesfrom(c, r);
    s.next_station = firstfrom(t.station_x, t.stations, s.L);
    s.next_signal = firstfrom(t.signal_x, t.signals, s.L);
    s.next_limit_start = firstfrom(t.limit_start_x, t.limits, s.L);
    s.next_limit_end = firstfrom(t.limit_end_x, t.limits, s.L);
    s.next_post = firstfrom(t.post_x, t.posts, s.L);
    items();
    trackpagedone();
}

void scrolltrack() {
    TrackState& s = track;
    trackpagebegin(true);
    const int32_t now = trackpixel(train.path_coordinate);
    // Whole byte columns only, in 16-bit arithmetic; the rest waits for the next update.
    const int16_t advance = low16(sub32(now, s.T));
    const int16_t shift = low16(8 * (advance / 8));
    if (shift <= 0) {
        trackpagekeep();
        return;
    }
    s.shift = shift;
    s.prev_T = s.T;
    s.T = add32(s.T, shift);
    s.L = add32(s.L, shift);
    s.R = add32(s.R, shift);
    bool refit = false;
    if (s.refit_countdown > 0)
        s.refit_countdown -= 1;
    else
        refit = needrefit();
    if (refit) {
        profilefull();
        trackmovestrip(shift, 95);
    } else {
        trackmovestrip(shift, 0);
        profilecontinued();
    }
    trackcurvemoveto(column(s.prev_R), s.curve_row);
    curvesfrom(s.next_curve, s.curve_row);
    items();
    s.prev_L = s.L;
    s.prev_R = s.R;
    trackpagedone();
}

}  // namespace vodim
