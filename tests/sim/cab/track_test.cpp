// The track display's arithmetic: tables, elevation and fit, scrolling, re-fit, item indices.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "kit/kit.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "sim/cab/track.h"
#include "sim/physics/train.h"
#include "tests/support/records.h"

using namespace vodim;

namespace {

class Track : public testsupport::Records {
protected:
    void SetUp() override {
        Records::SetUp();
        headless::configure({});
        backend::install(&headless::instance());
        startgraphics(kit::Program::vodim);
    }
    // A line of the given elements (m, ‰) for a train of the given length.
    void line(int16_t train_length, std::initializer_list<std::pair<int32_t, float>> elements) {
        int n = 0;
        for (const auto& e : elements) {
            length[n] = e.first;
            grade[n] = e.second;
            ++n;
        }
        trackscale(train_length);
        trackbreaks(length, grade, n);
        trackcurves(nullptr, nullptr, nullptr, 0);
        trackstations(nullptr, nullptr, 0);
        tracksignals(nullptr, 0);
        tracklimits(nullptr, nullptr, nullptr, 0);
        trackposts(0, 0);
    }
    void scrollto(double metres) {
        train.path_coordinate = metres;
        scrolltrack();
    }
    int32_t length[16] = {};
    float grade[16] = {};
};

// 1800 m of train give 10 m per pixel. 2.5 ‰ is drawn level, 3.0 ‰ rises a
// row per 0.4 m: 500 m of it climb 1.5 m, 3.75 rows.
TEST_F(Track, BreakPointTable) {
    line(1800, {{1000, 2.5f}, {500, 3.0f}, {2000, -6.0f}, {1000, 1.0f}});
    const TrackTables& t = tracktables;
    EXPECT_EQ(t.mpp, 10);
    EXPECT_EQ(t.breaks, 4);
    const int32_t X[] = {0, 100, 150, 350};
    const float G[] = {0, 2.5f, 3.0f, -6.0f, 1.0f};
    const float S[] = {0, 0, 0.003f, -0.006f};
    const int32_t Y[] = {0, 0, -3, 27};   // −3.75 → −3; then −3 + 2000·0.006 ÷ 0.4 = 27
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(t.X[k], X[k]) << k;
        EXPECT_EQ(t.G[k], G[k]) << k;
        EXPECT_EQ(t.S[k], S[k]) << k;
        EXPECT_EQ(t.Y[k], Y[k]) << k;
    }
    EXPECT_EQ(t.G[4], 1.0f);   // after the last break point: the last element's gradient
}

// Inside an element the elevation follows the drawn slope; left of the first
// break point and beyond the last the line is level.
TEST_F(Track, ElevationAlongTheLine) {
    line(1800, {{1000, 0}, {1000, 10}, {1000, -5}});
    // Element 1 (10 ‰) from pixel 100 to 200: 0.25 rows per pixel upwards.
    EXPECT_EQ(elevationat(130, 2), -7);     // −7.5
    EXPECT_EQ(elevationat(200, 2), -25);
    EXPECT_EQ(elevationat(50, 1), 0);
    EXPECT_EQ(elevationat(-40, 0), 0);
    EXPECT_EQ(elevationat(100000, 3), tracktables.Y[2]);
    EXPECT_EQ(firstbreakfrom(-5), 0);
    EXPECT_EQ(firstbreakfrom(101), 2);
    EXPECT_EQ(firstbreakfrom(201), 3);
}

// The fit puts the highest point on row 21 or the lowest on row 94.
TEST_F(Track, FitProfile) {
    struct Case {
        const char* what;
        float g1, g2;
        int32_t V;
    } cases[] = {
        // Level, then a climb of 250 rows: the last point examined is a new top,
        // so the bottom (elevation 0) goes to row 94.
        {"climb", 10, 0, -94},
        // A descent of 250 rows: the top (0) on row 21.
        {"descent", -10, 0, -21},
        // A climb of 50 rows, then a descent: the walk ends at the end of the table
        // below the top: the top (−50) on row 21.
        {"hill", 10, -5, -50 - 21},
    };
    for (const Case& c : cases) {
        resettrack();
        line(1800, {{1000, 0}, {c.what[0] == 'h' ? 2000 : 10000, c.g1}, {1000, c.g2}, {0, 0}});
        track.L = -180;
        fitprofile(0);
        EXPECT_EQ(track.V, c.V) << c.what;
    }
}

// 36 km/h at 10 m per pixel: 3 pixels per 3-s update, a scroll of 8 after the
// 3rd, 6th and 8th update, the remainder carried, the head always on column 180.
TEST_F(Track, ScrollsThreeTimesInEightUpdates) {
    line(1800, {{100000, 0}, {100000, 0}});
    train.path_coordinate = 5000;
    drawtrack();
    EXPECT_EQ(track.T, 500);
    EXPECT_EQ(track.L, 320);
    EXPECT_EQ(track.R, 959);
    const int16_t shifts[] = {0, 0, 8, 0, 0, 8, 0, 8, 0, 0, 8};
    double metres = 5000;
    int32_t T = 500;
    for (int n = 0; n < 11; ++n) {
        metres += 30;
        const int32_t before = track.T;
        scrollto(metres);
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(track.T - before, shifts[n]);
        T += shifts[n];
        EXPECT_EQ(track.T, T);
        EXPECT_EQ(track.T - track.L, kHeadColumn);
        EXPECT_EQ(track.R - track.L, 639);
        EXPECT_EQ(track.prev_R, track.R);
        const int32_t rest = trackpixel(metres) - track.T;
        EXPECT_GE(rest, 0);
        EXPECT_LT(rest, 8);
    }
}

// Standing or reversing never scrolls; forward again, the strip waits until the
// head is 8 pixels past where it was last drawn.
TEST_F(Track, NoScrollStandingOrBack) {
    line(1800, {{100000, 0}, {100000, 0}});
    train.path_coordinate = 5000;
    drawtrack();
    for (int n = 0; n < 3; ++n) scrollto(5000);
    EXPECT_EQ(track.T, 500);
    scrollto(4000);
    scrollto(3000);
    EXPECT_EQ(track.T, 500);
    EXPECT_EQ(track.L, 320);
    scrollto(5070);
    EXPECT_EQ(track.T, 500);
    scrollto(5080);
    EXPECT_EQ(track.T, 508);
}

// The next-signal index counts what the strip has drawn: a signal enters the
// strip once it lies 20 pixels inside the right edge, and only with a scroll.
TEST_F(Track, SignalIndexAdvancesWithTheStrip) {
    line(1800, {{100000, 0}, {100000, 0}});
    const int32_t at[] = {2000, 6000, 9450, 9600, 12000};
    tracksignals(at, 5);
    EXPECT_EQ(tracktables.signals, 6);
    EXPECT_EQ(tracktables.signal_x[5], kTrackFar);
    train.path_coordinate = 5000;        // L 320, R 959: 945 > 939 is not drawn yet
    drawtrack();
    // The signal at 200 px lies behind the strip; the one at 600 px is drawn.
    EXPECT_EQ(track.next_signal, 2);
    scrollto(5070);                      // 7 pixels: no scroll, nothing drawn
    EXPECT_EQ(track.next_signal, 2);
    scrollto(5080);                      // R 967: 945 ≤ 947
    EXPECT_EQ(track.next_signal, 3);
    scrollto(5160);                      // R 975: 960 ≤ 955? no
    EXPECT_EQ(track.next_signal, 3);
    scrollto(5240);                      // R 983: 960 ≤ 963
    EXPECT_EQ(track.next_signal, 4);
    scrollto(200000);                    // far beyond every item: stops at the final entry
    scrollto(400000);
    EXPECT_EQ(track.next_signal, 5);     // the final entry never comes into view
}

// Every item kind starts from its first entry at or after L and stops at its
// margin; the limits also at their count.
TEST_F(Track, ItemsWithinTheirMargins) {
    line(1800, {{100000, 0}, {100000, 0}});
    const int32_t stations[] = {1000, 8500, 8700};   // x 100, 850, 870 (margin 100)
    const char names[3][kStationNameBytes] = {"Первая", "Вторая", "Третья"};
    trackstations(stations, names, 3);
    const int32_t ls[] = {9000, 9400}, le[] = {9500, 9600}, v[] = {40, 60};
    tracklimits(ls, le, v, 2);                       // starts 900, 940 (25); ends 950, 960 (0)
    trackposts(100, 130);                            // every 100 px (50)
    train.path_coordinate = 5000;                    // L 320, R 959
    drawtrack();
    EXPECT_EQ(track.next_station, 2);   // 850 ≤ 859, 870 > 859
    EXPECT_EQ(track.next_limit_start, 1);
    EXPECT_EQ(track.next_limit_end, 1);  // 950 ≤ 959, 960 > 959
    EXPECT_EQ(track.next_post, 10);     // posts 4..9 drawn (400..900 ≤ 909)
    scrollto(200000);
    scrollto(400000);
    EXPECT_EQ(track.next_limit_start, 2);
    EXPECT_EQ(track.next_limit_end, 2);
    EXPECT_EQ(track.next_station, 3);   // the final entry never comes into view
    EXPECT_EQ(track.next_post, tracktables.posts);
}

// Station, curve and kilometre post tables.
TEST_F(Track, ItemTables) {
    line(1800, {{100000, 0}});
    const int32_t stations[] = {0, 5000, 0, 0};
    char names[4][kStationNameBytes];
    std::memset(names, 'A', sizeof names);           // no zero byte: cut at 20
    trackstations(stations, names, 4);
    const TrackTables& t = tracktables;
    EXPECT_EQ(t.stations, 5);
    EXPECT_EQ(t.station_x[0], 0);                    // the first station may lie at 0
    EXPECT_EQ(t.station_x[1], 500);
    EXPECT_EQ(t.station_x[2], 214748364);            // a later 0: 2147483647 m away
    EXPECT_EQ(t.station_x[4], kTrackFar);
    EXPECT_EQ(std::strlen(t.station_name[1]), 20u);

    const int32_t start[] = {0, 3000}, end[] = {2000, 4000}, side[] = {1, -1};
    trackcurves(start, end, side, 2);
    EXPECT_EQ(t.curve_pairs, 5);
    const int32_t cx[] = {kCurveFar, 200, 300, 400, kCurveFar};
    const int16_t cr[] = {95, 100, 105, 100, 100};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t.curve_x[i], cx[i]) << i;
        EXPECT_EQ(t.curve_row[i], cr[i]) << i;
    }

    trackposts(160, 100);                            // measured downwards: 63 posts
    EXPECT_EQ(t.posts, 63);
    EXPECT_EQ(t.post_x[62], 6200);
    EXPECT_EQ(t.post_direction, -1);
}

// A train shorter than 180 m has less than a metre per pixel: the far-away
// places no longer fit 32 bits as pixels and saturate.
TEST_F(Track, ShortTrainSaturatesFarPlaces) {
    line(100, {{100000, 0}, {100000, 0}});
    const int32_t stations[] = {1000, 0};
    const char names[2][kStationNameBytes] = {"А", "Б"};
    trackstations(stations, names, 2);
    const int32_t signals[] = {2000000000};
    tracksignals(signals, 1);
    EXPECT_LT(tracktables.mpp, 1);
    EXPECT_EQ(tracktables.station_x[1], INT32_MAX);
    EXPECT_EQ(tracktables.signal_x[0], INT32_MAX);
    train.path_coordinate = 50000;
    drawtrack();
    for (double m = 50000; m < 60000; m += 100) scrollto(m);
    EXPECT_EQ(track.next_station, 1);
    EXPECT_EQ(track.next_signal, 0);
}

// Past the last break point the window reads nothing beyond its tables: the
// line runs level at the last elevation.
TEST_F(Track, BeyondTheLastBreakPoint) {
    line(1800, {{1000, 0}, {1000, 10}, {500, 0}});
    train.path_coordinate = 1500;
    drawtrack();
    EXPECT_EQ(track.next_line, 3);
    EXPECT_EQ(track.y_R, tracktables.Y[2]);
    for (double m = 1500; m < 9000; m += 80) scrollto(m);
    EXPECT_EQ(track.next_line, 3);
    EXPECT_EQ(track.next_band, 3);
    EXPECT_EQ(track.y_R, tracktables.Y[2]);
}

// The re-fit is tested only every 10 scrolls, when a break point ahead of the
// head would leave rows 0..73; the fit then starts from the new left edge.
TEST_F(Track, RefitEveryTenScrolls) {
    line(1800, {{500, 0}, {10000, 10}, {1000, 0}});   // level to 50 px, then 250 rows up
    train.path_coordinate = 0;
    drawtrack();
    EXPECT_EQ(track.V, -94);
    EXPECT_EQ(track.refit_countdown, 10);
    double m = 0;
    for (int n = 1; n <= 33; ++n) {
        m += 80;                                      // a scroll of 8 every update
        scrollto(m);
        SCOPED_TRACE(n);
        EXPECT_EQ(track.refit_countdown, 10 - n % 11);
    }
    // At L = 84 the fit starts at elevationat(84) = trunc(−34·0.25) = −8 and the
    // climb to −250 puts it on row 94.
    EXPECT_EQ(track.L, 84);
    EXPECT_EQ(track.V, -8 - 94);
}

}  // namespace
