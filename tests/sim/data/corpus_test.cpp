// Malformed and edge-case input files run through the whole simulator, headless:
// each spoilt file ends the start-up with its message and exit code 255, each
// file that is odd but valid lets the trip start.
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "tests/sim/data/fixtures.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;

// Only the source of the copies made in runcase; the spoilers below use bare names and so change
// the copies in the working folder.
const fs::path kData = fs::path(SOURCE_DIR) / "data";

using testsupport::writefile;
// The text must arrive with its line ends untranslated: taskvalue and the spoilers look for CR LF,
// and the binary files are patched at byte offsets.
std::string contents(const std::string& name) { return testsupport::readfile(name); }
void write(const std::string& name, const std::string& bytes) { writefile(name, bytes); }

// ---- Ways to spoil one of the sample files (task 1, consist 2) -------------------

// Data line n (1-based) of trz.001: its first 8 columns replaced by value (a
// longer value replaces the whole line).
void taskvalue(int n, const std::string& value) {
    // The data lines are counted from the first line that begins with "$". If there is none, the
    // ASSERT leaves only this function: the failure is recorded, but the case still runs, on an
    // unspoilt file.
    std::string s = contents("trz.001");
    std::size_t at = s.find("\r\n$");
    ASSERT_NE(at, std::string::npos);
    at = s.find("\r\n", at + 2) + 2;
    // Line n must exist: a failed search gives npos, and npos + 2 wraps round to 1, near the top
    // of the file.
    for (int i = 1; i < n; ++i) at = s.find("\r\n", at) + 2;
    const std::size_t end = s.find("\r\n", at);
    // "5.500001" has exactly 8 characters and still replaces just the columns. A shorter value is
    // not padded: "3.9" takes the place of 8 characters and the rest of the line moves left behind
    // it. The minimum keeps the cut inside a line shorter than 8.
    const std::size_t cut = value.size() > 8 ? end - at : std::min<std::size_t>(8, end - at);
    s.replace(at, cut, value);
    write("trz.001", s);
}
// The file's text with every `from` replaced by `to`.
void replaceall(const std::string& name, const std::string& from, const std::string& to) {
    std::string s = contents(name);
    // The search goes on behind the inserted text. Several replacements contain what they replace,
    // such as 80 blanks and CR LF for CR LF, and would otherwise be found again without end.
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
    write(name, s);
}
// Little-endian bytes at an offset of a binary file.
void patch16(const std::string& name, std::size_t at, int16_t v) {
    std::string s = contents(name);
    // Through unsigned, a negative value keeps its two's complement bytes: −1 becomes FF FF. The
    // offset must lie inside the file, as the string does not grow here.
    const uint16_t u = static_cast<uint16_t>(v);
    s[at] = static_cast<char>(u & 0xFF);
    s[at + 1] = static_cast<char>(u >> 8);
    write(name, s);
}
// Unsigned, so that a caller can give any bit pattern: 0x80000000 is read back as −2^31 where the
// field is signed.
void patch32(const std::string& name, std::size_t at, uint32_t u) {
    std::string s = contents(name);
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    write(name, s);
}
// The bits are copied, not converted, which is what lets a NaN reach the file.
void patchfloat(const std::string& name, std::size_t at, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    patch32(name, at, u);
}
// Lengthens as well as cuts: bytes added beyond the old end are zero.
void cut(const std::string& name, std::size_t size) { fs::resize_file(name, size); }

// Where the arrays of the sample profile begin.
files::ProfileArrays samplearrays() {
    // Works from the copy in the working folder, so it must be called before a spoiler changes the
    // header counts.
    const std::string s = contents("trprof.001");
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    int16_t n[5];
    // The five 16-bit counts follow one another: grades, curves, stations, signals, limits. That
    // is why the profile cases patch the signal count at +6 and the limit count at +8.
    for (int i = 0; i < 5; ++i) n[i] = files::get16(b, files::kProfileCountsAt + 2 * i);
    return files::arrays(n[0], n[1], n[2], n[3], n[4]);
}
// Byte b of car i's record in a consist.
std::size_t carbyte(int i, int b) { return files::kCarRecordsAt + files::kCarRecordBytes * i + b; }
// Called inside the spoilers, when the copied profile exists; at the time the table of cases is
// built there is no such file yet.
std::size_t gradientsat() { return static_cast<std::size_t>(samplearrays().grades); }
std::size_t signalsat() { return static_cast<std::size_t>(samplearrays().signals); }

// One row of a table. The spoiler is stored as a function because it can work only after runcase
// has copied the sample files.
struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* message;   // UTF-8; nullptr: the trip starts
};

class Corpus : public ::testing::Test {
protected:
    // Runs vodim on the sample files spoilt by the case: Enter for the fatal
    // error's key (or the information screen), then one runner second of trip.
    void runcase(const Case& c) {
        SCOPED_TRACE(c.what);
        // Each case gets a new folder, so what one spoiler wrote cannot reach the next case.
        testsupport::TempDir dir;
        for (const char* n : {"trz.001", "trsost.002", "trprof.001", "energ.dat"}) fs::copy_file(kData / n, n);
        write("nzad.mis", "1");
        // Must come after the copying, which would fail on a file already there, and before the
        // run that reads the result.
        c.spoil();
        headless::Options opt;
        opt.until = 1;
        const int code = testsupport::runheadless("vodim", "0 Enter\n", opt);
        if (c.message) {
            EXPECT_EQ(code, 255);
            // Compared as a whole, so the leading and trailing blanks of a message count.
            EXPECT_EQ(cp866::toutf8(vodim::lastfatalmessage()), c.message);
        } else {
            // A started trip is still going when the one second is over, and the runner's code for
            // that is 124. The message is printed to show why a start-up failed instead.
            EXPECT_EQ(code, 124) << cp866::toutf8(vodim::lastfatalmessage());
        }
    }
    // The checks in runcase are EXPECTs, so a failing case does not keep the later ones from
    // running.
    void runall(const std::vector<Case>& cases) {
        for (const auto& c : cases) runcase(c);
    }
};

TEST_F(Corpus, TaskFiles) {
    runall({
        {"LF line ends", [] { replaceall("trz.001", "\r\n", "\n"); }, nullptr},
        {"CR line ends only: one long line, no \"$\" piece", [] { replaceall("trz.001", "\r\n", "\r"); },
         "Ошибка в задании : нет знака $ перед данными"},
        {"a Ctrl-Z before the data ends the text file", [] { replaceall("trz.001", "\r\n$", "\x1a\r\n$"); },
         "Ошибка в задании : нет знака $ перед данными"},
        {"a Ctrl-Z among the data lines", [] { taskvalue(11, "5.0\x1a"); },
         " Ошибка в задании : не хватает строк с данными. "},
        {"3 MB of description and no \"$\"", [] { write("trz.001", std::string(3000000, 'x')); },
         "Ошибка в задании : нет знака $ перед данными"},
        {"zero bytes in place of the blanks", [] { replaceall("trz.001", " ", std::string(1, '\0')); }, nullptr},
        {"sections with a sign and an exponent: +2e0 is 2", [] { taskvalue(1, "+2e0"); }, nullptr},
        {"sections as a real number: 3.9 is 3", [] { taskvalue(1, "3.9"); }, nullptr},
        {"sections 65538: its low 16 bits are 2", [] { taskvalue(1, "65538"); }, nullptr},
        {"sections as text", [] { taskvalue(1, "два"); }, " Неверное число секций (2,3,4)"},
        {"adhesion \"nan\" is no number: 0", [] { taskvalue(5, "nan"); }, nullptr},
        {"leader speed \"inf\" is no number: 0", [] { taskvalue(7, "inf"); }, nullptr},
        {"maximum speed in hexadecimal: 0", [] { taskvalue(12, "0x50"); },
         " Неверное значение макс. допустимой скорости(10-130)"},
        {"catenary voltage beyond single precision", [] { taskvalue(13, "1e999"); },
         " Неверное напряжение контактной сети в задании(20000-30000)"},
        {"catenary voltage as an exponent: 2.5e4", [] { taskvalue(13, "2.5e4"); }, nullptr},
        {"charging pressure 5.500001 is above 5.5", [] { taskvalue(11, "5.500001"); },
         " Неверное значение зарядного давления(5.0-5.5)"},
        {"tensile force -0 is 0", [] { taskvalue(8, "-0"); }, nullptr},
        {"additional load far off the line, unchecked", [] { taskvalue(20, "-1e38"); }, nullptr},
        {"additional load current of garbage, unchecked", [] { taskvalue(21, "\xff\xfe\xfd"); }, nullptr},
        {"the last data line missing",
         [] {
             std::string s = contents("trz.001");
             // The search starts 3 bytes before the end to pass over the final CR LF. In
             // "a\r\nb\r\n" it finds the one at 1, and 3 bytes, "a\r\n", remain.
             s.resize(s.rfind("\r\n", s.size() - 3) + 2);
             write("trz.001", s);
         },
         " Ошибка в задании : не хватает строк с данными. "},
        {"the last data line without its line end",
         [] {
             std::string s = contents("trz.001");
             s.resize(s.size() - 2);
             write("trz.001", s);
         },
         nullptr},
    });
}

TEST_F(Corpus, ConsistFiles) {
    runall({
        {"no cars", [] { patch16("trsost.002", files::kConsistCountAt, 0); }, " Состав с номером указанном в задании испорчен."},
        {"151 cars", [] { patch16("trsost.002", files::kConsistCountAt, 151); }, " Состав с номером указанном в задании испорчен."},
        {"a negative count", [] { patch16("trsost.002", files::kConsistCountAt, -1); }, " Состав с номером указанном в задании испорчен."},
        {"an empty file", [] { cut("trsost.002", 0); }, " Состав с номером указанном в задании испорчен."},
        {"a car type of 255",
         [] {
             std::string s = contents("trsost.002");
             // Car 1 lies within the count, which matters: types are checked only for the cars
             // counted.
             s[carbyte(1, files::kCarTypeAt)] = '\xff';
             write("trsost.002", s);
         },
         " Состав с номером указанном в задании испорчен."},
        {"150 cars of all-zero records, exactly 1266 bytes",
         [] {
             std::string s(files::kConsistBytes, '\0');
             // 150 is 0x96 and fits the low byte; the high byte is already zero from the fill.
             // Type 0 in each record is a valid type.
             s[files::kConsistCountAt] = static_cast<char>(150);
             write("trsost.002", s);
         },
         nullptr},
        {"every uninterpreted and brake byte 0xFF, 150 cars of type 8",
         [] {
             std::string s(files::kConsistBytes, '\xff');
             s[files::kConsistCountAt] = static_cast<char>(150);
             // The fill left 0xFF here, which would make the count 0xFF96, or −106, and have the
             // file refused.
             s[files::kConsistCountAt + 1] = 0;
             // 8 is the highest type accepted; left at 0xFF, the types would end the start-up
             // before the other bytes mattered. Cars are numbered from 1.
             for (int i = 1; i <= 150; ++i) s[carbyte(i, files::kCarTypeAt)] = 8;
             write("trsost.002", s);
         },
         nullptr},
        {"a file far longer than 1266 bytes", [] { cut("trsost.002", 100000); }, nullptr},
    });
}

TEST_F(Corpus, ProfileFiles) {
    // Shared by the three cuts. The one at signalsat() + 2 leaves half of the first 4-byte signal
    // position.
    const char* shortfile = "Профиль неверен : файл кончается раньше своих таблиц.";
    runall({
        {"an empty file", [] { cut("trprof.001", 0); }, shortfile},
        {"cut inside the header", [] { cut("trprof.001", 60); }, shortfile},
        {"cut inside the signals", [] { cut("trprof.001", signalsat() + 2); }, shortfile},
        {"a negative count of signals", [] { patch16("trprof.001", files::kProfileCountsAt + 6, -1); },
         "Профиль неверен : число сигналов должно быть от 0 до 199."},
        {"32767 speed limits", [] { patch16("trprof.001", files::kProfileCountsAt + 8, 32767); },
         "Профиль неверен : число ограничений скорости должно быть от 0 до 500."},
        {"a start kilometre of 2^31 − 1", [] { patch32("trprof.001", files::kProfileStartKmAt, 2147483647u); },
         "Профиль неверен : километры начала и конца вне допустимых пределов."},
        {"a gradient that is not a number",
         [] { patchfloat("trprof.001", gradientsat(), std::numeric_limits<float>::quiet_NaN()); },
         "Профиль неверен : недопустимое значение уклона."},
        {"a negative first element length", [] { patch32("trprof.001", files::kProfileArraysAt, 0xFFFFFFFFu); },
         "Профиль неверен : длина участка больше суммы длин уклонов"},
        {"a first signal at −2^31 m", [] { patch32("trprof.001", signalsat(), 0x80000000u); }, nullptr},
        {"a first signal at 2^31 − 1 m", [] { patch32("trprof.001", signalsat(), 0x7FFFFFFFu); }, nullptr},
        {"station names of 0xFF without zero bytes",
         [] {
             std::string s = contents("trprof.001");
             const std::size_t names = static_cast<std::size_t>(samplearrays().station_names);
             // The names end where the signals begin, so this fills them all. signalsat() reads
             // the file again on each pass and gives the same offset, because the changed text is
             // written only after the loop.
             for (std::size_t i = names; i < signalsat(); ++i) s[i] = '\xff';
             write("trprof.001", s);
         },
         nullptr},
        {"bytes beyond the last array", [] { write("trprof.001", contents("trprof.001") + std::string(100, 'z')); },
         nullptr},
    });
}

TEST_F(Corpus, PowerSupplyFiles) {
    // Some letters here are the Latin p, not the Cyrillic letter that looks like it. The
    // comparison is exact, so retyping the text would fail the cases.
    const char* order = "Невеpный поpядок кооpдинат подстанций";
    // Also the answer to files without a usable number: their lines read as kilometre 0, which is
    // not after the end of the section.
    const char* last = "Последняя подстанция должна быть после конца участка";
    runall({
        {"LF line ends", [] { replaceall("energ.dat", "\r\n", "\n"); }, nullptr},
        {"no line end after the last line",
         [] {
             std::string s = contents("energ.dat");
             s.resize(s.size() - 2);
             write("energ.dat", s);
         },
         nullptr},
        {"a blank line at the end reads as kilometre 0",
         [] { write("energ.dat", contents("energ.dat") + "\r\n"); }, order},
        {"lines longer than 74 characters: the rest is a line of its own",
         [] { replaceall("energ.dat", "\r\n", std::string(80, ' ') + "\r\n"); }, order},
        {"only blank lines", [] { write("energ.dat", "\r\n\r\n"); }, last},
        {"garbage bytes", [] { write("energ.dat", "\x01\x02\xff\xfe garbage\r\n\x7f\x80"); }, last},
        {"100 lines, the 50th before the end",
         [] {
             std::string s;
             char line[32];
             for (int i = 0; i < 100; ++i) {
                 // Kilometres 405 to 504. The last line would be far enough, as 500 is in other
                 // cases, but the 50th is at 405 + 49 = 454. The expected message therefore shows
                 // that lines after the 50th do not count.
                 std::snprintf(line, sizeof line, "%11.3f\r\n", 405.0 + i);
                 s += line;
             }
             write("energ.dat", s);
         },
         last},
        {"a last substation at 1e38 km", [] { write("energ.dat", "      405.0\r\n       1e38\r\n"); }, nullptr},
        {"a first substation at −1e999 km", [] { write("energ.dat", "     -1e999\r\n      500.0\r\n"); }, nullptr},
        {"\"nan\" reads as kilometre 0", [] { write("energ.dat", "nan\r\n      500.0\r\n"); }, nullptr},
    });
}

}  // namespace
