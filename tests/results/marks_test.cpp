// The pass marks: their section of the task's plan read and checked by the
// plan's one reader, written back beside the faults' lines, and judged on a
// trip's figures and on the driver's answers to the faults it met.
#include <gtest/gtest.h>

#include "files/faultplan.h"
#include "platform/cp866.h"
#include "results/pass.h"

namespace {

using files::FaultKind;

std::vector<std::string> utf8(const std::vector<std::string>& cp) {
    std::vector<std::string> out;
    for (auto& s : cp) out.push_back(cp866::toutf8(s));
    return out;
}

TEST(Marks, PlanLinesReadCheckedAndWrittenBack) {
    const std::string text = "lador-kest-plan 1\n[faults]\nleak car 10 rate 0.5 at km 412\n[marks]\nlimits 0\n"
                             "  braketest   # must be done\nreaction leak 7.5\nreaction any 20\nenergy 14.5\n"
                             "tensile 2\n[later]\nlimits 5\nend\n";
    files::Plan plan;
    const files::PlanProblem problem = files::parseplan(text, plan);
    ASSERT_FALSE(problem) << problem.line << ": " << cp866::toutf8(problem.message);
    const files::Marks& m = plan.marks;
    EXPECT_TRUE(m.any());
    EXPECT_EQ(plan.faults.size(), 1u);
    EXPECT_EQ(m.most[files::kMarkLimits], 0);
    EXPECT_EQ(m.most[files::kMarkTensile], 2);
    EXPECT_EQ(m.most[files::kMarkSignals], -1);
    EXPECT_TRUE(m.braketest);
    ASSERT_EQ(m.reactions.size(), 2u);
    EXPECT_DOUBLE_EQ(m.reactions[0].seconds, 7.5);
    EXPECT_DOUBLE_EQ(m.energy, 14.5);
    // A later version's section is kept as it stands, its lines no marks of this one.
    ASSERT_EQ(plan.others.size(), 1u);
    EXPECT_EQ(plan.others[0].lines, std::vector<std::string>{"limits 5"});
    const std::string back = files::planbytes(plan);
    EXPECT_NE(back.find("[faults]\nleak car 10 rate 0.5 at km 412 never\n[marks]\nlimits 0\ntensile 2\nbraketest\n"
                        "reaction leak 7.5\nreaction any 20\nenergy 14.5\n[later]\nlimits 5\nend\n"),
              std::string::npos)
        << back;
    files::Plan again;
    ASSERT_FALSE(files::parseplan(back, again));
    EXPECT_EQ(again.marks, m);
    EXPECT_EQ(again.faults, plan.faults);
    EXPECT_FALSE(files::Marks{}.any());
    // Marks alone make a plan; without faults, marks or other sections there is none.
    files::Plan marksonly;
    marksonly.marks.most[files::kMarkSignals] = 0;
    EXPECT_FALSE(files::planempty(marksonly));
    ASSERT_FALSE(files::parseplan(files::planbytes(marksonly), again));
    EXPECT_EQ(again.marks, marksonly.marks);
    EXPECT_TRUE(again.faults.empty());
    EXPECT_TRUE(files::planempty(files::Plan{}));

    struct Bad {
        const char* text;
        int line;
        const char* message;
    };
    const Bad bad[] = {
        {"speed 3", 3, "неизвестная норма зачета \"speed\""},
        {"\nmark", 4, "неизвестная норма зачета \"mark\""},
        {"limits -1", 3, "норма зачета: число нарушений не целое от 0 до 9999"},
        {"limits 10000", 3, "норма зачета: число нарушений не целое от 0 до 9999"},
        {"limits 2.5", 3, "норма зачета: число нарушений не целое от 0 до 9999"},
        {"limits", 3, "норма зачета: число нарушений не целое от 0 до 9999"},
        {"limits 1 2", 3, "лишнее в строке нормы зачета"},
        {"limits 1\nlimits 2", 4, "норма зачета задана дважды"},
        {"braketest yes", 3, "лишнее в строке нормы зачета"},
        {"braketest\n[marks]\nbraketest", 5, "норма зачета задана дважды"},
        {"reaction fire 5", 3, "норма зачета: неизвестный вид неисправности (leak, rupture, ..., any)"},
        {"reaction leak 0", 3, "норма зачета: время реакции не число секунд от 0.1 до 3600"},
        {"reaction leak nan", 3, "норма зачета: время реакции не число секунд от 0.1 до 3600"},
        {"reaction leak 5\nreaction leak 6", 4, "норма зачета задана дважды"},
        {"energy 0", 3, "норма зачета: расход энергии не число от 0.1 до 1000 Вт·ч/т·км"},
        {"energy 1e9", 3, "норма зачета: расход энергии не число от 0.1 до 1000 Вт·ч/т·км"},
        {"energy 5x", 3, "норма зачета: расход энергии не число от 0.1 до 1000 Вт·ч/т·км"},
    };
    for (const Bad& b : bad) {
        files::Plan p;
        const files::PlanProblem found = files::parseplan(std::string("lador-kest-plan 1\n[marks]\n") + b.text + "\nend\n", p);
        EXPECT_EQ(found.line, b.line) << b.text;
        EXPECT_EQ(cp866::toutf8(found.message), b.message) << b.text;
    }
}

// A table of marks and trips with the verdict each gives.
TEST(Marks, JudgedOnATripsFigures) {
    auto marks = [](const std::string& text) {
        files::Plan p;
        EXPECT_FALSE(files::parseplan("lador-kest-plan 1\n[marks]\n" + text + "end\n", p)) << text;
        return p.marks;
    };
    auto trip = [](std::vector<int> counts, bool brake, double energy, std::vector<results::MarkReaction> faults) {
        results::MarkInputs in;
        for (std::size_t i = 0; i < counts.size(); ++i) in.counts[i] = counts[i];
        in.braketest = brake;
        in.energy = energy;
        in.faults = faults;
        return in;
    };
    struct Case {
        files::Marks m;
        results::MarkInputs in;
        std::vector<std::string> unmet;   // empty: passed
    };
    const Case cases[] = {
        {marks("limits 0\n"), trip({0, 5, 5, 5, 5, 5}, false, -1, {}), {}},
        {marks("limits 0\n"), trip({1}, true, 10, {}),
         {"нарушений при проезде ограничений скорости: 1 (допускается не более 0)"}},
        {marks("signals 1\nbacking 0\noverspeed 3\n"), trip({0, 2, 1, 3}, true, 10, {}),
         {"нарушений при проезде светофоров: 2 (допускается не более 1)",
          "осаживаний состава назад: 1 (допускается не более 0)"}},
        {marks("tensile 0\ncompressive 0\n"), trip({0, 0, 0, 0, 50, 1}, true, 10, {}),
         {"превышений допустимой растягивающей силы: 50 (допускается не более 0)",
          "превышений допустимой сжимающей силы: 1 (допускается не более 0)"}},
        {marks("braketest\n"), trip({}, false, 10, {}), {"проверка действия тормозов не проведена"}},
        {marks("braketest\n"), trip({}, true, 10, {}), {}},
        {marks("energy 15\n"), trip({}, true, 15, {}), {}},
        {marks("energy 15\n"), trip({}, true, 15.04, {}), {"расход энергии 15.0 Вт·ч/т·км (допускается не более 15.0)"}},
        {marks("energy 15\n"), trip({}, true, -1, {}),
         {"расход энергии на т·км не известен (нет состава задания или пути)"}},
        // A fault of a kind without its own mark takes the mark of any; a fault
        // of a kind no mark names is not judged.
        {marks("reaction leak 5\nreaction any 10\n"),
         trip({}, true, 10,
              {{FaultKind::leak, 1, 4.9}, {FaultKind::traction, 2, 9.5}, {FaultKind::catenary, 3, 10.5},
               {FaultKind::stuck, 4, -1}}),
         {"реакция на неисправность 3 (нет напряжения в КС): 10.5 с (допускается не более 10.0 с)",
          "нет реакции на неисправность 4 (неотпуск тормоза)"}},
        {marks("reaction leak 5\n"), trip({}, true, 10, {{FaultKind::leak, 1, 5.1}, {FaultKind::signal, 2, -1}}),
         {"реакция на неисправность 1 (утечка из ТМ): 5.1 с (допускается не более 5.0 с)"}},
    };
    for (const Case& c : cases) {
        const results::MarkVerdict v = results::judgemarks(c.m, c.in);
        EXPECT_EQ(utf8(v.unmet), c.unmet) << files::marklines(c.m);
        EXPECT_EQ(v.passed, c.unmet.empty());
    }
    EXPECT_NEAR(results::energypertkm(123, 3800, 718), 45.08, 0.005);
    EXPECT_EQ(results::energypertkm(123, 0, 718), -1);
    EXPECT_EQ(results::energypertkm(123, 3800, 0), -1);
}

// The faults a trip's record keeps, as the reaction marks judge them: an answer
// after its seconds; none, or a signal passed at danger, is no answer; a fault
// that never came, slippery rails that never slipped and a closed signal the
// train never came to ask for none.
TEST(Marks, TheRecordsFaultsAreTheAnswersJudged) {
    results::TripResults r;
    auto add = [&](FaultKind kind, int32_t started, files::Reaction reaction, int32_t reacted, int32_t noticed = -1) {
        files::FaultOutcome& o = r.faults[r.fault_count++];
        o.given.kind = kind;
        o.started = started;
        o.reaction = reaction;
        o.reacted = reacted;
        o.noticed = noticed;
    };
    add(FaultKind::leak, 100, files::Reaction::valve, 175);          // 7.5 s
    add(FaultKind::catenary, 300, files::Reaction::none, -1);        // none
    add(FaultKind::signal, 500, files::Reaction::passed, 620);       // passed at danger: none
    add(FaultKind::rupture, -1, files::Reaction::none, -1);          // never came
    add(FaultKind::slippery, 700, files::Reaction::noslip, -1);      // no slip: nothing asked
    add(FaultKind::slippery, 800, files::Reaction::sanding, 950, 900);   // from the slip: 5 s
    add(FaultKind::traction, 1000, files::Reaction::already, 1000);  // nothing to do: 0 s
    add(FaultKind::signal, 1100, files::Reaction::none, -1);         // never came to it
    const std::vector<results::MarkReaction> got = results::markreactions(r);
    ASSERT_EQ(got.size(), 5u);
    const results::MarkReaction want[] = {{FaultKind::leak, 1, 7.5},
                                          {FaultKind::catenary, 2, -1},
                                          {FaultKind::signal, 3, -1},
                                          {FaultKind::slippery, 6, 5},
                                          {FaultKind::traction, 7, 0}};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].fault, want[i].fault) << i;
        EXPECT_EQ(got[i].number, want[i].number) << i;
        EXPECT_DOUBLE_EQ(got[i].seconds, want[i].seconds) << i;
    }
    files::Plan p;
    ASSERT_FALSE(files::parseplan("lador-kest-plan 1\n[marks]\nreaction any 6\nend\n", p));
    results::MarkInputs in;
    in.faults = got;
    EXPECT_EQ(utf8(results::judgemarks(p.marks, in).unmet),
              (std::vector<std::string>{"реакция на неисправность 1 (утечка из ТМ): 7.5 с (допускается не более 6.0 с)",
                                        "нет реакции на неисправность 2 (нет напряжения в КС)",
                                        "нет реакции на неисправность 3 (закрытый светофор)"}));
}

}  // namespace
