// The task editor's part for the pass marks: each mark typed on its row of the
// fixed list, the brake test turned on by Enter, a value out of its range
// refused with the plan reader's own message; the marks written into the plan
// beside the task's faults, cleared by Del, and the plan gone with its last
// fault and its last mark.
#include "files/faultplan.h"
#include "tests/base/editor.h"

namespace {

using editortest::Editor;
using editortest::has;

using testsupport::readfile;
using testsupport::writefile;

using PassMarks = Editor;

files::Plan planread() {
    files::Plan plan;
    files::PlanProblem problem;
    EXPECT_EQ(files::readplan("trz.001.plan", plan, problem), files::PlanRead::read) << problem.message;
    return plan;
}

}  // namespace

TEST_F(PassMarks, TheEditorWritesTheMarksIntoThePlanBesideTheFaults) {
    const std::string task = readfile("trz.001");
    writefile("trz.001.plan", "lador-kest-plan 1\n[faults]\ncatenary at 100 for 10\nend\n");
    const std::string script = editortest::keys({
        "Tab", "Tab", "Tab", "Tab", "shot empty", "Right", "Right", "text:0", "Enter",
        "Down", "Down", "Down", "Down", "Down", "Down", "Enter", "Down", "text:45,5", "Enter",
        "Down", "text:7.5", "Enter", "End", "text:5000", "Enter", "shot refused", "Enter", "Esc",
        "text:20", "Enter", "shot set", "F2", "shot saved", "Enter", "Esc"});
    ASSERT_EQ(base({"task", "1"}, script), 0);
    EXPECT_TRUE(has(screen("empty"), "Зачет 0")) << screen("empty");
    EXPECT_TRUE(has(screen("empty"), "Время реакции (утечка из ТМ), не более")) << screen("empty");
    EXPECT_TRUE(has(screen("refused"), "норма зачета: время реакции не число секунд от 0.1 до 3600")) << screen("refused");
    EXPECT_TRUE(has(screen("set"), "Зачет 5")) << screen("set");
    EXPECT_TRUE(has(screen("saved"), "Задание записано")) << screen("saved");
    EXPECT_EQ(readfile("trz.001"), task) << "the task's own lines stay";
    const std::string written = readfile("trz.001.plan");
    EXPECT_TRUE(has(written, "[faults]\ncatenary at 100 for 10\n[marks]\nlimits 0\nbraketest\nreaction leak 7.5\n"
                             "reaction any 20\nenergy 45.5\nend\n"))
        << written;
    const files::Plan plan = planread();
    EXPECT_EQ(plan.faults.size(), 1u);
    EXPECT_TRUE(plan.marks.braketest);

    // Enter on the brake test takes it off, Del clears a mark: the others stay.
    ASSERT_EQ(base({"task", "1"}, editortest::keys({"Tab", "Tab", "Tab", "Tab", "Right", "Right", "Del", "Down", "Down",
                                                    "Down", "Down", "Down", "Down", "Enter", "F2", "Enter", "Esc"})),
              0);
    files::Plan fewer = planread();
    EXPECT_EQ(fewer.marks.most[files::kMarkLimits], -1);
    EXPECT_FALSE(fewer.marks.braketest);
    EXPECT_DOUBLE_EQ(fewer.marks.energy, 45.5);
    EXPECT_EQ(fewer.marks.reactions.size(), 2u);
    EXPECT_EQ(fewer.faults.size(), 1u);
}

TEST_F(PassMarks, ThePlanGoesWithItsLastFaultAndItsLastMark) {
    writefile("trz.001.plan", "lador-kest-plan 1\n[faults]\ncatenary at 100 for 10\n[marks]\nsignals 1\nend\n");
    // The fault removed: the marks alone keep the plan.
    ASSERT_EQ(base({"task", "1"}, editortest::keys({"Tab", "Tab", "Tab", "Del", "F2", "Enter", "Esc"})), 0);
    files::Plan plan = planread();
    EXPECT_TRUE(plan.faults.empty());
    EXPECT_EQ(plan.marks.most[files::kMarkSignals], 1);
    // The last mark cleared: no plan.
    ASSERT_EQ(base({"task", "1"}, editortest::keys({"Tab", "Tab", "Tab", "Tab", "Right", "Right", "Down", "Del", "F2",
                                                    "Enter", "Esc"})),
              0);
    EXPECT_FALSE(std::filesystem::exists("trz.001.plan"));
}
