// Reading the trip record: where the data ends for every way a record can end,
// the relative seeks in any order, and the fields as the viewer keeps them.
#include <cmath>
#include <string>

#include "tests/graphs/trips.h"

using graphstest::at;
using graphstest::run;
using graphstest::Trip;
using graphstest::Viewer;

namespace {

// Kept as long so the cut offsets computed from them have the type of Trip::cut.
constexpr long kHeader = files::kHeaderBytes, kSample = files::kSampleBytes;

// Asks for samples 0, 1, 2... until readsample returns something not above zero. The bound of 1000
// makes a reader that misses the end fail on the count instead of looping forever.
int32_t countsamples() {
    grafen::Sample s;
    int32_t n = 0;
    while (n < 1000 && grafen::readsample(s, n) > 0) ++n;
    return n;
}

// One way a record can end, with the number of samples that must still be readable from it.
struct EndCase {
    const char* what;
    Trip trip;
    int32_t samples;
};

// Cuts are byte offsets from the start of the file: kHeader + 2 * kSample + 20 leaves two whole
// samples and 20 bytes of a third, so 2 are counted. In the 0.05 m case the sample at 200 lies
// behind the end and must not be counted.
const EndCase kEnds[] = {
    {"three samples and the trailer", {.samples = run(100, 50, 3)}, 3},
    {"no end marker", {.samples = run(100, 50, 3), .trailer = false}, 3},
    {"cut inside a sample", {.samples = run(100, 50, 3), .cut = kHeader + 2 * kSample + 20}, 2},
    {"cut inside the end marker", {.samples = run(100, 50, 3), .cut = kHeader + 3 * kSample + 2}, 3},
    {"cut inside the trailer", {.samples = run(100, 50, 3), .cut = kHeader + 3 * kSample + 10}, 3},
    {"the first record at coordinate 0", {.samples = {at(0), at(100), at(200)}}, 0},
    {"a coordinate of 0.05 m ends the data", {.samples = {at(100), at(0.05f), at(200)}}, 1},
    {"header and trailer", {}, 0},
    {"header only", {.samples = {}, .trailer = false}, 0},
    {"shorter than its header", {.samples = run(100, 50, 3), .cut = 40}, 0},
    {"empty", {.samples = run(100, 50, 3), .cut = 0}, 0},
};

TEST_F(Viewer, TheDataEndsAtTheLastWholeSampleHoweverTheRecordEnds) {
    for (const auto& c : kEnds) {
        SCOPED_TRACE(c.what);
        // The fixture drops openrecord's result, so even the empty file is judged by its count
        // alone.
        open(c.trip);
        EXPECT_EQ(countsamples(), c.samples);
        // The end put the file back at the first sample: reading goes on from there.
        grafen::Sample s;
        EXPECT_EQ(grafen::readsample(s, 0), c.samples > 0 ? 1 : -1);
        // Reading sample 0 has moved the file on to sample 1, so this count begins with a step
        // back.
        EXPECT_EQ(countsamples(), c.samples) << "read a second time";
    }
}

// The fixture's folder is fresh, so no record exists until a test writes one.
TEST_F(Viewer, AMissingRecordHoldsNoSample) {
    EXPECT_FALSE(grafen::openrecord(grafen::kRecordName));
    EXPECT_EQ(countsamples(), 0);
    EXPECT_EQ(grafen::graphpage(0), -1);
}

TEST_F(Viewer, TrainDatOpensTheRecordTheSimulatorWroteInSmallLetters) {
    // Written directly, since the names must differ in case; where the file system tells case
    // apart, an exact lookup would fail.
    graphstest::writetrip("train.dat", {.samples = run(100, 50, 2)});
    ASSERT_TRUE(grafen::openrecord("Train.dat"));
    EXPECT_EQ(countsamples(), 2);
}

TEST_F(Viewer, SamplesAreFoundInAnyOrderByRelativeSeeks) {
    open({.samples = run(100, 10, 10)});
    grafen::Sample s;
    // Each seek starts from the sample after the last one read: 5 leaves the file at 6, so 2 is
    // four samples back, and the later 9 to 0 is ten back.
    for (int32_t n : {5, 2, 9, 0, 9, 3, 8, 1}) {
        ASSERT_EQ(grafen::readsample(s, n), 1) << n;
        EXPECT_FLOAT_EQ(s.coordinate, 100 + 10.0f * static_cast<float>(n)) << n;
        EXPECT_EQ(grafen::viewer.next, n + 1);
    }
    // Ten samples are numbered 0 to 9, so 10 is the first past the end, and failing there rewinds
    // to 0.
    EXPECT_EQ(grafen::readsample(s, 10), -1);
    EXPECT_EQ(grafen::viewer.next, 0);
    EXPECT_EQ(grafen::readsample(s, -1), -1) << "no sample before the first";
    // The failed reads must not upset later seeks: sample 4 is at 100 + 4 * 10 = 140.
    ASSERT_EQ(grafen::readsample(s, 4), 1);
    EXPECT_FLOAT_EQ(s.coordinate, 140);
}

TEST_F(Viewer, ASampleKeepsTheRecordsFieldsInTheViewersUnits) {
    files::TripSample r = at(1234.5f, 3725.25);
    r.speed = 25;            // m/s
    r.aspect = 0x0163;       // 355: its low byte is 99
    r.pressure = 15450;      // × 3000
    r.controller = 21;
    r.field = 2;
    r.electric = 1;
    r.slipping = 3;
    // Negative, so a lost sign would show.
    r.current = -40;
    r.voltage = 24.75f;
    open({.samples = {r}});
    grafen::Sample s;
    ASSERT_EQ(grafen::readsample(s, 0), 1);
    EXPECT_FLOAT_EQ(s.coordinate, 1234.5f);
    EXPECT_FLOAT_EQ(s.time, 3725.25f);
    // 25 m/s * 3.6 = 90 km/h.
    EXPECT_FLOAT_EQ(s.speed, 90);
    EXPECT_EQ(s.aspect, 99);
    // 15450 / 3000 = 5.15.
    EXPECT_FLOAT_EQ(s.pressure, 5.15f);
    EXPECT_EQ(s.controller, 21);
    EXPECT_EQ(s.field, 2);
    EXPECT_EQ(s.electric, 1);
    EXPECT_EQ(s.slipping, 3);
    EXPECT_EQ(s.current, -40);
    EXPECT_FLOAT_EQ(s.voltage, 24.75f);
}

}  // namespace
