// The menu shell run in-process on key scripts: the task catalogue, the task
// text, the name window and name.mis, nzad.mis, the rows' commands and the
// cursor states, the exits, and the two pictures on the menu screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "menu/lador.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/pcx.h"
#include "platform/vram.h"
#include "tests/support/backends.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"

using testsupport::readfile;
using testsupport::writefile;

namespace {

// A task file as an instructor writes it: code page 866, CR LF line ends.
void writetask(const std::string& name, const std::vector<std::string>& utf8lines, bool lastlineend = true) {
    std::string text;
    for (size_t i = 0; i < utf8lines.size(); ++i) {
        text += cp866::fromutf8(utf8lines[i]);
        if (i + 1 < utf8lines.size() || lastlineend) text += "\r\n";
    }
    writefile(name, text);
}

void writetask(int number, const std::string& shortname) {
    char name[16];
    std::snprintf(name, sizeof name, "trz.%03d", number);
    writetask(name, {shortname, "Текст задания.", "$", "1 2 3"});
}

// name.mis as the menu writes it: the name cut or padded to 27, three zero bytes.
std::string namerecord(const std::string& cp) {
    std::string r = cp.substr(0, 27);
    r.resize(27, ' ');
    return r + std::string(3, '\0');
}

// What the started programs saw: one entry per start, "command args:screen".
struct Started {
    std::vector<std::string> starts;
    std::string nzad, name;                // the hand-off files when vodim started
    std::function<void()> during;          // what a started program does meanwhile
} started;

std::string screen() { return display::mode() == display::Mode::text ? "text" : "graphics"; }

void note(int argc, char** argv) {
    std::string s = argv[0];
    for (int i = 1; i < argc; ++i) s += std::string(" ") + argv[i];
    started.starts.push_back(s + ":" + screen());
    if (started.during) started.during();
}

int fakevodim(int argc, char** argv) {
    started.nzad = readfile("nzad.mis");
    started.name = readfile("name.mis");
    note(argc, argv);
    dos::exit(1);  // a trip ends with exit code 1
}

int fakeprogram(int argc, char** argv) {
    note(argc, argv);
    return 0;
}

// The mode menu's layout: its first row's text at y 181, 13 pixels a row, the
// selection box from one pixel above a row to 11 below, left of the text column.
constexpr int kModeRow0 = 181, kModeRowHeight = 13, kBoxColumn = 22;

// The mode menu row that carries the white selection box on the shown page, or
// −1 when none does.
int markedmoderow() {
    for (int y = kModeRow0 - 1; y < kModeRow0 + 8 * kModeRowHeight; ++y)
        if (vram::getpixel(0, kBoxColumn, y) == WHITE) return (y + 1 - kModeRow0) / kModeRowHeight;
    return -1;
}

class Menu : public ::testing::Test {
protected:
    testsupport::TempDir dir;

    void SetUp() override {
        started = Started{};
        headless::registerprogram("lador", lador::lador_main);
        headless::registerprogram("vodim", fakevodim);
        headless::registerprogram("itogan", fakeprogram);
        headless::registerprogram("grafen", fakeprogram);
        headless::registerprogram("base", fakeprogram);
        headless::registerprogram("journal", fakeprogram);
    }
    void TearDown() override { started = Started{}; }

    // Runs lador on the keys, all due at once, in order; gives the exit code
    // (3 when the program waited for a key after the last).
    static int run(const std::vector<std::string>& keys) {
        std::string script;
        for (const auto& k : keys) script += "0 " + k + "\n";
        return testsupport::runheadless("lador", script);
    }
};

// The keys from the menu to the name window, with the first task.
const std::vector<std::string> kToName = {"Enter", "Enter", "Enter"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// ---------------------------------------------------------------- the catalogue

TEST_F(Menu, OnlyTaskSevenIsOneRowAndItsNumberIsWrittenBeforeTheText) {
    writetask(7, "Седьмое");
    // The run stops while the task text waits for its key: nzad.mis is written.
    EXPECT_EQ(run({"Enter", "Enter"}), 3);
    EXPECT_EQ(lador::catalogue.count, 1);
    EXPECT_EQ(lador::catalogue.entries[0].number, 7);
    EXPECT_EQ(readfile("nzad.mis"), "7");
    EXPECT_STREQ(lador::tasktext.lines[0], cp866::fromutf8("Текст задания.\n").c_str());
    // Esc on the text goes back to the menu; the number stays, no trip starts.
    std::filesystem::remove("nzad.mis");
    EXPECT_EQ(run({"Enter", "Enter", "Esc"}), 3);
    EXPECT_EQ(readfile("nzad.mis"), "7");
    EXPECT_TRUE(started.starts.empty());
    EXPECT_EQ(markedmoderow(), 0);
}

// A working folder that takes no new file (immutable, so that even the
// superuser cannot write there): the trip could not be recorded, so none
// starts; a window says why, and any key brings the menu back.
TEST_F(Menu, NoTripFromAFolderThatTakesNoFiles) {
    writetask(1, "Первое");
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 || ::ioctl(fd, FS_IOC_SETFLAGS, &(flags = flags | FS_IMMUTABLE_FL)) != 0) {
        ::close(fd);
        GTEST_SKIP() << "this file system cannot make a folder immutable";
    }
    const int waiting = run({"Enter", "Enter"});
    const int shown = markedmoderow();
    const int back = run({"Enter", "Enter", "Enter"});
    const int marked = markedmoderow();
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    EXPECT_EQ(waiting, 3) << "the window waits for a key";
    EXPECT_EQ(shown, -1) << "the window covers the mode menu";
    EXPECT_EQ(back, 3);
    EXPECT_EQ(marked, 0) << "the menu is back";
    EXPECT_TRUE(started.starts.empty());
    EXPECT_FALSE(std::filesystem::exists("nzad.mis"));
}

TEST_F(Menu, ScanCoversTrzZeroToFiftyNine) {
    writetask(0, "Нулевое");
    writetask(59, "Последнее");
    writetask(60, "За пределом");
    writetask(100, "Сотое");
    writetask("TRZ.005", {"Пятое, имя файла заглавными", "$"});
    EXPECT_EQ(run({"Enter", "Enter"}), 3);
    ASSERT_EQ(lador::catalogue.count, 3);
    EXPECT_EQ(lador::catalogue.entries[0].number, 0);
    EXPECT_EQ(lador::catalogue.entries[1].number, 5);
    EXPECT_EQ(lador::catalogue.entries[2].number, 59);
    // trz.000 is chosen like any other.
    EXPECT_EQ(readfile("nzad.mis"), "0");
    // The last row: two digits, no leading zero, no line end.
    EXPECT_EQ(run({"Enter", "Down", "Down", "Enter"}), 3);
    EXPECT_EQ(readfile("nzad.mis"), "59");
}

TEST_F(Menu, ShortNameIsALineReadOfSixtyCharacters) {
    std::string longline(70, 'x');
    writetask("trz.001", {"Короткое", "$"});
    writetask("trz.002", {longline, "$"});
    writetask("trz.003", {"Без конца строки"}, false);
    EXPECT_EQ(run({"Enter"}), 3);
    ASSERT_EQ(lador::catalogue.count, 3);
    // A shorter line keeps its line end (CR LF read as one), a longer one is cut.
    EXPECT_STREQ(lador::catalogue.entries[0].short_name, cp866::fromutf8("Короткое\n").c_str());
    EXPECT_EQ(std::string(lador::catalogue.entries[1].short_name), std::string(60, 'x'));
    EXPECT_STREQ(lador::catalogue.entries[2].short_name, cp866::fromutf8("Без конца строки").c_str());
}

TEST_F(Menu, EmptyCatalogueEndsWithExitCodeOne) {
    writetask(60, "Не в каталоге");
    EXPECT_EQ(run({"Enter"}), 1);
    EXPECT_FALSE(std::filesystem::exists("nzad.mis"));
    EXPECT_TRUE(started.starts.empty());
}

TEST_F(Menu, TaskListKeepsItsRowAndBringsItBackInsideAShorterCatalogue) {
    for (int n = 1; n <= 5; ++n) writetask(n, "Задание " + std::to_string(n));
    // The fourth row, then Esc on its text; the list opens on it again.
    EXPECT_EQ(run({"Enter", "Down", "Down", "Down", "Enter", "Esc", "Enter", "Enter"}), 3);
    EXPECT_EQ(readfile("nzad.mis"), "4");
    // The graphs row's program removes two tasks; the remembered fifth row now
    // lies beyond the catalogue and comes back to its last row.
    started.during = [] {
        std::filesystem::remove("trz.004");
        std::filesystem::remove("trz.005");
    };
    EXPECT_EQ(run({"Enter", "Down", "Down", "Down", "Down", "Enter", "Esc",  // task 5 chosen
                   "Down", "Down", "Enter",                                  // grafen
                   "Up", "Up", "Enter", "Enter"}),
              3);
    EXPECT_EQ(readfile("nzad.mis"), "3");
    EXPECT_EQ(lador::menu.task_selected, 2);
    EXPECT_EQ(lador::menu.task_first, 0);
}

// An instructor writes a task with `base task` while the menu waits on its
// first screen: the task list that opens next holds it, and it can be chosen.
class Instructor final : public testsupport::Forwarding {
public:
    Instructor() : Forwarding(headless::instance()) {}
    int reads = 0;
    uint16_t takekey() override {
        if (reads++ == 0) {
            std::string words[] = {"base", "task", "import", "new.txt", "9"};
            char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), words[4].data(), nullptr};
            imported = platform::callprogram(base::base_main, 5, argv);
        }
        return Forwarding::takekey();
    }
    int imported = -1;
};

TEST_F(Menu, ATaskWrittenWhileTheMenuWaitsIsInTheNextTaskList) {
    writetask(1, "Первое");
    writetask(2, "Второе");
    std::string text = readfile(std::string(SOURCE_DIR) + "/data/tables/tasks/trz.001.txt");
    text.replace(0, text.find('\n'), "Девятое, написанное сейчас");
    writefile("new.txt", text);
    // The trip row, then the third row of the task list, its text, the name.
    Instructor instructor;
    std::string script;
    for (const char* k : {"Enter", "Down", "Down", "Enter", "Enter"}) script += std::string("0 ") + k + "\n";
    EXPECT_EQ(testsupport::runbehind(instructor, lador::lador_main, "lador", script), 3);
    EXPECT_EQ(instructor.imported, 0);
    ASSERT_EQ(lador::catalogue.count, 3);
    EXPECT_STREQ(lador::catalogue.entries[2].short_name, cp866::fromutf8("Девятое, написанное сейчас\n").c_str());
    EXPECT_EQ(readfile("nzad.mis"), "9");
}

// ---------------------------------------------------------------- the task text

TEST_F(Menu, TaskTextLines) {
    std::vector<std::string> seventy = {"Длинное"};
    for (int i = 1; i <= 70; ++i) seventy.push_back("строка " + std::to_string(i));
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool lastlineend;
        int count;
        std::string last;  // the last line held, UTF-8
    } cases[] = {
        {"up to the $ line", {"Т", "раз", "два", "$ конец", "после"}, true, 2, "два\n"},
        {"no $ line: to the end", {"Т", "раз", "два", "три"}, true, 3, "три\n"},
        {"no $ and no last line end", {"Т", "раз", "два"}, false, 2, "два"},
        {"cut at 60 lines", seventy, true, 60, "строка 60\n"},
        {"nothing before $", {"Т", "$"}, true, 0, ""},
    };
    for (const auto& c : cases) {
        writetask("trz.001", c.lines, c.lastlineend);
        EXPECT_EQ(run({"Enter", "Enter"}), 3) << c.what;
        EXPECT_EQ(lador::tasktext.count, c.count) << c.what;
        int last = std::max(c.count - 1, 0);
        EXPECT_EQ(std::string(lador::tasktext.lines[last]), cp866::fromutf8(c.last)) << c.what;
    }
}

TEST_F(Menu, TaskTitleIsALineReadOfFiftyFiveCharacters) {
    writetask("trz.001", {std::string(70, 'T'), "раз", "$"});
    EXPECT_EQ(run({"Enter", "Enter"}), 3);
    EXPECT_EQ(std::string(lador::tasktext.title), std::string(55, 'T'));
    // The rest of the long first line is read as the next line, as a line read gives it.
    EXPECT_STREQ(lador::tasktext.lines[0], std::string(15, 'T').append("\n").c_str());
}

// ----------------------------------------------------- the name window, name.mis

TEST_F(Menu, NameRecords) {
    const std::string ivanov = cp866::fromutf8("Иванов");
    const std::string letters28 = cp866::fromutf8("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫ");
    struct Case {
        const char* what;
        std::string before;  // name.mis before the trip; "-" for none
        std::vector<std::string> keys;
        std::string after;  // name.mis as code page 866 text before its cut and padding
    } cases[] = {
        {"six letters", "-", {"text:Петров", "Enter"}, cp866::fromutf8("Петров")},
        {"28 letters cut to 27", "-", {"text:" + cp866::toutf8(letters28), "Enter"}, letters28},
        {"Esc: all blank", namerecord(ivanov), {"text:Пет", "Esc"}, ""},
        {"the last name offered again", namerecord(ivanov), {"Enter"}, ivanov},
        {"typing over the last name from its start", namerecord(ivanov), {"text:Пе", "Enter"},
         cp866::fromutf8("Пеанов")},
        {"no name.mis: an empty field", "-", {"Enter"}, ""},
        {"keys of 256 and above are no characters", "-",
         {"text:ab", "F1", "PgUp", "PgDn", "Ins", "F10", "Ctrl+Left", "text:c", "Enter"}, "abc"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("name.mis");
        if (c.before != "-") writefile("name.mis", c.before);
        writetask(1, "Первое");
        started = Started{};
        EXPECT_EQ(run(kToName + c.keys), 3) << c.what;
        ASSERT_EQ(started.starts.size(), 1u) << c.what;
        EXPECT_EQ(started.starts[0], "vodim:graphics") << c.what;
        EXPECT_EQ(started.nzad, "1") << c.what;
        EXPECT_EQ(started.name, namerecord(c.after)) << c.what;
        EXPECT_EQ(started.name.size(), 30u) << c.what;
    }
}

TEST_F(Menu, EmptyNameFileGivesAnEmptyField) {
    writefile("name.mis", "");
    writetask(1, "Первое");
    EXPECT_EQ(run(kToName + std::vector<std::string>{"text:Ан", "Enter"}), 3);
    EXPECT_EQ(started.name, namerecord(cp866::fromutf8("Ан")));
}

TEST_F(Menu, NameFieldEditorKeys) {
    // The field starts empty (no name.mis); each case types, edits and ends with Enter.
    const std::string full(28, 'a');  // a text of the maximum length
    struct Case {
        std::vector<std::string> keys;
        std::string want;
    } cases[] = {
        {{"text:abc", "Backspace"}, "ab"},
        {{"text:abc", "Left", "Backspace"}, "ac"},
        {{"text:abc", "Home", "Backspace"}, "abc"},               // nothing before the start
        {{"text:abc", "Home", "Del"}, "bc"},
        {{"text:abc", "Del"}, "abc"},                             // after the end: nothing under it
        {{"text:abc", "Home", "text:x"}, "xbc"},                  // on a character: replaced
        {{"text:abc", "End", "text:x"}, "abx"},                   // End is on the last character
        {{"text:abc", "Home", "Left", "text:x"}, "xbc"},          // Left stops at the first
        {{"text:abc", "Home", "Right", "Right", "Right", "Right", "text:d"}, "abcd"},  // Right stops after the last
        {{"text:abc", "Left", "Left", "text:xyz"}, "axyz"},       // replaces, then appends
        {{"text:ab", "Up", "text:c"}, "abc"},                     // Up: the editor again, cursor kept
        {{"text:ab", "Home", "Down", "text:x"}, "xb"},            // Down likewise
        {{"text:" + full, "text:z"}, full},                       // full: nothing appended
        {{"text:" + full, "Home", "text:z"}, "z" + full.substr(1)},
        // On the last character of a full text the cursor stays: both letters
        // land there, and Backspace then removes the one before it.
        {{"text:" + full.substr(0, 26) + "bc", "End", "text:XY", "Backspace"}, full.substr(0, 26) + "Y"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("name.mis");
        writetask(1, "Первое");
        started = Started{};
        std::string what = c.keys[0];
        for (size_t i = 1; i < c.keys.size(); ++i) what += " " + c.keys[i];
        EXPECT_EQ(run(kToName + c.keys + std::vector<std::string>{"Enter"}), 3) << what;
        EXPECT_EQ(started.name, namerecord(c.want)) << what;
    }
}

// ------------------------------------------------------ the rows and the cursor

TEST_F(Menu, RowsStartTheirCommandsAndKeepTheCursor) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::vector<std::string> starts;
        int marked;  // the row selected when the menu waits again
    } cases[] = {
        {"trip", {"Enter", "Enter", "Enter", "Enter"}, {"vodim:graphics"}, 0},
        {"analysis", {"Down", "Enter"}, {"itogan:text"}, 1},
        {"graphs", {"Down", "Down", "Enter"}, {"grafen:graphics"}, 2},
        {"profile", {"Down", "Down", "Down", "Enter"}, {"base 1:text"}, 3},
        {"consists", {"Down", "Down", "Down", "Down", "Enter"}, {"base 2:text"}, 4},
        {"new consist", {"Down", "Down", "Down", "Down", "Down", "Enter"}, {"base 4:text"}, 5},
        {"journal", {"Down", "Down", "Down", "Down", "Down", "Down", "Enter"}, {"journal:text"}, 6},
        {"Esc in the menu", {"Down", "Down", "Esc"}, {}, 2},
        {"Esc in the task list", {"Enter", "Esc"}, {}, 0},
        {"analysis, then the trip", {"Down", "Enter", "Up", "Enter", "Enter", "Enter", "Enter"},
         {"itogan:text", "vodim:graphics"}, 0},
        {"graphs twice", {"Down", "Down", "Enter", "Enter"}, {"grafen:graphics", "grafen:graphics"}, 2},
    };
    writetask(1, "Первое");
    for (const auto& c : cases) {
        started = Started{};
        EXPECT_EQ(run(c.keys), 3) << c.what;
        EXPECT_EQ(started.starts, c.starts) << c.what;
        // The menu is drawn again, in graphics, with the row selected.
        EXPECT_EQ(display::mode(), display::Mode::graphics) << c.what;
        EXPECT_EQ(markedmoderow(), c.marked) << c.what;
    }
}

TEST_F(Menu, ExitRowEndsWithCodeZeroOnTheTextScreen) {
    writetask(1, "Первое");
    EXPECT_EQ(run({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"}), 0);
    EXPECT_TRUE(started.starts.empty());
    EXPECT_EQ(display::mode(), display::Mode::text);
    EXPECT_FALSE(ingraphicsmode());
}

// Disabled until the runner gives each program it starts in-process a graphics
// library state of its own, as separate processes have: the simulator's
// closegraph now also closes the menu's library, so its setgraphmode is refused.
TEST_F(Menu, MenuComesBackAfterASimulatorThatLeftGraphics) {
    // The simulator enters and leaves graphics itself; afterwards the menu sets
    // its kept mode again and draws its whole screen.
    writetask(1, "Первое");
    started.during = [] {
        int driver = EGA, mode = EGAHI;
        initgraph(&driver, &mode, "");
        closegraph();
    };
    EXPECT_EQ(run(kToName + std::vector<std::string>{"Enter"}), 3);
    ASSERT_EQ(started.starts.size(), 1u);
    EXPECT_EQ(display::mode(), display::Mode::graphics);
    EXPECT_EQ(markedmoderow(), 0);
}

// ------------------------------------------------------------------ the pictures

TEST_F(Menu, PicturesFitTheirPlacesAndShowOnTheMenuScreen) {
    const std::string assets = std::string(BINARY_DIR) + "/assets/";
    pcx::Picture title, cab;
    ASSERT_TRUE(pcx::read((assets + "lador1.pcc").c_str(), title)) << "build the menupictures target";
    ASSERT_TRUE(pcx::read((assets + "lador.pcc").c_str(), cab));
    // The title above the mode menu (y 135); the cab picture right of x 300,
    // below y 135 and above the caption at y 330.
    EXPECT_LE(title.width, 640);
    EXPECT_LE(title.height, 135);
    EXPECT_LE(300 + cab.width, 640);
    EXPECT_LE(135 + cab.height, 330);
    std::filesystem::copy_file(assets + "lador1.pcc", "lador1.pcc");
    std::filesystem::copy_file(assets + "lador.pcc", "LADOR.PCC");  // DOS names: any case
    writetask(1, "Первое");
    EXPECT_EQ(run({}), 3);
    int wrong = 0;
    for (int y = 0; y < title.height; ++y)
        for (int x = 0; x < title.width; ++x)
            wrong += vram::getpixel(0, x, y) != title.pixels[static_cast<size_t>(y) * title.width + x];
    for (int y = 0; y < cab.height; ++y)
        for (int x = 0; x < cab.width; ++x)
            wrong += vram::getpixel(0, 300 + x, 135 + y) != cab.pixels[static_cast<size_t>(y) * cab.width + x];
    EXPECT_EQ(wrong, 0);
    // The caption under the cab picture, in brown.
    int brown = 0;
    for (int y = 330; y < 345; ++y)
        for (int x = 310; x < 630; ++x) brown += vram::getpixel(0, x, y) == BROWN;
    EXPECT_GT(brown, 100);
}
