// The pinned trip: a fixed key script on the sample data gives, on every build
// and every machine, a trip record with exactly this SHA-256. It changes only on
// purpose, when the physics or the record are meant to change (say why in the
// commit that changes it).
#include <gtest/gtest.h>

#include "files/digest.h"
#include "files/handoff.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/scripted.h"
#include "tests/support/tripbytes.h"

namespace {

// Task 1 on the pinned script of tests/support/scripted.h, which the fingerprint
// pins with it: traction, slip, the air brakes, rolling back, every field of
// the record moves.
constexpr const char* kFingerprint = "383b1484faed46ab50c927b980b8ebc8eb743bab8c0af176911e90bf80cc8265";

TEST(PinnedTrip, TheRecordOfAFixedScriptNeverChanges) {
    testsupport::TempDir dir;
    testsupport::copysamples();
    testsupport::writefile("nzad.mis", "1");
    ASSERT_TRUE(files::writename("Fingerprint"));
    ASSERT_EQ(testsupport::runheadless("vodim", scripted::kPinned), 1);
    const std::string record = testsupport::readfile("train.dat");
    ASSERT_TRUE(testsupport::parsetrip(record).trailer);
    EXPECT_EQ(files::sha256(record), kFingerprint) << record.size() << " bytes";
}

}  // namespace
