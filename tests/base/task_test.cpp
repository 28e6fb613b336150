// The tasks: the editor and its checks, the UTF-8 text both ways, and `base
// check` against the simulator on the same folder of broken tasks.
#include <set>

#include "files/tasktext.h"
#include "menu/lador.h"
#include "sim/data/fatal.h"
#include "tests/base/editor.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"

namespace {

using editortest::Editor;
using testsupport::readfile;
using testsupport::writefile;
namespace fs = std::filesystem;

using editortest::has;
using editortest::keys;

std::string taskfile(int n) {
    char name[16];
    files::taskname(name, n);
    return name;
}

// The sample task 1 with data line `field` (0-based) holding value.
std::string withvalue(int field, const std::string& value) {
    files::TaskLines t;
    EXPECT_TRUE(files::tasklines(readfile("trz.001"), t));
    t.data[field] = files::dataline(value, field);
    return files::taskbytes(t);
}

using Tasks = Editor;

TEST_F(Tasks, EverySampleTaskExportedAndImportedGivesTheSameBytes) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const std::string name = taskfile(n), before = readfile(name);
        ASSERT_EQ(base({"task", "export", std::to_string(n), name + ".txt"}, ""), 0);
        EXPECT_TRUE(readfile(name + ".txt") ==
                    readfile(std::string(SOURCE_DIR) + "/data/tables/tasks/" + name + ".txt"));
        fs::remove(name);
        ASSERT_EQ(base({"task", "import", name + ".txt"}, ""), 0);
        EXPECT_TRUE(readfile(name) == before);
    }
}

// A task file ends at its Ctrl-Z for the export as for the editor (and the
// simulator): what follows it is no part of the task.
TEST_F(Tasks, ExportEndsTheFileAtCtrlZ) {
    ASSERT_EQ(base({"task", "export", "1", "t.txt"}, ""), 0);
    writefile("trz.041", readfile("trz.001") + "\x1A" + "after the end\r\n");
    ASSERT_EQ(base({"task", "export", "41", "t41.txt"}, ""), 0);
    EXPECT_EQ(readfile("t41.txt"), readfile("t.txt"));
}

TEST_F(Tasks, ImportRefusesWhatDoesNotFitTheLayoutWithItsLine) {
    ASSERT_EQ(base({"task", "export", "1", "t.txt"}, ""), 0);
    const auto lines = files::text::splitlines(readfile("t.txt"));   // 9 lines of text, "$" on line 10
    auto with = [&](int line, const std::string& text) {
        auto l = lines;
        l[line - 1] = text;
        std::string s;
        for (const auto& x : l) s += x + "\n";
        return s;
    };
    std::string sixtyone = lines[0] + "\n";
    for (int i = 0; i < 61; ++i) sixtyone += "строка\n";
    for (std::size_t i = 9; i < lines.size(); ++i) sixtyone += lines[i] + "\n";
    const struct {
        std::string text;
        int line;
        const char* says;
    } cases[] = {
        {with(1, std::string(61, 'x')), 1, "длиннее 60"},
        {with(3, std::string(56, 'x')), 3, "длиннее 55"},
        {sixtyone, 62, "больше 60 строк"},
        {with(4, "123456789$ сюда"), 4, "знак $"},
        {with(10, "$ данные:"), 10, "длиннее 8"},
        {with(13, "413.00001 начало"), 13, "8 знаков"},
        {with(13, std::string(80, '4')), 13, "длиннее 79"},
        {with(31, lines[30]) + "ещё\n", 32, "лишние"},
        {with(5, "до ◙ и после"), 5, "код 10"},   // the glyph of the line feed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        writefile("trz.040.txt", c.text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(base({"task", "import", "trz.040.txt"}, ""), 2);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(has(err, "trz.040.txt:" + std::to_string(c.line) + ": ")) << err;
        EXPECT_TRUE(has(err, c.says)) << err;
    }
    // Fewer than 21 data lines: the line where the next one should stand.
    auto cut = lines;
    cut.pop_back();
    std::string s;
    for (const auto& x : cut) s += x + "\n";
    writefile("trz.040.txt", s);
    testing::internal::CaptureStderr();
    EXPECT_EQ(base({"task", "import", "trz.040.txt"}, ""), 2);
    EXPECT_TRUE(has(testing::internal::GetCapturedStderr(), "trz.040.txt:31: после строки $ нужна 21 строка"));
    // A value outside its range is the task's own fault: refused as well.
    writefile("trz.040.txt", with(11, "5       число секций"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(base({"task", "import", "trz.040.txt"}, ""), 2);
    EXPECT_TRUE(has(testing::internal::GetCapturedStderr(), "Неверное число секций (2,3,4)"));
    EXPECT_FALSE(fs::exists("trz.040"));
    // A train that is not there yet is told, and the task written.
    writefile("trz.040.txt", with(12, "42      номер состава"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(base({"task", "import", "trz.040.txt"}, ""), 0);
    EXPECT_TRUE(has(testing::internal::GetCapturedStderr(), "Нет состава с номером указанным в задании."));
    EXPECT_TRUE(fs::exists("trz.040"));
}

// Every byte a line of a task file can hold (all but the line feed, which ends
// it) comes back through the text form, in the name, a text line and a data
// line, alone or at either end of the line: export and import give the file's
// bytes again, and the file reads back as the same lines. Carriage returns too,
// as a text saved on another system holds them before its line ends.
TEST(TaskText, EveryByteOfALineComesBackThroughTheText) {
    files::TaskLines sample;
    ASSERT_TRUE(files::tasklines(readfile(std::string(SOURCE_DIR) + "/data/trz.001"), sample));
    for (int b = 0; b < 256; ++b) {
        if (b == '\n') continue;
        const std::string c(1, static_cast<char>(b));
        files::TaskLines t = sample;
        t.title = "Задание "_cp + c + " N";
        t.text[0] = c;
        t.text[1] = c + t.text[1];
        t.text[2] = t.text[2] + c + c;
        t.data[11] = t.data[11] + " " + c;   // after the value, in the field's name
        if (b == '$') t.text[0] = t.text[1] = "";  // a "$" there would be the mark
        const std::string bytes = files::taskbytes(t);
        files::TaskLines back;
        const auto fault = files::taskfromtext(files::tasktext(t), back);
        ASSERT_FALSE(fault) << "byte " << b << ": line " << fault.line << " " << fault.message;
        ASSERT_TRUE(files::taskbytes(back) == bytes) << "byte " << b;
        files::TaskLines file;
        ASSERT_TRUE(files::tasklines(bytes, file));
        ASSERT_TRUE(files::taskbytes(file) == bytes) << "byte " << b << ": the file reads back as its lines";
        ASSERT_EQ(file.text, t.text) << "byte " << b;
    }
    // The fuzzer's text: an empty name, "$", data lines of which one holds three
    // carriage returns, the last a tab; and a description line ended by CR CR LF.
    const std::string found = "\n$\n" + std::string(10, '\n') + "\r\r\r\n" + std::string(9, '\n') + "\t";
    std::string saved = "Имя\r\nСтрока из другой системы\r\r\n$\r\n";
    for (int i = 0; i < 21; ++i) saved += "0\r\n";
    for (const std::string& text : {found, saved}) {
        files::TaskLines t, back;
        ASSERT_FALSE(files::taskfromtext(text, t)) << text;
        ASSERT_FALSE(files::taskfromtext(files::tasktext(t), back));
        EXPECT_TRUE(files::taskbytes(back) == files::taskbytes(t)) << files::tasktext(t);
    }
    files::TaskLines t;
    ASSERT_FALSE(files::taskfromtext(saved, t));
    EXPECT_EQ(t.text[0], "Строка из другой системы\r"_cp) << "the carriage return before CR LF is kept";
}

// The same through the commands: a text saved on another system, its text line
// ended by CR CR LF, imported, exported and imported again gives the same file.
TEST_F(Tasks, CarriageReturnsInATextSurviveExportAndImport) {
    ASSERT_EQ(base({"task", "export", "1", "t.txt"}, ""), 0);
    std::string text = readfile("t.txt");
    text.replace(text.find('\n', text.find('\n') + 1), 1, "\r\r\r\n");   // the end of line 2
    writefile("t.txt", text);
    ASSERT_EQ(base({"task", "import", "t.txt", "20"}, ""), 0);
    const std::string first = readfile("trz.020");
    EXPECT_TRUE(has(first, "\r\r\r\n")) << "two carriage returns kept before the line end";
    ASSERT_EQ(base({"task", "export", "20", "again.txt"}, ""), 0);
    ASSERT_EQ(base({"task", "import", "again.txt", "20"}, ""), 0);
    EXPECT_TRUE(readfile("trz.020") == first);
}

TEST_F(Tasks, ATaskMadeInTheEditorStartsInTheSimulatorAndShowsInTheMenu) {
    // base task: the first free number, 7; a name, two lines of text, train 3.
    const std::string script =
        keys({"shot new", "text:Уголь на Берёзовку", "Enter", "Tab", "Ins", "Enter",
              "text: Сто полувагонов с углём.", "Enter", "Ins", "Enter", "text: Ведите плавно.", "Enter", "Tab",
              "Down", "Enter", "Down", "Down", "Enter", "shot data", "F2", "shot saved", "Enter", "Esc"});
    ASSERT_EQ(base({"task"}, script), 0);
    EXPECT_TRUE(has(screen("new"), "ЗАДАНИЕ trz.007")) << screen("new");
    EXPECT_TRUE(has(screen("data"), "100 ваг. 9 100 т")) << screen("data");
    EXPECT_TRUE(has(screen("saved"), "Задание записано в файл trz.007")) << screen("saved");
    EXPECT_TRUE(has(screen("saved"), "Все задания (7) тренажёр примет")) << screen("saved");
    const std::string file = readfile("trz.007");
    EXPECT_EQ(file.substr(0, file.find("\r\n")), std::string("Уголь на Берёзовку"_cp));
    EXPECT_TRUE(has(file, "\r\n$\r\n2       число секций локомотива (2-4)\r\n3       номер состава"_cp)) << file;

    writefile("nzad.mis", std::string("7"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(testsupport::runheadless("vodim", ""), 3) << "waits on the task information screen";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The menu: the seventh task, its text.
    EXPECT_EQ(testsupport::runheadless("lador", keys({"Enter", "Down", "Down", "Down", "Down", "Down", "Down", "Enter",
                                                       "Esc", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
                                                       "Enter"})),
              0);
    EXPECT_EQ(lador::tasktext.count, 2);
    EXPECT_STREQ(lador::tasktext.lines[0], " Сто полувагонов с углём.\n"_cp);
    EXPECT_STREQ(lador::tasktext.title, "Уголь на Берёзовку\n"_cp);
}

TEST_F(Tasks, TheEditorRefusesAFieldTheSimulatorWouldRefuseAndNamesIt) {
    const std::string before = readfile("trz.002");
    ASSERT_EQ(base({"task", "2"}, keys({"Tab", "Tab", "Down", "Down", "Down", "text:499", "Enter", "shot field", "F2", "shot refused",
                                        "Enter", "Esc", "Enter"})),
              0);
    EXPECT_TRUE(has(screen("field"), "вне профиля!")) << screen("field");
    EXPECT_TRUE(has(screen("refused"), "Задание не записано")) << screen("refused");
    EXPECT_TRUE(has(screen("refused"), " Неверное значение начала поездки в задании")) << screen("refused");
    EXPECT_TRUE(has(screen("refused"), "поле 4 (конец поездки, км)")) << screen("refused");
    EXPECT_TRUE(readfile("trz.002") == before);
}

// One broken task for every check of the task reader and of the task against
// the profile, a missing train, and the tasks the simulator cannot read at all.
TEST_F(Tasks, CheckNamesWhatTheSimulatorRefusesWithTheSimulatorsOwnMessage) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(base({"check"}, ""), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "trsost.001: вагон 45: тормоз выключен: вагон не тормозит\n"
              "trsost.002: вагоны 35-36: тормоз выключен: вагоны не тормозят\n"
              "Заданий 6: тренажёр примет все.\n");

    const struct {
        int field;   // 1-based data line, 0: the whole file below
        const char* value;
    } broken[] = {
        {1, "5"},      {5, "1.6"},    {7, "121"},    {8, "201"},     {9, "-1"},     {11, "5.6"},   {12, "9"},
        {13, "19999"}, {14, "5001"},  {17, "15001"}, {3, "400"},     {4, "500"},    {4, "414.9"},  {6, "600"},
        {6, "413.9"},  {10, "999"},   {10, "413.5"}, {15, "300"},    {16, "300"},   {18, "300"},   {19, "300"},
        {2, "42"},
    };
    int n = 10;
    for (const auto& b : broken) writefile(taskfile(n++), withvalue(b.field - 1, b.value));
    // Zones that run against the line: start 414, end 412.5.
    std::string zone = withvalue(14, "414");
    writefile("zone.tmp", zone);
    files::TaskLines t;
    files::tasklines(zone, t);
    t.data[15] = files::dataline("412.5", 15);
    writefile(taskfile(n++), files::taskbytes(t));
    t = files::TaskLines{};
    files::tasklines(readfile("trz.001"), t);
    t.data[17] = files::dataline("414", 17);
    t.data[18] = files::dataline("412.5", 18);
    writefile(taskfile(n++), files::taskbytes(t));
    std::string nomark = readfile("trz.001");
    nomark.replace(nomark.find("\r\n$\r\n"), 5, "\r\nДанные\r\n");
    writefile(taskfile(n++), nomark);
    std::string shortdata = readfile("trz.001");
    shortdata.resize(shortdata.rfind("0.0"));
    writefile(taskfile(n++), shortdata);
    writefile(taskfile(0), readfile("trz.001"));   // listed by the menu, never started
    fs::remove("zone.tmp");

    testing::internal::CaptureStdout();
    EXPECT_EQ(base({"check"}, ""), 1);
    const std::string report = testing::internal::GetCapturedStdout();
    const auto lines = files::text::splitlines(report);
    EXPECT_EQ(lines.back(), "Заданий " + std::to_string(n - 10 + 7) + ": тренажёр не примет " +
                                std::to_string(n - 10 + 1) + ".")
        << report;

    std::set<std::string> messages;
    for (int task : [&] {
             std::vector<int> v{0, 1, 2, 3, 4, 5, 6};
             for (int i = 10; i < n; ++i) v.push_back(i);
             return v;
         }()) {
        SCOPED_TRACE(taskfile(task));
        writefile("nzad.mis", std::to_string(task));
        testing::internal::CaptureStderr();
        headless::Options opt;
        opt.until = 2;
        const int code = testsupport::runheadless("vodim", "0 Enter\n", opt);
        std::string said = testing::internal::GetCapturedStderr();
        // The line base check gave this task, if any.
        std::string line;
        for (const auto& l : lines)
            if (l.rfind(taskfile(task) + ": ", 0) == 0) line = l;
        if (task >= 1 && task <= 6) {
            EXPECT_EQ(said, "");
            EXPECT_EQ(line, "");
            EXPECT_EQ(code, 124) << "the trip runs after the information screen";
            continue;
        }
        EXPECT_EQ(code, 255);
        ASSERT_FALSE(said.empty());
        said.pop_back();   // its line end
        EXPECT_FALSE(line.empty()) << report;
        EXPECT_EQ(line.substr(line.size() - said.size()), said) << line;
        messages.insert(said);
    }
    // Every message of the task checks is among them.
    EXPECT_EQ(messages.size(), 24u);
}

}  // namespace

// The pass marks of a task's plan file: base check names a bad mark by its
// line, as the simulator refuses the plan; good marks change nothing.
TEST_F(Tasks, CheckNamesTheBadMarksOfAPlan) {
    writefile("trz.002.plan", "lador-kest-plan 1\n[marks]\nlimits 0\nbraketest\nreaction leak 8\nend\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(base({"check"}, ""), 0);
    const std::string good = testing::internal::GetCapturedStdout();
    EXPECT_EQ(good.find("trz.002.plan"), std::string::npos) << good;
    const struct {
        const char* marks;
        const char* said;
    } cases[] = {
        {"limits many\nreaction fire 5\n", "trz.001.plan: строка 5: норма зачета: число нарушений не целое от 0 до 9999\n"},
        {"limits 1\nreaction fire 5\n", "trz.001.plan: строка 6: норма зачета: неизвестный вид неисправности"},
        {"braketest\nbraketest\n", "trz.001.plan: строка 6: норма зачета задана дважды\n"},
    };
    for (const auto& c : cases) {
        writefile("trz.001.plan", std::string("lador-kest-plan 1\n[faults]\ncatenary at 60\n[marks]\n") + c.marks + "end\n");
        testing::internal::CaptureStdout();
        EXPECT_EQ(base({"check"}, ""), 1);
        const std::string bad = testing::internal::GetCapturedStdout();
        EXPECT_NE(bad.find(c.said), std::string::npos) << bad;
    }
}
