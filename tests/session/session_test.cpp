// A whole session from the menu, headless on one script: choose a task, type a
// name in Cyrillic, drive the trip to its end, the analysis (its short report
// shows the trip just driven), the graphs and the profile editor, and leave; the
// hand-off files, the trip record and the exit code tell the story.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/triprecord.h"
#include "graphs/grafen.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/programs.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/pages.h"
#include "tests/support/tripbytes.h"

using testsupport::TempDir;
using testsupport::copysamples;
using testsupport::readfile;

namespace {

// The graphs viewer as the menu starts it, with the screen it showed when Esc
// left it kept for the test.
std::vector<uint8_t> graphsscreen;
int watchedgrafen(int argc, char** argv) {
    const int code = grafen::grafen_main(argc, argv);
    graphsscreen = testsupport::pagepixels(0);
    return code;
}

}  // namespace

TEST(Session, MenuTaskNameTripAnalysisGraphsExit) {
    TempDir dir;
    copysamples();
    const std::string script =
        "# the menu: row 0, the first task, its text, the name\n"
        "0 Enter\n0.1 Enter\n0.2 Enter\n0.3 text:Иванов\n0.4 Enter\n"
        "# the trip: information, charge, running position, power\n"
        "1 Enter\n2 1\n60 2\n70 Enter\n71 F10\n"
        "72 F7\n73 F7\n74 F7\n75 F7\n76 F7\n77 F7\n"
        "# the task is done long before this: the message box, then the analysis\n"
        "2400 Enter\n"
        "2401 Down\n2402 Enter\n2402.5 shot analysis\n2403 Esc\n"
        "# the graphs: the first page of the trip, then Esc back to the menu\n"
        "2404 Down\n2405 Enter\n2405.5 Esc\n"
        "# the profile editor, left at once\n"
        "2406 Down\n2407 Enter\n2407.5 Esc\n"
        "# the exit\n"
        "2408 Down\n2409 Down\n2410 Down\n2410.5 Down\n2411 Enter\n";
    headless::Options opt;
    opt.shotsdir = dir.path() + "/shots";
    headless::registerprogram("grafen", watchedgrafen);
    EXPECT_EQ(testsupport::runheadless("lador", script, opt), 0);
    headless::registerprogram("grafen", grafen::grafen_main);

    EXPECT_EQ(readfile("nzad.mis"), "1");
    const std::string expected = std::string("Иванов"_cp) + std::string(21, ' ') + std::string(3, '\0');
    EXPECT_EQ(readfile("name.mis"), expected);
    const auto trip = testsupport::parsetrip(readfile("train.dat"));
    ASSERT_TRUE(trip.trailer) << "the trip ended with its trailer";
    ASSERT_FALSE(trip.samples.empty());
    EXPECT_EQ(std::memcmp(trip.header.name, expected.data(), 29), 0) << "the driver's name in the record";
    // The last record is beyond the task's end, 429.3 km on a line from 412 km.
    const float x = trip.samples.back().coordinate;
    EXPECT_GT(x, 17300.0f);

    // The analysis's short report shows this trip: its driver, its task and the
    // distance from its first sample to its last.
    const float first = trip.samples.front().coordinate;
    const int32_t metres = static_cast<int32_t>(x) - static_cast<int32_t>(first);
    const std::string driven = "Иванов" + std::string(21, ' ') + " 4.1.2027 проехал " + std::to_string(metres / 1000) +
                               " км " + std::to_string(metres % 1000) + " м по заданию  N 1  .";
    const std::string report = readfile("shots/analysis.txt");
    EXPECT_NE(report.find(driven), std::string::npos) << report;
    EXPECT_NE(report.find("Поездка проводилась с 8 ч 0 м 0 с"), std::string::npos) << report;

    // The graphs' first page is this trip: its speed, sample by sample over the
    // first 5000 m, on the speed trace (light magenta, yellow while slipping).
    ASSERT_EQ(graphsscreen.size(), 640u * 350u) << "the graphs viewer ran";
    const float x0 = first;
    int onpage = 0;
    for (std::size_t n = 0; n < trip.samples.size() && trip.samples[n].coordinate <= x0 + 5000; ++n, ++onpage) {
        const files::TripSample& s = trip.samples[n];
        const int px = grafen::xof(s.coordinate, x0);
        const int py = grafen::bandy(grafen::kSpeed, static_cast<float>(s.speed * 3.6));
        const int colour = graphsscreen[py * 640 + px];
        EXPECT_TRUE(colour == LIGHTMAGENTA || colour == YELLOW) << "sample " << n << " at " << px << "," << py;
    }
    EXPECT_GT(onpage, 50);
}
