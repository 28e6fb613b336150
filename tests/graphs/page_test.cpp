// The page on the screen: where each value is drawn and in which colour, the
// signal strip, the kilometre grid and its labels both ways along the line, the
// pages of a long trip, and values no trip gives.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/keys.h"
#include "tests/graphs/trips.h"
#include "tests/support/pages.h"

using graphstest::at;
using graphstest::run;
using graphstest::Trip;
using graphstest::Viewer;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Two samples 2000 m apart with the same values: each channel a level line
// from x 31 to x 273; x 200 lies on it clear of the kilometre grid.
constexpr int kProbeX = 200;

struct ValueCase {
    const char* what;
    void (*set)(files::TripSample&);
    int y;
    int colour;
};

const ValueCase kValues[] = {
    {"140 km/h at the upper edge of the speed band", [](files::TripSample& s) { s.speed = 140 / 3.6f; }, 120,
     LIGHTMAGENTA},
    {"10^9 km/h as well", [](files::TripSample& s) { s.speed = 1e9f; }, 120, LIGHTMAGENTA},
    {"the wheels slip: yellow",
     [](files::TripSample& s) {
         s.speed = 140 / 3.6f;
         s.slipping = 2;
     },
     120, YELLOW},
    {"65 km/h", [](files::TripSample& s) { s.speed = 65 / 3.6f; }, 180, LIGHTMAGENTA},
    {"a negative current at the lower edge of its band", [](files::TripSample& s) { s.current = -5; }, 115,
     LIGHTCYAN},
    {"electric braking: light blue",
     [](files::TripSample& s) {
         s.current = -5;
         s.electric = 1;
     },
     115, LIGHTBLUE},
    {"1500 A at the top of the current band", [](files::TripSample& s) { s.current = 1500; }, 55, LIGHTCYAN},
    {"25 kV: 50 - 17.5, truncated", [](files::TripSample& s) { s.voltage = 25; }, 32, CYAN},
    {"a NaN voltage at the lower edge", [](files::TripSample& s) { s.voltage = kNaN; }, 50, CYAN},
    {"5 atm: 286 - 34.2, truncated", [](files::TripSample& s) { s.pressure = 15000; }, 251, RED},
    {"controller position 33", [](files::TripSample& s) { s.controller = 33; }, 294, GREEN},
    {"field weakening: yellow",
     [](files::TripSample& s) {
         s.controller = 33;
         s.field = 1;
     },
     294, YELLOW},
};

TEST_F(Viewer, EachValueIsDrawnAtItsRowInItsColour) {
    for (const auto& c : kValues) {
        SCOPED_TRACE(c.what);
        files::TripSample a = at(1), b = at(2001, 6);
        c.set(a);
        c.set(b);
        open({.samples = {a, b}});
        grafen::drawscreen(0);
        EXPECT_EQ(px(kProbeX, c.y), c.colour);
        EXPECT_NE(px(kProbeX, c.y - 1), c.colour);
        EXPECT_NE(px(kProbeX, c.y + 1), c.colour);
    }
}

TEST_F(Viewer, TheSignalStripShowsTheCodeAsItsColourAnd99RedOverYellow) {
    const struct {
        int16_t aspect;
        int upper, lower;  // colours of rows 4..7 and of rows 8..10
    } cases[] = {{99, RED, YELLOW}, {2, GREEN, GREEN}, {14, YELLOW, YELLOW}, {4, RED, RED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        files::TripSample a = at(1), b = at(2001, 6);
        b.aspect = c.aspect;
        open({.samples = {a, b}});
        grafen::drawscreen(0);
        for (int y = 4; y <= 7; ++y) EXPECT_EQ(px(kProbeX, y), c.upper) << y;
        for (int y = 8; y <= 10; ++y) EXPECT_EQ(px(kProbeX, y), c.lower) << y;
        EXPECT_EQ(px(kProbeX, 3), BLACK);
        EXPECT_EQ(px(kProbeX, 11), BLACK);
    }
}

TEST_F(Viewer, KilometreLabelsCountUpOrDownTheLine) {
    const struct {
        int32_t start_km, end_km;
        const char* labels[4];
    } cases[] = {{412, 494, {"413", "414", "415", "416"}}, {500, 400, {"499", "498", "497", "496"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start_km);
        open({.start_km = c.start_km, .end_km = c.end_km, .samples = run(1, 100, 60)});
        grafen::drawscreen(0);
        for (int k = 1; k <= 5; ++k) {
            // Kilometre k of path stands at 31 + (1000 k − 1) × 607 / 5000; the
            // fifth at x 637, its label off the screen's edge.
            const int x = static_cast<int>(31 + (1000.0 * k - 1) * 607 / 5000);
            EXPECT_EQ(px(x, 100), DARKGRAY) << "the grid line of kilometre " << k;
            if (k < 5) graphstest::expecttext(x + 2, grafen::kKmAxisY, LIGHTGRAY, c.labels[k - 1]);
        }
        int lines = 0;
        for (int x = grafen::kPlotLeft; x <= grafen::kPlotRight; ++x) lines += px(x, 100) == DARKGRAY;
        EXPECT_EQ(lines, 5) << "kilometres 1 to 5 of path, no more";
    }
}

TEST_F(Viewer, ATwelveKilometreTripHasThreePagesEachStartingAtTheLastSampleOfTheOneBefore) {
    // Every 100 m from 1 m to 12 001 m: samples 0..120.
    open({.samples = run(1, 100, 121)});
    grafen::drawscreen(0);
    EXPECT_EQ(grafen::viewer.first, 0);
    EXPECT_EQ(grafen::viewer.last, 50);
    EXPECT_FLOAT_EQ(grafen::viewer.x0, 1);
    grafen::onkey(keys::kPgDn);
    EXPECT_EQ(grafen::viewer.first, 50);
    EXPECT_EQ(grafen::viewer.last, 100);
    EXPECT_FLOAT_EQ(grafen::viewer.x0, 5001);
    EXPECT_EQ(grafen::viewer.cursor, 50);
    // The page's first sample is at its left edge: the speed line starts there.
    EXPECT_EQ(px(31, 207), LIGHTMAGENTA);
    grafen::onkey(keys::kPgDn);
    EXPECT_EQ(grafen::viewer.first, 100);
    EXPECT_EQ(grafen::viewer.last, 120);
    EXPECT_FLOAT_EQ(grafen::viewer.x0, 10001);
}

TEST_F(Viewer, PgDnOnTheLastPageShowsItsLastSampleAloneAndThenChangesNothing) {
    open({.samples = run(1, 100, 121)});
    grafen::drawscreen(100);
    grafen::onkey(keys::kPgDn);
    EXPECT_EQ(grafen::viewer.first, 120);
    EXPECT_EQ(grafen::viewer.last, 120);
    const auto once = testsupport::pagepixels(0);
    for (int colour : {GREEN, RED, LIGHTMAGENTA, LIGHTCYAN})
        EXPECT_EQ(std::count(once.begin(), once.end(), colour), 0) << "no line of colour " << colour;
    grafen::onkey(keys::kPgDn);
    EXPECT_EQ(grafen::viewer.first, 120);
    EXPECT_EQ(grafen::viewer.last, 120);
    EXPECT_EQ(testsupport::pagepixels(0), once);
}

TEST_F(Viewer, HomeDrawsThePageFromSampleOneOrFromTheOnlySample) {
    open({.samples = run(1, 100, 121)});
    grafen::drawscreen(100);
    grafen::onkey(keys::kHome);
    EXPECT_EQ(grafen::viewer.first, 1);
    EXPECT_EQ(grafen::viewer.cursor, 1);
    EXPECT_EQ(grafen::viewer.last, 51);

    open({.samples = run(500, 100, 1)});
    grafen::drawscreen(0);
    grafen::onkey(keys::kHome);
    EXPECT_EQ(grafen::viewer.first, 0);
    EXPECT_EQ(grafen::viewer.last, 0);
    EXPECT_EQ(grafen::viewer.cursor, 0);
}

TEST_F(Viewer, PgDnGoesOnPastASampleMoreThanAPageAhead) {
    open({.samples = {at(1), at(100), at(9000), at(9100)}});
    grafen::drawscreen(0);
    EXPECT_EQ(grafen::viewer.last, 1);
    grafen::onkey(keys::kPgDn);
    EXPECT_EQ(grafen::viewer.first, 1);
    EXPECT_EQ(grafen::viewer.last, 1) << "the next sample lies 8900 m on";
    grafen::onkey(keys::kPgDn);
    EXPECT_EQ(grafen::viewer.first, 2);
    EXPECT_EQ(grafen::viewer.last, 3);
}

// The yellow pixels of the line saying there is no trip.
long yellowpixels() {
    const auto p = testsupport::pagepixels(0);
    return std::count(p.begin(), p.end(), YELLOW);
}

TEST_F(Viewer, WithoutASampleTheAxesAndOneLineSayThereIsNoTrip) {
    const Trip cases[] = {{}, {.samples = {at(0), at(100)}}, {.samples = run(100, 10, 3), .cut = 20}};
    for (const auto& t : cases) {
        open(t);
        grafen::drawscreen(0);
        EXPECT_GT(yellowpixels(), 100);
        EXPECT_EQ(px(30, 200), LIGHTBLUE) << "the frame";
        grafen::onkey(keys::kPgDn);
        grafen::onkey(keys::kHome);
        EXPECT_GT(yellowpixels(), 100);
        EXPECT_EQ(grafen::viewer.last, grafen::viewer.first - 1);
    }
    open({.samples = run(100, 10, 3)});
    grafen::drawscreen(0);
    EXPECT_EQ(yellowpixels(), 0);
}

// Values that no trip gives, one channel each and all together: every trace
// stays inside its band and the plot (clamped, or NaN at the lower edge), and
// nothing is drawn left of the frame.
TEST_F(Viewer, SpoiltValuesStayInsideTheirBandsAndThePlot) {
    open({});
    grafen::drawscreen(0);
    const auto axes = testsupport::pagepixels(0);

    std::vector<files::TripSample> v = run(3000, 100, 8);
    v[1].coordinate = 10;            // far behind the page's start
    v[2].speed = -kInf;
    v[2].voltage = kInf;
    v[3].speed = kNaN;
    v[3].voltage = 1e30f;
    v[3].current = INT16_MIN;
    v[4].controller = 40;            // above its band: 327 − q knows no limit
    v[4].pressure = INT16_MIN;
    v[5].time = 1e300;
    v[6].coordinate = 1e30f;         // far beyond the page: it ends here
    v[7].coordinate = kInf;
    open({.samples = v});
    grafen::drawscreen(0);
    EXPECT_EQ(grafen::viewer.last, 5);
    const auto page = testsupport::pagepixels(0);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(page[y * 640 + x], axes[y * 640 + x]) << x << "," << y;
    for (int x = 31; x < 639; ++x) {
        for (int y = 11; y < 15; ++y) EXPECT_NE(page[y * 640 + x], CYAN) << "above the voltage band " << x;
        for (int y = 51; y < 55; ++y) EXPECT_NE(page[y * 640 + x], CYAN) << "below the voltage band " << x;
    }
    for (int32_t n = 0; n <= 5; ++n)
        for (int c = 1; c <= grafen::kChannels; ++c) {
            grafen::showcursor(grafen::Marker::draw, n, c);
            grafen::showcursor(grafen::Marker::erase, n, c);
        }
    const auto after = testsupport::pagepixels(0);
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 640 * 338, page.begin()))
        << "the marker put back what it covered";

    // A page starting at an endless coordinate: the grid gives up after six posts.
    open({.samples = {at(kInf), at(1e38f)}});
    grafen::drawscreen(0);
    EXPECT_EQ(grafen::viewer.last, 1);
    open({.samples = {at(3e38f), at(3.1e38f)}});
    grafen::drawscreen(0);
    EXPECT_EQ(grafen::viewer.last, 0);
}

}  // namespace
