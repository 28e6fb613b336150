// The readable text forms of the profile and the consists: every file the
// writers make comes back byte for byte, the sample data is what the tables
// say, and a bad text is refused with its line.
#include <cmath>
#include <cstring>
#include <limits>

#include "files/consisttext.h"
#include "files/profiletext.h"
#include "tests/base/editor.h"
#include "tests/support/folder.h"

namespace {

using editortest::Editor;
using testsupport::readfile;
using testsupport::writefile;
namespace fs = std::filesystem;


using Text = Editor;

TEST_F(Text, EverySampleFileExportedAndImportedGivesTheSameBytes) {
    int files = 0;
    for (const auto& e : fs::directory_iterator(".")) {
        const std::string n = e.path().filename().string();
        // With a start position of 0, rfind can match only at the very beginning, so this keeps
        // the names that start with either prefix and passes over the rest of the folder.
        if (n.rfind("trprof.", 0) != 0 && n.rfind("trsost.", 0) != 0) continue;
        SCOPED_TRACE(n);
        ++files;
        const std::string before = readfile(n);
        ASSERT_EQ(base({"export", n, n + ".txt"}, ""), 0);
        // The original goes before the import, so the bytes compared below can only be ones the
        // import wrote.
        fs::remove(n);
        ASSERT_EQ(base({"import", n + ".txt", n}, ""), 0);
        EXPECT_TRUE(readfile(n) == before);
    }
    // Without the count, a folder with no matching file would pass with nothing compared.
    EXPECT_EQ(files, 6);
}

TEST_F(Text, TheTablesOfTheSampleDataReadAsTheirFiles) {
    // data/tables is the same form: its line and trains import to data/ itself.
    const fs::path tables = fs::path(SOURCE_DIR) / "data" / "tables";
    // The line is imported into a folder of its own, so that trprof.001 in the working folder
    // stays as the copy to compare with.
    fs::create_directory("made");
    ASSERT_EQ(base({"import", (tables / "line.txt").string(), "made/trprof.001"}, ""), 0);
    EXPECT_TRUE(readfile("made/trprof.001") == readfile("trprof.001"));
    for (int n = 1; n <= 5; ++n) {
        const std::string name = "trsost.00" + std::to_string(n);
        fs::copy_file(tables / "consists" / (name + ".txt"), "made/" + name + ".txt");
        // No output name is given here, and the result is looked for in the working folder under
        // the text's name less .txt, not beside the text in made/.
        ASSERT_EQ(base({"import", "made/" + name + ".txt"}, ""), 0) << name;
        EXPECT_TRUE(readfile(name) == readfile(std::string(SOURCE_DIR) + "/data/" + name)) << name;
    }
}

// Records no sample has: names that need quotes, headers that are no names,
// the bytes no program reads, records beyond the train, gradients of every
// kind of float.
TEST(TextForm, OddRecordsComeBackByteForByte) {
    auto p = std::make_unique<files::Profile>();
    p->start_km = 100;
    p->end_km = 70;
    p->grade_count = 4;
    // The comparison is of bytes, so the text must carry the sign of negative zero, enough digits
    // to give back the same third, and the smallest denormal without turning it into 0.
    const float grades[] = {-0.0f, 1.0f / 3.0f, std::numeric_limits<float>::denorm_min(), 12345.678f};
    for (int i = 0; i < 4; ++i) {
        // Four lengths of 10000 make 40000, more than the 30 km between 100 and 70. A sum that
        // merely equals the line is refused: see 19000 + 1000 on 20 km in the bad texts below.
        p->grade_length[i] = 10000;
        p->grade[i] = grades[i];
    }
    p->station_count = 4;
    const char* names[] = {" Пост # 1 ", "\"Кавычки\"", "", "a\\b"};
    for (int i = 0; i < 4; ++i) {
        // The last station stands at 0 after one at 2000 and must still come back, though 400
        // after 500 is refused in the bad texts below.
        p->station[i] = i == 3 ? 0 : 1000 * i;
        std::strcpy(p->station_name[i], cp866::fromutf8(names[i]).c_str());
    }
    p->signal_count = 12;
    for (int i = 0; i < 12; ++i) p->signal_at[i] = 2000 * i;
    p->curve_count = 1;
    // The lowest 32-bit value has no positive counterpart in its type, so a reader that took the
    // digits as a positive int and then negated them would lose it.
    p->curve_side[0] = INT32_MIN;
    p->limit_count = 1;
    p->limit_end[0] = INT32_MAX;
    std::memcpy(p->header, "\x01\x00\xff", 3);   // no name: bytes after a zero

    auto back = std::make_unique<files::Profile>();
    ASSERT_FALSE(files::profilefromtext(files::profiletext(*p), *back)) << files::profiletext(*p);
    EXPECT_TRUE(files::profilebytes(*back) == files::profilebytes(*p)) << files::profiletext(*p);
    // Eleven characters and the closing zero cover the three bytes set above, so the header now
    // reads as a name. Its outer spaces and the # must survive, and back is reused, so nothing of
    // the first reading may linger in it.
    std::strcpy(p->header, cp866::fromutf8("  имя с #  ").c_str());
    ASSERT_FALSE(files::profilefromtext(files::profiletext(*p), *back));
    EXPECT_TRUE(files::profilebytes(*back) == files::profilebytes(*p)) << files::profiletext(*p);

    files::Consist c;
    files::setcargroups(c, {{3, {1, 2, 3, 4, 5, 6, 7, 8}}, {5, {0, 8, 0, 255, 0, 1, 0, 9}}});
    // The two groups of 3 and 5 cars fill entries 1 to 8, so 0 and 150 lie outside the train and
    // the text has to carry them separately.
    c.car[0] = {9, 9, 9, 9, 9, 9, 9, 9};
    c.car[150] = {0, 0, 0, 0, 0, 0, 0, 1};
    std::memset(c.header, 0x41, sizeof c.header);   // a name of all 56 bytes
    // 8 agrees with the groups, -3 and 151 fall outside 1..150, and 32767 is the most the type
    // holds. The count must come back as it stood, not corrected to the cars described.
    for (int16_t count : {int16_t{8}, int16_t{-3}, int16_t{151}, int16_t{32767}}) {
        SCOPED_TRACE(count);
        files::Consist v = c;
        if (count > 150)
            for (int i = 9; i <= 150; ++i) v.car[i] = {0, 1, 0, 1, 1, 1, 0, 1};
        v.count = count;
        files::Consist r;
        ASSERT_FALSE(files::consistfromtext(files::consisttext(v), r)) << files::consisttext(v);
        EXPECT_TRUE(files::consistbytes(r) == files::consistbytes(v)) << files::consisttext(v);
    }
}

TEST_F(Text, ABadTextIsRefusedWithItsLineAndNothingIsWritten) {
    const struct {
        const char* file;
        const char* text;
        // 0 marks a complaint about the text as a whole, such as a train of 7 cars, where no
        // single line is at fault.
        int line;
        const char* says;
    } cases[] = {
        {"line.txt", "name Линия\nkm 0 20\n[grades]\n20000 0\n1000 x\n", 5, "уклон"},
        {"line.txt", "km 0 20\n[uphill]\n", 2, "неизвестный раздел"},
        {"line.txt", "km 0 20\n[stations]\n100 \"open\n", 3, "кавычки"},
        {"line.txt", "km 0 20\n[stations]\n100 Двадцать одна буква!!\n", 3, "длиннее 20"},
        {"line.txt", "km 0 20\n[limits]\n0 100\n", 3, "3 целых"},
        {"line.txt", "name A\nname B\nkm 0 20\n", 2, "дважды"},
        // The simulator's own checks, on the line they concern.
        {"line.txt", "km 0 9\n[grades]\n9000 0\n1 0\n", 1, "Профиль слишком маленький"},
        {"line.txt", "km 0 20\n[grades]\n19000 0\n1000 0\n", 4, "длина участка больше суммы длин уклонов"},
        {"line.txt", "km 0 20\n[grades]\n20000 0\n1 0\n[stations]\n500 А\n400 Б\n", 7, "не по порядку"},
        {"trsost.007.txt", "name Поезд\n8 0 40 1 2 2\n1 0 300 1 2 2\n", 3, "0..255"},
        {"trsost.007.txt", "100 0 40 1 2 2\n51 0 40 1 2 2\n", 2, "не больше 150"},
        {"trsost.007.txt", "7 0 40 1 2 2\n", 0, "испорчен"},
        {"trsost.007.txt", "10 0 40 1 2 2\n1 9 40 1 2 2\n", 2, "испорчен"},
        {"trsost.007.txt", "8 0 40 1 2 2\nspare 3 0 0 0 0 0 0 0 0\n", 2, "занята"},
    };
    // Taken before the cases run, to show afterwards that no refused line text has touched the
    // profile.
    const std::string profile = readfile("trprof.001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writefile(c.file, std::string(c.text));
        testing::internal::CaptureStderr();
        EXPECT_EQ(base({"import", c.file}, ""), 2);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string at = std::string(c.file) + (c.line ? ":" + std::to_string(c.line) : "") + ": ";
        EXPECT_NE(err.find(at), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    EXPECT_TRUE(readfile("trprof.001") == profile);
    EXPECT_FALSE(fs::exists("trsost.007"));
}

TEST_F(Text, CommandLineErrorsGoToStandardErrorWithCode2) {
    const std::vector<std::vector<std::string>> cases = {
        {"export", "nosuch.001"}, {"export", "trsost.042"}, {"export", "energ.dat"},
        {"import", "missing.txt"}, {"import", "trz.001"}, {"7"}, {},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.empty() ? "(none)" : args[0] + (args.size() > 1 ? " " + args[1] : ""));
        testing::internal::CaptureStderr();
        EXPECT_EQ(base(args, ""), 2);
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    }
    // A file the simulator refuses is still exported, with a warning, so that it can be mended.
    std::string spoilt = readfile("trsost.001");
    // The header takes 56 bytes, so index 56 is the low byte of the car count that follows it. The
    // exported text must show this 5 as it is, in its first group.
    spoilt[56] = 5;   // five cars
    writefile("trsost.001", spoilt);
    testing::internal::CaptureStderr();
    EXPECT_EQ(base({"export", "trsost.001", "t.txt"}, ""), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("испорчен"), std::string::npos);
    EXPECT_NE(readfile("t.txt").find("5 0 40 1 2 2"), std::string::npos);
}

}  // namespace
