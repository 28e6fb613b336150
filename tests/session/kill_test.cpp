// A trip never turns into a record the analysis or the graphs cannot take: the
// simulator killed at any moment leaves a train.dat that the analysis reports
// as incomplete and the graphs viewer shows up to its last whole sample, and a
// record or profile spoilt between the trip and the analysis crashes nothing.
#include <gtest/gtest.h>

#include <random>

#include "files/digest.h"
#include "files/handoff.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/records.h"
#include "tests/support/tripbytes.h"

namespace {

using testsupport::parsetrip;
using testsupport::readfile;
using testsupport::runnerprocess;
using testsupport::writefile;

// A long trip: charged, powered and run up, so that records keep coming.
const char* kTrip =
    "0 Enter\n0.5 1\n80 2\n85 Enter\n86 F10\n87 F7\n88 F7\n89 F7\n90 F7\n91 F7\n92 F7\n140 F8\n141 F8\n"
    "4000 Esc\n";

class Killed : public testsupport::Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        testsupport::copysamples();
        writefile("nzad.mis", "1");
        ASSERT_TRUE(files::writename("Killed"));
        writefile("trip.keys", kTrip);
        writefile("analysis.keys", "0 F3\n1 Enter\n2 Esc\n3 Esc\n");
        writefile("graphs.keys", "0 PgDn\n1 PgDn\n2 Right\n3 Ctrl+Right\n4 Home\n5 Up\n6 Esc\n");
    }
};

// What the analysis and the graphs make of the record a killed trip left.
TEST_F(Killed, AtSeveralMomentsTheRecordStaysReadable) {
    int incomplete = 0, tried = 0;
    for (int ms : {5, 15, 30, 60, 120, 250}) {
        SCOPED_TRACE(ms);
        std::filesystem::remove("train.dat");
        std::filesystem::remove_all("shots");
        const int code = runnerprocess({"vodim", "--keys", "trip.keys"}, ms);
        if (code != 128 + SIGKILL) continue;   // the trip was quicker than the kill
        ++tried;
        const std::string bytes = readfile("train.dat");
        const auto trip = parsetrip(bytes);
        EXPECT_EQ(runnerprocess({"itogan", "--keys", "analysis.keys", "--shots", "shots", "--printer", "printed"}), 0);
        if (!trip.trailer && !bytes.empty()) {
            ++incomplete;
            EXPECT_NE(readfile("shots/final.txt").find("Файл сформирован не полностью."), std::string::npos)
                << readfile("shots/final.txt");
        }
        EXPECT_EQ(runnerprocess({"grafen", "--keys", "graphs.keys", "--shots", "shots"}), 0);
        EXPECT_TRUE(std::filesystem::exists("shots/final.png"));
    }
    EXPECT_GT(tried, 0) << "no kill came before the trip ended";
    EXPECT_GT(incomplete, 0);
}

// The record and the profile changed after the trip, byte by byte at random:
// the analysis and the graphs end as they should, never by a crash.
TEST_F(Killed, ARecordOrProfileSpoiltAfterTheTripCrashesNothing) {
    ASSERT_EQ(runnerprocess({"vodim", "--keys", "trip.keys", "--until", "400"}), 124);
    const std::string record = readfile("train.dat"), profile = readfile("trprof.001");
    ASSERT_FALSE(record.empty());
    std::mt19937 random(20270104);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::string r = record, p = profile;
        std::string& victim = round % 2 ? p : r;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i) victim[random() % victim.size()] = static_cast<char>(random());
        if (round % 3 == 2) victim.resize(random() % victim.size());
        writefile("train.dat", r);
        writefile("trprof.001", p);
        const int analysis = runnerprocess({"itogan", "--keys", "analysis.keys", "--printer", "printed"});
        EXPECT_TRUE(analysis == 0 || analysis == 255) << analysis;
        EXPECT_EQ(runnerprocess({"grafen", "--keys", "graphs.keys"}), 0);
    }
}

}  // namespace
