// F6 opens the replay of the trip in the cab at the marker's sample: the
// simulator started on the input log beside the record, at the step after which
// that sample was written, and the page drawn again when it returns; a record
// without its own trip's log beside it says so in the key line until the next
// key.
#include <filesystem>
#include <string>
#include <vector>

#include "files/handoff.h"
#include "files/inputlog.h"
#include "graphs/texts.h"
#include "platform/cp866.h"
#include "tests/graphs/trips.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/tripbytes.h"

using graphstest::run;

namespace {

std::vector<std::string> startedwith;   // the command line of each start

// The simulator's stand-in: it takes the screen as the cab would.
int fakevodim(int argc, char** argv) {
    std::string s = argv[0];
    for (int i = 1; i < argc; ++i) s += std::string(" ") + argv[i];
    startedwith.push_back(s);
    cleardevice();
    return 0;
}

files::TripHeader tripheader() {
    files::TripHeader h;
    files::namerecord(cp866::fromutf8("Иванов").c_str(), h.name);
    h.task = 1;
    h.start_km = 412;
    h.end_km = 494;
    h.year = 2027, h.month = 1, h.day = 4, h.hours = 8, h.minutes = 0, h.seconds = 1, h.hundredths = 37;
    return h;
}

// An input log whose header names the trip of h.
void writelog(const std::string& name, const files::TripHeader& h) {
    files::InputLogHeader l;
    l.simulator = "0123456789abcdef";
    l.year = h.year, l.month = h.month, l.day = h.day;
    l.hours = h.hours, l.minutes = h.minutes, l.seconds = h.seconds, l.hundredths = h.hundredths;
    l.task = h.task;
    std::memcpy(l.name, h.name, sizeof l.name);
    l.name[files::kNameLogged] = 0;
    l.files = {{"trz.001", std::string(64, 'a')}};
    files::InputLogWriter w;
    ASSERT_TRUE(w.open(name.c_str(), l));
    w.key(0, 0, 13);
}

// The pixels of a colour in the key line's place, right of the time readout.
int keylinepixels(int colour) {
    int n = 0;
    for (int y = 339; y < 350; ++y)
        for (int x = 340; x < 640; ++x) n += vram::getpixel(0, x, y) == colour;
    return n;
}

// The speed trace of the 36 km/h trip (y 207) on the screen.
int speedtrace() {
    int n = 0;
    for (int x = grafen::kPlotLeft; x <= grafen::kPlotRight; ++x) n += vram::getpixel(0, x, 207) == LIGHTMAGENTA;
    return n;
}

class ReplayKey : public ::testing::Test {
protected:
    void SetUp() override {
        startedwith.clear();
        headless::registerprogram("vodim", fakevodim);
        std::filesystem::create_directory("journal");
        for (const char* name : {"train.dat", "journal/kept.dat"})
            testsupport::writefile(name, testsupport::tripbytes(tripheader(), run(1, 100, 51), files::TripTrailer{}));
    }
    void TearDown() override {
        headless::registerprograms();
        grafen::reset();
    }
    testsupport::TempDir dir_;
};

}  // namespace

TEST_F(ReplayKey, OpensTheReplayAtTheMarkersSampleFromTheLogBesideTheRecord) {
    writelog("train.log", tripheader());
    writelog("journal/kept.log", tripheader());
    // Sample 11 is written after step 360; the first sample after step 30.
    EXPECT_EQ(testsupport::runheadless("grafen", "0 Ctrl+Right\n0.1 Right\n0.2 F6\n0.3 Esc\n"), 0);
    EXPECT_EQ(testsupport::runheadless("grafen", "0 F6\n", {}, {"journal/kept.dat"}), 3);
    EXPECT_EQ(startedwith, (std::vector<std::string>{"vodim --replay Train.log --at 360",
                                                     "vodim --replay journal/kept.log --at 30"}));
    EXPECT_EQ(speedtrace(), 607 + 1) << "the page is drawn again after the replay";
    EXPECT_EQ(keylinepixels(YELLOW), 0);
    EXPECT_GT(keylinepixels(LIGHTGREEN), 100) << "the key line, F6 in it";
    graphstest::expecttext(grafen::keylinex(grafen::texts::kKeyLine), grafen::kKeyLineTop, LIGHTGREEN, grafen::texts::kKeyLine);
}

TEST_F(ReplayKey, WithoutItsTripsLogTheKeyLineSaysSoUntilTheNextKey) {
    files::TripHeader other = tripheader();
    other.seconds = 2;
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"no log", [] {}},
        {"the log of another trip", [&] { writelog("train.log", other); }},
        {"a file that is no log", [] { testsupport::writefile("train.log", "0 Enter\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("train.log");
        c.make();
        EXPECT_EQ(testsupport::runheadless("grafen", "0 Right\n0.1 F6\n"), 3);
        EXPECT_EQ(keylinepixels(LIGHTGREEN), 0);
        graphstest::expecttext(grafen::keylinex(grafen::texts::kNoLogLine), grafen::kKeyLineTop, YELLOW, grafen::texts::kNoLogLine);
        EXPECT_EQ(testsupport::runheadless("grafen", "0 Right\n0.1 F6\n0.2 Right\n"), 3);
        EXPECT_GT(keylinepixels(LIGHTGREEN), 100) << "the key line is back after the next key";
        EXPECT_EQ(keylinepixels(YELLOW), 0);
        EXPECT_TRUE(startedwith.empty());
    }
}
