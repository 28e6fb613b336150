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
#include "tests/support/support.h"

using testsupport::TempDir;
using testsupport::copysamples;
using testsupport::readfile;
using testsupport::writefile;

namespace {

// Runs vodim headless on the script; gives its exit code.
int runvodim(const std::string& script) { return testsupport::runheadless("vodim", script); }

template <typename T>
T field(const std::string& b, std::size_t offset) {
    T v{};
    EXPECT_LE(offset + sizeof(T), b.size());
    if (offset + sizeof(T) <= b.size()) std::memcpy(&v, b.data() + offset, sizeof(T));
    return v;
}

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
        {"no power supply: the header alone", "1", "energ.dat", true, 66},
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
        if (c.size == 66) {
            EXPECT_EQ(field<int16_t>(b, 30), 1) << c.what;  // the task number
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
    const std::string b = readfile("train.dat");
    ASSERT_EQ(b.size(), 66u + 24u);
    EXPECT_EQ(field<int32_t>(b, 66), 0);                     // end marker
    EXPECT_EQ(field<double>(b, 66 + 8), 5.5 * 3 / 60);       // auxiliary consumption only
    EXPECT_EQ(field<double>(b, 66 + 16), 0.0);
}

// A train that only stands: the trip time adds 0.1 a step in double precision,
// the largest force is that of the interval before (none for the first
// record), the motors only cool, and the meter counts 5.5 kWh a minute.
TEST(RecordLifecycle, TheFirstRecordsOfAStandingTrain) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1");
    EXPECT_EQ(runvodim("0 Enter\n10 Esc\n"), 1);
    const std::string b = readfile("train.dat");
    ASSERT_GE(b.size(), 66u + 2 * 42u + 24u);
    ASSERT_EQ((b.size() - 66 - 24) % 42, 0u);
    const std::size_t n = (b.size() - 66 - 24) / 42;
    const std::size_t r0 = 66, r1 = 66 + 42;
    // Thirty and sixty additions of 0.1, close to but not 3 and 6.
    EXPECT_EQ(field<double>(b, r0 + 4), 3.0000000000000013);
    EXPECT_EQ(field<double>(b, r1 + 4), 5.999999999999995);
    // 15 · (1 − 3/1380) = 14.967…, truncated.
    EXPECT_EQ(field<int16_t>(b, r0 + 18), 14);
    EXPECT_EQ(field<int16_t>(b, r0 + 32), 1);
    EXPECT_EQ(field<int32_t>(b, r0 + 34), 0);
    EXPECT_EQ(field<float>(b, r0 + 12), 0.0f);
    EXPECT_EQ(field<float>(b, r1 + 0), field<float>(b, r0 + 0));
    // n intervals and the one extra step at the end.
    EXPECT_NEAR(field<double>(b, 66 + 42 * n + 8), (n + 1) * 0.275, 1e-12);
}
