// A whole session from the menu, headless on one script: choose a task, type a
// name in Cyrillic, drive the trip to its end, the analysis and graphs rows, and
// leave; the hand-off files, the trip record and the exit code tell the story.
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
        "2401 Down\n2402 Enter\n"
        "2403 Down\n2404 Enter\n"
        "2405 Down\n2406 Down\n2407 Down\n2408 Down\n2408.5 Down\n2409 Enter\n";
    EXPECT_EQ(testsupport::runheadless("lador", script), 0);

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
}
