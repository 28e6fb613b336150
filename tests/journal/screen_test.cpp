// The journal program run headless: the list newest first, the filters typed in
// Cyrillic, one trainee's history, each trip's proof, the report, the graphs and
// the replay of the selected trip started with its kept files, a damaged index
// rebuilt from the screen; the list as CSV and the rebuild from the command line.
#include <gtest/gtest.h>

#include "journal/journal.h"
#include "journal/screen.h"
#include "keeping/keep.h"
#include "tests/keeping/trips.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/records.h"

using journaltest::consoletext;
using journaltest::keptfiles;
using journaltest::record;
using journaltest::rows;
using journaltest::Trip;
using testsupport::readfile;
using testsupport::runheadless;
using testsupport::writefile;

namespace {

std::vector<std::string> startedwith;   // "program file" of each start

int fakeprogram(int argc, char** argv) {
    std::string s = argv[0];
    for (int i = 1; i < argc; ++i) s += std::string(" ") + argv[i];
    startedwith.push_back(s);
    return 0;
}

// Six trips of three trainees, kept as the menu keeps them; newest last here.
const Trip kTrips[] = {
    {.name = "Иванов", .task = 1, .hour = 8},   {.name = "Петров", .task = 2, .hour = 9},
    {.name = "Иванов", .task = 2, .hour = 10},  {.name = "Сидоров", .task = 1, .hour = 11},
    {.name = "Петров", .task = 1, .hour = 12},  {.name = "Иванов", .task = 1, .hour = 13, .trailer = false},
};

// A task file: its short name, a line of text, the "$" line and its 21 data
// lines, of which the journal reads the sections and the consist.
std::string task(const std::string& shortname, int sections, int consist) {
    std::string t = shortname + "\r\nТекст.\r\n$\r\n" + std::to_string(sections) + "\r\n" + std::to_string(consist) + "\r\n";
    for (int i = 2; i < 21; ++i) t += "0\r\n";
    return cp866::fromutf8(t);
}

class Screen : public testsupport::Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        startedwith.clear();
        headless::registerprogram("itogan", fakeprogram);
        headless::registerprogram("grafen", fakeprogram);
        headless::registerprogram("vodim", fakeprogram);
        writefile("trz.001", task("Задание 1. Маршрут со щебнем", 2, 2));
        writefile("trz.002", task("Задание 2. Сборный поезд", 3, 4));
        for (const Trip& t : kTrips) {
            writefile("train.dat", record(t));
            writefile("trip.end", "done\n");
            files.push_back(keeping::keeplasttrip().file);
        }
    }
    void TearDown() override {
        headless::registerprograms();
        Folder::TearDown();
    }
    // Runs the journal on the keys, all due at once; 3 when it waits for more.
    static int run(const std::vector<std::string>& keys) {
        std::string script;
        for (const auto& k : keys) script += "0 " + k + "\n";
        return runheadless("journal", script);
    }
    std::vector<std::string> files;   // kept, oldest first
};

// The text of a stretch of the console's cells as UTF-8, blanks around it cut.
std::string cells(int row, int col, int n) {
    std::string s;
    for (int c = col; c < col + n; ++c) s += static_cast<char>(console::cells[row][c] & 0xFF);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return cp866::toutf8(s);
}

// The trainees of the rows of the list (or the tasks), top to bottom.
std::vector<std::string> listed(int col = 17, int n = 11) {
    std::vector<std::string> out;
    for (int r = 4; r < 4 + journal::kListRows; ++r) {
        const std::string date = cells(r, 2, 8);
        if (date.empty()) break;
        out.push_back(cells(r, col, n));
    }
    return out;
}

using Names = std::vector<std::string>;

}  // namespace

TEST_F(Screen, ListsNewestFirstAndFiltersByTraineeAndTask) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        Names names;
    } cases[] = {
        {"everything", {}, {"Иванов", "Петров", "Сидоров", "Иванов", "Петров", "Иванов"}},
        {"a trainee, in small letters", {"text:ив"}, {"Иванов", "Иванов", "Иванов"}},
        {"a part of a name", {"text:ров"}, {"Петров", "Сидоров", "Петров"}},
        {"a task by its number", {"Tab", "2"}, {"Иванов", "Петров"}},
        {"a task by its name", {"Tab", "text:сборный"}, {"Иванов", "Петров"}},
        {"both", {"text:Иван", "Tab", "1"}, {"Иванов", "Иванов"}},
        {"typed back", {"text:Ив", "Backspace", "Backspace"}, {"Иванов", "Петров", "Сидоров", "Иванов", "Петров", "Иванов"}},
        {"cleared", {"text:Сид", "Del"}, {"Иванов", "Петров", "Сидоров", "Иванов", "Петров", "Иванов"}},
        {"no such trainee", {"text:Кузнецов"}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.keys), 3) << c.what;
        EXPECT_EQ(listed(), c.names) << c.what;
    }
    run({"text:Кузнецов"});
    EXPECT_NE(consoletext().find("Нет поездок, подходящих под фильтр."), std::string::npos);
    run({"text:ров"});
    EXPECT_NE(consoletext().find("Показано 3 из 6"), std::string::npos);
    // The newest trip was cut short: it says so, and has no results to show.
    run({});
    EXPECT_EQ(cells(4, 39, 9), "неполная");
    EXPECT_EQ(cells(4, 55, 4), "-");
    EXPECT_EQ(cells(5, 39, 9), "выполнено");
}

TEST_F(Screen, OneTraineesHistoryOldestFirst) {
    EXPECT_EQ(run({"Down", "F4"}), 3);   // Петров's newest trip, then his history
    const std::string text = consoletext();
    EXPECT_NE(text.find("И С Т О Р И Я   П О Е З Д О К :  Петров"), std::string::npos);
    EXPECT_NE(text.find("Поездок: 2."), std::string::npos);
    EXPECT_EQ(listed(11, 3), (Names{"2", "1"})) << "the tasks of his trips, the first first";
    // Esc goes back to the list as it was.
    EXPECT_EQ(run({"text:Пет", "F4", "Esc"}), 3);
    EXPECT_EQ(listed(), (Names{"Петров", "Петров"}));
}

TEST_F(Screen, EnterOpensTheReportAndF5TheGraphsOfTheSelectedTrip) {
    EXPECT_EQ(run({"Down", "Enter", "F4", "Up", "F5", "Enter"}), 3);
    EXPECT_EQ(startedwith, (std::vector<std::string>{"itogan journal/" + files[4], "grafen journal/" + files[1],
                                                     "itogan journal/" + files[1]}));
    // A kept file that is gone is said so instead.
    std::filesystem::remove("journal/" + files[5]);
    startedwith.clear();
    EXPECT_EQ(run({"Enter"}), 3);
    EXPECT_TRUE(startedwith.empty());
    EXPECT_NE(consoletext().find("Файл этой поездки не найден в папке journal."), std::string::npos);
    EXPECT_EQ(run({"Esc"}), 0);
}

// Each trip's proof by its input log: a mark in the list, a line under it for
// the selected trip, the sample where a record differs.
TEST_F(Screen, EachTripsProofIsMarkedAndSaidInWords) {
    using P = keeping::Proof;
    const struct {
        P proof;
        int sample;
        const char* mark;
        const char* line;
    } cases[] = {
        {P::verified, -1, "верна", "Запись верна: журнал ввода поездки дает ее байт в байт."},
        {P::differs, 20, "несовп", "Не совпадает с журналом ввода с отсчета 20: изменена запись или журнал."},
        {P::differs, -1, "несовп", "Не совпадает с журналом ввода в заголовке: изменена запись или журнал."},
        {P::nolog, -1, "нет", "Журнала ввода нет: запись проверить нельзя."},
        {P::badlog, -1, "испорч", "Журнал ввода испорчен или оборван: запись проверить нельзя."},
        {P::version, -1, "др.вер", "Записана другой версией тренажера: проверить нельзя (это не подделка)."},
        {P::files, -1, "файлы", "Файлы задания, состава, профиля или питания изменены: проверить нельзя."},
        {P::unchecked, -1, "?", "Запись не проверена (ее проверит journal --verify)."},
    };
    EXPECT_EQ(run({}), 3);
    EXPECT_EQ(cells(3, 49, 6), "Провер");
    EXPECT_EQ(cells(5, 49, 6), "нет") << "kept without a log";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        keeping::JournalTrip row;
        row.file = files[5];
        row.proof = c.proof;
        row.proof_sample = c.sample;
        {
            keeping::JournalDb db;
            ASSERT_EQ(keeping::openjournal(db), keeping::JournalState::ok);
            ASSERT_EQ(db.setproof(row), keeping::JournalState::ok);
        }
        EXPECT_EQ(run({"Down"}), 3);
        EXPECT_EQ(cells(4, 49, 6), c.mark);
        EXPECT_EQ(cells(22, 2, 76), "Журнала ввода нет: запись проверить нельзя.") << "of the trip selected";
        EXPECT_EQ(run({}), 3);
        EXPECT_EQ(cells(22, 2, 76), c.line);
        // The history says it of the trip selected.
        EXPECT_EQ(run({"F4", "End"}), 3);
        EXPECT_EQ(cells(22, 2, 76), c.line);
    }
}

// F6 watches the selected trip again from its kept input log; a trip without
// one says so.
TEST_F(Screen, F6ReplaysTheSelectedTripFromItsKeptLog) {
    keeping::JournalTrip row;
    row.file = files[4];
    row.input_log = files::keptlogname(files[4]);
    row.proof = keeping::Proof::verified;
    writefile(files::keptpath(row.input_log), "a log\n");
    {
        keeping::JournalDb db;
        ASSERT_EQ(keeping::openjournal(db), keeping::JournalState::ok);
        ASSERT_EQ(db.setproof(row), keeping::JournalState::ok);
    }
    EXPECT_EQ(run({"Down", "F6", "F4", "F6"}), 3);
    const std::string replay = "vodim --replay journal/" + files::keptlogname(files[4]);
    EXPECT_EQ(startedwith, (std::vector<std::string>{replay, replay}));
    EXPECT_NE(consoletext().find("F6 повтор"), std::string::npos) << "the key line names it";
    startedwith.clear();
    EXPECT_EQ(run({"F6"}), 3);
    EXPECT_TRUE(startedwith.empty());
    EXPECT_EQ(cells(21, 2, 76), "Журнала ввода этой поездки нет: повторить ее нельзя.");
    // A log gone from the folder since is none either.
    std::filesystem::remove(files::keptpath(row.input_log));
    EXPECT_EQ(run({"Down", "F6"}), 3);
    EXPECT_TRUE(startedwith.empty());
    EXPECT_EQ(cells(21, 2, 76), "Журнала ввода этой поездки нет: повторить ее нельзя.");
}

TEST_F(Screen, ADamagedIndexIsSaidSoAndRebuiltOnEnter) {
    writefile("journal.db", std::string(5000, '\x13'));
    EXPECT_EQ(run({}), 3);
    EXPECT_NE(consoletext().find("Журнал поездок journal.db поврежден."), std::string::npos);
    EXPECT_EQ(run({"Esc"}), 1);
    EXPECT_EQ(readfile("journal.db"), std::string(5000, '\x13')) << "Esc leaves it as it is";
    EXPECT_EQ(run({"Enter"}), 3);
    EXPECT_EQ(listed().size(), 6u);
    EXPECT_EQ(readfile("journal.db.old"), std::string(5000, '\x13'));
}

TEST_F(Screen, TheListAsCsvAndTheRebuildFromTheCommandLine) {
    // A task whose short name holds a comma and a quote.
    writefile("trz.002", task("Задание 2, \"сборный\"", 3, 4));
    std::filesystem::remove("journal.db");
    EXPECT_EQ(runheadless("journal", "", {}, {"--rebuild"}), 0);
    EXPECT_EQ(rows().size(), 6u);
    EXPECT_EQ(runheadless("journal", "", {}, {"--csv", "list.csv"}), 0);
    const std::string csv = readfile("list.csv");
    ASSERT_EQ(csv.compare(0, 3, "\xEF\xBB\xBF"), 0) << "UTF-8 with its mark";
    std::vector<std::string> lines;
    for (std::size_t at = 3, end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(csv.substr(at, end - at));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].rfind("Начало,Окончание,Машинист,Задание,", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("2027-01-04 13:00:00,,Иванов,1,Задание 1. Маршрут со щебнем,2,2,,неполная,", 0), 0u)
        << lines[1];
    EXPECT_NE(lines[2].find(",Петров,1,"), std::string::npos);
    EXPECT_NE(lines[5].find("2027-01-04 09:00:00,2027-01-04 09:15:30,Петров,2,\"Задание 2, \"\"сборный\"\"\",3,4,"),
              std::string::npos)
        << lines[5];
    EXPECT_NE(lines[6].find(files[0]), std::string::npos);
    EXPECT_EQ(runheadless("journal", "", {}, {"--list"}), 2);
}
