// grafen run headless as an outside check runs it, in a folder holding only the
// case's record: every key on every kind of record file, Esc leaves with 0;
// the record by its DOS name or named on the command line.
#include <filesystem>
#include <limits>

#include "tests/graphs/trips.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"

using graphstest::at;
using graphstest::run;
using graphstest::Trip;

namespace {

// Every key of the viewer, the edges of a page and keys it does not know, then Esc.
std::string everykey() {
    std::string s;
    // The time grows before each line is written, so the first key comes at 0.1 and the 79th, Esc,
    // at 7.9; the keys stay in the order of the calls.
    double t = 0;
    auto key = [&](const char* k) {
        char line[64];
        std::snprintf(line, sizeof line, "%.1f %s\n", t += 0.1, k);
        s += line;
    };
    for (const char* k : {"Left", "Ctrl+Left", "Right", "Ctrl+Right", "Up", "Down", "Down", "Home", "Left"}) key(k);
    for (int i = 0; i < 3; ++i)
        for (const char* k : {"PgDn", "Up", "Right", "Right", "Ctrl+Right", "Ctrl+Right", "Ctrl+Left", "Up"}) key(k);
    // Together these ask for 20 + 6 × 10 = 80 samples to the right: more than the 50 steps of a
    // page with a sample every 100 m, so there the cursor is held at the edge, while a page with
    // one every 2 m has room for them.
    for (int i = 0; i < 20; ++i) key("Right");
    for (int i = 0; i < 6; ++i) key("Ctrl+Right");
    // Esc has to stay last, as it ends the run; the keys before it are tried on whatever page the
    // earlier ones left.
    for (const char* k : {"PgDn", "PgDn", "Home", "End", "PgUp", "Enter", "Space", "F1", "Ins", "Del", "a", "Tab",
                          "Backspace", "F6", "Down", "Down", "Down", "Left", "Ctrl+Left", "Esc"})
        key(k);
    return s;
}

// When present is false no file is written and trip is not used. A trip's cut is the number of
// bytes kept: 66 + 42 × 39 + 17 = 1721 ends 17 bytes into the fortieth sample.
struct OutsideCase {
    const char* what;
    bool present;
    Trip trip;
};

std::vector<OutsideCase> cases() {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<files::TripSample> spoilt = run(2000, 300, 30);
    // The samples run 2000, 2300, 2600 and so on, so this one, due at 2900, falls behind the
    // page's start. Sample 10 lies far beyond the page and ends it at sample 9, and sample 11
    // steps back again from there.
    spoilt[3].coordinate = 5;
    spoilt[4].speed = 1e9f;
    spoilt[5].voltage = kNaN;
    spoilt[6].controller = -32768;
    spoilt[7].time = -1e300;
    spoilt[8].current = -32768;
    spoilt[9].aspect = -1;
    spoilt[10].coordinate = 1e30f;
    spoilt[11].coordinate = 2500;
    return {
        {"no record", false, {}},
        {"empty", true, {.samples = {}, .cut = 0}},
        {"shorter than its header", true, {.samples = {}, .cut = 50}},
        {"header only", true, {.samples = {}, .trailer = false}},
        {"header and trailer", true, {}},
        {"first record at coordinate 0", true, {.samples = {at(0), at(100)}}},
        {"cut in a sample", true, {.samples = run(100, 50, 40), .cut = 66 + 42 * 39 + 17}},
        {"no end marker", true, {.samples = run(100, 50, 40), .trailer = false}},
        {"one sample", true, {.samples = {at(700)}}},
        {"three pages", true, {.samples = run(1, 100, 121)}},
        {"a long trip, 20 pages of 2 m a sample", true, {.samples = run(1, 2, 50000)}},
        {"spoilt values", true, {.samples = spoilt}},
    };
}

TEST(Outside, EveryKeyOnEveryKindOfRecordEndsWithEscAndExitCode0) {
    const std::string script = everykey();
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps one case's record from being found by the next, which
        // matters most for the case with no record.
        testsupport::TempDir dir;
        if (c.present) graphstest::writetrip("train.dat", c.trip);
        std::filesystem::create_directory("shots");
        headless::Options opt;
        opt.shotsdir = "shots";
        EXPECT_EQ(testsupport::runheadless("grafen", script, opt), 0);
        EXPECT_TRUE(std::filesystem::exists("shots/final.png"));
        // The run shares this process's viewer, so its state can still be looked at after the
        // program has left.
        EXPECT_EQ(grafen::viewer.file, nullptr) << "Esc closed the record";
    }
    grafen::reset();
}

// The speed trace of a 36 km/h trip (y 207) on the screen the run left.
int speedtrace() {
    // The trace is level, 241 − 36 × 121 / 130 = 207.5, cut to row 207, so each column it crosses
    // adds one and the count is its length in pixels.
    int n = 0;
    for (int x = grafen::kPlotLeft; x <= grafen::kPlotRight; ++x) n += vram::getpixel(0, x, 207) == LIGHTMAGENTA;
    return n;
}

TEST(Outside, TheRecordTheSimulatorWroteOrOneNamedOnTheCommandLine) {
    testsupport::TempDir dir;
    graphstest::writetrip("train.dat", {.samples = run(1, 100, 51)});
    EXPECT_EQ(testsupport::runheadless("grafen", "0 Esc\n"), 0);
    // 51 samples 100 m apart span 5000 m, the full 607 pixels of the plot, and both end columns
    // count.
    EXPECT_EQ(speedtrace(), 607 + 1) << "Train.dat is train.dat";

    graphstest::writetrip("kept.dat", {.samples = run(1, 100, 26)});
    EXPECT_EQ(testsupport::runheadless("grafen", "0 Esc\n", {}, {"kept.dat"}), 0);
    // 26 samples span 2500 m: 2500 × 607 / 5000 = 303.5, cut to 303, and one more for the first
    // column.
    EXPECT_EQ(speedtrace(), 304) << "half a page from the file named";

    // Both earlier records are still in the folder, so a count of 0 shows that a missing named
    // file is not replaced by train.dat and that the last run's trace is gone.
    EXPECT_EQ(testsupport::runheadless("grafen", "0 Esc\n", {}, {"none.dat"}), 0);
    EXPECT_EQ(speedtrace(), 0);
    grafen::reset();
}

}  // namespace
