// The pinned trip: a fixed key script on the sample data gives, on every build
// and every machine, a trip record with exactly this SHA-256. It changes only on
// purpose, when the physics or the record are meant to change (say why in the
// commit that changes it).
#include <gtest/gtest.h>

#include "files/digest.h"
#include "files/handoff.h"
#include "tests/support/support.h"

namespace {

// Task 1: charge, power up, run up and hold, brake to a stop, release, the
// main switch on again and a new run-up, then Esc: traction, slip, the air
// brakes, rolling back, every field of the record moves.
constexpr const char* kScript =
    "0 Enter\n0.5 1\n80 2\n85 Enter\n86 F10\n"
    "87 F7\n88 F7\n89 F7\n90 F7\n91 F7\n92 F7\n140 F8\n141 F8\n"
    "420 5\n440 4\n500 2\n501 F8\n502 F8\n503 F8\n504 F8\n"
    "600 Enter\n601 F7\n602 F7\n603 F7\n604 F7\n605 F7\n606 F7\n612 F8\n613 F8\n"
    "720 Esc\n";

constexpr const char* kFingerprint = "383b1484faed46ab50c927b980b8ebc8eb743bab8c0af176911e90bf80cc8265";

TEST(PinnedTrip, TheRecordOfAFixedScriptNeverChanges) {
    testsupport::TempDir dir;
    testsupport::copysamples();
    testsupport::writefile("nzad.mis", "1");
    ASSERT_TRUE(files::writename("Fingerprint"));
    ASSERT_EQ(testsupport::runheadless("vodim", kScript), 1);
    const std::string record = testsupport::readfile("train.dat");
    ASSERT_TRUE(testsupport::parsetrip(record).trailer);
    EXPECT_EQ(files::sha256(record), kFingerprint) << record.size() << " bytes";
}

}  // namespace
