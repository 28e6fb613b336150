// The ten results of a trip from small hand-made records and profiles: one case
// a rule, its edges beside it; the signal and limit tests at their boundaries;
// records cut anywhere; the profile read as the simulator reads it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>

#include "analysis/screens.h"
#include "analysis/texts.h"
#include "results/results.h"
#include "sim/data/profile.h"
#include "tests/results/trips.h"
#include "tests/support/folder.h"
#include "tests/support/records.h"

namespace {

using results::RecordState;
using results::TripResults;
using trips::Sample;
using trips::Trip;

struct Case {
    const char* what;
    std::function<void(Trip&, files::Profile&)> make;
    std::function<void(const TripResults&)> check;
};

// Sample shorthands: where, how fast, what the locomotive signal shows.
Sample at(float x, double kmh, int16_t aspect = 2) { return Sample{.x = x, .kmh = kmh, .aspect = aspect}; }
Sample pulling(float x, double tf, int16_t car) { return Sample{.x = x, .kmh = 40, .car = car, .tf = tf}; }

constexpr int16_t kRed = 4, kRedYellow = 99, kYellow = 14, kGreen = 2;

const Case kCases[] = {
    {"the end marker at once: nothing driven, nothing counted, the trailer's energy",
     [](Trip& t, files::Profile&) { t.trailer->energy = 12.9; },
     [](const TripResults& r) {
         EXPECT_EQ(r.samples, 0);
         EXPECT_EQ(r.distance_km, 0);
         EXPECT_EQ(r.distance_m, 0);
         EXPECT_EQ(r.slip, 0) << "no samples: no time slipping";
         EXPECT_EQ(r.overheat_mean, 0) << "no samples: no over-temperature";
         EXPECT_EQ(r.overheat_max, 0);
         EXPECT_EQ(r.limit_count + r.signal_count + r.backing + r.overspeed, 0);
         EXPECT_EQ(r.tension_count + r.compression_count, 0);
         EXPECT_FALSE(r.braketested());
         EXPECT_EQ(r.energy, 12);
         EXPECT_EQ(r.regenerated, 0);
     }},
    {"standing at a red signal 15 m ahead is no violation",
     [](Trip& t, files::Profile& p) {
         trips::addsignal(p, 1015);
         t.add(at(1000, 0, kRed)).add(at(1000, 0, kRed));
     },
     [](const TripResults& r) { EXPECT_EQ(r.signal_count, 0); }},
    {"rolling at 1 km/h towards it is one, however many samples",
     [](Trip& t, files::Profile& p) {
         trips::addsignal(p, 1015);
         t.add(at(1000, 1, kRed)).add(at(1003, 1, kRed)).add(at(1006, 1, kRed));
     },
     [](const TripResults& r) {
         ASSERT_EQ(r.signal_count, 1);
         EXPECT_EQ(r.signals[0], 101015) << "the signal's line coordinate";
     }},
    {"yellow at 50 km/h is allowed, at 51 km/h less than 20 m before it is not",
     [](Trip& t, files::Profile& p) {
         trips::addsignal(p, 1020);
         trips::addsignal(p, 2020);
         t.add(at(1005, 50, kYellow)).add(at(1500, 51, kYellow)).add(at(2001, 51, kYellow));
     },
     [](const TripResults& r) {
         ASSERT_EQ(r.signal_count, 1);
         EXPECT_EQ(r.signals[0], 102020);
     }},
    {"the same limit twice with another violated in between: three entries",
     [](Trip& t, files::Profile& p) {
         trips::addlimit(p, 1000, 5000, 60);
         trips::addlimit(p, 2000, 3000, 40);
         t.add(at(1500, 70)).add(at(2500, 50)).add(at(3500, 70));
     },
     [](const TripResults& r) {
         ASSERT_EQ(r.limit_count, 3);
         EXPECT_EQ(r.limits[0], 101000);
         EXPECT_EQ(r.limits[1], 102000);
         EXPECT_EQ(r.limits[2], 101000);
     }},
    {"over a limit, below it, over it again: one entry",
     [](Trip& t, files::Profile& p) {
         trips::addlimit(p, 1000, 3000, 40);
         t.add(at(1500, 50)).add(at(1800, 30)).add(at(2100, 50));
     },
     [](const TripResults& r) { EXPECT_EQ(r.limit_count, 1); }},
    {"60.9 km/h is 60 for a 60 km/h limit and a yellow signal, but over a maximum of 60",
     [](Trip& t, files::Profile& p) {
         trips::addlimit(p, 1000, 2000, 60);
         t.header.max_speed = 60;
         t.add(at(1500, 60.9)).add(at(1600, 60.9));
     },
     [](const TripResults& r) {
         EXPECT_EQ(r.limit_count, 0);
         EXPECT_EQ(r.overspeed, 1);
     }},
    {"over-speed episodes: each rise above the maximum counts once",
     [](Trip& t, files::Profile&) {
         t.header.max_speed = 80;
         t.add(at(1000, 85)).add(at(1100, 86)).add(at(1200, 79)).add(at(1300, 90));
     },
     [](const TripResults& r) { EXPECT_EQ(r.overspeed, 2); }},
    {"one long pull fills the tensile list with 50 entries",
     [](Trip& t, files::Profile&) {
         for (int i = 0; i < 60; ++i) t.add(pulling(1000.0f + 10 * i, 120, 6));
     },
     [](const TripResults& r) {
         EXPECT_EQ(r.tension_count, 50);
         EXPECT_EQ(r.tension[0].at, 101000);
         EXPECT_EQ(r.tension[49].at, 101490);
         EXPECT_EQ(r.tension[49].car, 6);
         EXPECT_EQ(r.compression_count, 0);
     }},
    {"forces beyond their limits only, the compressive limit taken as a positive number",
     [](Trip& t, files::Profile&) {
         t.header.max_tension = 50;
         t.header.max_compression = 40;
         t.add(pulling(1000, 50, 1)).add(pulling(1010, 50.5, 11)).add(pulling(1020, -40, 16));
         t.add(pulling(1030, -40.5, 21));
     },
     [](const TripResults& r) {
         ASSERT_EQ(r.tension_count, 1);
         EXPECT_EQ(r.tension[0].at, 101010);
         EXPECT_EQ(r.tension[0].car, 11);
         ASSERT_EQ(r.compression_count, 1);
         EXPECT_EQ(r.compression[0].at, 101030);
         EXPECT_EQ(r.compression[0].car, 21);
     }},
    {"backing up, stopping, backing again is one episode",
     [](Trip& t, files::Profile&) { t.add(at(1000, 0)).add(at(990, 3)).add(at(990, 0)).add(at(980, 3)); },
     [](const TripResults& r) { EXPECT_EQ(r.backing, 1); }},
    {"backing up, moving forward, backing again is two",
     [](Trip& t, files::Profile&) { t.add(at(1000, 0)).add(at(990, 3)).add(at(995, 3)).add(at(985, 3)); },
     [](const TripResults& r) { EXPECT_EQ(r.backing, 2); }},
    {"towards smaller kilometres: a limit from path 2000 on a line from km 120 is at km 118",
     [](Trip& t, files::Profile& p) {
         p.start_km = 120, p.end_km = 100;
         t.header.start_km = 120, t.header.end_km = 100;
         t.header.brake_test = 1750;
         trips::addlimit(p, 2000, 3000, 40);
         t.add(at(2500, 50));
     },
     [](const TripResults& r) {
         ASSERT_EQ(r.limit_count, 1);
         EXPECT_EQ(r.limits[0], 118000);
         EXPECT_EQ(r.picket, 118250);
     }},
    // Limits and signals at the line's start (path 0), at its end and one inside
    // another, counted by hand: the line runs from km 100 (100 000 m) for 20 km,
    // the train is 150 m long.
    {"58 km/h through a 40 km/h limit from the line's start: one entry, at km 100",
     [](Trip& t, files::Profile& p) {
         trips::addlimit(p, 0, 2500, 40);
         t.add(at(100, 58)).add(at(900, 58)).add(at(2640, 58)).add(at(2700, 58));
     },
     [](const TripResults& r) {
         // 100, 900 and 2640 lie inside 0 < x < 2500 + 150; 2700 does not.
         ASSERT_EQ(r.limit_count, 1);
         EXPECT_EQ(r.limits[0], 100000);
     }},
    {"within a limit from 0 at its speed, or 1 m past its end and the train: none",
     [](Trip& t, files::Profile& p) {
         trips::addlimit(p, 0, 2500, 40);
         t.add(at(100, 40)).add(at(2650, 90));
     },
     [](const TripResults& r) { EXPECT_EQ(r.limit_count, 0); }},
    {"a red signal at 0 ahead of a train backed off the line's start: one entry, at km 100",
     [](Trip& t, files::Profile& p) {
         trips::addsignal(p, 0);
         trips::addsignal(p, 3000);
         t.add(at(-30, 2, kRed)).add(at(-15, 2, kRed)).add(at(-5, 2, kRed)).add(at(40, 2, kRed));
     },
     [](const TripResults& r) {
         // -30 is 30 m before it (too far); -15 and -5 break it; 40 has passed it
         // and is 2960 m before the next one.
         ASSERT_EQ(r.signal_count, 1);
         EXPECT_EQ(r.signals[0], 100000);
     }},
    {"a signal at 0 and a limit from 0, both broken, on a line measured downwards from km 120",
     [](Trip& t, files::Profile& p) {
         p.start_km = 120, p.end_km = 100;
         t.header.start_km = 120, t.header.end_km = 100;
         trips::addsignal(p, 0);
         trips::addlimit(p, 0, 1000, 25);
         t.add(at(-10, 30, kYellow)).add(at(500, 30, kYellow));
     },
     [](const TripResults& r) {
         // -10: the limit needs 0 < x, the yellow signal at 0 10 m ahead needs
         // more than 50 km/h; 500: the limit, not the signal (passed).
         EXPECT_EQ(r.signal_count, 0);
         ASSERT_EQ(r.limit_count, 1);
         EXPECT_EQ(r.limits[0], 120000);
     }},
    {"a limit to the line's end holds until the train's tail has left it; a signal at the end",
     [](Trip& t, files::Profile& p) {
         trips::addlimit(p, 19000, 20100, 40);
         trips::addsignal(p, 20100);
         t.add(at(19500, 45, kGreen)).add(at(20085, 45, kRed)).add(at(20200, 45, kRed)).add(at(20249, 45, kRed));
         t.add(at(20250, 45, kRed));
     },
     [](const TripResults& r) {
         // The limit: 19500, 20085, 20200 and 20249 lie inside 19000 < x < 20250,
         // one entry. The signal at 20100: 20085 is 15 m before it at red;
         // beyond it there is no signal.
         ASSERT_EQ(r.limit_count, 1);
         EXPECT_EQ(r.limits[0], 119000);
         ASSERT_EQ(r.signal_count, 1);
         EXPECT_EQ(r.signals[0], 120100);
     }},
    {"a limit inside another, listed first: the first broken in file order counts",
     [](Trip& t, files::Profile& p) {
         trips::addlimit(p, 2000, 3000, 40);   // inside
         trips::addlimit(p, 0, 5000, 60);      // around it, from the line's start
         t.add(at(500, 58)).add(at(1500, 70)).add(at(2500, 58)).add(at(2600, 70)).add(at(3100, 50));
         t.add(at(3200, 70)).add(at(4000, 70)).add(at(5100, 70)).add(at(5200, 61));
     },
     [](const TripResults& r) {
         // 500 at 58: neither (58 ≤ 60). 1500 at 70: the outer one (0). 2500 at 58
         // and 2600 at 70: the inner one (2000), first in file order. 3100 at 50:
         // still the inner one (3000 + 150), a repeat. 3200 at 70: the outer one.
         // 4000 and 5100 at 70: the outer one, repeats (5000 + 150). 5200: none.
         ASSERT_EQ(r.limit_count, 3);
         EXPECT_EQ(r.limits[0], 100000);
         EXPECT_EQ(r.limits[1], 102000);
         EXPECT_EQ(r.limits[2], 100000);
     }},
    {"the brake test: pressure before the picket, its change near it, 10 km/h lost",
     [](Trip& t, files::Profile&) {
         t.header.brake_test = 2000;
         t.add({.x = 1800, .kmh = 60, .atm = 5.2});
         t.add({.x = 1910, .kmh = 61, .atm = 5.2});   // stage 1: P1
         t.add({.x = 1950, .kmh = 62, .atm = 4.7});   // stage 2: the pressure changed
         t.add({.x = 2090, .kmh = 53, .atm = 4.6});
         t.add({.x = 2200, .kmh = 52, .atm = 4.5});   // stage 3: 10 km/h below V1
         t.add({.x = 2400, .kmh = 40, .atm = 4.5});
     },
     [](const TripResults& r) {
         EXPECT_TRUE(r.braketested());
         EXPECT_DOUBLE_EQ(r.P1, 15600 / 3000.0);
         EXPECT_EQ(r.X1, 101950);
         EXPECT_NEAR(r.V1, 62, 1e-5);
         EXPECT_EQ(r.X2, 102200);
         EXPECT_NEAR(r.V2, 52, 1e-5);
         EXPECT_DOUBLE_EQ(r.P2, 13500 / 3000.0);
     }},
    {"a brake test that never lost 10 km/h was not performed",
     [](Trip& t, files::Profile&) {
         t.header.brake_test = 2000;
         t.add({.x = 1950, .kmh = 60, .atm = 5.2}).add({.x = 1990, .kmh = 60, .atm = 4.8});
         t.add({.x = 2300, .kmh = 51, .atm = 4.8});
     },
     [](const TripResults& r) {
         EXPECT_TRUE(r.stage[0] && r.stage[1]);
         EXPECT_FALSE(r.stage[2]);
         EXPECT_FALSE(r.braketested());
     }},
    {"distance, slip, over-temperature and energy over the whole trip",
     [](Trip& t, files::Profile&) {
         t.add({.x = 1500, .kmh = 30, .overheat = 10});
         t.add({.x = 3000, .kmh = 30, .overheat = 31, .slipping = 2});
         t.add({.x = 5300, .kmh = 30, .overheat = 20});
         t.trailer->energy = 123.9;
         t.trailer->hours = 8, t.trailer->minutes = 45, t.trailer->seconds = 30;
     },
     [](const TripResults& r) {
         EXPECT_EQ(r.samples, 3);
         EXPECT_EQ(r.distance_km, 3);
         EXPECT_EQ(r.distance_m, 800);
         EXPECT_EQ(r.slip, 33);
         EXPECT_EQ(r.overheat_mean, 20);
         EXPECT_EQ(r.overheat_max, 31);
         EXPECT_EQ(r.energy, 123);
         EXPECT_EQ(r.end_hour, 8);
         EXPECT_EQ(r.end_minute, 45);
         EXPECT_EQ(r.end_second, 30);
     }},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class Results : public ::testing::TestWithParam<Case> {};

TEST_P(Results, FromTheRecord) {
    testsupport::TempDir dir;
    Trip trip;
    auto p = trips::line();
    GetParam().make(trip, *p);
    trips::put(trip, *p);
    auto read = std::make_unique<files::Profile>();
    ASSERT_FALSE(results::readline(*read));
    TripResults r;
    ASSERT_EQ(results::analyserecord("train.dat", *read, r), RecordState::complete);
    GetParam().check(r);
}

INSTANTIATE_TEST_SUITE_P(Cases, Results, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The signal test at its edges: the first signal at or ahead, less than 20 m,
// each aspect above its speed.
constexpr std::optional<int32_t> kNone = std::nullopt;

TEST(SignalCheck, Boundaries) {
    auto p = trips::line();
    trips::addsignal(*p, 0);
    trips::addsignal(*p, 1000);
    trips::addsignal(*p, 3000);
    const struct {
        int16_t code;
        int32_t v, x;
        std::optional<int32_t> expected;
    } cases[] = {
        {kRed, 1, 1000, 1000},      {kRed, 1, 981, 1000},        {kRed, 1, 980, kNone},  // 20 m ahead is far enough
        {kRed, 0, 990, kNone},      {kRed, 1, 1001, kNone},      {kRed, 1, 2990, 3000},  // passed: the next one counts
        {kRedYellow, 20, 990, kNone}, {kRedYellow, 21, 990, 1000}, {kYellow, 50, 990, kNone},
        {kYellow, 51, 990, 1000},   {kGreen, 200, 990, kNone},   {7, 200, 990, kNone},
        {kRed, 10, 3001, kNone},    // no signal ahead: none broken
        {kRed, 1, 0, 0},            {kRed, 1, -19, 0},           {kRed, 1, -20, kNone},  // the signal at the line's start
        {kRed, 1, 1, kNone},        {kYellow, 51, -5, 0},        {kRed, 0, -5, kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(results::signalcheck(*p, c.code, c.v, c.x), c.expected)
            << "code " << c.code << " at " << c.v << " km/h, x " << c.x;
}

// The limit test: strictly inside from its start to its end plus the train's
// length, strictly above its speed; the first in file order.
TEST(LimitCheck, Boundaries) {
    auto p = trips::line();
    trips::addlimit(*p, 0, 500, 20);       // from the line's start
    trips::addlimit(*p, 1000, 2000, 40);
    trips::addlimit(*p, 1500, 1800, 25);
    trips::addlimit(*p, 19500, 20100, 30);  // to the line's end
    const struct {
        int32_t v, x;
        std::optional<int32_t> expected;
    } cases[] = {
        {50, 300, 0},      {21, 1, 0},           {20, 300, kNone},   {50, 0, kNone},     {50, 649, 0},
        {50, 650, kNone},  {50, 1000, kNone},    {50, 1001, 1000},   {40, 1200, kNone},  {50, 2149, 1000},
        {50, 2150, kNone}, {30, 1600, 1500},     {50, 1600, 1000},   {31, 20249, 19500}, {31, 20250, kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(results::limitcheck(*p, 150, c.v, c.x), c.expected) << c.v << " km/h at " << c.x;
}

// The indexes the pass takes give what the tests in file order give, for every
// speed and place: random tables of limits that overlap, nest, share ends, start
// at 0 or end before they start, for trains short, long and of negative length,
// and signals in any order; asked along a trip, back and forth, and at random,
// and at every end, one metre either side.
TEST(Indexes, AnswerAsTheScansInFileOrder) {
    std::mt19937 rng(27);
    auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    for (int table = 0; table < 60; ++table) {
        auto p = trips::line();
        const int limits = table == 0 ? 0 : in(1, table % 3 == 0 ? files::kMaxLimits : 30);
        for (int i = 0; i < limits; ++i) {
            const int32_t from = in(0, 4) == 0 ? 0 : in(-500, 20000);
            trips::addlimit(*p, from, in(0, 5) == 0 ? from - in(0, 300) : from + in(0, 3000), in(0, 120));
        }
        const int signals = table == 1 ? 0 : in(1, 60);
        for (int i = 0; i < signals; ++i) trips::addsignal(*p, in(0, 3) ? 400 * i + in(-300, 300) : in(-100, 25000));
        const int16_t length = static_cast<int16_t>(table % 5 == 0 ? -in(0, 800) : in(0, 1500));
        const results::LimitIndex limitindex(*p, length);
        const results::SignalIndex signalindex(*p);
        std::vector<int32_t> places;
        for (int32_t x = -600; x < 24000; x += in(1, 40)) places.push_back(x);  // along a trip
        for (int i = 0; i < 300; ++i) places.push_back(in(-1000, 25000));          // anywhere
        for (int i = 0; i < p->limit_count; ++i)
            for (int32_t d = -1; d <= 1; ++d) {
                places.push_back(p->limit_start[i] + d);
                places.push_back(p->limit_end[i] + length + d);
            }
        for (int i = 0; i < p->signal_count; ++i)
            for (int32_t d : {-21, -20, -19, -1, 0, 1}) places.push_back(p->signal_at[i] + d);
        for (int32_t x : places) {
            const int32_t v = in(-5, 130);
            ASSERT_EQ(limitindex.find(v, x), results::limitcheck(*p, length, v, x))
                << "table " << table << ": " << v << " km/h at " << x;
            const int16_t code = static_cast<int16_t>(std::array<int, 5>{kRed, kRedYellow, kYellow, kGreen, 7}[in(0, 4)]);
            ASSERT_EQ(signalindex.find(code, v, x), results::signalcheck(*p, code, v, x))
                << "table " << table << ": code " << code << ", " << v << " km/h at " << x;
        }
    }
}

// The running count as "%6.0ld" prints it.
TEST(RunningCount, AsThePrintfFormat) {
    for (int32_t n : {0, 1, 9, 10, 99999, 100000, 999999, 1000000, 30000, INT32_MAX, -1, -99999, -100000, INT32_MIN}) {
        char want[32], got[16];
        std::snprintf(want, sizeof want, itogan::texts::kCountFormat, static_cast<long>(n));
        itogan::counttext(n, got);
        EXPECT_STREQ(got, want) << n;
    }
}

// A record cut anywhere before its trailer is whole is incomplete; nothing is
// read beyond what the file holds.
TEST(Record, CutAnywhereIsIncomplete) {
    testsupport::TempDir dir;
    Trip trip;
    trip.add(at(1000, 30)).add(at(1100, 30));
    const std::string whole = trip.bytes();
    const std::size_t header = files::kHeaderBytes, sample = files::kSampleBytes;
    const struct {
        const char* what;
        std::size_t bytes;
    } cuts[] = {
        {"empty", 0},
        {"inside the header", 40},
        {"after the header", header},
        {"inside a sample", header + sample + 20},
        {"after the samples, no trailer", header + 2 * sample},
        {"inside the trailer", header + 2 * sample + 10},
    };
    auto p = trips::line();
    for (const auto& c : cuts) {
        testsupport::writefile("train.dat", whole.substr(0, c.bytes));
        TripResults r;
        EXPECT_EQ(results::analyserecord("train.dat", *p, r), RecordState::incomplete) << c.what;
    }
    testsupport::writefile("train.dat", whole);
    TripResults r;
    EXPECT_EQ(results::analyserecord("Train.DAT", *p, r), RecordState::complete) << "names match ignoring case";
    EXPECT_EQ(results::analyserecord("other.dat", *p, r), RecordState::missing);
}

// Whatever a record holds (not-a-number coordinates and speeds, huge kilometre
// posts, any counts of samples), the pass ends with the file and every list
// stays within its room.
TEST(Record, AnyBytesStayWithinTheTables) {
    testsupport::TempDir dir;
    auto p = trips::line();
    for (int i = 0; i < 40; ++i) trips::addsignal(*p, 500 * i);
    for (int i = 0; i < 40; ++i) trips::addlimit(*p, 500 * i + 1, 500 * i + 400, 10);
    std::mt19937 random(1990);
    for (int run = 0; run < 200; ++run) {
        std::string bytes(files::kHeaderBytes + random() % (80 * files::kSampleBytes), '\0');
        for (auto& b : bytes) b = static_cast<char>(random());
        // Now and then a sensible coordinate, so that the rules see long runs of samples.
        for (std::size_t at = files::kHeaderBytes; at + 4 <= bytes.size(); at += files::kSampleBytes)
            if (random() % 2) {
                const float x = static_cast<float>(random() % 20000 + 1);
                std::memcpy(&bytes[at], &x, 4);
            }
        testsupport::writefile("train.dat", bytes);
        TripResults r;
        const RecordState state = results::analyserecord("train.dat", *p, r);
        EXPECT_NE(state, RecordState::missing);
        EXPECT_LE(r.limit_count, results::kListRoom);
        EXPECT_LE(r.signal_count, results::kListRoom);
        EXPECT_LE(r.tension_count, results::kListRoom);
        EXPECT_LE(r.compression_count, results::kListRoom);
        EXPECT_EQ(r.name[files::kNameBytes - 1], 0) << "the name ends within its field";
    }
}

// The profile is read with the simulator's reader: what the simulator refuses,
// the analysis refuses in the same words; only a missing file has its own.
TEST(Profile, RefusedInTheSimulatorsWords) {
    testsupport::TempDir dir;
    auto p = std::make_unique<files::Profile>();
    EXPECT_STREQ(results::readline(*p).message, "Не найден файл профиля !!!"_cp);

    auto good = trips::line();
    trips::addsignal(*good, 1000);
    trips::addlimit(*good, 1000, 2000, 40);
    const std::vector<unsigned char> bytes = files::profilebytes(*good);
    auto withcount = [&](int which, int16_t count) {
        std::vector<unsigned char> b = bytes;
        b[files::kProfileCountsAt + 2 * which] = static_cast<unsigned char>(count & 0xFF);
        b[files::kProfileCountsAt + 2 * which + 1] = static_cast<unsigned char>((count >> 8) & 0xFF);
        return b;
    };
    auto tooshort = trips::line(100, 109);
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } bad[] = {
        {"a negative count of limits", withcount(4, -3)},
        {"a huge count of signals", withcount(3, 30000)},
        {"cut inside the limits", std::vector<unsigned char>(bytes.begin(), bytes.end() - 6)},
        {"cut inside the header", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 60)},
        {"shorter than 10 km", files::profilebytes(*tooshort)},
    };
    for (const auto& c : bad) {
        testsupport::writefile("trprof.001", c.bytes);
        const files::Fault analysis = results::readline(*p);
        ASSERT_TRUE(analysis) << c.what;
        const auto simulator = testsupport::fatalof([] { vodim::readprofile(); });
        vodim::resetprofile();
        ASSERT_TRUE(simulator) << c.what;
        EXPECT_EQ(analysis.message, *simulator) << c.what;
    }
    testsupport::writefile("trprof.001", bytes);
    ASSERT_FALSE(results::readline(*p));
    EXPECT_EQ(p->signal_count, 1);
    EXPECT_EQ(p->limit_speed[0], 40);
}

}  // namespace
