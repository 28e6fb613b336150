// itogan as an outside check runs it: the runner's binary in a folder holding
// only the case's record and profile, keys F3, Enter and Esc; its exit code, the
// text of its screens and the bytes it printed against results worked out by
// hand for each case.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files/consist.h"
#include "tests/results/trips.h"
#include "tests/support/folder.h"

namespace {

using testsupport::readfile;
using trips::Sample;
using trips::Trip;

// The runner's binary of this build, on its own, in the current folder.
int runner(const std::string& keys) {
    // The keys go through a file in the current folder, which the child inherits; the printed text
    // and the shots land there as well, so each run needs a folder of its own.
    testsupport::writefile("keys.txt", keys);
    const std::string bin = std::string(BINARY_DIR) + "/bin/headless";
    const pid_t pid = fork();
    if (pid == 0) {
        // execl returns only if the binary could not be started. The list of arguments needs a
        // null of pointer type at its end, since a variadic call does not convert a plain 0 to a
        // pointer.
        execl(bin.c_str(), bin.c_str(), "itogan", "--keys", "keys.txt", "--printer", "printed.txt", "--shots",
              "shots", static_cast<char*>(nullptr));
        // _exit leaves the copied test process at once, without running its exit handlers or
        // writing out its buffered output a second time. A binary that can't be started therefore
        // shows up as exit code 127.
        _exit(127);
    }
    int status = 0;
    // Waiting for the child means that its shots and printed file are finished before a test reads
    // them. A run ended by a signal has no exit code and gives -1, which no case expects.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Rows of the text screen as the shots give them.
std::string inside(const std::string& text) {
    // Pads a row with blanks to the frame's width and adds its sides. The text must be at most 78
    // characters, because the subtraction below is unsigned.
    std::string row = text;
    // 78 cells between the frame's sides, counted in characters.
    std::size_t chars = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. A Cyrillic letter
    // takes two bytes, so padding by the size in bytes would leave such rows too short.
    for (unsigned char c : row) chars += (c & 0xC0) != 0x80;
    row.append(78 - chars, ' ');
    return "║" + row + "║";
}
// Takes a string and not a char because a line-drawing character is three bytes long in UTF-8.
std::string repeat(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
const std::string kTop = "╔" + repeat("═", 78) + "╗";
const std::string kBottom = "╚" + repeat("═", 78) + "╝";
const std::string kRule = "╟" + repeat("─", 78) + "╢";
// This row stands below the frame, so it has no sides and no blanks after its text.
const std::string kKeyLine = spaces(19) + "F3 - печать полной справки,    ESC - выход";
// A line feed follows each row, the last one too, as in the shot files. A full screen is 25 rows,
// counting the key line where there is one.
std::string screen(const std::vector<std::string>& rows) {
    std::string out;
    for (const auto& r : rows) out += r + "\n";
    return out;
}

// Built from the constants above when the program starts. Constants of one file are set up in the
// order they are written, so this one must stay below kTop, kRule and kBottom.
const std::string kPrinterScreen = screen({
    kTop, inside(spaces(33) + "ВЕРАНТ. 1990"), kRule, inside(""), inside(""), inside(""), inside(""),
    inside(spaces(30) + "В н и м а н и е !!!"), inside(""), inside(spaces(25) + "Убедитесь,что принтер готов."),
    inside(spaces(26) + "Т.е. включен и находится в"), inside(spaces(31) + "состоянии ON-LINE"), inside(""),
    inside(""), inside(""), inside(""), inside(spaces(20) + "Для продолжения нажмите любую клавишу."), inside(""),
    inside(spaces(24) + "Для возврата назад нажмите ESC."), inside(""), inside(""), inside(""), kRule,
    inside(spaces(36) + "НОРДАВ"), kBottom,
});

// A trip on a line measured downwards from km 120 with something of everything:
// the brake test at km 118.250, two limits broken, a red signal passed, backing
// up, two over-speed episodes, one force beyond each limit.
void drivendownwards() {
    // Samples and objects are placed in metres from the start, while the reports give the line's
    // own kilometres: at km 120 going down, x = 3000 is 117.000. The signal at 6000 lies beyond
    // the last sample at 5300 and must not be counted.
    auto p = trips::line(120, 100);
    trips::addsignal(*p, 3000);
    trips::addsignal(*p, 6000);
    trips::addlimit(*p, 2000, 2500, 40);
    trips::addlimit(*p, 5000, 5400, 60);
    Trip t;
    t.name("Петров");
    t.header.task = 7;
    t.header.start_km = 120, t.header.end_km = 100;
    t.header.hours = 8, t.header.minutes = 5, t.header.seconds = 7;
    // 120 km less 1750 m is km 118.250, the place named on the screen. The first sample beyond it,
    // x = 1760, gives the start of the test as 118240 at 46 km/h.
    t.header.brake_test = 1750;
    t.header.max_speed = 70;
    t.header.max_tension = 50;
    t.header.max_compression = 40;
    // The way is 5300 - 1500 = 3800 m. One slipping sample of ten is 10 %, and overheats of 10 to
    // 28 in steps of 2 have a mean of 19. The step from 2990 back to 2980 is the backing. The 65
    // km/h between 75 and 72 parts two over-speed episodes above 70, yet all three samples break
    // the limit of 60 just once. Forces of 60 and -45 exceed 50 and 40.
    const Sample samples[] = {
        {.x = 1500, .kmh = 30, .overheat = 10, .atm = 5.0},
        {.x = 1700, .kmh = 45, .overheat = 12, .atm = 5.0, .slipping = 1, .car = 6, .tf = 60},
        {.x = 1760, .kmh = 46, .overheat = 14, .atm = 4.5, .car = 6},
        {.x = 1900, .kmh = 35, .overheat = 16, .atm = 4.5, .car = 6},
        {.x = 2100, .kmh = 45, .overheat = 18, .atm = 4.5},
        {.x = 2990, .kmh = 10, .aspect = 4, .overheat = 20, .atm = 4.5},
        {.x = 2980, .kmh = 3, .aspect = 4, .overheat = 22, .atm = 4.5},
        {.x = 5100, .kmh = 75, .overheat = 24, .atm = 4.5, .car = 11, .tf = -45},
        {.x = 5200, .kmh = 65, .overheat = 26, .atm = 4.5},
        {.x = 5300, .kmh = 72, .overheat = 28, .atm = 4.5},
    };
    for (const auto& s : samples) t.add(s);
    t.trailer->hours = 8, t.trailer->minutes = 45, t.trailer->seconds = 30;
    // The fraction is cut off and not rounded: the reports must show 123.
    t.trailer->energy = 123.9;
    trips::put(t, *p);
}

// The full report of drivendownwards, UTF-8, as printed.
const std::string kDownwardsPrinted =
    "\n\r\n\r\n\r\n\r                  С П Р А В К А   О   П О Е З Д К Е."
    "\n\r                  ----------------------------------"
    "\n\r   Петров                      4.1.2027 проехал 3 км 800 м по заданию  N 7  ."
    "\n\n\r      Поездка проводилась с 8 ч 5 м 7 с  по 8 ч 45 м 30 с."
    "\n\n\r             Основные результаты поездки :\n"
    "\n\r    1.Расход/(рекуперация) электрической энергии (кВтч)..............123/0"
    "\n\r    2.Относительное время боксования (%)..............................  10"
    "\n\r    3.Превышение температуры обмоток двигателя (сред.,градусов).......  19"
    "\n\r    4.Превышение температуры обмоток двигателя (макс.,градусов).......  28"
    "\n\r    5.Проверка действия тормозов                                        "
    "\n\r           V1=46.00   P1= 5.00   X1=118240"
    "\n\r           V2=35.00   P2= 4.50   X2=118100"
    "\n\r         где V1,V2 - скорость в начале и в конце проверки;"
    "\n\r             P1,P2 - давление в начале и в конце проверки;"
    "\n\r             X1,X2 - координата голвы поезда -//-."
    "\n\r    6.Количество нарушений при проезде ограничений скорости...........  2"
    "\n\r        Координаты начала нарушенного ограничения :"
    "\n\r            - 118.000 "
    "\n\r            - 115.000 "
    "\n\r    7.Количество нарушений при проезде светофоров ....................  1"
    "\n\r        Координаты нарушенного светофора :"
    "\n\r        - 117000 "
    "\n\r    8.Осаживаний состава назад .......................................  1"
    "\n\r    9.Превышений максимально допустимой скорости.......  (70.0 км/ч)..  2"
    "\n\r   10.Количество превышений допустимой силы :                         "
    "\n\r        - растягивающих .................................. (50.0 тс)...  1"
    "\n\r           координата локомотива - 118300    номер вагона - 6"
    "\n\r        - сжимающих ...................................... (40.0 тс)...  1"
    "\n\r           координата локомотива - 114900    номер вагона - 11"
    "\n\r";

TEST(Outside, ATripWithEverythingShownAndPrinted) {
    testsupport::TempDir dir;
    drivendownwards();
    // Each line of keys is a time and then a key or a shot. F3 only opens the printer screen and
    // Enter there starts the printing, so the middle shot has to fall between the two.
    ASSERT_EQ(runner("0 shot report\n1 F3\n1.5 shot printer\n2 Enter\n2.5 shot after\n3 Esc\n"), 0);

    // The screen differs from the paper in more than its frame: the brake test is told in words
    // with kilometres and metres, and the places of the violations and forces are left out, which
    // keeps it within 25 rows.
    const std::string report = screen({
        "╔" + repeat("═", 20) + " Краткая   С П Р А В К А  о  поездке. " + repeat("═", 20) + "╗",
        inside(""),
        inside("   Петров" + spaces(21) + " 4.1.2027 проехал 3 км 800 м по заданию  N 7  ."),
        inside(""),
        inside("      Поездка проводилась с 8 ч 5 м 7 с  по 8 ч 45 м 30 с."),
        inside(""),
        inside(spaces(25) + "Основные результаты поездки :"),
        inside(""),
        inside(" 1.Расход/(рекуперация) электрической энергии (кВтч)...............123/0"),
        inside(" 2.Относительное время боксования (%)..............................  10"),
        inside(" 3.Превышение температуры обмоток двигателя (сред.,градусов).......  19"),
        inside(" 4.Превышение температуры обмоток двигателя (макс.,градусов).......  28"),
        inside(" 5.Проверка действия тормозов на пикете   118 км 250 м"),
        inside("       скорость: 46.00 км/ч  давление: 5.00 атм  координата: 118 км 240 м"),
        inside("       скорость: 35.00 км/ч  давление: 4.50 атм  координата: 118 км 100 м"),
        inside(" 6.Количество нарушений при проезде ограничений скорости...........  2"),
        inside(" 7.Количество нарушений при проезде светофоров ....................  1"),
        inside(" 8.Осаживаний состава назад .......................................  1"),
        inside(" 9.Превышений максимально допустимой скорости.......  (70.0 км/ч)..  2"),
        inside(" 10.Количество превышений допустимой силы :"),
        inside("    - растягивающих .................................. (50.0 тс)...  1"),
        inside("    - сжимающих ...................................... (40.0 тс)...  1"),
        inside(""),
        kBottom,
        kKeyLine,
    });
    EXPECT_EQ(readfile("shots/report.txt"), report);
    EXPECT_EQ(readfile("shots/printer.txt"), kPrinterScreen);
    EXPECT_EQ(readfile("shots/after.txt"), report) << "the short report again after printing";
    // The keys ask for no shot of this name; the runner leaves it by itself, and it shows the last
    // screen before the end.
    EXPECT_EQ(readfile("shots/final.txt"), report);

    const std::string printed = kDownwardsPrinted;
    // The expected text is converted, not the output, so the check is on the very bytes sent to
    // the printer, including the unusual order of line feed and carriage return.
    EXPECT_EQ(readfile("printed.txt"), cp866::fromutf8(printed)) << "code page 866, as written";
}

// Nothing driven: zeros, the test not performed, the lists' headings over
// nothing; a short name right-aligned in its field; Esc on the printer screen
// prints nothing, so two F3 give one report.
TEST(Outside, NothingDrivenPrintedOnceOfTwice) {
    testsupport::TempDir dir;
    Trip t;
    // Clearing the whole field first leaves zero bytes behind the two letters, so the name ends
    // there. The heading then pads it on the left, while the name in the test above keeps its
    // blanks on the right.
    std::memset(t.header.name, 0, sizeof t.header.name);
    std::memcpy(t.header.name, "\x8b\xa8", 2);  // "Ли" without blanks after it
    t.header.task = 12;
    t.trailer->hours = 8, t.trailer->minutes = 1, t.trailer->seconds = 3;
    // Less than one kWh is shown as 0, again by cutting off the fraction.
    t.trailer->energy = 0.4;
    // The start at 8:00:00, the limits of 80 km/h and 100 tf and the brake test at km 200 are not
    // set here; they come from the defaults of Trip and of the line.
    trips::put(t, *trips::line());
    // The first F3 is confirmed by Enter and the second is left by Esc. The shot at 4.5 comes
    // after that Esc and before the one that ends the run.
    ASSERT_EQ(runner("1 F3\n2 Enter\n3 F3\n4 Esc\n4.5 shot back\n5 Esc\n"), 0);

    // A test that was not performed takes one row in place of the two rows of figures, so there is
    // one more blank row above the frame's bottom.
    const std::string report = screen({
        "╔" + repeat("═", 20) + " Краткая   С П Р А В К А  о  поездке. " + repeat("═", 20) + "╗",
        inside(""),
        inside(spaces(16) + "Ли 4.1.2027 проехал 0 км 0 м по заданию  N 12 ."),
        inside(""),
        inside("      Поездка проводилась с 8 ч 0 м 0 с  по 8 ч 1 м 3 с."),
        inside(""),
        inside(spaces(25) + "Основные результаты поездки :"),
        inside(""),
        inside(" 1.Расход/(рекуперация) электрической энергии (кВтч)...............0/0"),
        inside(" 2.Относительное время боксования (%)..............................  0"),
        inside(" 3.Превышение температуры обмоток двигателя (сред.,градусов).......  0"),
        inside(" 4.Превышение температуры обмоток двигателя (макс.,градусов).......  0"),
        inside(" 5.Проверка действия тормозов на пикете   200 км 0 м"),
        inside("    Не проводилась."),
        inside(" 6.Количество нарушений при проезде ограничений скорости...........  0"),
        inside(" 7.Количество нарушений при проезде светофоров ....................  0"),
        inside(" 8.Осаживаний состава назад .......................................  0"),
        inside(" 9.Превышений максимально допустимой скорости.......  (80.0 км/ч)..  0"),
        inside(" 10.Количество превышений допустимой силы :"),
        inside("    - растягивающих .................................. (100.0 тс)...  0"),
        inside("    - сжимающих ...................................... (100.0 тс)...  0"),
        inside(""),
        inside(""),
        kBottom,
        kKeyLine,
    });
    EXPECT_EQ(readfile("shots/back.txt"), report) << "Esc on the printer screen: back to the short report";
    EXPECT_EQ(readfile("shots/final.txt"), report);
    // The whole file must equal one report, so a second copy or a stray byte from the cancelled
    // printing would fail here.
    const std::string printed =
        "\n\r\n\r\n\r\n\r                  С П Р А В К А   О   П О Е З Д К Е."
        "\n\r                  ----------------------------------"
        "\n\r                Ли 4.1.2027 проехал 0 км 0 м по заданию  N 12 ."
        "\n\n\r      Поездка проводилась с 8 ч 0 м 0 с  по 8 ч 1 м 3 с."
        "\n\n\r             Основные результаты поездки :\n"
        "\n\r    1.Расход/(рекуперация) электрической энергии (кВтч)..............0/0"
        "\n\r    2.Относительное время боксования (%)..............................  0"
        "\n\r    3.Превышение температуры обмоток двигателя (сред.,градусов).......  0"
        "\n\r    4.Превышение температуры обмоток двигателя (макс.,градусов).......  0"
        "\n\r    5.Проверка действия тормозов                                        "
        "\n\r        Не проводилась."
        "\n\r    6.Количество нарушений при проезде ограничений скорости...........  0"
        "\n\r        Координаты начала нарушенного ограничения :"
        "\n\r    7.Количество нарушений при проезде светофоров ....................  0"
        "\n\r        Координаты нарушенного светофора :"
        "\n\r    8.Осаживаний состава назад .......................................  0"
        "\n\r    9.Превышений максимально допустимой скорости.......  (80.0 км/ч)..  0"
        "\n\r   10.Количество превышений допустимой силы :                         "
        "\n\r        - растягивающих .................................. (100.0 тс)...  0"
        "\n\r        - сжимающих ...................................... (100.0 тс)...  0"
        "\n\r";
    EXPECT_EQ(readfile("printed.txt"), cp866::fromutf8(printed));
}

// The ways a run ends early, each with its screen and exit code.
TEST(Outside, FailuresEndWithTheirScreens) {
    const std::string analysistop[] = {kTop, inside(spaces(33) + "ВЕРАНТ. 1990"), kRule, inside("")};
    // The lambda is called on the spot, so incomplete is the finished screen and not a function.
    // It starts from the four top rows, adds blanks up to row 21 and then puts the messages in by
    // index, counted from 0: rows[8] is the ninth row. The four rows at the end make 25.
    auto incomplete = [&] {
        std::vector<std::string> rows(std::begin(analysistop), std::end(analysistop));
        for (int row = 5; row <= 21; ++row) rows.push_back(inside(""));
        rows[8] = inside(spaces(31) + "О Ш И Б К А  !!!");
        rows[13] = inside(spaces(24) + "Файл сформирован не полностью.");
        rows[15] = inside(spaces(17) + "Проверьте размер свободной памяти на диске.");
        rows[18] = inside(spaces(18) + "Для продолжения нажмите любую клавишу ...");
        rows.insert(rows.end(), {inside(""), kRule, inside(spaces(36) + "НОРДАВ"), kBottom});
        return screen(rows);
    }();
    // These messages stand on a bare screen without a frame. The missing rows are added as empty
    // strings, so they hold no blanks, unlike the empty rows made by inside.
    auto alone = [](std::vector<std::string> top) {
        top.resize(25);
        return screen(top);
    };
    Trip cut;
    cut.add({.x = 1000, .kmh = 30}).add({.x = 1100, .kmh = 30});
    // Without its trailer the record's bytes stop after the samples, as if the writing had been
    // broken off.
    cut.trailer.reset();
    // record and profile say which of the two files the case puts in the folder. Of these endings
    // only the missing profile gives an exit code other than 0.
    const struct {
        const char* what;
        bool record, profile;
        std::string recordbytes;
        int code;
        std::string shown;
    } cases[] = {
        {"a record without its trailer", true, true, cut.bytes(), 0, incomplete},
        {"a record shorter than its header", true, true, cut.bytes().substr(0, 50), 0, incomplete},
        {"no profile", true, false, Trip().bytes(), 255, alone({spaces(27) + "Не найден файл профиля !!!"})},
        {"no record", false, true, "", 0, alone({"Файл с данными не найден.", "Нажмите любую клавишу ..."})},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps the files and shots of the one before from standing in
        // for those that should be absent.
        testsupport::TempDir dir;
        if (c.record) testsupport::writefile("train.dat", c.recordbytes);
        if (c.profile) testsupport::writefile("trprof.001", files::profilebytes(*trips::line()));
        // The shot is taken while the message waits for a key; Enter then lets the run end.
        EXPECT_EQ(runner("0 shot shown\n1 Enter\n"), c.code) << c.what;
        EXPECT_EQ(readfile("shots/shown.txt"), c.shown) << c.what;
        EXPECT_EQ(readfile("printed.txt"), "") << c.what;
    }
}

// Task 7 of drivendownwards with a train of 8 loaded boxcars and 2 sections
// (8 × 66 t + 2 × 95 t = 718 t: 123 kWh over 3.8 km is 45.08 W·h per t·km),
// and its plan file.
void task7(const std::string& plan) {
    // The sample task 1 serves as the base, and only its consist number is changed.
    std::string task = testsupport::readfile(std::string(SOURCE_DIR) + "/data/trz.001");
    // dollar is the line feed before the line that starts with $. The inner search finds the end
    // of that line and the outer one the end of the next, so second + 1 is the first character of
    // the second line after it.
    const std::size_t dollar = task.find("\n$");
    const std::size_t second = task.find('\n', task.find('\n', dollar + 1) + 1);
    // One character replaces one character, so the columns behind it keep their places. The number
    // 9 must match the name trsost.009 below.
    task.replace(second + 1, 1, "9");   // the consist's number, first in its 8 columns
    testsupport::writefile("trz.007", task);
    files::Consist c;
    c.count = 8;
    // Cars are numbered from 1, so car[0] is left alone.
    for (int i = 1; i <= 8; ++i) c.car[i] = {.type = 0, .load = 40, .brake = 1, .shoe = 2, .mode = 2};
    testsupport::writefile("trsost.009", files::consistbytes(c));
    // An empty plan means no plan file at all, not a file with nothing in it.
    if (!plan.empty()) testsupport::writefile("trz.007.plan", plan);
}

// The printed report of drivendownwards with a pass section before its last line end.
std::string printedwith(const std::string& section) {
    // The report ends in a line feed and a carriage return; the section goes in before these two
    // characters and so brings its own line ends in front of each line.
    std::string p = kDownwardsPrinted;
    return p.insert(p.size() - 2, section);
}

// The marks of a task judged on the trip and shown on their own page and on
// paper; a plan without marks leaves the report exactly as it was.
TEST(Outside, APassSectionAfterTheTenResultsOnScreenAndOnPaper) {
    struct Case {
        const char* plan;
        std::vector<std::string> page;   // the pass page's rows 7.. (the heading on)
        std::string section;             // printed
    };
    // In the first plan signals 1 and braketest are met, while 2 limits, 1 backing and 45.08 Wh
    // against 40 are not, so three lines follow in the order of the marks. In the second each
    // figure is within its mark or equal to it: 2 of 5, 1 of 1, 1 of 1, 2 of 2 and 45.08 of 45.5.
    const Case cases[] = {
        {"lador-kest-plan 1\n# the faults of the trip\n[faults]\nleak car 10 rate 0.5 at km 119\n[marks]\nlimits 0\n"
         "signals 1\nbacking 0\nbraketest\nenergy 40\nend\n",
         {inside(spaces(27) + "Зачет по нормам задания :"), inside(""), inside("   НЕЗАЧЕТ"),
          inside("    - нарушений при проезде ограничений скорости: 2 (допускается не более 0)"),
          inside("    - осаживаний состава назад: 1 (допускается не более 0)"),
          inside("    - расход энергии 45.1 Вт·ч/т·км (допускается не более 40.0)")},
         "\n\r\n\r   Зачет по нормам задания :  НЕЗАЧЕТ"
         "\n\r        - нарушений при проезде ограничений скорости: 2 (допускается не более 0)"
         "\n\r        - осаживаний состава назад: 1 (допускается не более 0)"
         "\n\r        - расход энергии 45.1 Вт·ч/т·км (допускается не более 40.0)"},
        {"lador-kest-plan 1\n[marks]\nlimits 5\ntensile 1\ncompressive 1\noverspeed 2\nenergy 45.5\nend\n",
         {inside(spaces(27) + "Зачет по нормам задания :"), inside(""), inside("   ЗАЧЕТ")},
         "\n\r\n\r   Зачет по нормам задания :  ЗАЧЕТ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        testsupport::TempDir dir;
        drivendownwards();
        task7(c.plan);
        // PgDn leads straight to the marks, although the first plan names a fault: this trip's
        // record has none, so no page of faults comes between. F3 is pressed on the marks' page
        // and still prints the full report, and PgUp then returns to the short one.
        ASSERT_EQ(runner("0 PgDn\n0.5 shot pass\n1 F3\n1.5 Enter\n2 PgUp\n2.5 shot first\n3 Esc\n"), 0);
        EXPECT_EQ(readfile("printed.txt"), cp866::fromutf8(printedwith(c.section)));
        // Six heading rows come first, the page's own rows start at the seventh, and blanks fill
        // up to row 23; the frame's bottom and the key line complete the 25.
        std::vector<std::string> rows = {
            "╔" + repeat("═", 21) + " З а ч е т   по   нормам   задания. " + repeat("═", 21) + "╗", inside(""),
            inside("   Петров" + spaces(21) + " 4.1.2027 проехал 3 км 800 м по заданию  N 7  ."), inside(""),
            inside("      Поездка проводилась с 8 ч 5 м 7 с  по 8 ч 45 м 30 с."), inside("")};
        rows.insert(rows.end(), c.page.begin(), c.page.end());
        while (rows.size() < 23) rows.push_back(inside(""));
        rows.push_back(kBottom);
        rows.push_back(spaces(12) + "F3 - печать полной справки,  PgUp - справка,  ESC - выход");
        EXPECT_EQ(readfile("shots/pass.txt"), screen(rows));
        const std::string first = readfile("shots/first.txt");
        // The short report names the PgDn key only when there is a page to go to, and here that
        // page is the marks'.
        EXPECT_NE(first.find("F3 - печать полной справки,  PgDn - зачет,  ESC - выход"), std::string::npos) << first;
    }
    // A plan of faults alone, or no plan: not marked, printed and shown as always.
    for (const char* plan : {"lador-kest-plan 1\n[faults]\nleak car 10 rate 0.5 at km 119\nend\n", ""}) {
        testsupport::TempDir dir;
        drivendownwards();
        task7(plan);
        // PgDn has no page to open here, so the shot after it must still show the short report
        // with its usual key line.
        ASSERT_EQ(runner("0 PgDn\n0.5 shot report\n1 F3\n1.5 Enter\n3 Esc\n"), 0);
        EXPECT_EQ(readfile("printed.txt"), cp866::fromutf8(kDownwardsPrinted));
        const std::string shown = readfile("shots/report.txt");
        EXPECT_NE(shown.find(kKeyLine), std::string::npos) << shown;
        EXPECT_NE(shown.find("Краткая"), std::string::npos) << shown;
    }
}

}  // namespace
