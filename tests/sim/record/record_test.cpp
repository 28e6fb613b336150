// The trip record "train.dat": the bytes of the header, a record and the
// trailer for a known state, the file's sizes, the motor heating with its
// burn-out and the energy meter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "sim/core/core.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/task.h"
#include "sim/physics/brakes.h"
#include "sim/physics/catenary.h"
#include "sim/physics/controls.h"
#include "sim/physics/leader.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"
#include "sim/record/record.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/records.h"
#include "tests/support/tripbytes.h"

using namespace vodim;

namespace {

// The record as the core's step uses it: the task, the trip time and the
// interval's largest force of the core's record.
bool openrecord() { return vodim::openrecord(vodim::core.task_number); }
vodim::RecordReport writerecord() {
    return vodim::writerecord(vodim::core.trip_time, vodim::core.largest_index, vodim::core.largest_force);
}

std::vector<unsigned char> readall(const char* name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

template <typename T>
T at(const std::vector<unsigned char>& b, std::size_t offset) {
    T v{};
    EXPECT_LE(offset + sizeof(T), b.size());
    if (offset + sizeof(T) <= b.size()) std::memcpy(&v, b.data() + offset, sizeof(T));
    return v;
}

// 29 bytes as the menu writes them: the name, spaces, and a zero byte after.
const char kName[] = "Петров П.П.";

class Record : public testsupport::Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        headless::Options opt;
        opt.keystext = "";
        headless::configure(opt);
        backend::install(&headless::instance());

        std::string name = cp866::fromutf8(kName);
        name.resize(29, ' ');
        name.push_back('\0');
        std::ofstream("name.mis", std::ios::binary).write(name.data(), name.size());

        core.task_number = 7;
        consist.group_count = 10;
        profile.start_km = 100;  // measured downwards: direction −1
        profile.end_km = 40;
        profile.direction = -1;
        task.brake_test = 95000.5f;  // m from kilometre 0: 4 999.5 m along the trip
        task.max_speed = 80.0f;
        task.max_tension = 100;
        task.max_compression = 150;
    }

    // A known moment of a trip.
    void knownstate() {
        train.path_coordinate = 1234.5678;
        train.speed = 12.5;
        core.trip_time = 3.0000000000000013;
        leader.signal_aspect = YELLOW;
        loco.I[ADHERING] = 600;
        loco.I[SLIPPING] = -700.7;
        loco.slipping_axles = 1;
        loco.catenary_voltage = 24500;
        core.largest_index = 3;
        core.largest_force = -5000000;
        brakes.E = 5.123;
        controls.controller_position = 17;
        controls.field_stage = 2;
        controls.brake_handle = 3;
    }
};

TEST_F(Record, HeaderValues) {
    EXPECT_TRUE(openrecord());
    const auto t = testsupport::parsetrip(testsupport::readfile("train.dat"));
    ASSERT_TRUE(t.header_whole);
    EXPECT_TRUE(t.samples.empty() && !t.trailer && t.left_over == 0);
    const files::TripHeader& h = t.header;
    const std::string name = cp866::fromutf8(kName);
    EXPECT_EQ(std::string(h.name, name.size()), name);
    for (std::size_t i = name.size(); i < 29; ++i) EXPECT_EQ(h.name[i], ' ') << i;
    EXPECT_EQ(h.name[29], 0);
    EXPECT_EQ(h.task, 7);
    EXPECT_EQ(h.constant, 0.6f);
    EXPECT_EQ(h.limit_length, 750);            // 10 groups × 75 m
    EXPECT_EQ(h.start_km, 100);
    EXPECT_EQ(h.end_km, 40);
    // The headless calendar: 2027-01-04 08:00:00.00.
    EXPECT_EQ(h.year, 2027);
    EXPECT_EQ(h.day, 4);
    EXPECT_EQ(h.month, 1);
    EXPECT_EQ(h.minutes, 0);
    EXPECT_EQ(h.hours, 8);
    EXPECT_EQ(h.hundredths, 0);
    EXPECT_EQ(h.seconds, 0);
    EXPECT_EQ(h.brake_test, 4999);             // (95 000.5 − 100 000) × −1, truncated
    EXPECT_EQ(h.max_speed, 80.0f);
    EXPECT_EQ(h.max_tension, 100);
    EXPECT_EQ(h.max_compression, 150);
}

TEST_F(Record, AMissingOrShortNameFileLeavesZeroBytes) {
    std::remove("name.mis");
    openrecord();
    auto b = readall("train.dat");
    ASSERT_EQ(b.size(), std::size_t{files::kHeaderBytes});
    for (int i = 0; i < 30; ++i) EXPECT_EQ(b[i], 0) << i;
    closerecord();
    {
        std::FILE* f = std::fopen("name.mis", "wb");
        std::fputs("Петров", f);  // twelve bytes of UTF-8 stand for any short file
        std::fclose(f);
    }
    resetrecord();
    openrecord();
    b = readall("train.dat");
    for (int i = 12; i < 30; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_NE(b[0], 0);
}

TEST_F(Record, SampleValuesForAKnownState) {
    openrecord();
    knownstate();
    EXPECT_TRUE(writerecord().written);
    const auto t = testsupport::parsetrip(testsupport::readfile("train.dat"));
    ASSERT_EQ(t.samples.size(), 1u);
    const files::TripSample& r = t.samples[0];
    EXPECT_EQ(r.coordinate, 1234.5678f);
    EXPECT_EQ(r.time, 3.0000000000000013);
    EXPECT_EQ(r.speed, 12.5f);
    EXPECT_EQ(r.aspect, 14);
    // 600 A: steady rise 68.35 °C, so 15 · (1 − 3/1380) + 68.35 · 3/1380 = 15.12.
    EXPECT_EQ(r.overheat, 15);
    EXPECT_EQ(r.pressure, 15369);      // 5.123 atm × 3000
    EXPECT_EQ(r.controller, 17);
    EXPECT_EQ(r.field, 2);
    EXPECT_EQ(r.electric, 1);          // brake handle above 1
    EXPECT_EQ(r.current, 700);         // |trunc(−700.7)|
    EXPECT_EQ(r.slipping, 1);
    EXPECT_EQ(r.car, 11);              // 5 × 3 − 4
    EXPECT_EQ(r.force, -5000000);
    EXPECT_EQ(r.voltage, 24.5f);
    EXPECT_NEAR(triprecord.overheat[ADHERING], 15.11599, 1e-5);
    EXPECT_NEAR(triprecord.overheat[SLIPPING], 15 * (1 - 3.0 / 1380), 1e-12);
}

TEST_F(Record, ElectricBrakingAndCurrentFields) {
    openrecord();
    controls.brake_handle = 1;      // not above 1: no electric braking
    loco.I[SLIPPING] = 40000.9;     // low 16 bits of 40 000 are −25 536
    // Such a current burns the slipping group's motors out at once, and the
    // recording says so (the trip's loop shows the box).
    EXPECT_EQ(writerecord().burnouts, 1);
    EXPECT_EQ(controls.loco_disabled, 1);
    const auto t = testsupport::parsetrip(testsupport::readfile("train.dat"));
    ASSERT_EQ(t.samples.size(), 1u);
    EXPECT_EQ(t.samples[0].electric, 0);
    EXPECT_EQ(t.samples[0].current, 25536);
    EXPECT_EQ(t.samples[0].car, 1);    // no largest force yet: car 1
    EXPECT_EQ(t.samples[0].force, 0);
}

TEST_F(Record, TrailerAndSizes) {
    for (int n : {0, 1, 3}) {
        resetrecord();
        openrecord();
        for (int i = 0; i < n; ++i) {
            energystep();
            writerecord();
        }
        // The exit routine's one last meter step, then the trailer.
        energystep();
        closerecord();
        const auto t = testsupport::parsetrip(testsupport::readfile("train.dat"));
        ASSERT_EQ(t.samples.size(), static_cast<std::size_t>(n));
        ASSERT_TRUE(t.trailer) << n;
        EXPECT_EQ(t.trailer->minutes, 0);
        EXPECT_EQ(t.trailer->hours, 8);
        EXPECT_EQ(t.trailer->hundredths, 0);
        EXPECT_EQ(t.trailer->seconds, 0);
        // No current drawn: 5.5 kWh a minute for each interval and the one extra
        // step at the end, never two.
        EXPECT_NEAR(t.trailer->energy, (n + 1) * 0.275, 1e-12) << n;
        EXPECT_EQ(t.trailer->regenerated, 0.0);
        EXPECT_EQ(triprecord.file, nullptr);
    }
}

// ---- Motor heating ---------------------------------------------------------------

TEST_F(Record, WithoutCurrentTheOverheatOnlyDecays) {
    loco.I[ADHERING] = 0.00005;  // below 0.0001: counts as none
    loco.I[SLIPPING] = -50;      // negative: counts as none
    EXPECT_NEAR(motorheat(), 15 * (1 - 3.0 / 1380), 1e-12);
    EXPECT_EQ(static_cast<int16_t>(triprecord.overheat[ADHERING]), 14);
    for (int i = 1; i < 460; ++i) motorheat();  // 1380 s in all
    EXPECT_NEAR(triprecord.overheat[ADHERING], 15 / std::exp(1.0), 0.03);
    EXPECT_EQ(triprecord.overheat[SLIPPING], triprecord.overheat[ADHERING]);
    EXPECT_EQ(controls.loco_disabled, 0);
}

TEST_F(Record, SteadyOverheatOfTheMotorCurve) {
    struct Case {
        double I, steady;
    };
    // 0.0649 + 0.0656·I + 0.000146·I² − 1.82·10⁻⁷·I³ + 1.21·10⁻¹⁰·I⁴.
    const Case cases[] = {{0, 0}, {100, 7.915}, {600, 68.3545}, {1000, 150.6649}};
    for (const Case& c : cases) {
        resetrecord();
        triprecord.overheat[ADHERING] = 0;
        loco.I[ADHERING] = c.I;
        EXPECT_NEAR(motorheat(), c.steady * 3 / 1380, 1e-6) << c.I;
    }
}

// The polynomial is evaluated from the left as written, each power a product
// (0.000146·I·I, not 0.000146·(I·I)): the two orders part in the last bit of
// the carried overheat. Worked in double precision, from 15 °C and 199.11 A:
//   from the left      15.005800399417398
//   powers grouped     15.0058003994174
// and likewise at 1234.5 A the steady rise itself parts in its last bit.
TEST_F(Record, TheMotorCurveIsEvaluatedFromTheLeft) {
    struct Case {
        double I, overheat;
    };
    const Case cases[] = {
        {199.11, 15.005800399417398},
        {220.6, 15.010812991412015},
        {223.73000000000002, 15.011553509962088},
    };
    for (const Case& c : cases) {
        resetrecord();
        loco.I[ADHERING] = c.I;
        loco.I[SLIPPING] = 0;
        EXPECT_EQ(motorheat(), c.overheat) << c.I;
    }
    resetrecord();
    triprecord.overheat[ADHERING] = 0;
    loco.I[ADHERING] = 1234.5;
    EXPECT_EQ(motorheat(), 242.17017125375264 * 3 / 1380);  // the steady rise, from the left
}

// At 120 °C of overheat a motor burns out: the main switch opens where it
// stood, the locomotive is disabled, and a message box waits; the trip goes on.
TEST_F(Record, BurnOutOpensTheMainSwitchAndDisablesTheLocomotive) {
    const int stopped = testsupport::withscript("0 Enter\n0.1 Enter\n0.2 Enter\n", [] {
        startgraphics(kit::Program::vodim);
        controls.main_switch = 1;
        controls.controller_position = 21;
        controls.brake_speed_setting = 45;
        triprecord.overheat[ADHERING] = 120.2;
        triprecord.overheat[SLIPPING] = 15;
        loco.I[ADHERING] = 1400;  // steady rise about 343 °C: heating on
        motorheat();
    });
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(controls.main_switch, 0);
    EXPECT_EQ(controls.loco_disabled, 1);
    EXPECT_EQ(controls.switch_off_position, 21);
    EXPECT_EQ(controls.switch_off_brake_speed, 45);
    EXPECT_GT(triprecord.overheat[ADHERING], 120);
    closegraph();
}

// ---- Energy meter ---------------------------------------------------------------

struct Energy {
    const char* what;
    int16_t brake_handle;
    int16_t slipping;
    double I0, I1, UL;
    double current;      // A, handed to the catenary model
    double energy;       // kWh after one step from 0
};

// n = 2 sections, K = 25. Auxiliary 5.5 · 3 / 60 = 0.275 kWh per interval.
const Energy kEnergy[] = {
    {"four adhering axles", 0, 0, 500, 0, 25000, 160, 25000 * 160 * 3 / 3600000.0 + 0.275},
    {"one axle slipping", 0, 1, 500, 900, 25000, (3 * 500 + 900) * 2 / 25.0,
     25000 * 192.0 * 3 / 3600000 + 0.275},
    {"main switch open: no voltage", 0, 0, 500, 0, 0, 160, 0.275},
    {"electric brake set up: no current", 1, 0, 500, 0, 25000, 0, 0.275},
};

class EnergyMeter : public Record, public ::testing::WithParamInterface<Energy> {};

TEST_P(EnergyMeter, OneInterval) {
    const Energy& c = GetParam();
    controls.brake_handle = c.brake_handle;
    loco.slipping_axles = c.slipping;
    loco.I[ADHERING] = c.I0;
    loco.I[SLIPPING] = c.I1;
    loco.loco_voltage = c.UL;
    loco.sections = 2;
    loco.transformer_ratio = 25;
    EXPECT_NEAR(energystep(), c.energy, 1e-12) << c.what;
    EXPECT_NEAR(catenary.loco_current, c.current, 1e-12) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, EnergyMeter, ::testing::ValuesIn(kEnergy));

// Every part of the file is on disk as soon as it is written: a run cut short
// keeps the header and the records so far.
TEST_F(Record, WrittenPartsAreOnDiskAtOnce) {
    openrecord();
    EXPECT_EQ(readall("train.dat").size(), std::size_t{files::kHeaderBytes});
    writerecord();
    writerecord();
    EXPECT_EQ(readall("train.dat").size(), std::size_t{files::kHeaderBytes + 2 * files::kSampleBytes});
}

}  // namespace
