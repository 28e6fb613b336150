// The task editor's part for the fault plan: a fault added on its row, its kind
// chosen from the list, its place and times typed; a fault the simulator would
// refuse named in the foot and refused on F2; the plan written beside the task,
// and removed with its last fault.
#include "files/faultplan.h"
#include "tests/base/editor.h"

namespace {

using editortest::Editor;
using editortest::has;

using testsupport::readfile;

using FaultPlans = Editor;

}  // namespace

TEST_F(FaultPlans, TheEditorWritesThePlanBesideTheTask) {
    const std::string task = readfile("trz.001");
    const std::string script = editortest::keys({
        "Tab", "Tab", "Tab", "shot empty", "Ins", "Enter", "shot kinds", "Down", "Down", "Down", "Down", "Down", "Down",
        "Enter", "Right", "text:3", "Enter", "Right", "text:км 415,5", "Enter", "Right", "text:60", "Enter",
        "shot one",
        // A second fault: a car the train does not have.
        "Ins", "Left", "Left", "Left", "Left", "Enter", "Down", "Enter", "Right", "text:99", "Enter", "shot refusing", "F2", "shot refused", "Enter",
        "Del", "F2", "shot saved", "Enter", "Esc"});
    ASSERT_EQ(base({"task", "1"}, script), 0);
    EXPECT_TRUE(has(screen("empty"), "Неисправности 0")) << screen("empty");
    EXPECT_TRUE(has(screen("kinds"), "7  закрытый светофор")) << screen("kinds");
    EXPECT_TRUE(has(screen("one"), "закрытый светофор")) << screen("one");
    EXPECT_TRUE(has(screen("one"), "км 415.5")) << screen("one");
    EXPECT_TRUE(has(screen("one"), "+60 с")) << screen("one");
    EXPECT_TRUE(has(screen("one"), "на км 417.900")) << screen("one");
    EXPECT_TRUE(has(screen("one"), "Тренажёр примет это задание.")) << screen("one");
    EXPECT_TRUE(has(screen("refusing"), "строка 5: нет вагона 99 (в составе 70 ваг.)")) << screen("refusing");
    EXPECT_TRUE(has(screen("refused"), "нет вагона 99")) << screen("refused");
    EXPECT_TRUE(has(screen("saved"), "Задание записано")) << screen("saved");
    EXPECT_EQ(readfile("trz.001"), task) << "the task's own lines stay";
    files::Plan plan;
    files::PlanProblem problem;
    ASSERT_EQ(files::readplan("trz.001.plan", plan, problem), files::PlanRead::read);
    ASSERT_EQ(plan.faults.size(), 1u);
    EXPECT_EQ(files::faulttext(plan.faults[0]), "signal 3 at km 415.5 for 60");

    // Its last fault removed, the plan goes.
    ASSERT_EQ(base({"task", "1"}, editortest::keys({"Tab", "Tab", "Tab", "Del", "F2", "Enter", "Esc"})), 0);
    EXPECT_FALSE(std::filesystem::exists("trz.001.plan"));
}

// A plan with a later version's section keeps it through the editor; a
// damaged one is said so on opening and nothing is written until F2.
TEST_F(FaultPlans, ThePlanOfALaterVersionKeepsItsSectionsAndADamagedOneIsSaidSo) {
    testsupport::writefile("trz.001.plan", "lador-kest-plan 1\n[faults]\ncatenary at 100 for 10\n[lessons]\nspeed 80\nend\n");
    ASSERT_EQ(base({"task", "1"}, editortest::keys({"Tab", "Tab", "Tab", "Ins", "F2", "Enter", "Esc"})), 0);
    const std::string kept = readfile("trz.001.plan");
    EXPECT_TRUE(has(kept, "[faults]\ncatenary at 100 for 10\nleak car 1 rate 5 at 0 never\n[lessons]\nspeed 80\nend\n")) << kept;

    testsupport::writefile("trz.001.plan", "lador-kest-plan 1\n[faults]\nflood\n");
    const std::string spoilt = readfile("trz.001.plan");
    ASSERT_EQ(base({"task", "1"}, editortest::keys({"shot told", "Enter", "Esc"})), 0);
    EXPECT_TRUE(has(screen("told"), "План неисправностей испорчен")) << screen("told");
    EXPECT_TRUE(has(screen("told"), "строка 3: неизвестный вид")) << screen("told");
    EXPECT_EQ(readfile("trz.001.plan"), spoilt);
}
