// The faults' part of the trip record: its bytes read back; found from the
// file's end and read after the trailer; a damaged part told apart from none;
// the record before it still whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/bytes.h"
#include "files/tripfaults.h"
#include "files/triprecord.h"
#include "tests/support/folder.h"
#include "tests/support/tripbytes.h"

namespace {

// The three outcomes fill different fields: v[0] runs its whole course through taken, started,
// reacted and ended; v[1] is given for a place and keeps the defaults for everything that happens
// afterwards; v[2] starts and is noticed but has no end set. The figure 0.3 has no exact binary
// form, so the comparisons below would fail if the part kept it in fewer bits than its field has.
std::vector<files::FaultOutcome> some() {
    std::vector<files::FaultOutcome> v(3);
    v[0].given.kind = files::FaultKind::leak;
    v[0].given.target = 30;
    v[0].given.figure = 20;
    v[0].given.end = files::FaultEnd::duration;
    v[0].given.end_at = 120;
    v[0].taken = v[0].started = 2200;
    v[0].start_at = 1524.5f;
    v[0].ended = 3400;
    v[0].end_at = 2539.25f;
    v[0].reaction = files::Reaction::valve;
    v[0].detail = 3;
    v[0].reacted = 2862;
    v[0].reacted_at = 2099.5f;
    v[0].from = 1;
    v[1].given.kind = files::FaultKind::signal;
    v[1].given.target = 4;
    v[1].given.start = files::FaultStart::place;
    v[1].given.start_at = 414.125;
    v[2].given.kind = files::FaultKind::slippery;
    v[2].given.figure = 0.3;
    v[2].taken = 1;
    v[2].started = 10;
    v[2].noticed = 15;
    v[2].reaction = files::Reaction::noslip;
    return v;
}

// A small record: header, two samples, trailer.
std::string record() {
    files::TripHeader h;
    h.task = 1;
    std::vector<files::TripSample> s(2);
    s[0].coordinate = 1000;
    s[1].coordinate = 1003;
    return testsupport::tripbytes(h, s, files::TripTrailer{});
}

// The pointer is good only while the string lives unchanged; the callers keep the bytes in a local
// string for that long.
const unsigned char* data(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

TEST(FaultRecord, ThePartReadsBackAfterTheTrailerAndFromTheEnd) {
    const auto faults = some();
    const std::string part = files::faultsbytes(faults);
    // 18 bytes stand once and 68 for each fault: 18 + 204 = 222 for these three.
    ASSERT_EQ(part.size(), 18u + 68 * 3);
    // No faults give no bytes at all, so the file of such a trip ends at its trailer.
    EXPECT_TRUE(files::faultsbytes({}).empty());
    const std::string whole = record() + part;
    // From the file's end: the record before it, and the faults.
    std::vector<files::FaultOutcome> back;
    EXPECT_EQ(files::recordsize(data(whole), whole.size(), &back), record().size());
    EXPECT_EQ(back, faults);
    // The part lies between the trailer and the file's end, so the trailer must be found in front
    // of the part and not in the last bytes.
    EXPECT_TRUE(files::hastrailer(data(whole), whole.size()));
    // As the analysis reads it: right after the trailer.
    testsupport::TempDir dir;
    testsupport::writefile("r.dat", whole);
    std::FILE* f = std::fopen("r.dat", "rb");
    ASSERT_TRUE(f);
    // readfaults starts where the file stands, so the caller has to be just past the trailer.
    std::fseek(f, static_cast<long>(record().size()), SEEK_SET);
    EXPECT_EQ(files::readfaults(f, back), files::FaultsRead::read);
    EXPECT_EQ(back, faults);
    std::fclose(f);
}

TEST(FaultRecord, ADamagedPartIsToldApartAndTheRecordStaysWhole) {
    const std::string part = files::faultsbytes(some());
    const struct {
        const char* name;
        std::string tail;
    } cases[] = {
        {"cut", part.substr(0, part.size() - 5)},
        {"a byte changed", [&] {
             // Flipping a bit changes the byte whatever it held, and working on a copy leaves the
             // good part for the other cases.
             std::string p = part;
             p[40] ^= 1;
             return p;
         }()},
        {"a kind beyond the kinds", [&] {
             std::string p = part;
             p[6] = 9;
             return p;
         }()},
        {"bytes after it", part + "x"},
        {"not a part", std::string("garbage!")},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string whole = record() + c.tail;
        std::vector<files::FaultOutcome> back;
        // A tail that does not read as a part is not split off: with the cut one, 222 − 5 = 217
        // bytes, the answer is the record's size plus 217, and no faults are given.
        EXPECT_EQ(files::recordsize(data(whole), whole.size(), &back), whole.size());
        EXPECT_TRUE(back.empty());
        testsupport::writefile("r.dat", whole);
        std::FILE* f = std::fopen("r.dat", "rb");
        std::fseek(f, static_cast<long>(record().size()), SEEK_SET);
        EXPECT_EQ(files::readfaults(f, back), files::FaultsRead::damaged);
        std::fclose(f);
    }
    // Nothing after the trailer: no faults.
    testsupport::writefile("r.dat", record());
    std::FILE* f = std::fopen("r.dat", "rb");
    // This is again the place just after the trailer, now with nothing left to read: a trip
    // without faults must not pass for a damaged one.
    std::fseek(f, 0, SEEK_END);
    std::vector<files::FaultOutcome> none;
    EXPECT_EQ(files::readfaults(f, none), files::FaultsRead::none);
    std::fclose(f);
}
