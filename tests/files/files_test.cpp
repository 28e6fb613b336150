// The shared file layouts: the trip record's bytes at their offsets, each file
// written and read back unchanged, the checks in memory answering as the
// readers do, the hand-off records, and the digest.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "files/bytes.h"
#include "files/consist.h"
#include "files/digest.h"
#include "files/handoff.h"
#include "files/profile.h"
#include "files/triprecord.h"
#include "files/wholefile.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "tests/support/folder.h"

namespace {

using testsupport::readfile;
using testsupport::TempDir;
using testsupport::writefile;

// ---- The trip record ---------------------------------------------------------------

// Every field of the header at the offset the analysis and the graphs viewer
// read it from, little-endian.
TEST(TripRecordLayout, HeaderFieldsAtTheirOffsets) {
    files::TripHeader h;
    // Six letters are copied without a terminator. The zero expected after them in the encoded
    // bytes comes from the header's own initial state, not from this call.
    std::memcpy(h.name, "Ivanov", 6);
    // The two bytes differ, so a swapped byte order would read back as 0x0201 and fail; 0x01020304
    // in brake_test does the same for four bytes.
    h.task = 0x0102;
    h.constant = 0.6f;
    h.limit_length = 750;
    h.start_km = 412;
    h.end_km = -494;
    h.year = 2027;
    h.day = 4, h.month = 1, h.minutes = 30, h.hours = 8, h.hundredths = 55, h.seconds = 17;
    h.brake_test = 0x01020304;
    h.max_speed = 80.5f;
    h.max_tension = 100;
    h.max_compression = 150;
    unsigned char b[files::kHeaderBytes];
    files::encodeheader(h, b);
    EXPECT_EQ(sizeof b, 66u);
    // The explicit length of 7 keeps the zero byte in the expected string; built from the literal
    // alone, it would end after "Ivanov" and the terminator would go unchecked.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 7), std::string("Ivanov\0", 7));
    // The integer fields with their offset, width and value. Minutes are stored before hours, and
    // hundredths before seconds. The two floats, at 32 and 58, are left out because they need a
    // check of their own below.
    const struct {
        int at, size;
        int64_t value;
    } ints[] = {{30, 2, 0x0102}, {36, 2, 750}, {38, 4, 412}, {42, 4, -494}, {46, 2, 2027}, {48, 1, 4},
                {49, 1, 1},      {50, 1, 30},  {51, 1, 8},    {52, 1, 55},  {53, 1, 17},    {54, 4, 0x01020304},
                {62, 2, 100},    {64, 2, 150}};
    for (const auto& f : ints) {
        int64_t v = f.size == 1 ? b[f.at] : f.size == 2 ? files::get16(b, f.at) : files::get32(b, f.at);
        EXPECT_EQ(v, f.value) << "offset " << f.at;
    }
    // The constant is compared by its bit pattern, which fixes both the float format and the byte
    // order: 0.6 has no exact binary form, and its nearest float is 0x3F19999A.
    EXPECT_EQ(files::get32(b, 32), 0x3F19999A) << "the constant 0.6";
    EXPECT_EQ(files::getf32(b, 58), 80.5f);
    const files::TripHeader back = files::decodeheader(b);
    EXPECT_EQ(std::memcmp(&back.name, &h.name, sizeof h.name), 0);
    EXPECT_EQ(back.end_km, -494);
    EXPECT_EQ(back.seconds, 17);
}

TEST(TripRecordLayout, SampleAndTrailerFieldsAtTheirOffsets) {
    files::TripSample s;
    s.coordinate = 1234.5f;
    // This value is three steps of a double above 3. Stored as a float it would collapse to 3.0,
    // so the test proves that the time keeps all eight bytes.
    s.time = 3.0000000000000013;
    s.speed = 12.25f;
    s.aspect = 99, s.overheat = -3, s.pressure = 15369, s.controller = 33, s.field = 3, s.electric = 1;
    s.current = 25536, s.slipping = 4, s.car = 11;
    s.force = -5000000;
    s.voltage = 24.5f;
    unsigned char b[files::kSampleBytes];
    files::encodesample(s, b);
    EXPECT_EQ(sizeof b, 42u);
    EXPECT_EQ(files::getf32(b, 0), 1234.5f);
    EXPECT_EQ(files::getf64(b, 4), 3.0000000000000013);
    EXPECT_EQ(files::getf32(b, 12), 12.25f);
    const int16_t shorts[] = {99, -3, 15369, 33, 3, 1, 25536, 4, 11};
    // Nine 16-bit fields follow one another without gaps: the first at 16, the last at 16 + 2·8 =
    // 32, so the 32-bit force starts at 34.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(files::get16(b, 16 + 2 * i), shorts[i]) << "offset " << 16 + 2 * i;
    EXPECT_EQ(files::get32(b, 34), -5000000);
    EXPECT_EQ(files::getf32(b, 38), 24.5f);
    const files::TripSample back = files::decodesample(b);
    EXPECT_EQ(back.force, s.force);
    EXPECT_EQ(back.time, s.time);
    EXPECT_EQ(back.current, s.current);

    files::TripTrailer t;
    t.minutes = 5, t.hours = 9, t.hundredths = 12, t.seconds = 41;
    t.energy = 1234.75;
    unsigned char e[files::kTrailerBytes];
    files::encodetrailer(t, e);
    EXPECT_EQ(sizeof e, 24u);
    // The trailer's first four bytes lie where a sample has its coordinate. All zero, they read as
    // the coordinate 0.0, by which a reader tells the trailer from another sample.
    EXPECT_EQ(files::get32(e, 0), 0) << "the end marker";
    EXPECT_EQ(e[4], 5);
    EXPECT_EQ(e[5], 9);
    EXPECT_EQ(e[6], 12);
    EXPECT_EQ(e[7], 41);
    EXPECT_EQ(files::getf64(e, 8), 1234.75);
    EXPECT_EQ(files::getf64(e, 16), 0.0);
}

// Written through the writer, read back through the reader, field by field,
// the file ending in the trailer; a cut file answers false where it is cut.
TEST(TripRecordLayout, WrittenAndReadBack) {
    TempDir dir;
    std::FILE* f = std::fopen("train.dat", "w+b");
    ASSERT_NE(f, nullptr);
    files::TripHeader h;
    h.task = 7;
    ASSERT_TRUE(files::writeheader(f, h));
    // The coordinates run 100, 200, 300. None may be 0 here, since the read loop below takes a
    // zero coordinate as the start of the trailer.
    for (int i = 1; i <= 3; ++i) {
        files::TripSample s;
        s.coordinate = 100.0f * i;
        s.controller = static_cast<int16_t>(i);
        ASSERT_TRUE(files::writesample(f, s));
    }
    files::TripTrailer t;
    t.energy = 42;
    ASSERT_TRUE(files::writetrailer(f, t));
    std::fclose(f);
    EXPECT_EQ(readfile("train.dat").size(), 66u + 3 * 42u + 24u);

    f = std::fopen("train.dat", "rb");
    files::TripHeader back;
    ASSERT_TRUE(files::readheader(f, back));
    EXPECT_EQ(back.task, 7);
    float x;
    for (int i = 1; i <= 3; ++i) {
        // A record is read in two steps: first the coordinate alone, then the rest, chosen by its
        // value. The coordinate is already consumed by then, so it is handed to readsamplerest to
        // be put into the sample.
        ASSERT_TRUE(files::readcoordinate(f, x));
        files::TripSample s;
        ASSERT_TRUE(files::readsamplerest(f, x, s));
        EXPECT_EQ(s.coordinate, 100.0f * i);
        EXPECT_EQ(s.controller, i);
    }
    // After the last sample the same call takes the first four bytes of the trailer. Only then may
    // readtrailerrest be called, as it goes on from the byte after them.
    ASSERT_TRUE(files::readcoordinate(f, x));
    EXPECT_EQ(x, 0.0f);
    files::TripTrailer tb;
    ASSERT_TRUE(files::readtrailerrest(f, tb));
    EXPECT_EQ(tb.energy, 42);
    EXPECT_FALSE(files::readcoordinate(f, x)) << "nothing after the trailer";
    std::fclose(f);

    // Cut inside the second sample: the first reads, the second does not.
    writefile("train.dat", readfile("train.dat").substr(0, 66 + 42 + 20));
    f = std::fopen("train.dat", "rb");
    ASSERT_TRUE(files::readheader(f, back));
    files::TripSample s;
    ASSERT_TRUE(files::readcoordinate(f, x) && files::readsamplerest(f, x, s));
    // Of the second sample 20 bytes are left. The coordinate takes 4 and still succeeds; the rest
    // needs 38 and finds 16, so the cut shows only in the next call.
    ASSERT_TRUE(files::readcoordinate(f, x));
    EXPECT_FALSE(files::readsamplerest(f, x, s));
    std::fclose(f);
    // Shorter than its header.
    writefile("train.dat", std::string(65, 'x'));
    f = std::fopen("train.dat", "rb");
    EXPECT_FALSE(files::readheader(f, back));
    std::fclose(f);
}

// ---- The profile ---------------------------------------------------------------------

std::unique_ptr<files::Profile> smallline() {
    auto p = std::make_unique<files::Profile>();
    std::memcpy(p->header, "Line", 4);
    // The start is above the end, so the line runs towards falling kilometres: direction -1 and
    // length (120 - 100)·1000 = 20000 m. Distances in the arrays below still count up from the
    // start.
    p->start_km = 120, p->end_km = 100;
    p->grade_count = 3;
    // The elements add up to 20500 m, 500 more than the line's length. The check accepts this sum
    // but refuses one metre less, so changing a length here can break the cases that expect a
    // sound profile.
    const int32_t lengths[] = {8000, 12000, 500};
    const float grades[] = {1.5f, -2.25f, 0};
    for (int i = 0; i < 3; ++i) p->grade_length[i] = lengths[i], p->grade[i] = grades[i];
    p->curve_count = 1;
    p->curve_start[0] = 100, p->curve_end[0] = 900, p->curve_side[0] = -1;
    p->station_count = 2;
    p->station[0] = 0, p->station[1] = 19000;
    std::snprintf(p->station_name[0], 21, "%s", "Начало"_cp);
    // This name has 20 letters, one byte each in CP866, so with its terminating zero it fills the
    // 21-byte field exactly. A longer one would be cut by snprintf.
    std::snprintf(p->station_name[1], 21, "%s", "Двадцатибуквенная ст"_cp);
    p->signal_count = 2;
    p->signal_at[0] = 5000, p->signal_at[1] = 15000;
    p->limit_count = 1;
    p->limit_start[0] = 2000, p->limit_end[0] = 3000, p->limit_speed[0] = 40;
    return p;
}

TEST(ProfileLayout, BytesAtTheirOffsetsAndReadBackUnchanged) {
    TempDir dir;
    const auto p = smallline();
    const auto b = files::profilebytes(*p);
    // 68 + 3·8 + 1·12 + 2·25 + 2·4 + 1·12
    ASSERT_EQ(b.size(), 68u + 24 + 12 + 50 + 8 + 12);
    EXPECT_EQ(files::get32(b.data(), 50), 120);
    EXPECT_EQ(files::get32(b.data(), 54), 100);
    const int16_t counts[] = {3, 1, 2, 2, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(files::get16(b.data(), 58 + 2 * i), counts[i]);
    // The arrays follow the 68-byte head in order, each field of an item as an array of its own.
    // Three lengths take 68..79, three gradients 80..91, the curve's start, end and side 92..103,
    // and the station positions begin at 104.
    EXPECT_EQ(files::get32(b.data(), 68 + 4), 12000);
    EXPECT_EQ(files::getf32(b.data(), 68 + 12 + 4), -2.25f);
    EXPECT_EQ(files::get32(b.data(), 92 + 8), -1) << "the curve's side";
    EXPECT_EQ(files::get32(b.data(), 104 + 4), 19000);
    // The second name starts at 112 + 21 = 133. Its 20 letters end at 152 and the zero stands at
    // 153, so reading up to the terminator stops just before the signals at 154.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 112 + 21), std::string("Двадцатибуквенная ст"_cp));
    EXPECT_EQ(files::get32(b.data(), 154 + 4), 15000);
    EXPECT_EQ(files::get32(b.data(), 162 + 8), 40);
    // The counts go in the order of the header: grades, curves, stations, signals, limits. The
    // offsets follow from them alone, so this ties the helper's arithmetic to the bytes checked by
    // hand above.
    const auto a = files::arrays(3, 1, 2, 2, 1);
    EXPECT_EQ(a.station_names, 112);
    EXPECT_EQ(a.signals, 154);
    EXPECT_EQ(a.end, static_cast<long>(b.size()));

    writefile("trprof.001", b);
    std::FILE* f = dos::fopen("trprof.001", "rb");
    auto back = std::make_unique<files::Profile>();
    // A fault converts to true, so false means that the profile was read and passed its checks.
    EXPECT_FALSE(files::readprofile(f, *back));
    dos::fclose(f);
    EXPECT_EQ(files::profilebytes(*back), b);
    EXPECT_EQ(std::memcmp(back->header, "Line", 4), 0);
    EXPECT_EQ(files::direction(*back), -1);
    EXPECT_EQ(files::length(*back), 20000);
}

// The check of a record in memory answers what the reader answers for the same
// record written out: one code for the simulator and the editor.
TEST(ProfileLayout, TheChecksInMemoryAnswerAsTheReader) {
    TempDir dir;
    // Each case spoils one thing in a fresh sound profile. The row counts from 0, and -1 means
    // that no single row is to blame: limits are the fifth count, so row 4. The kilometre 3000000
    // makes 3·10^9 m, beyond the 2147483647 of 32 bits.
    const struct {
        const char* what;
        void (*spoil)(files::Profile&);
        int code, row;
    } cases[] = {
        {"sound", [](files::Profile&) {}, 0, -1},
        {"posts beyond 32-bit metres", [](files::Profile& p) { p.end_km = 3000000; }, files::kProfileKilometres, -1},
        {"9 km", [](files::Profile& p) { p.end_km = 111; }, files::kProfileTooShort, -1},
        {"a count beyond its table", [](files::Profile& p) { p.limit_count = 501; }, files::kProfileCounts, 4},
        {"elements short of the end", [](files::Profile& p) { p.grade_length[1] = 11999; }, files::kProfileGradeSum, -1},
        {"a gradient no cell holds", [](files::Profile& p) { p.grade[2] = 1e9f; }, files::kProfileGradeValue, 2},
        {"stations out of order", [](files::Profile& p) { p.station[0] = 19001; }, files::kProfileStationOrder, 1},
        {"a later station at 0 is none", [](files::Profile& p) { p.station[1] = 0; }, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = smallline();
        c.spoil(*p);
        const files::Fault inmemory = files::checkprofile(*p);
        EXPECT_EQ(inmemory.code, c.code);
        EXPECT_EQ(inmemory.row, c.row);
        if (c.code == files::kProfileCounts) continue;   // the writer cannot write a count beyond its table
        writefile("trprof.001", files::profilebytes(*p));
        std::FILE* f = dos::fopen("trprof.001", "rb");
        auto back = std::make_unique<files::Profile>();
        const files::Fault read = files::readprofile(f, *back);
        dos::fclose(f);
        EXPECT_EQ(read.code, inmemory.code);
        EXPECT_STREQ(read.message, inmemory.message);
    }
    EXPECT_EQ(files::readprofile(nullptr, *smallline()).code, files::kProfileMissing);
}

// ---- The consist ----------------------------------------------------------------------

TEST(ConsistLayout, EveryByteKeptAndTheTotals) {
    files::Consist c;
    std::memcpy(c.header, "Train", 5);
    c.count = 8;
    // The bytes 0xA0, 0xA2 and 0xA6 are markers for the places without a meaning here; losing or
    // zeroing them on the way would show in the comparison of bytes.
    for (int i = 1; i <= 8; ++i) c.car[i] = files::CarRecord{0xA0, static_cast<uint8_t>(i % 9), 0xA2, 60, 1, 2, 0xA6, 3};
    c.car[150].load = 77;   // beyond the train: kept as it stands
    const auto b = files::consistbytes(c);
    ASSERT_EQ(b.size(), 1266u);
    EXPECT_EQ(files::get16(b.data(), 56), 8);
    // The car table starts at 58 with element 0, while the train's cars count from 1. Car 3 is
    // thus at 58 + 24 = 82 and its type at 83. Elements 0..150 fill 151·8 bytes and end the file
    // at 1266.
    EXPECT_EQ(b[58 + 8 * 3 + 1], 3) << "car 3's type";
    EXPECT_EQ(b[58 + 8 * 3 + 3], 60) << "its load";
    EXPECT_EQ(b[58 + 8 * 3 + 7], 3) << "its distributor mode";
    EXPECT_EQ(b[58 + 8 * 3 + 6], 0xA6) << "a byte nobody reads";
    EXPECT_EQ(b[58 + 8 * 150 + 3], 77);

    TempDir dir;
    writefile("trsost.001", b);
    std::FILE* f = dos::fopen("trsost.001", "rb");
    files::Consist back;
    EXPECT_FALSE(files::readconsist(f, back));
    dos::fclose(f);
    EXPECT_EQ(files::consistbytes(back), b);

    // Two sections: group 1 = 190 t + cars 1..3; G = 2.
    const files::ConsistTotals t = files::consisttotals(back, 2);
    EXPECT_EQ(t.group_count, 2);
    // The expected totals are worked out again from the type table. The length starts at 32, not
    // 0, while the 190 t added to the first group is not part of the total mass.
    int mass = 0, axles = 0, length = 32;
    for (int i = 1; i <= 8; ++i) {
        const auto& type = files::kCarTypeTable[i % 9];
        mass += 60 + type.tare, axles += type.axles, length += type.length;
    }
    EXPECT_EQ(t.total_mass, mass);
    EXPECT_EQ(t.total_axles, axles);
    EXPECT_EQ(t.train_length, length);
    EXPECT_EQ(t.group_mass[1], 190 + files::carmass(back, 1) + files::carmass(back, 2) + files::carmass(back, 3));
    EXPECT_EQ(t.group_mass[2], files::carmass(back, 4) + files::carmass(back, 5) + files::carmass(back, 6) +
                                   files::carmass(back, 7) + files::carmass(back, 8));

    // Type 9 is the first value refused, since cars of types 1 to 8 passed above. The row reported
    // is the car's own number, counted from 1.
    back.car[5].type = 9;
    EXPECT_EQ(files::checkconsist(back).row, 5);
    // The type is made valid again first, so that the next fault can come only from the count,
    // which no longer agrees with the eight cars filled in.
    back.car[5].type = 8;
    back.count = 7;
    EXPECT_EQ(files::checkconsist(back).code, files::kConsistSpoilt);
}

// ---- Hand-off files --------------------------------------------------------------------

TEST(HandOff, TheNameRecordAndTheTaskNumber) {
    TempDir dir;
    ASSERT_TRUE(files::writename("Петров"_cp));
    // The record is 30 bytes: the 6 letters of the name, 21 spaces, then zeros to the end. The
    // spaces are added after any name, so readers get them back as part of the text.
    EXPECT_EQ(readfile("name.mis"), std::string("Петров"_cp) + std::string(21, ' ') + std::string(3, '\0'));
    char text[files::kNameRecordBytes];
    files::readnametext(text);
    EXPECT_EQ(std::string(text), std::string("Петров"_cp) + std::string(21, ' '));
    char field[files::kNameRecordBytes];
    writefile("name.mis", "Ab");
    files::readnamerecord(field);
    // A short file is filled up with zeros to the full record. The string is built with the
    // field's size, because stopping at the first zero would hide what lies in the other 28 bytes.
    EXPECT_EQ(std::string(field, sizeof field), "Ab" + std::string(28, '\0'));

    ASSERT_TRUE(files::writetasknumber(7));
    EXPECT_EQ(readfile("nzad.mis"), "7");
    const struct {
        const char* text;
        int16_t number;
    } numbers[] = {{"7", 7}, {"  12abc", 12}, {"65537", 1}, {"-3", -3}, {"", 0}, {"x1", 0}};
    // The number is cut to 16 bits, so 65537 = 65536 + 1 gives 1. A file without a leading number
    // still answers true with 0; the starting -99 shows that the value was really written.
    for (const auto& n : numbers) {
        writefile("nzad.mis", n.text);
        int16_t got = -99;
        EXPECT_TRUE(files::readtasknumber(got));
        EXPECT_EQ(got, n.number) << n.text;
    }
    std::remove("nzad.mis");
    int16_t got;
    // Only the missing file answers false, which sets it apart from an empty one.
    EXPECT_FALSE(files::readtasknumber(got));
}

// ---- Digest --------------------------------------------------------------------------

TEST(Digest, KnownValues) {
    EXPECT_EQ(files::sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(files::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Two blocks, the padding in the second.
    EXPECT_EQ(files::sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A file's digest is the digest of its bytes read whole.
    TempDir dir;
    writefile("f", "abc");
    const auto bytes = files::readwhole("f");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(files::sha256(*bytes), files::sha256("abc"));
    EXPECT_FALSE(files::readwhole("missing"));
    EXPECT_EQ(files::sha256file("f"), files::sha256("abc"));
    // A missing file gives an empty string, which cannot be mistaken for an empty file: that one
    // has the 64-digit digest checked first.
    EXPECT_EQ(files::sha256file("missing"), "");
}

// One whole read for every file: all its bytes, or a DOS text file's up to its
// first Ctrl-Z; through the platform's opening (a name in another case) or an
// open file.
TEST(WholeFile, BytesOrTextUpToCtrlZ) {
    TempDir dir;
    // The literal is split after \x1A because a hexadecimal escape takes every hex digit that
    // follows; joined, it would swallow the "af" of "after".
    const std::string stored = std::string("line 1\r\nline 2\r\n\x1A") + "after the end\x1A\r\n";
    writefile("trz.001", stored);
    EXPECT_EQ(files::readwhole("TRZ.001"), stored);
    EXPECT_EQ(files::readwhole("trz.001", files::Whole::text), "line 1\r\nline 2\r\n");
    std::FILE* f = std::fopen("trz.001", "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 8, SEEK_SET);
    EXPECT_EQ(files::readwhole(f, files::Whole::text), "line 2\r\n") << "the rest of an open file";
    std::fclose(f);
    writefile("empty", "");
    // An empty file is a successful read of no bytes, so the result holds an empty string, unlike
    // the result without a value for a missing file.
    EXPECT_EQ(files::readwhole("empty"), "");
}

}  // namespace
