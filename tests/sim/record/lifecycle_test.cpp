// The trip record over a whole run of the simulator: what a start-up that fails
// at each stage leaves of "train.dat", a trip ended before its first record
// interval, and the first records of a train that stands.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/headless/headless.h"
#include "sim/run/run.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/tripbytes.h"

using testsupport::TempDir;
using testsupport::copysamples;
using testsupport::readfile;
using testsupport::writefile;

namespace {

// Runs vodim headless on the script; gives its exit code.
int runvodim(const std::string& script) { return testsupport::runheadless("vodim", script); }

const char kPrevious[] = "the record of the trip before";

}  // namespace

// Where the start-up stops decides what is left: the old file while the task
// number is being read, nothing once it is deleted, the header once the cab
// set-up has created it.
TEST(RecordLifecycle, AFatalStartUpLeavesWhatItsStageHasWritten) {
    struct Case {
        const char* what;
        const char* task_number;    // nzad.mis, nullptr: none
        const char* remove;         // a sample file taken away, or nullptr
        bool exists;
        std::size_t size;
    } cases[] = {
        {"no task number", nullptr, nullptr, true, sizeof kPrevious - 1},
        {"no consist: deleted, not yet created", "1", "trsost.002", false, 0},
        {"no power supply: the header alone", "1", "energ.dat", true, files::kHeaderBytes},
    };
    for (const Case& c : cases) {
        TempDir dir;
        copysamples();
        writefile("train.dat", kPrevious);
        if (c.task_number) writefile("nzad.mis", c.task_number);
        if (c.remove) std::filesystem::remove(c.remove);
        EXPECT_EQ(runvodim("0 Enter\n"), 255) << c.what;
        ASSERT_EQ(std::filesystem::exists("train.dat"), c.exists) << c.what;
        if (!c.exists) continue;
        const std::string b = readfile("train.dat");
        EXPECT_EQ(b.size(), c.size) << c.what;
        if (c.size == files::kHeaderBytes) {
            EXPECT_EQ(testsupport::parsetrip(b).header.task, 1) << c.what;
        } else {
            EXPECT_EQ(b, kPrevious) << c.what;
        }
    }
}

// Esc at the first control poll, long before the first 3-s interval ends: the
// header and the trailer, no record, and the meter stepped once at the exit.
TEST(RecordLifecycle, EscBeforeTheFirstIntervalLeavesHeaderAndTrailer) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1");
    EXPECT_EQ(runvodim("0 Enter\n0.1 Esc\n"), 1);
    const auto t = testsupport::parsetrip(readfile("train.dat"));
    EXPECT_TRUE(t.samples.empty());
    ASSERT_TRUE(t.trailer);
    EXPECT_EQ(t.trailer->energy, 5.5 * 3 / 60);       // auxiliary consumption only
    EXPECT_EQ(t.trailer->regenerated, 0.0);
}

// A train that only stands: the trip time adds 0.1 a step in double precision,
// the largest force is that of the interval before (none for the first
// record), the motors only cool, and the meter counts 5.5 kWh a minute.
TEST(RecordLifecycle, TheFirstRecordsOfAStandingTrain) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1");
    EXPECT_EQ(runvodim("0 Enter\n10 Esc\n"), 1);
    const auto t = testsupport::parsetrip(readfile("train.dat"));
    ASSERT_GE(t.samples.size(), 2u);
    ASSERT_TRUE(t.trailer);
    const std::size_t n = t.samples.size();
    const files::TripSample &r0 = t.samples[0], &r1 = t.samples[1];
    // Thirty and sixty additions of 0.1, close to but not 3 and 6.
    EXPECT_EQ(r0.time, 3.0000000000000013);
    EXPECT_EQ(r1.time, 5.999999999999995);
    // 15 · (1 − 3/1380) = 14.967…, truncated.
    EXPECT_EQ(r0.overheat, 14);
    EXPECT_EQ(r0.car, 1);
    EXPECT_EQ(r0.force, 0);
    EXPECT_EQ(r0.speed, 0.0f);
    EXPECT_EQ(r1.coordinate, r0.coordinate);
    // n intervals and the one extra step at the end.
    EXPECT_NEAR(t.trailer->energy, (n + 1) * 0.275, 1e-12);
}
