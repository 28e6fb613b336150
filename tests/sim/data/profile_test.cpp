// The profile reader: the header checks, the gradient table, the stations and
// signals with their end marks, and the files it must refuse.
#include <cmath>
#include <limits>

#include "tests/sim/data/fixtures.h"
#include "tests/support/folder.h"
#include "tests/support/records.h"

namespace {

using fixtures::fatalof;
using fixtures::ProfileFile;
using vodim::profile;

// Tests of the profile reader run against files built in memory. A test changes a few fields of a
// default ProfileFile, writes it into the test's folder and runs the reader on it. The outcome is
// either the text of the fatal message or nothing, and after a successful read the arrays are
// checked in the global profile. Because profile is global, a second read in one test starts from
// what the first left there.
class Profile : public fixtures::Folder {
protected:
    // Returns nullopt when the reader finishes and its fatal message when it stops. The file name
    // must stay trprof.001: readprofile takes no argument and looks for that name in the test's
    // folder.
    std::optional<std::string> readfile(const ProfileFile& p) {
        put("trprof.001", p.bytes());
        return fatalof([] { vodim::readprofile(); });
    }
    // One message serves for a cut anywhere in the file, from the kilometres to the last array.
    const char* shortfile = "Профиль неверен : файл кончается раньше своих таблиц."_cp;
};

// Uses the default file unchanged, 30 km from 100 to 130. Most array checks look at an element
// after the first, so a wrong element size or a shifted start of an array shows up.
TEST_F(Profile, ReadsEveryArray) {
    ASSERT_EQ(readfile(ProfileFile{}), std::nullopt);
    EXPECT_EQ(profile.start_km, 100);
    EXPECT_EQ(profile.end_km, 130);
    EXPECT_EQ(profile.direction, 1);
    EXPECT_EQ(profile.length, 30000);
    ASSERT_EQ(profile.grade_count, 4);
    EXPECT_EQ(profile.grade_length[1], 15000);
    EXPECT_EQ(profile.grade[2], 9.0f);
    ASSERT_EQ(profile.curve_count, 2);
    EXPECT_EQ(profile.curve_start[1], 8000);
    EXPECT_EQ(profile.curve_end[1], 8400);
    EXPECT_EQ(profile.curve_side[1], -700);
    ASSERT_EQ(profile.station_count, 4);   // with the end mark
    EXPECT_EQ(profile.station[2], 29000);
    EXPECT_EQ(profile.station[3], vodim::kNoStation);
    EXPECT_STREQ(profile.station_name[1], "Вторая"_cp);
    ASSERT_EQ(profile.signal_count, 6);    // with the end mark
    EXPECT_EQ(profile.signal_at[4], 10000);
    EXPECT_EQ(profile.signal[4], 10000.0f);
    // The end mark is 2^31, one more than the largest 32-bit integer and exact in single
    // precision.
    EXPECT_EQ(profile.signal[5], 2147483648.0f);
    ASSERT_EQ(profile.limit_count, 2);
    EXPECT_EQ(profile.limit_start[1], 14000);
    EXPECT_EQ(profile.limit_end[1], 16000);
    EXPECT_EQ(profile.limit_speed[1], 50);
    EXPECT_NE(profile.file, nullptr);   // stays open
}

// Nothing is put into the folder before the read.
TEST_F(Profile, MissingFile) {
    EXPECT_EQ(fatalof([] { vodim::readprofile(); }), std::string(" На жестком диске нет файла с профилем ! "_cp));
}

// The first read succeeds, which shows that the content is good; the second can then fail only
// because of the protection. So the reader needs a file it may write to, and gives the same
// message as when there is none.
TEST_F(Profile, AWriteProtectedFileIsReportedAsMissing) {
    ASSERT_EQ(readfile(ProfileFile{}), std::nullopt);
    vodim::resetprofile();   // closes the file
    if (!writeprotect("trprof.001")) GTEST_SKIP() << "no way to write-protect a file here";
    EXPECT_EQ(fatalof([] { vodim::readprofile(); }), std::string(" На жестком диске нет файла с профилем ! "_cp));
}

// The length is the distance between the two kilometres in metres, whichever is larger, and 10 km
// is the least accepted: 100 to 90 gives 10000 m and direction −1, while 100 to 91 gives 9000 m
// and is refused. Negative kilometres are allowed, as −5 to 5 shows.
TEST_F(Profile, LengthAndDirection) {
    const struct {
        int32_t start, end;
        bool accepted;
        int16_t direction;
    } cases[] = {
        {100, 90, true, -1},  {100, 91, false, 0}, {90, 100, true, 1},     {0, 10, true, 1},
        {-5, 5, true, 1},     {7, 7, false, 0},    {2147483, 2147473, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " .. " + std::to_string(c.end));
        ProfileFile p;
        p.start_km = c.start;
        p.end_km = c.end;
        // All elements but the last add up to 10000 m, just enough for the accepted lengths, so
        // the gradient check cannot be what refuses a case.
        p.grades = {{10000, 0}, {1, 0}};
        const auto got = readfile(p);
        if (c.accepted) {
            EXPECT_EQ(got, std::nullopt);
            EXPECT_EQ(profile.direction, c.direction);
            EXPECT_EQ(profile.length, 10000);
        } else {
            EXPECT_EQ(got, std::string("Профиль слишком маленький < 10 километров."_cp));
        }
    }
}

// A kilometre is refused when 1000 times its value leaves the int32_t range: 2147483 gives 2 147
// 483 000 and fits, 2147484 gives 2 147 484 000 and is above 2 147 483 647. The cases put the
// start or the end out of range, on both sides of zero, and all are at least 10 km long, so the
// minimum length is not what stops them.
TEST_F(Profile, KilometresWhoseMetresDoNotFit32BitsAreRefused) {
    for (auto [start, end] : {std::pair{2147484, 2147474}, {-2147484, -2147474}, {10, 2147484}, {-2147484, 100}}) {
        SCOPED_TRACE(std::to_string(start) + " .. " + std::to_string(end));
        ProfileFile p;
        p.start_km = start;
        p.end_km = end;
        EXPECT_EQ(readfile(p), std::string("Профиль неверен : километры начала и конца вне допустимых пределов."_cp));
    }
}

TEST_F(Profile, AllElementsButTheLastMustReachTheEnd) {
    ProfileFile p;
    // Without the last element the sum is 10000 + 19999 = 29999 m, one short of the 30000 m line.
    // The 50000 m of the last element do not help.
    p.grades = {{10000, 1}, {19999, 2}, {50000, 3}};
    EXPECT_EQ(readfile(p), std::string("Профиль неверен : длина участка больше суммы длин уклонов"_cp));
    // Now 10000 + 20000 reaches the line exactly, and equality is enough.
    p.grades = {{10000, 1}, {20000, 2}, {1, 3}};
    EXPECT_EQ(readfile(p), std::nullopt);
    p.grades = {{30000, 1}};   // a single element never reaches
    EXPECT_EQ(readfile(p), std::string("Профиль неверен : длина участка больше суммы длин уклонов"_cp));
    // An empty table gets the same message as one that is too short.
    p.grades = {};
    EXPECT_EQ(readfile(p), std::string("Профиль неверен : длина участка больше суммы длин уклонов"_cp));
    // The sum is a 32-bit one: 2 147 483 647 + 2 147 483 647 + 2 wraps to 0,
    // below the 30 000 m; 40 000 more make it 40 000 − 2 = 39 998, enough.
    p.grades = {{2147483647, 0}, {2147483647, 0}, {2, 0}, {5, 0}};
    EXPECT_EQ(readfile(p), std::string("Профиль неверен : длина участка больше суммы длин уклонов"_cp));
    p.grades = {{2147483647, 0}, {2147483647, 0}, {40000, 0}, {5, 0}};
    EXPECT_EQ(readfile(p), std::nullopt);
}

TEST_F(Profile, TheEndOfAnElementIsA32BitSumThatWraps) {
    // Elements of 100, 2^31 − 1, 100, 2^31 − 1, 30 000 and 1 m (all but the
    // last sum to 30 198 after wrapping). The walk's element end wraps as well:
    //   cell 2 (150 m > 100):  element 1, end 100 + 2 147 483 647 = −2 147 483 549
    //   cell 3 (225 m > end):  element 2, end −2 147 483 449
    //   cell 4 (300 m > end):  element 3, end 198
    //   cell 5 (375 m > 198):  element 4, end 30 198, held up to cell 402
    //   cell 403 (30 225 m):   element 5; cell 404 runs out of elements.
    ProfileFile p;
    p.grades = {{100, 1}, {2147483647, 2}, {100, 3}, {2147483647, 4}, {30000, 5}, {1, 6}};
    ASSERT_EQ(readfile(p), std::nullopt);
    // A cell holds the gradient times 2500, and the gradients here are 1 to 6, so the value names
    // the element: 12500 is 5 × 2500, element 4.
    const struct {
        int cell;
        int32_t value;
    } cases[] = {{0, 2500},    {1, 2500},     {2, 5000},     {3, 7500}, {4, 10000},
                 {5, 12500},   {402, 12500},  {403, 15000},  {404, 0}};
    for (const auto& c : cases) EXPECT_EQ(profile.grade_table[c.cell], c.value) << "cell " << c.cell;
}

TEST_F(Profile, GradientTableCells) {
    ProfileFile p;
    // The first three elements add up to 30225 m, past the 30000 m line. The last one, 100 m at
    // −9, lies wholly beyond the line's end and still fills a cell.
    p.grades = {{150, 2.9f}, {75, -1.0001f}, {30000, 9.0f}, {100, -9.0f}};
    ASSERT_EQ(readfile(p), std::nullopt);
    const int32_t* t = profile.grade_table;
    // Element 0 covers 0..150 m: cells 0, 1, 2 (a cell at exactly the element's
    // end still belongs to it); trunc(2.9f × 2500) = 7250.
    EXPECT_EQ(t[0], 7250);
    EXPECT_EQ(t[2], 7250);
    // Cell 3 lies at 225 m, exactly where element 1 ends (150 + 75), so it still takes that
    // element's −1.0001.
    EXPECT_EQ(t[3], -2500);   // 225 m: trunc(−2500.25) toward zero
    EXPECT_EQ(t[4], 22500);   // 300 m
    // Element 2 ends at 30 225 m, cell 403 (30 225 m) is still inside.
    EXPECT_EQ(t[403], 22500);
    // Cell 404 lies at 30300 m, past 30225, so the walk moves to element 3, which ends at 30325.
    EXPECT_EQ(t[404], -22500);
    EXPECT_EQ(t[405], 0);   // 30 375 m: the elements have run out, the rest stays 0
    EXPECT_EQ(t[2668], 0);
}

// The walk moves on by at most one element per cell. At cell j the position 75·j is past 50·j, the
// end of element j − 1, so it takes exactly one step each time and drops further behind the true
// position.
TEST_F(Profile, ElementsShorterThanACellFallBehindTheLine) {
    // Elements of 50 m: one element is passed per 75-m cell, so cell j holds
    // element j although 75·j m lies in element 1.5·j.
    ProfileFile p;
    p.grades.clear();
    for (int i = 0; i < 700; ++i) p.grades.push_back({50, static_cast<float>(i % 7)});
    ASSERT_EQ(readfile(p), std::nullopt);
    for (int j : {0, 1, 2, 3, 10, 100, 698}) EXPECT_EQ(profile.grade_table[j], j % 7 * 2500) << j;
    // The last element ends at 35000 m, yet cell 699 at 52425 m still holds it, because the walk
    // has only just arrived there.
    EXPECT_EQ(profile.grade_table[699], 699 % 7 * 2500);   // the last element
    EXPECT_EQ(profile.grade_table[700], 0);
    // Elements of 75 m are met exactly.
    p.grades.clear();
    for (int i = 0; i < 500; ++i) p.grades.push_back({75, static_cast<float>(i % 5)});
    ASSERT_EQ(readfile(p), std::nullopt);
    EXPECT_EQ(profile.grade_table[0], 0);
    EXPECT_EQ(profile.grade_table[1], 0);   // 75 m: the end of element 0
    EXPECT_EQ(profile.grade_table[2], 2500);
    // Cell 300 lies at 22500 m, the end of element 299, and 299 % 5 = 4.
    EXPECT_EQ(profile.grade_table[300], 4 * 2500);
}

// Gradients are stored as 32-bit integers after multiplying by 2500, and converting a float that
// does not fit is undefined in C++. The limit therefore lies between 858993 and 858994: −858994 ×
// 2500 = −2 147 485 000 is already below the smallest int32_t.
TEST_F(Profile, GradientsMustBeFiniteAndFitTheCells) {
    const char* bad = "Профиль неверен : недопустимое значение уклона."_cp;
    const struct {
        float gradient;
        bool accepted;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), false},
        {-std::numeric_limits<float>::infinity(), false},
        {1e6f, false},
        {-858994, false},
        {858993, true},    // × 2500 = 2 147 482 500
        {-858993, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gradient);
        ProfileFile p;
        p.grades[3].gradient = c.gradient;   // even the last element, beyond the end
        const auto got = readfile(p);
        if (c.accepted)
            EXPECT_EQ(got, std::nullopt);
        else
            EXPECT_EQ(got, std::string(bad));
    }
}

// Positions may repeat but not fall. Zeros at the end of the list count as unused places and
// become end marks, while a zero in front of a later station is a fall and is refused. A zero in
// first place is a real position.
TEST_F(Profile, StationsInOrderWithTrailingZeros) {
    const char* order = "Кооpдинаты станции заведены не по порядку."_cp;
    const struct {
        const char* what;
        std::vector<int32_t> at;
        bool accepted;
        std::vector<int32_t> held;   // with the end mark
    } cases[] = {
        {"equal positions", {0, 500, 500, 900}, true, {0, 500, 500, 900, vodim::kNoStation}},
        {"trailing zeros", {100, 900, 0, 0}, true, {100, 900, vodim::kNoStation, vodim::kNoStation, vodim::kNoStation}},
        {"a zero then a real one", {100, 0, 900}, false, {}},
        {"descending", {100, 900, 800}, false, {}},
        {"no station", {}, true, {vodim::kNoStation}},
        {"a first station at 0", {0, 100}, true, {0, 100, vodim::kNoStation}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileFile p;
        p.stations.clear();
        for (int32_t a : c.at) p.stations.push_back({a, "Ст"});
        const auto got = readfile(p);
        if (!c.accepted) {
            EXPECT_EQ(got, std::string(order));
            continue;
        }
        ASSERT_EQ(got, std::nullopt);
        // The count is the number of stations in the file plus one. Trailing zeros do not lower
        // it: {100, 900, 0, 0} gives 5, with three end marks.
        ASSERT_EQ(profile.station_count, static_cast<int16_t>(c.held.size()));
        for (std::size_t i = 0; i < c.held.size(); ++i) EXPECT_EQ(profile.station[i], c.held[i]) << i;
    }
}

// A name takes 21 bytes in the file, and at most 20 characters of it are kept. With no zero byte
// among them, the reader has to end the string itself.
TEST_F(Profile, AStationNameWithoutItsZeroByteStopsAt20Characters) {
    ProfileFile p;
    p.stations[0] = {500, "Длинноназванновская", false};   // 19 letters and 2 X: 21 bytes, no zero
    p.stations[1] = {600, "Ровно двадцать букв!", true};
    ASSERT_EQ(readfile(p), std::nullopt);
    EXPECT_EQ(std::string(profile.station_name[0]), std::string("Длинноназванновская"_cp) + "X");
    EXPECT_EQ(std::string(profile.station_name[1]), std::string("Ровно двадцать букв!"_cp));
    EXPECT_STREQ(profile.station_name[2], "Третья"_cp);   // the next name is read from its own place
}

// Only the count is changed; the arrays keep their default size. Getting the count's message and
// not the one for a short file shows that the count is checked before its array is read.
TEST_F(Profile, CountsTheTablesCannotHold) {
    const struct {
        const char* what;
        std::optional<int16_t> ProfileFile::*count;
        int16_t value;
        const char* message;
    } cases[] = {
        {"gradients", &ProfileFile::ngr, -1, "Профиль неверен : число уклонов должно быть от 0 до 8000."_cp},
        {"gradients", &ProfileFile::ngr, 8001, "Профиль неверен : число уклонов должно быть от 0 до 8000."_cp},
        {"curves", &ProfileFile::ncu, -32768, "Профиль неверен : число кривых должно быть от 0 до 2000."_cp},
        {"curves", &ProfileFile::ncu, 2001, "Профиль неверен : число кривых должно быть от 0 до 2000."_cp},
        {"stations", &ProfileFile::nst, -3, "Профиль неверен : число станций должно быть от 0 до 200."_cp},
        {"stations", &ProfileFile::nst, 201, "Профиль неверен : число станций должно быть от 0 до 200."_cp},
        {"signals", &ProfileFile::nsg, -1, "Профиль неверен : число сигналов должно быть от 0 до 199."_cp},
        {"signals", &ProfileFile::nsg, 200, "Профиль неверен : число сигналов должно быть от 0 до 199."_cp},
        {"limits", &ProfileFile::nlm, -1,
         "Профиль неверен : число ограничений скорости должно быть от 0 до 500."_cp},
        {"limits", &ProfileFile::nlm, 32767,
         "Профиль неверен : число ограничений скорости должно быть от 0 до 500."_cp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.value));
        ProfileFile p;
        // This parses as p.*(c.count): the member pointer in the case picks which count to
        // override.
        p.*c.count = c.value;
        EXPECT_EQ(readfile(p), std::string(c.message));
    }
}

// The accepted counts are the upper bounds of the previous test. Stations and signals then need
// one more place for the end mark, so 200 becomes 201 and 199 becomes 200.
TEST_F(Profile, TheLargestCountsFit) {
    ProfileFile p;
    p.grades.assign(8000, {10, 0.5f});
    p.grades[0] = {30000, 0};
    p.curves.assign(2000, {1, 2, 3});
    p.stations.assign(200, {700, "Ст"});
    p.signals.assign(199, 1000);
    p.limits.assign(500, {5, 6, 70});
    ASSERT_EQ(readfile(p), std::nullopt);
    EXPECT_EQ(profile.station_count, 201);
    EXPECT_EQ(profile.station[200], vodim::kNoStation);
    EXPECT_EQ(profile.signal_count, 200);
    EXPECT_EQ(profile.signal[199], 2147483648.0f);
    EXPECT_EQ(profile.limit_speed[499], 70);
}

TEST_F(Profile, AFileThatEndsBeforeItsArrays) {
    // The default file has 68 bytes before its arrays; then 4 gradients take 32 bytes, 2 curves 24
    // and the positions of 3 stations 12. The sums below use these sizes and must change with the
    // default file.
    const std::size_t whole = ProfileFile{}.bytes().size();
    // Inside the kilometres, the counts, each array, and one byte short of the end.
    for (std::size_t size : {std::size_t{0}, std::size_t{49}, std::size_t{53}, std::size_t{60}, std::size_t{67},
                             std::size_t{68 + 15}, std::size_t{68 + 30}, std::size_t{68 + 32 + 20},
                             std::size_t{68 + 32 + 24 + 12 + 30}, whole - 30, whole - 1}) {
        SCOPED_TRACE(size);
        ProfileFile p;
        p.size = size;
        EXPECT_EQ(readfile(p), std::string(shortfile));
    }
    // The full size set explicitly must pass, so the reader asks for no byte after the last array.
    ProfileFile exact;
    exact.size = whole;
    EXPECT_EQ(readfile(exact), std::nullopt);
}

// No reset happens between the two reads, so the reader itself must clear what a shorter file does
// not fill.
TEST_F(Profile, AReadReplacesEverythingOfTheLastOne) {
    ProfileFile big;
    big.grades = {{30000, 4}, {2000, 4}};
    ASSERT_EQ(readfile(big), std::nullopt);
    // Cell 405 at 30375 m lies in the second element, so it holds 4 × 2500. The smaller file never
    // reaches this cell, and a leftover 10000 would show there.
    EXPECT_EQ(profile.grade_table[405], 10000);
    ProfileFile small;
    small.grades = {{75, 1}, {29925, 1}, {1, 1}};   // run out at cell 402
    small.stations.pop_back();
    ASSERT_EQ(readfile(small), std::nullopt);
    EXPECT_EQ(profile.grade_table[300], 2500);
    EXPECT_EQ(profile.grade_table[405], 0);
    EXPECT_EQ(profile.station_count, 3);
    // The third station of the first file stood here; now the end mark must replace it.
    EXPECT_EQ(profile.station[2], vodim::kNoStation);
}

}  // namespace
