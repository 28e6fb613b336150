// A whole session from the menu, headless on one script: choose a task, type a
// name in Cyrillic, drive the trip to its end, the analysis (its short report
// shows the trip just driven) and graphs rows, and leave; the hand-off files, the
// trip record and the exit code tell the story.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cp866.h"
#include "platform/headless/headless.h"
#include "platform/programs.h"
#include "tests/support/support.h"

using testsupport::TempDir;
using testsupport::copysamples;
using testsupport::readfile;

TEST(Session, MenuTaskNameTripAnalysisGraphsExit) {
    TempDir dir;
    copysamples();
    const std::string script =
        "# the menu: row 0, the first task, its text, the name\n"
        "0 Enter\n0.1 Enter\n0.2 Enter\n0.3 text:Иванов\n0.4 Enter\n"
        "# the trip: information, charge, running position, power\n"
        "1 Enter\n2 1\n60 2\n70 Enter\n71 F10\n"
        "72 F7\n73 F7\n74 F7\n75 F7\n76 F7\n77 F7\n"
        "# the task is done long before this: the message box, then the analysis, the graphs, the exit\n"
        "2400 Enter\n"
        "2401 Down\n2402 Enter\n2402.5 shot analysis\n2403 Esc\n"
        "2404 Down\n2405 Enter\n"
        "2406 Down\n2407 Down\n2408 Down\n2409 Down\n2410 Enter\n";
    headless::Options opt;
    opt.shotsdir = dir.path() + "/shots";
    std::filesystem::create_directories(opt.shotsdir);
    EXPECT_EQ(testsupport::runheadless("lador", script, opt), 0);

    EXPECT_EQ(readfile("nzad.mis"), "1");
    std::string expected = std::string("Иванов"_cp) + std::string(21, ' ') + std::string(3, '\0');
    EXPECT_EQ(readfile("name.mis"), expected);
    std::string record = readfile("train.dat");
    ASSERT_GE(record.size(), 66u + 24u);
    EXPECT_EQ((record.size() - 66 - 24) % 42, 0u) << "the trip ended with its trailer";
    EXPECT_EQ(std::memcmp(record.data(), expected.data(), 29), 0) << "the driver's name in the record";
    // The last record is beyond the task's end, 429.3 km on a line from 412 km.
    float x;
    std::memcpy(&x, record.data() + record.size() - 24 - 42, 4);
    EXPECT_GT(x, 17300.0f);

    // The analysis's short report shows this trip: its driver, its task and the
    // distance from its first sample to its last.
    float first;
    std::memcpy(&first, record.data() + 66, 4);
    const int32_t metres = static_cast<int32_t>(x) - static_cast<int32_t>(first);
    const std::string driven = "Иванов" + std::string(21, ' ') + " 4.1.2027 проехал " + std::to_string(metres / 1000) +
                               " км " + std::to_string(metres % 1000) + " м по заданию  N 1  .";
    const std::string report = readfile("shots/analysis.txt");
    EXPECT_NE(report.find(driven), std::string::npos) << report;
    EXPECT_NE(report.find("Поездка проводилась с 8 ч 0 м 0 с"), std::string::npos) << report;
}
