// The editors on the text screen, driven by key scripts as an instructor types:
// a line and a train edited and saved and then driven by the simulator, the
// refusals and the warning before saving, a save that fails half-way, damaged
// files, and the menu's three rows.
#include <signal.h>
#include <sys/resource.h>

#include "files/wholefile.h"
#include "tests/base/editor.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"

namespace {

using editortest::Editor;
using editortest::readconsist;
using editortest::readprofile;
using testsupport::readfile;
using testsupport::writefile;
namespace fs = std::filesystem;

using editortest::has;
using editortest::keys;

TEST_F(Editor, ALineAndATrainEditedSavedThenDrivenByTheSimulator) {
    // The line: gradient 3 to 3.5 ‰, the first station renamed.
    ASSERT_EQ(base({"1"}, keys({"Tab", "Down", "Down", "Right", "text:3,5", "Enter", "shot grades", "Tab", "Tab",
                                "Right", "Enter", "Home", "text:Новая ", "Enter", "F2", "shot saved", "Enter", "Esc"})),
              0);
    EXPECT_TRUE(has(screen("grades"), "3.5")) << screen("grades");
    EXPECT_TRUE(has(screen("saved"), "Профиль записан в файл trprof.001")) << screen("saved");
    EXPECT_TRUE(has(screen("saved"), "Все задания (6) тренажёр примет")) << screen("saved");
    auto p = readprofile();
    EXPECT_EQ(p->grade[2], 3.5f);
    EXPECT_STREQ(p->station_name[0], "Новая Ольховка"_cp);
    EXPECT_EQ(p->grade_count, 48);

    // A train from the list: the first group's load 40 to 45 t.
    ASSERT_EQ(base({"2"}, keys({"Enter", "Right", "Right", "text:45", "Enter", "shot train", "F2", "Enter", "Esc", "Esc"})),
              0);
    EXPECT_TRUE(has(screen("train"), "Вагонов 48, осей 198, масса 3 545 т")) << screen("train");
    files::Consist c = readconsist("trsost.001");
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(c.car[i].load, 45) << i;
    EXPECT_EQ(c.car[13].load, 64);

    // A new train 6 of 50 hoppers, named in Cyrillic, and a task that drives it.
    ASSERT_EQ(base({"4"}, keys({"Enter", "Enter", "text:Хопперы с зерном", "Enter", "Tab", "text:50", "Tab",
                                "text:2", "Enter", "F2", "Enter", "Esc"})),
              0);
    c = readconsist("trsost.006");
    EXPECT_EQ(c.count, 50);
    EXPECT_EQ(c.car[50].type, 2);
    EXPECT_STREQ(c.header, "Хопперы с зерном"_cp);
    std::string task = readfile("trz.001");
    const auto at = task.find("2       номер"_cp);
    ASSERT_NE(at, std::string::npos);
    task[at] = '6';
    writefile("trz.007", task);

    for (const char* number : {"1", "7"}) {
        SCOPED_TRACE(number);
        writefile("nzad.mis", std::string(number));
        EXPECT_EQ(testsupport::runheadless("vodim", "0 Enter\n30 Esc\n"), 1);
        EXPECT_GT(readfile("train.dat").size(), 66u + 24u);
    }
}

TEST_F(Editor, TheScreensAndTheHelpAsAnInstructorSeesThem) {
    ASSERT_EQ(base({"1"}, keys({"shot line", "Tab", "shot grades", "F1", "shot help", "Esc", "Esc"})), 0);
    EXPECT_TRUE(has(screen("line"), "ПРОФИЛЬ УЧАСТКА trprof.001")) << screen("line");
    EXPECT_TRUE(has(screen("line"), "Ольховка - Каменогорск"));
    EXPECT_TRUE(has(screen("grades"), "Км 412 - 494, длина 82.000 км")) << screen("grades");
    for (const char* key : {"Стрелки", "PgUp PgDn", "Home End", "Tab", "Enter", "Esc", "Ins", "Del", "F2", "F1"})
        EXPECT_TRUE(has(screen("help"), key)) << key << "\n" << screen("help");
    ASSERT_EQ(base({"2"}, keys({"shot list", "Enter", "shot train", "Esc", "Esc"})), 0);
    EXPECT_TRUE(has(screen("list"), "trsost.003   100 ваг.   9 100 т  Угольный маршрут")) << screen("list");
    EXPECT_TRUE(has(screen("train"), "полувагон 6о")) << screen("train");
}

// Each way the simulator's reader would refuse what was typed: the save is
// refused with its message, the cursor taken to the row, nothing written.
TEST_F(Editor, ASaveTheSimulatorWouldRefuseIsRefusedWithItsMessage) {
    const struct {
        const char* program;
        std::vector<std::string> keys;
        const char* message;
        const char* where;
    } cases[] = {
        {"1", {"Down", "Down", "Right", "text:415", "Enter"}, "Профиль слишком маленький < 10 километров.", ""},
        {"1", {"Tab", "Del"}, "Профиль неверен : длина участка больше суммы длин уклонов", "строка 47"},
        {"1", {"Tab", "Tab", "Tab", "Down", "text:100", "Enter"}, "Кооpдинаты станции заведены не по порядку.",
         "Станции 7\", строка 2"},
        {"4", {"Enter", "Tab", "text:7", "Enter"}, "Состав с номером указанном в задании испорчен.", "Вагонов 7"},
    };
    const std::string profile = readfile("trprof.001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> k = c.keys;
        for (const char* w : {"F2", "shot refused", "Enter", "Esc", "Enter"}) k.push_back(w);
        EXPECT_EQ(base({c.program}, keys(k)), 0);
        EXPECT_TRUE(has(screen("refused"), "не записан")) << screen("refused");
        EXPECT_TRUE(has(screen("refused"), c.message)) << screen("refused");
        EXPECT_TRUE(has(screen("refused"), c.where)) << screen("refused");
    }
    EXPECT_TRUE(readfile("trprof.001") == profile);
    EXPECT_FALSE(fs::exists("trsost.006"));
}

TEST_F(Editor, ALightMassGroupIsWarnedAboutAndMayBeSavedAnyway) {
    // 40 empty flat cars: groups of 5 × 23 t.
    const std::vector<std::string> train = {"Enter", "Tab", "Right", "text:1", "Tab", "text:0", "Enter", "shot light", "F2",
                                            "shot warned"};
    std::vector<std::string> back = train;
    for (const char* w : {"Esc", "Esc", "Enter"}) back.push_back(w);
    EXPECT_EQ(base({"4"}, keys(back)), 0);
    EXPECT_TRUE(has(screen("light"), "Группа масс 2 (вагоны 4-8) при 2 секциях весит 120 т, легче 164 т"))
        << screen("light");
    EXPECT_TRUE(has(screen("warned"), "Записать всё же?")) << screen("warned");
    EXPECT_FALSE(fs::exists("trsost.006")) << "Esc on the warning saves nothing";

    std::vector<std::string> anyway = train;
    for (const char* w : {"F2", "shot saved", "Enter", "Esc"}) anyway.push_back(w);
    EXPECT_EQ(base({"4"}, keys(anyway)), 0);
    EXPECT_TRUE(has(screen("saved"), "Состав записан в файл trsost.006")) << screen("saved");
    EXPECT_EQ(readconsist("trsost.006").car[40].load, 0);
}

// A distributor mode other than 1, 2 or 3 makes a car that never brakes: the
// editor takes none typed, a file made by hand that holds one is named car by
// car by `base check`, warned about before saving and on import, and kept as it
// is by import and export.
TEST_F(Editor, ACarThatCannotBrakeIsRefusedTypedAndNamedInAFile) {
    const std::string train = readfile("trsost.001");
    for (const char* mode : {"0", "4", "50"}) {
        SCOPED_TRACE(mode);
        // The first group's mode: five cells to the right of the count; the cell
    // stays open after the refusal (Esc leaves it).
        EXPECT_EQ(base({"2"}, keys({"Enter", "Right", "Right", "Right", "Right", "Right", std::string("text:") + mode,
                                    "Enter", "shot refused", "Enter", "Esc", "Esc", "Esc"})),
                  0);
        EXPECT_TRUE(has(screen("refused"), "Значение не принято")) << screen("refused");
        EXPECT_TRUE(has(screen("refused"), "Режим воздухораспределителя: 1 - порожний, 2 - средний")) << screen("refused");
        EXPECT_TRUE(readfile("trsost.001") == train);
    }
    ASSERT_EQ(base({"2"}, keys({"Enter", "Right", "Right", "Right", "Right", "Right", "text:3", "Enter", "F2", "Enter",
                                "Esc", "Esc"})),
              0);
    EXPECT_EQ(readconsist("trsost.001").car[12].mode, 3) << "1 to 3 are taken";

    // By hand: cars 3 to 5 with mode 0, car 10 with 7, car 20 cut out as well.
    files::Consist c = readconsist("trsost.004");
    for (int i : {3, 4, 5}) c.car[i].mode = 0;
    c.car[10].mode = 7;
    c.car[20].brake = 0;
    writefile("trsost.007", files::consistbytes(c));
    testing::internal::CaptureStdout();
    EXPECT_EQ(base({"check"}, ""), 0) << "every task still starts";
    const std::string report = testing::internal::GetCapturedStdout();
    for (const char* line : {"trsost.007: вагоны 3-5: режим воздухораспределителя 0 (тормозят 1, 2 и 3): вагоны не тормозят\n",
                             "trsost.007: вагон 10: режим воздухораспределителя 7 (тормозят 1, 2 и 3): вагон не тормозит\n",
                             "trsost.007: вагон 20: тормоз выключен: вагон не тормозит\n"})
        EXPECT_TRUE(has(report, line)) << line << report;

    // The editor shows it and warns before saving; export and import keep it.
    EXPECT_EQ(base({"2"}, keys({"End", "Enter", "shot train", "F2", "shot warned", "F2", "Enter", "Esc", "Esc"})), 0);
    EXPECT_TRUE(has(screen("train"), "Вагоны 3-5: режим воздухораспределителя 0")) << screen("train");
    EXPECT_TRUE(has(screen("warned"), "Записать всё же?")) << screen("warned");
    const auto bytes = files::consistbytes(c);
    EXPECT_TRUE(readfile("trsost.007") == std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(base({"export", "trsost.007", "t.txt"}, ""), 0);
    fs::remove("trsost.007");
    testing::internal::CaptureStderr();
    ASSERT_EQ(base({"import", "t.txt", "trsost.007"}, ""), 0);
    EXPECT_TRUE(has(testing::internal::GetCapturedStderr(), "Вагоны 3-5: режим воздухораспределителя 0"));
    EXPECT_EQ(readconsist("trsost.007").car[10].mode, 7);
    EXPECT_EQ(readconsist("trsost.007").car[4].mode, 0);
}

// The disk fills up in the middle of writing: the file-size limit of the
// process stops the write after 600 bytes, as a full disk would.
class HalfWay {
public:
    HalfWay() {
        getrlimit(RLIMIT_FSIZE, &was_);
        old_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = was_;
        small.rlim_cur = 600;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~HalfWay() {
        setrlimit(RLIMIT_FSIZE, &was_);
        signal(SIGXFSZ, old_);
    }

private:
    rlimit was_{};
    sighandler_t old_;
};

TEST_F(Editor, ASaveThatFailsHalfWayLeavesTheOldFileWholeAndTellsTheUser) {
    const std::string train = readfile("trsost.001"), line = readfile("trprof.001");
    std::vector<std::string> seen;
    {
        HalfWay full;
        seen = screens({"2"}, {"Enter", "Right", "Right", "text:45", "Enter", "F2", "Enter", "Esc", "Enter", "Esc"});
        EXPECT_NE(files::savefile("trprof.001", std::string(2000, 'x')), "");
    }
    bool told = false;
    for (const auto& s : seen)
        told = told || (has(s, "Файл trsost.001 не записан: файл не помещается на диск.") &&
                        has(s, "не тронут."));
    EXPECT_TRUE(told);
    EXPECT_TRUE(readfile("trsost.001") == train);
    EXPECT_TRUE(readfile("trprof.001") == line);
    for (const auto& e : fs::directory_iterator("."))
        EXPECT_EQ(e.path().string().find("$$$"), std::string::npos) << e.path() << " left behind";
}

TEST_F(Editor, ADamagedFileOpensWithTheReadersMessageAndIsNeverWrittenUnasked) {
    // A profile cut short: only a new line can be started.
    const std::string cut = readfile("trprof.001").substr(0, 300);
    writefile("trprof.001", cut);
    EXPECT_EQ(base({"1"}, keys({"shot damaged", "Esc"})), 0);
    EXPECT_TRUE(has(screen("damaged"), "Профиль неверен : файл кончается раньше своих таблиц.")) << screen("damaged");
    EXPECT_TRUE(has(screen("damaged"), "Enter - начать новый профиль"));
    EXPECT_FALSE(has(screen("damaged"), "F3")) << "nothing to mend in a cut file";
    EXPECT_EQ(base({"1"}, keys({"Enter", "shot new", "Esc"})), 0);
    EXPECT_TRUE(has(screen("new"), "Км 0 - 20, длина 20.000 км")) << screen("new");
    EXPECT_TRUE(readfile("trprof.001") == cut);

    // Stations out of order: the file can be opened, mended and saved.
    auto p = readprofile((std::string(SOURCE_DIR) + "/data/trprof.001").c_str());
    files::Profile* q = p.get();
    std::swap(q->station[1], q->station[2]);
    writefile("trprof.001", files::profilebytes(*q));
    EXPECT_EQ(base({"1"}, keys({"shot order", "F3", "Tab", "Tab", "Tab", "Down", "text:17000", "Enter", "Down",
                                "text:34000", "Enter", "F2", "Enter", "Esc"})),
              0);
    EXPECT_TRUE(has(screen("order"), "Кооpдинаты станции заведены не по порядку.")) << screen("order");
    EXPECT_EQ(readprofile()->station[1], 17000);

    // A consist of 1265 bytes: the list says so, opening it offers a new train.
    writefile("trsost.002", readfile("trsost.002").substr(0, 1265));
    EXPECT_EQ(base({"2"}, keys({"Down", "shot list", "Enter", "shot damaged", "Esc", "Esc"})), 0);
    EXPECT_TRUE(has(screen("list"), "trsost.002   испорчен")) << screen("list");
    EXPECT_TRUE(has(screen("damaged"), "Состав trsost.002 испорчен")) << screen("damaged");
    EXPECT_EQ(readfile("trsost.002").size(), 1265u);
}

TEST_F(Editor, TheMenusThreeRowsStartTheEditorAndComeBack) {
    // Profile, consists, new consist, each left at once; then, past the journal's
    // row, the exit row.
    const std::string script = keys({"Down", "Down", "Down", "Enter", "shot profile", "Esc", "Down", "Enter",
                                     "shot consists", "Esc", "Down", "Enter", "shot new", "Esc", "Down", "Down", "Enter"});
    EXPECT_EQ(testsupport::runheadless("lador", script, [] {
                  headless::Options o;
                  o.shotsdir = "shots";
                  return o;
              }()),
              0);
    EXPECT_TRUE(has(screen("profile"), "ПРОФИЛЬ УЧАСТКА")) << screen("profile");
    EXPECT_TRUE(has(screen("consists"), "СОСТАВЫ ПОЕЗДОВ")) << screen("consists");
    EXPECT_TRUE(has(screen("new"), "Номер состава (0-999):")) << screen("new");
}

}  // namespace
