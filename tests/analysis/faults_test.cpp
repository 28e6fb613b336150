// A trip that met faults, analysed and kept: the short report offers the page
// of faults, which holds the same lines as the printed report's section after
// the ten results (each fault, where and when it came, the answer and its time,
// or "нет реакции"); a trip without faults shows and prints as before; the
// journal keeps each fault with its answer and shows them in the history.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "keeping/keep.h"
#include "platform/cp866.h"
#include "tests/keeping/trips.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/scripted.h"

namespace {

// The usual start, a leak answered by the valve at lap, a signal held at danger
// that the trip never reaches answered by nothing, and a planned fault that
// never comes (its kilometre lies beyond the trip's end).
const std::string kScript = scripted::kStart + "200 fault leak car 30 rate 20 for 60\n210 3\n220 fault signal 9\n300 Esc\n";
const std::string kPlan = "lador-kest-plan 1\n[faults]\ncatenary at km 440 for 30\nend\n";

// The trip of kScript on task 1 with its plan kPlan, in the current folder.
void drivewithfaults() {
    testsupport::copysamples();
    testsupport::writefile("nzad.mis", "1");
    testsupport::writefile("trz.001.plan", kPlan);
    ASSERT_TRUE(files::writename("Faults"));
    ASSERT_EQ(testsupport::runheadless("vodim", kScript), 1);
}

struct Report {
    std::string shortreport, faultpage;   // UTF-8, as the shots' texts hold them
    std::string printed;                  // code page 866, as printed
};

// The report of the last trip: the short report, the faults' page (PgDn), and
// the printed report (F3 from the page).
Report report() {
    headless::Options opt;
    opt.shotsdir = "shots";
    opt.printerfile = "printed.txt";
    EXPECT_EQ(testsupport::runheadless("itogan", "0 shot short\n1 PgDn\n2 shot page\n3 F3\n4 Enter\n5 shot after\n6 Esc\n",
                                       opt),
              0);
    return {testsupport::readfile("shots/short.txt"), testsupport::readfile("shots/page.txt"),
            testsupport::readfile("printed.txt")};
}

// The rows of a shot's text inside the frame, trailing blanks cut.
std::vector<std::string> inside(const std::string& shot) {
    std::vector<std::string> out;
    std::istringstream in(shot);
    for (std::string row; std::getline(in, row);) {
        const std::string bar = "║";
        if (row.rfind(bar, 0) != 0) continue;
        row = row.substr(bar.size());
        if (const auto end = row.rfind(bar); end != std::string::npos) row = row.substr(0, end);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        if (!row.empty()) out.push_back(row);
    }
    return out;
}

}  // namespace

TEST(FaultReport, TheScreenAndThePaperSayTheSameOfEachFault) {
    testsupport::TempDir dir;
    drivewithfaults();
    const Report r = report();

    EXPECT_NE(r.shortreport.find("F3 - печать полной справки,  PgDn - неисправности,  ESC - выход"), std::string::npos);
    const std::vector<std::string> page = inside(r.faultpage);
    ASSERT_EQ(page.size(), 9u) << r.faultpage;
    EXPECT_EQ(page[0], "11.Неисправности, заданные инструктором :");
    EXPECT_EQ(page[1], " 1) Снято напряжение в контактной сети - по плану");
    EXPECT_EQ(page[2], "      не наступила");
    EXPECT_EQ(page[3], " 2) Утечка воздуха из ТМ у вагона 30 (20 атм/мин) - послана");
    EXPECT_EQ(page[4].rfind("      с 0:03:40 на ", 0), 0u) << page[4];
    EXPECT_EQ(page[5].rfind("      Реакция: кран машиниста в положение III через ", 0), 0u) << page[5];
    EXPECT_EQ(page[6].rfind(" 3) Светофор на 429 км 600 м закрыт - послана", 0), 0u) << page[6];
    EXPECT_NE(page[7].find(" до конца поездки"), std::string::npos);
    EXPECT_EQ(page[8], "      Реакция: нет реакции");

    // The printed section: the same lines, in the same order, after item 10.
    const std::size_t at = r.printed.find("\n\r   11.Неисправности"_cp);
    ASSERT_NE(at, std::string::npos);
    std::string expect;
    for (const auto& l : page) expect += "\n\r   " + cp866::fromutf8(l);
    EXPECT_EQ(r.printed.substr(at, expect.size()), expect);
    EXPECT_EQ(r.printed.substr(at + expect.size()), "\n\r");
    // After printing, the page the user was on comes back.
    EXPECT_EQ(testsupport::readfile("shots/after.txt"), r.faultpage);
}

TEST(FaultReport, ATripWithoutFaultsShowsAndPrintsAsBefore) {
    testsupport::TempDir dir;
    testsupport::copysamples();
    testsupport::writefile("nzad.mis", "1");
    ASSERT_EQ(testsupport::runheadless("vodim", scripted::kEsc), 1);
    const Report r = report();
    EXPECT_NE(r.shortreport.find("F3 - печать полной справки,    ESC - выход"), std::string::npos);
    // PgDn is nothing to it: the short report stays, and the paper ends after item 10.
    EXPECT_EQ(r.faultpage, r.shortreport);
    EXPECT_EQ(r.printed.find("   11."), std::string::npos);
    EXPECT_EQ(r.printed.substr(r.printed.size() - 2), "\n\r");
}

TEST(FaultReport, TheJournalKeepsTheFaultsAndShowsThemInTheHistory) {
    testsupport::TempDir dir;
    drivewithfaults();
    ASSERT_EQ(keeping::keeplasttrip().kept, keeping::Kept::kept);
    auto rows = journaltest::rows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].faults.size(), 3u);
    const keeping::JournalFault never = rows[0].faults[0];
    EXPECT_EQ(never.line, "catenary at km 440 for 30");
    EXPECT_TRUE(never.planned);
    EXPECT_EQ(never.came, -1);
    const keeping::JournalFault leak = rows[0].faults[1];
    EXPECT_EQ(leak.line, "leak car 30 rate 20 at 0 for 60");
    EXPECT_FALSE(leak.planned);
    EXPECT_DOUBLE_EQ(leak.came, 220.0);
    EXPECT_EQ(leak.reaction, "valve");
    EXPECT_GT(leak.after, 0);
    EXPECT_EQ(rows[0].faults[2].reaction, "none");
    EXPECT_EQ(rows[0].faults[2].after, -1);

    // The index made anew from the kept file knows them as well.
    ASSERT_EQ(keeping::rebuild().state, keeping::JournalState::ok);
    rows = journaltest::rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].faults.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0].faults[1].after, leak.after);

    // The history: the trip marked, its faults and answers under the list.
    headless::Options opt;
    opt.shotsdir = "shots";
    EXPECT_EQ(testsupport::runheadless("journal", "0 F4\n1 shot history\n2 Esc\n3 Esc\n", opt), 0);
    const std::string history = testsupport::readfile("shots/history.txt");
    EXPECT_NE(history.find("!  1"), std::string::npos) << history;
    char line[96];
    std::snprintf(line, sizeof line, "Неиспр. 3: нет КС не было; утечка %.1f с; светофор нет", leak.after);
    EXPECT_NE(history.find(line), std::string::npos) << history;
}

// The task's pass marks judge the driver's answers to the faults the trip met:
// after the page of the faults comes the page of the marks, and the printed
// report has the pass section after the faults'; the journal keeps the mark.
TEST(FaultReport, TheMarksJudgeTheAnswersOnTheirOwnPageAfterTheFaults) {
    testsupport::TempDir dir;
    drivewithfaults();
    const std::string marked = "lador-kest-plan 1\n[faults]\ncatenary at km 440 for 30\n[marks]\nreaction leak 1\n"
                               "reaction any 600\nend\n";
    testsupport::writefile("trz.001.plan", marked);
    headless::Options opt;
    opt.shotsdir = "shots";
    opt.printerfile = "printed.txt";
    ASSERT_EQ(testsupport::runheadless("itogan", "0 shot short\n1 PgDn\n2 shot faults\n3 PgDn\n4 shot pass\n5 F3\n"
                                                 "6 Enter\n7 shot after\n8 PgUp\n9 PgUp\n10 shot back\n11 Esc\n",
                                       opt),
              0);
    const std::string faults = testsupport::readfile("shots/faults.txt");
    const std::string pass = testsupport::readfile("shots/pass.txt");
    EXPECT_NE(testsupport::readfile("shots/short.txt").find("PgDn - неисправности"), std::string::npos);
    EXPECT_NE(faults.find("F3 - печать полной справки,  PgUp - результаты,  PgDn - зачет,  ESC - выход"),
              std::string::npos)
        << faults;
    EXPECT_NE(pass.find("F3 - печать полной справки,  PgUp - неисправности,  ESC - выход"), std::string::npos) << pass;
    const std::vector<std::string> rows = inside(pass);
    ASSERT_GE(rows.size(), 5u) << pass;
    EXPECT_NE(pass.find("═ З а ч е т   по   нормам   задания. ═"), std::string::npos) << pass;
    EXPECT_NE(pass.find("НЕЗАЧЕТ"), std::string::npos);
    // The leak was answered late; the signal never reached and the fault that
    // never came are not judged.
    const keeping::JournalFault* leak = nullptr;
    ASSERT_EQ(keeping::keeplasttrip().kept, keeping::Kept::kept);
    const auto kept = journaltest::rows();
    ASSERT_EQ(kept.size(), 1u);
    leak = &kept[0].faults[1];
    char unmet[160];
    std::snprintf(unmet, sizeof unmet, "реакция на неисправность 2 (утечка из ТМ): %.1f с (допускается не более 1.0 с)",
                  leak->after);
    // A mark too long for a row goes on in the next.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.back().rfind("      ", 0), 0u) << pass;
    EXPECT_EQ(rows[rows.size() - 2] + " " + rows.back().substr(6), std::string("    - ") + unmet) << pass;
    EXPECT_EQ(kept[0].mark, "fail");
    EXPECT_EQ(kept[0].unmet, std::vector<std::string>{unmet});
    // On paper: the faults' section, then the pass section, then the end.
    const std::string printed = testsupport::readfile("printed.txt");
    const std::string section = cp866::fromutf8(std::string("\n\r\n\r   Зачет по нормам задания :  НЕЗАЧЕТ\n\r        - ") +
                                                unmet + "\n\r");
    ASSERT_GE(printed.size(), section.size());
    EXPECT_EQ(printed.substr(printed.size() - section.size()), section);
    EXPECT_LT(printed.find("11.Неисправности"_cp), printed.size() - section.size());
    EXPECT_EQ(testsupport::readfile("shots/after.txt"), pass) << "the page printed from comes back";
    EXPECT_EQ(testsupport::readfile("shots/back.txt"), testsupport::readfile("shots/short.txt"));

    // Marks the answers keep: passed.
    testsupport::writefile("trz.001.plan", "lador-kest-plan 1\n[marks]\nreaction leak 600\nend\n");
    ASSERT_EQ(testsupport::runheadless("itogan", "0 PgDn\n1 PgDn\n2 shot pass\n3 Esc\n", opt), 0);
    EXPECT_NE(testsupport::readfile("shots/pass.txt").find("   ЗАЧЕТ"), std::string::npos);
}
