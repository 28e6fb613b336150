// The platform's services: DOS files, the text console, the headless clock and
// key script, the code page 866 texts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"

using testsupport::TempDir;
using testsupport::readfile;
using testsupport::writefile;
using testsupport::withscript;

TEST(DosFiles, NamesMatchIgnoringCase) {
    TempDir dir;
    writefile("train.dat", "abc");
    std::FILE* f = dos::fopen("Train.DAT", "rb");
    ASSERT_NE(f, nullptr);
    char buf[4] = {};
    EXPECT_EQ(std::fread(buf, 1, 3, f), 3u);
    EXPECT_STREQ(buf, "abc");
    dos::fclose(f);
    EXPECT_EQ(dos::access("TRAIN.dat", 0), 0);
    EXPECT_EQ(dos::access("nothing.dat", 0), -1);
    // A new file keeps the name as written.
    f = dos::fopen("NewFile.TXT", "wb");
    ASSERT_NE(f, nullptr);
    dos::fclose(f);
    EXPECT_TRUE(std::filesystem::exists("NewFile.TXT"));
    EXPECT_EQ(dos::remove("newfile.txt"), 0);
    EXPECT_FALSE(std::filesystem::exists("NewFile.TXT"));
}

TEST(DosFiles, TextModeReadsCrLfAsOneLineEnd) {
    TempDir dir;
    writefile("t.txt", "12345\r\nab\r\n\x1Atail");
    std::FILE* f = dos::fopen("T.TXT", "r");
    ASSERT_NE(f, nullptr);
    char line[7];
    // "at most 6 characters" counts the same as on DOS: the CR is no character.
    ASSERT_NE(dos::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "12345\n");
    ASSERT_NE(dos::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "ab\n");
    EXPECT_EQ(dos::fgets(line, sizeof line, f), nullptr);  // Ctrl-Z ends the file
    dos::fclose(f);
}

TEST(DosFiles, TextModeWritesCrLf) {
    TempDir dir;
    std::FILE* f = dos::fopen("out.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("a\nb", f);
    dos::fclose(f);
    EXPECT_EQ(readfile("out.txt"), "a\r\nb");
}

TEST(Console, LowerRightCellDoesNotScroll) {
    display::settext();
    gotoxy(1, 1);
    cputs("top");
    putcell(79, 24, 0xBC, 0x1F);
    EXPECT_EQ(console::cells[0][0] & 0xFF, 't');
    EXPECT_EQ(console::cells[24][79], 0x1FBC);
    // Writing the same cell through the console output scrolls the screen up.
    gotoxy(80, 25);
    putch('x');
    EXPECT_EQ(console::cells[0][0] & 0xFF, ' ');
    EXPECT_EQ(console::cells[23][79] & 0xFF, 'x');
}

TEST(Console, WindowAndLineFeed) {
    display::settext();
    window(10, 5, 20, 6);
    textattr(0x1E);
    cputs("ab\ncd\r\nef");
    // "\n" moves down in the same column; "\r" goes to the window's left edge;
    // the third line scrolls the two-row window.
    EXPECT_EQ(console::cells[4][9] & 0xFF, ' ');
    EXPECT_EQ(console::cells[4][11], 0x1E00 | 'c');
    EXPECT_EQ(console::cells[5][9], 0x1E00 | 'e');
    EXPECT_EQ(console::cells[3][9] & 0xFF, ' ');  // outside the window: untouched
    window(1, 1, 80, 25);
}

TEST(Cp866, CompileTimeTextsAreCodePage866) {
    const char* t = "АЯаяЁё p№"_cp;
    const unsigned char want[] = {0x80, 0x9F, 0xA0, 0xEF, 0xF0, 0xF1, ' ', 'p', 0xFC, 0};
    EXPECT_EQ(std::memcmp(t, want, sizeof want), 0);
    EXPECT_EQ(cp866::toutf8(std::string(t)), "АЯаяЁё p№");
    EXPECT_EQ(cp866::fromutf8("Жизнь"), std::string("Жизнь"_cp));
}

TEST(HeadlessScript, KeysComeInOrderAndOnlyWhenDue) {
    std::vector<int> seen;
    int code = withscript("# a comment\n0 Enter\n1.5 F1\n1.5 text:Да\n2 #\n", [&] {
        EXPECT_TRUE(kbhit());
        seen.push_back(bioskey(0));
        EXPECT_FALSE(kbhit());  // F1 is not due before 1.5 s
        EXPECT_EQ(headless::clockms(), 0u);
        seen.push_back(bioskey(0));  // a blocking read moves the clock to the key
        EXPECT_EQ(headless::clockms(), 1500u);
        seen.push_back(bioskey(0));
        seen.push_back(bioskey(0));
        seen.push_back(bioskey(0));
        bioskey(0);  // no key left
    });
    EXPECT_EQ(code, 3);
    std::vector<int> want = {keys::bios::kEnter, keys::bios::kF1, 0x84, 0xA0, '#'};
    EXPECT_EQ(seen, want);
}

TEST(HeadlessScript, PausesAdvanceTheClockAndUntilStops) {
    headless::Options opt;
    opt.until = 1;
    int code = withscript("", [&] {
        dos::delay(600);
        EXPECT_EQ(headless::clockms(), 600u);
        dos::delay(600);
        ADD_FAILURE() << "the run should have stopped at 1 s";
    }, opt);
    EXPECT_EQ(code, 124);
    EXPECT_EQ(headless::clockms(), 1000u);
}

TEST(HeadlessScript, FreeSpaceAndCalendar) {
    headless::Options opt;
    opt.freekb = 60;
    withscript("2 free-kb 24\n3 free-kb fail\n", [&] {
        dos::dfree d;
        dos::getdfree(0, &d);
        EXPECT_EQ(static_cast<long>(d.df_avail) * d.df_bsec * d.df_sclus / 1024, 60);
        dos::date day;
        dos::time t;
        dos::getdate(&day);
        dos::gettime(&t);
        EXPECT_EQ(day.da_year, 2027);
        EXPECT_EQ(day.da_mon, 1);
        EXPECT_EQ(day.da_day, 4);
        EXPECT_EQ(t.ti_hour, 8);
        EXPECT_EQ(t.ti_min, 0);
        dos::delay(2000);
        dos::getdfree(0, &d);
        EXPECT_EQ(d.df_avail, 24u);
        EXPECT_EQ(dos::seconds() - 1799049600L, 2);
        dos::delay(1000);
        dos::getdfree(0, &d);
        EXPECT_EQ(d.df_sclus, 0xFFFFu);
    }, opt);
}

TEST(HeadlessScript, BadLinesAreReported) {
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"1 Enter\n0.5 Esc\n", "goes back"},
        {"x Enter\n", "bad time"},
        {"1 Frobnicate\n", "unknown key"},
        {"1 click middle 3 4\n", "click"},
        {"1 shot ../evil\n", "shot name"},
        {"0\t\v\t\r\n", "without a key"},   // a vertical tab is no key
    };
    for (const auto& c : cases) {
        headless::Options opt;
        opt.keystext = c.script;
        std::string err = headless::configure(opt);
        EXPECT_NE(err.find(c.says), std::string::npos) << c.script << " gave: " << err;
    }
}

TEST(HeadlessScript, ShotsOfTheTextConsoleAlsoWriteItsText) {
    TempDir dir;
    headless::Options opt;
    opt.shotsdir = dir.path();
    withscript("1 shot console\n", [&] {
        display::settext();
        cputs("Привет"_cp);
        dos::delay(1000);
    }, opt);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/console.png"));
    std::string text = readfile((dir.path() + "/console.txt").c_str());
    EXPECT_EQ(text.substr(0, text.find('\n')), "Привет");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
}

namespace {
int childruns = 0;
int child(int argc, char** argv) {
    ++childruns;
    EXPECT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "2");
    EXPECT_EQ(bioskey(0), keys::bios::kEsc);  // the same script goes on in the started program
    dos::exit(7);
}
int parent(int, char**) {
    int code = dos::system("Base 2");
    EXPECT_EQ(code, 7);
    EXPECT_EQ(dos::system("rm -rf /"), -1);  // only the system's own programs start
    EXPECT_EQ(headless::clockms(), 2000u);
    bioskey(0);  // no key left: the whole run stops
    return 0;
}
}  // namespace

TEST(HeadlessRunner, StartedProgramsShareTheScriptAndStops) {
    headless::registerprogram("base", child);
    headless::registerprogram("lador", parent);
    headless::Options opt;
    opt.keystext = "2 Esc\n";
    ASSERT_EQ(headless::configure(opt), "");
    char name[] = "lador";
    char* argv[] = {name, nullptr};
    childruns = 0;
    EXPECT_EQ(headless::run("lador", 1, argv), 3);
    EXPECT_EQ(childruns, 1);
}

namespace {
std::FILE* outerfile = nullptr;
// A started program closes a file of the program that started it, as a record
// still naming a file of an earlier program does once the C library has given
// that file's place to the starter's; and leaves a file of its own open.
int stalecloser(int, char**) {
    EXPECT_EQ(dos::fclose(outerfile), EOF);
    EXPECT_NE(dos::fopen("own.txt", "wb"), nullptr);
    return 0;
}
int holder(int, char**) {
    outerfile = dos::fopen("outer.txt", "rb");
    const std::size_t open = dos::openfiles();
    EXPECT_EQ(dos::system("itogan"), 0);
    EXPECT_EQ(dos::openfiles(), open) << "the started program's own file is closed as it ends";
    char line[16] = {};
    EXPECT_NE(dos::fgets(line, sizeof line, outerfile), nullptr);
    EXPECT_STREQ(line, "still here");
    EXPECT_EQ(dos::fclose(outerfile), 0);
    return 0;
}
}  // namespace

TEST(HeadlessRunner, AStartedProgramClosesNoFileOfTheOneThatStartedIt) {
    TempDir dir;
    writefile("outer.txt", "still here");
    headless::registerprogram("itogan", stalecloser);
    headless::registerprogram("lador", holder);
    ASSERT_EQ(headless::configure({}), "");
    char name[] = "lador";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(headless::run("lador", 1, argv), 0);
    headless::registerprograms();
}

TEST(HeadlessScript, TheCalendarRunsWithTheClockToTheHundredth) {
    struct Case {
        unsigned pause;  // ms, one after the other
        int min, sec, hund;
    } cases[] = {{1234, 0, 1, 23}, {766, 0, 2, 0}, {9, 0, 2, 0}, {1, 0, 2, 1}, {57980, 0, 59, 99}, {10, 1, 0, 0}};
    withscript("", [&] {
        long long elapsed = 0;
        for (const auto& c : cases) {
            dos::delay(c.pause);
            elapsed += c.pause;
            dos::time t;
            dos::gettime(&t);
            EXPECT_EQ(t.ti_hour, 8) << elapsed;
            EXPECT_EQ(t.ti_min, c.min) << elapsed;
            EXPECT_EQ(t.ti_sec, c.sec) << elapsed;
            EXPECT_EQ(t.ti_hund, c.hund) << elapsed;
            EXPECT_EQ(dos::seconds() - 1799049600L, elapsed / 1000) << elapsed;  // whole seconds
        }
    });
}

TEST(HeadlessScript, ThePrinterFileHoldsWhatThisRunPrinted) {
    TempDir dir;
    writefile("printed.txt", "an older run's report\n");
    headless::Options opt;
    opt.printerfile = "printed.txt";
    withscript("", [] {
        dos::printer("\x8e\xe2\xe7\xa5\xe2\n");  // "Отчет" in code page 866
        dos::printer("2\n");
    }, opt);
    EXPECT_EQ(readfile("printed.txt"), "\x8e\xe2\xe7\xa5\xe2\n2\n");
    withscript("", [] { dos::printer("next\n"); }, opt);
    EXPECT_EQ(readfile("printed.txt"), "next\n");
    // A run that prints nothing leaves the file alone.
    withscript("", [] {}, opt);
    EXPECT_EQ(readfile("printed.txt"), "next\n");
}

// --tone: a line for each change of the frequency, on the runner's clock; the
// same tone asked for again is no change; every run starts it afresh and silent.
TEST(HeadlessScript, TheToneFileHoldsEachChangeOfFrequency) {
    TempDir dir;
    headless::Options opt;
    opt.tonefile = "tone.txt";
    withscript("", [] {
        dos::nosound();
        dos::delay(250);
        dos::sound(9000);
        dos::delay(100);
        dos::sound(9000);
        dos::delay(1650);
        dos::sound(440);
        dos::nosound();
        dos::delay(1);
        dos::nosound();
    }, opt);
    EXPECT_EQ(readfile("tone.txt"), "0.250 9000\n2.000 440\n2.000 0\n");
    withscript("", [] { dos::nosound(); }, opt);
    EXPECT_EQ(readfile("tone.txt"), "") << "a run that never sounds";
    opt.tonefile = "no/such/folder/tone.txt";
    EXPECT_NE(headless::configure(opt), "");
}

TEST(HeadlessScript, AnUntilBeyondAnyClockNeverStops) {
    for (double until : {1e30, std::numeric_limits<double>::infinity()}) {
        headless::Options opt;
        opt.until = until;
        int code = withscript("", [] { dos::delay(5000); }, opt);
        EXPECT_EQ(code, 0) << until;
        EXPECT_EQ(headless::clockms(), 5000u) << until;
    }
}

TEST(HeadlessScript, MousePositionsHeldByTheDriversRanges) {
    headless::Options opt;
    opt.mouse = true;
    withscript("1 mouse 0 0\n2 click right 1000 1000\n3 click left 400 300\n", [] {
        ASSERT_EQ(mousedrv::reset(), 2);
        mousedrv::xrange(210, 620);
        mousedrv::yrange(215, 335);
        int x, y, buttons;
        dos::delay(1000);
        mousedrv::getposition(&x, &y, &buttons);
        EXPECT_EQ(x, 210);
        EXPECT_EQ(y, 215);
        dos::delay(1000);
        // The click moved the pointer there first, then pressed and released.
        EXPECT_EQ(mousedrv::presses(mousedrv::RIGHT, &x, &y), 1);
        EXPECT_EQ(x, 620);
        EXPECT_EQ(y, 335);
        mousedrv::getposition(&x, &y, &buttons);
        EXPECT_EQ(x, 620);
        EXPECT_EQ(y, 335);
        EXPECT_EQ(buttons, 0);
        EXPECT_EQ(mousedrv::presses(mousedrv::LEFT, &x, &y), 0);  // not due yet
        dos::delay(1000);
        EXPECT_EQ(mousedrv::presses(mousedrv::LEFT, &x, &y), 1);
        EXPECT_EQ(x, 400);
        EXPECT_EQ(y, 300);
    }, opt);
    // Without --mouse there is no mouse, and the lines are ignored.
    withscript("1 click right 400 300\n", [] {
        EXPECT_EQ(mousedrv::reset(), 0);
        dos::delay(2000);
        int x = -1, y = -1;
        EXPECT_EQ(mousedrv::presses(mousedrv::RIGHT, &x, &y), 0);
    });
}

namespace {
int sleeper(int, char**) {
    dos::delay(5000);
    ADD_FAILURE() << "the run should have stopped at 2 s";
    return 0;
}
bool parentwenton = false;
int starter(int, char**) {
    dos::system("itogan");
    parentwenton = true;
    return 0;
}
}  // namespace

TEST(HeadlessRunner, UntilInsideAStartedProgramEndsTheWholeRun) {
    headless::registerprogram("itogan", sleeper);
    headless::registerprogram("lador", starter);
    headless::Options opt;
    opt.until = 2;
    ASSERT_EQ(headless::configure(opt), "");
    char name[] = "lador";
    char* argv[] = {name, nullptr};
    parentwenton = false;
    EXPECT_EQ(headless::run("lador", 1, argv), 124);
    EXPECT_FALSE(parentwenton);
    EXPECT_EQ(headless::clockms(), 2000u);
}

TEST(HeadlessRunner, TheCommandLineContract) {
    // vodim without its hand-off file: the fatal error on the text console, one
    // UTF-8 line on standard error, a key, exit code 255; the shots' folder is
    // made, and the final shot has its text.
    TempDir dir;
    writefile("keys.txt", "# the key the fatal error waits for\n0.5 Enter\n");
    const std::string command = std::string(BINARY_DIR) +
                                "/bin/headless vodim --keys keys.txt --shots out/shots --free-kb 70 2>err.txt";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(readfile("err.txt"), " Внутренняя ошибка : неверный номер задания.\n");
    EXPECT_TRUE(std::filesystem::exists("out/shots/final.png"));
    const std::string text = readfile("out/shots/final.txt");
    EXPECT_EQ(text.substr(0, text.find('\n')), "ЛАДОР КЕСТ - ТРЕНАЖЕР ДЛЯ ОБУЧЕНИЯ МАШИНИСТОВ");
    EXPECT_NE(text.find("\n Внутренняя ошибка : неверный номер задания.\n"), std::string::npos);
    // Without a key for it the run stops with 3.
    writefile("keys.txt", "");
    status = std::system((std::string(BINARY_DIR) + "/bin/headless vodim --keys keys.txt 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(DosFiles, AFolderIsNoFile) {
    TempDir dir;
    std::filesystem::create_directory("trz.001");
    EXPECT_EQ(dos::fopen("trz.001", "r"), nullptr);
    EXPECT_EQ(dos::fopen("TRZ.001", "rb"), nullptr);
    EXPECT_EQ(dos::fopen("trz.001", "r+b"), nullptr);
}
