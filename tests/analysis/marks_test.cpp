// The pass marks: their lines in a plan file read and checked, written back
// beside the faults' lines, and judged on a trip's figures.
#include <gtest/gtest.h>

#include "files/marks.h"
#include "platform/cp866.h"

namespace {

// Messages come out in code page 866 while the literals here are UTF-8, so they are converted
// before they are compared, and a failed check prints readable text.
std::vector<std::string> utf8(const std::vector<std::string>& cp) {
    std::vector<std::string> out;
    for (auto& s : cp) out.push_back(cp866::toutf8(s));
    return out;
}

TEST(Marks, PlanLinesReadCheckedAndWrittenBack) {
    // The plan mixes in an indented line, a trailing # comment, energy ahead of tensile, and a
    // limits line under another heading. Only the lines between [marks] and the next heading are
    // marks: if the limits 5 of [later] were read too, it would count as limits given twice.
    const std::string plan = "lador-kest-plan 1\n[faults]\nleak car 10 rate 0.5 at km 412\n[marks]\nlimits 0\n"
                             "  braketest   # must be done\nreaction leak 7.5\nreaction any 20\nenergy 14.5\n"
                             "tensile 2\n[later]\nlimits 5\nend\n";
    files::Marks m;
    ASSERT_TRUE(files::parsemarks(plan, m).empty());
    EXPECT_TRUE(m.any());
    EXPECT_EQ(m.most[files::kMarkLimits], 0);
    EXPECT_EQ(m.most[files::kMarkTensile], 2);
    // A count without a mark is -1. It can't be 0, because 0 is a real mark that allows no
    // violation at all.
    EXPECT_EQ(m.most[files::kMarkSignals], -1);
    EXPECT_TRUE(m.braketest);
    ASSERT_EQ(m.reactions.size(), 2u);
    EXPECT_DOUBLE_EQ(m.reactions[0].seconds, 7.5);
    EXPECT_DOUBLE_EQ(m.energy, 14.5);
    // The section is rewritten where it stood and its neighbours are left alone. Inside it the
    // marks take a fixed order, the counts and then braketest, reactions and energy, so tensile
    // moves up ahead of braketest; the # comment and the indent are lost.
    const std::string back = files::withmarks(plan, m);
    EXPECT_EQ(back, "lador-kest-plan 1\n[faults]\nleak car 10 rate 0.5 at km 412\n[marks]\nlimits 0\ntensile 2\n"
                    "braketest\nreaction leak 7.5\nreaction any 20\nenergy 14.5\n[later]\nlimits 5\nend\n");
    files::Marks again;
    ASSERT_TRUE(files::parsemarks(back, again).empty());
    EXPECT_EQ(files::markstext(again), files::markstext(m));
    EXPECT_FALSE(files::Marks{}.any());
    // A plan without marks gets its section before its end; marks taken away take the section.
    files::Marks two;
    // A mark of 0 is enough to call for a section. The carriage returns of this plan are dropped
    // on the way, so the result has bare line feeds.
    two.most[files::kMarkSignals] = 0;
    two.braketest = true;
    EXPECT_EQ(files::withmarks("lador-kest-plan 1\r\n[faults]\r\ncatenary at 60\r\nend\r\n", two),
              "lador-kest-plan 1\n[faults]\ncatenary at 60\n[marks]\nsignals 0\nbraketest\nend\n");
    EXPECT_EQ(files::withmarks(back, files::Marks{}),
              "lador-kest-plan 1\n[faults]\nleak car 10 rate 0.5 at km 412\n[later]\nlimits 5\nend\n");
    // An empty plan gains the first line and the end around its marks, but with no marks to write
    // it stays empty.
    EXPECT_EQ(files::withmarks("", two), "lador-kest-plan 1\n[marks]\nsignals 0\nbraketest\nend\n");
    EXPECT_EQ(files::withmarks("", files::Marks{}), "");

    struct Bad {
        const char* text;
        int line;
        const char* message;
    };
    const Bad bad[] = {
        {"[marks]\nspeed 3\n", 2, "Нормы зачета: неизвестная норма"},
        {"[marks]\n\nmark\n", 3, "Нормы зачета: неизвестная норма"},
        {"[marks]\nlimits -1\n", 2, "Нормы зачета: число нарушений не целое от 0 до 9999"},
        {"[marks]\nlimits 10000\n", 2, "Нормы зачета: число нарушений не целое от 0 до 9999"},
        {"[marks]\nlimits 2.5\n", 2, "Нормы зачета: число нарушений не целое от 0 до 9999"},
        {"[marks]\nlimits\n", 2, "Нормы зачета: число нарушений не целое от 0 до 9999"},
        {"[marks]\nlimits 1 2\n", 2, "Нормы зачета: лишнее в строке нормы"},
        {"[marks]\nlimits 1\nlimits 2\n", 3, "Нормы зачета: норма задана дважды"},
        {"[marks]\nbraketest yes\n", 2, "Нормы зачета: лишнее в строке нормы"},
        {"[marks]\nreaction fire 5\n", 2, "Нормы зачета: неизвестный вид неисправности"},
        {"[marks]\nreaction leak 0\n", 2, "Нормы зачета: время реакции не число секунд от 0.1 до 3600"},
        {"[marks]\nreaction leak nan\n", 2, "Нормы зачета: время реакции не число секунд от 0.1 до 3600"},
        {"[marks]\nreaction leak 5\nreaction leak 6\n", 3, "Нормы зачета: норма задана дважды"},
        {"[marks]\nenergy 0\n", 2, "Нормы зачета: расход энергии не число от 0.1 до 1000 Вт·ч/т·км"},
        {"[marks]\nenergy 1e9\n", 2, "Нормы зачета: расход энергии не число от 0.1 до 1000 Вт·ч/т·км"},
        {"[marks]\nenergy 5x\n", 2, "Нормы зачета: расход энергии не число от 0.1 до 1000 Вт·ч/т·км"},
    };
    for (const Bad& b : bad) {
        const auto problems = files::parsemarks(b.text, m);
        ASSERT_EQ(problems.size(), 1u) << b.text;
        EXPECT_EQ(problems[0].line, b.line) << b.text;
        EXPECT_EQ(cp866::toutf8(problems[0].message), b.message) << b.text;
    }
}

// A table of marks and trips with the verdict each gives.
TEST(Marks, JudgedOnATripsFigures) {
    // Adds the heading so that a case lists only its marks. The check is EXPECT because ASSERT
    // returns without a value, which a lambda returning Marks can't do.
    auto marks = [](const std::string& text) {
        files::Marks m;
        EXPECT_TRUE(files::parsemarks("[marks]\n" + text, m).empty()) << text;
        return m;
    };
    // The counts go in the order limits, signals, backing, overspeed, tensile, compressive; a
    // shorter list fills the first ones and leaves the others at their defaults. Names are turned
    // into code page 866 because the verdict quotes them in its messages.
    auto trip = [](std::vector<int> counts, bool brake, double energy, std::vector<files::MarkReaction> faults) {
        files::MarkInputs in;
        for (std::size_t i = 0; i < counts.size(); ++i) in.counts[i] = counts[i];
        in.braketest = brake;
        in.energy = energy;
        for (auto& f : faults) f.name = cp866::fromutf8(f.name);
        in.faults = faults;
        return in;
    };
    struct Case {
        files::Marks m;
        files::MarkInputs in;
        std::vector<std::string> unmet;   // empty: passed
    };
    // A figure equal to its mark passes: 3 over-speeds against 3, or energy 15 against 15. Energy
    // is compared before rounding, so 15.04 fails although the message shows 15.0. An energy of -1
    // means not known and fails only where energy has a mark. A reaction of -1 means no answer and
    // has its own message without a time.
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
              {{"leak", "утечка у вагона 10", 4.9}, {"traction", "отказ тяги секции 2", 9.5},
               {"catenary", "снятие напряжения", 10.5}, {"stuck", "зажат тормоз вагона 3", -1}}),
         {"реакция на \"снятие напряжения\": 10.5 с (допускается не более 10.0 с)",
          "нет реакции на \"зажат тормоз вагона 3\""}},
        {marks("reaction leak 5\n"),
         trip({}, true, 10, {{"leak", "утечка у вагона 10", 5.1}, {"signal", "светофор 4", -1}}),
         {"реакция на \"утечка у вагона 10\": 5.1 с (допускается не более 5.0 с)"}},
    };
    for (const Case& c : cases) {
        const files::MarkVerdict v = files::judgemarks(c.m, c.in);
        EXPECT_EQ(utf8(v.unmet), c.unmet) << files::markstext(c.m);
        EXPECT_EQ(v.passed, c.unmet.empty());
    }
    // The arguments are kWh, metres and tonnes: 123000 Wh / (3.8 km × 718 t) = 45.08. Without a
    // distance or a mass the division has no meaning and the result is -1, which the verdict takes
    // as not known.
    EXPECT_NEAR(files::energypertkm(123, 3800, 718), 45.08, 0.005);
    EXPECT_EQ(files::energypertkm(123, 0, 718), -1);
    EXPECT_EQ(files::energypertkm(123, 3800, 0), -1);
}

}  // namespace
