// The fault line and the plan file: every line reads back to the fault it was
// written from; bad lines and bad plans are refused, each with its message, by
// `base check` and by the simulator alike (the simulator before the trip, exit
// code 255); a plan's sections of a later version are passed by and kept.
#include <gtest/gtest.h>

#include <string>

#include "base/check.h"
#include "files/faultplan.h"
#include "files/profile.h"
#include "platform/cp866.h"
#include "sim/data/fatal.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"

namespace {

using files::FaultEnd;
using files::FaultKind;
using files::FaultSpec;
using files::FaultStart;

// Messages come from the code under test in CP866, while the expected texts in this file are UTF-8
// literals, so each message is converted before it is searched or printed.
std::string utf8(const std::string& cp) { return cp866::toutf8(cp); }

// Builds the expected fault field by field. The unit of `sat` follows `s`: seconds for a time,
// kilometres for a place. `eat` follows `e` likewise, as seconds of duration or a kilometre. A
// kind with no target or figure is given 0 there, which is what the parser must leave in those
// fields for the comparison to hold.
FaultSpec given(FaultKind k, int16_t target, double figure, FaultStart s, double sat, FaultEnd e, double eat) {
    FaultSpec f;
    f.kind = k;
    f.target = target;
    f.figure = figure;
    f.start = s;
    f.start_at = sat;
    f.end = e;
    f.end_at = eat;
    return f;
}

std::string plan(const std::string& faults) { return "lador-kest-plan 1\n[faults]\n" + faults + "end\n"; }

}  // namespace

// The round trip is checked both ways: fault to line to fault, then back to the same line.
TEST(FaultLine, EveryFaultReadsBackFromItsLine) {
    // The figures are chosen to strain the text form: range limits such as 0.1 and 90000, and long
    // fractions such as 414.123456789 and 418.000001. They are compared exactly, so a line written
    // with too few digits fails here.
    const FaultSpec faults[] = {
        given(FaultKind::leak, 12, 0.5, FaultStart::time, 300, FaultEnd::duration, 120),
        given(FaultKind::leak, 1, 0.1, FaultStart::time, 0.1, FaultEnd::never, 0),
        given(FaultKind::rupture, 68, 0, FaultStart::place, 414.123456789, FaultEnd::never, 0),
        given(FaultKind::stuck, 7, 1.23456, FaultStart::place, 413.5, FaultEnd::place, 420.25),
        given(FaultKind::cutout, 30, 0, FaultStart::time, 89999.9, FaultEnd::duration, 0.1),
        given(FaultKind::traction, 2, 0, FaultStart::time, 0, FaultEnd::duration, 90000),
        given(FaultKind::catenary, 0, 0, FaultStart::place, 415, FaultEnd::place, 416),
        given(FaultKind::signal, 5, 0, FaultStart::time, 60, FaultEnd::never, 0),
        given(FaultKind::slippery, 0, 0.3, FaultStart::time, 0, FaultEnd::place, 418.000001),
    };
    for (const FaultSpec& f : faults) {
        const std::string line = files::faulttext(f);
        SCOPED_TRACE(line);
        FaultSpec back;
        const files::PlanProblem p = files::parsefault(line, back);
        // A PlanProblem is true when something is wrong, so false means the line was taken.
        EXPECT_FALSE(p) << utf8(p.message);
        EXPECT_EQ(back, f);
        EXPECT_EQ(files::faulttext(back), line);
    }
    // The short forms: a start "now" or none, an end "never" or none; a comment.
    FaultSpec f;
    ASSERT_FALSE(files::parsefault("leak car 3 rate 2   # a leak from the start", f));
    EXPECT_EQ(f, given(FaultKind::leak, 3, 2, FaultStart::time, 0, FaultEnd::never, 0));
    // `f` still holds the leak with its rate of 2. The expected signal has figure 0, so this also
    // shows that parsing clears what an earlier line left. The tab checks that a space isn't the
    // sole separator.
    ASSERT_FALSE(files::parsefault("signal\t4 now never", f));
    EXPECT_EQ(f, given(FaultKind::signal, 4, 0, FaultStart::time, 0, FaultEnd::never, 0));
}

TEST(FaultLine, BadLinesAreRefusedWithWhatIsWrong) {
    // Range limits are tried from just outside, as 0.05 and 31 against 0.1-30. Form is judged
    // before range: "1e1" would be 10, well within the range, yet it gets the message about the
    // expected form, and "at -1" is refused as not being a time.
    const struct {
        const char* line;
        const char* says;   // UTF-8, a part of the message
    } cases[] = {
        {"", "нет вида неисправности"},
        {"flood car 3", "неизвестный вид неисправности \"flood\""},
        {"leak car 3", "ожидалось: leak car N rate X"},
        {"leak 3 rate 2", "ожидалось: leak car N rate X"},
        {"leak car 0 rate 2", "ожидалось"},
        {"leak car -3 rate 2", "ожидалось"},
        {"traction 1", "ожидалось: traction section N"},
        {"signal", "ожидалось: signal N"},
        {"leak car 3 rate 0.05", "утечка 0.05 атм/мин вне пределов 0.1-30"},
        {"leak car 3 rate 31", "утечка 31 атм/мин вне пределов 0.1-30"},
        {"leak car 3 rate 1e1", "ожидалось"},
        {"leak car 3 rate nan", "ожидалось"},
        {"stuck car 3 pressure 4.5", "давление 4.5 атм вне пределов 0.1-4"},
        {"slippery factor 0.2", "коэффициент 0.2 вне пределов 0.3-1"},
        {"slippery factor 1.01", "коэффициент 1.01 вне пределов 0.3-1"},
        {"catenary at 90000.5", "время начала 90000.5 с вне пределов 0-90000"},
        {"catenary at -1", "после \"at\" ожидалось время"},
        {"catenary for 0", "длительность 0 с вне пределов 0.1-90000"},
        {"catenary at km", "после \"at km\" ожидался километр"},
        {"catenary until 415", "после \"until\" ожидалось km и километр"},
        {"catenary for 10 until km 415", "лишнее в строке: \"until\""},
        {"rupture car 3 rate 2", "лишнее в строке: \"rate\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FaultSpec f;
        const files::PlanProblem p = files::parsefault(c.line, f);
        ASSERT_TRUE(p);
        // Part of the message is enough, so rows that give just "ожидалось" don't depend on the
        // form named after it.
        EXPECT_NE(utf8(p.message).find(c.says), std::string::npos) << utf8(p.message);
    }
}

TEST(FaultPlan, APlanKeepsItsFaultsAndTheSectionsOfALaterVersion) {
    // One plan gathers what an editor may leave in it: a byte order mark, CR LF line ends, blank
    // lines, comments after a fault and after the end line, and a second [faults] section.
    const std::string bytes =
        "\xEF\xBB\xBFlador-kest-plan 1\r\n# the instructor's plan\r\n\r\n[faults]\r\n"
        "leak car 12 rate 0.5 at 300 for 120\r\nsignal 3 at km 415.5   # the signal before the station\r\n"
        "[lessons]\r\nbrake-test 10 atm\r\n  speed 80 ok\r\n[faults]\r\ncatenary at 600 for 30\r\nend\r\n\r\n# after\r\n";
    files::Plan p;
    const files::PlanProblem problem = files::parseplan(bytes, p);
    ASSERT_FALSE(problem) << problem.line << ": " << utf8(problem.message);
    // Two faults come from the first [faults] section and one from the second: sections of the
    // same name add up, in file order.
    ASSERT_EQ(p.faults.size(), 3u);
    EXPECT_EQ(p.faults[1], given(FaultKind::signal, 3, 0, FaultStart::place, 415.5, FaultEnd::never, 0));
    ASSERT_EQ(p.others.size(), 1u);
    EXPECT_EQ(p.others[0].name, "lessons");
    // Lines of a section this version doesn't know are kept unparsed, with their leading spaces
    // but without the CR, so that they can be written back.
    EXPECT_EQ(p.others[0].lines, (std::vector<std::string>{"brake-test 10 atm", "  speed 80 ok"}));
    // Written anew it reads back the same, the later version's section with it.
    files::Plan again;
    ASSERT_FALSE(files::parseplan(files::planbytes(p), again));
    EXPECT_EQ(again.faults, p.faults);
    EXPECT_EQ(again.others[0].lines, p.others[0].lines);
    EXPECT_EQ(files::planname(7), "trz.007.plan");
}

// Bad plans, each refused with its message by `base check` and by the simulator,
// which ends through its fatal error (255) before the trip: no record, no log.
TEST(FaultPlan, BadPlansAreRefusedByTheCheckAndTheSimulatorAlike) {
    std::string many;
    for (int i = 0; i < 17; ++i) many += "leak car 3 rate 1\n";
    // Some plans are wrong in their text alone; others are well formed and fail just against the
    // sample task, as car 71 does in a train of 70 cars.
    const struct {
        const char* name;
        // The binary case gives its length, 18 bytes of the first line and 4 more, because a
        // string built from the bare literal would stop at the zero byte.
        std::string bytes;
        // Counted from 1. A missing end line is reported one past the last line: three whole lines
        // give 4.
        int line;
        const char* says;   // UTF-8, a part of the message
    } cases[] = {
        {"unknown kind", plan("leak car 3 rate 1\nflood car 3\n"), 4, "неизвестный вид неисправности \"flood\""},
        {"a car beyond the train", plan("leak car 71 rate 5\n"), 3, "нет вагона 71 (в составе 70 ваг.)"},
        {"a car beyond the brake groups", plan("rupture car 69\n"), 3, "вагон 69 вне тормозных групп модели (в них вагоны 1-68)"},
        {"a section beyond the locomotive", plan("traction section 3\n"), 3, "нет секции 3 (секций 2)"},
        {"a signal beyond the line's", plan("signal 99\n"), 3, "нет светофора 99"},
        {"a kilometre off the line", plan("catenary at km 500\n"), 3, "км 500 вне линии"},
        {"an end off the line", plan("catenary at 10 until km 100.5\n"), 3, "км 100.5 вне линии"},
        {"an end before the start", plan("slippery factor 0.5 at km 420 until km 419\n"), 3,
         "конец (км 419) не дальше начала (км 420) по ходу поезда"},
        {"a figure out of range", plan("stuck car 3 pressure 0\n"), 3, "давление 0 атм вне пределов 0.1-4"},
        {"a time out of range", plan("catenary for 100000\n"), 3, "длительность 100000 с вне пределов"},
        {"too many faults", plan(many), 19, "в плане больше 16 неисправностей"},
        {"a line outside a section", "lador-kest-plan 1\ncatenary\n[faults]\nend\n", 2, "строка вне раздела"},
        {"a bad section", "lador-kest-plan 1\n[faults marks]\nend\n", 2, "раздел пишется в скобках"},
        {"cut: no end line", "lador-kest-plan 1\n[faults]\nleak car 3 rate 1\n", 4, "план оборван: нет последней строки end"},
        {"cut inside a line", "lador-kest-plan 1\n[faults]\nleak car 3 ra", 3, "ожидалось: leak car N rate X"},
        {"a line after the end", plan("") + "catenary\n", 4, "строка после последней строки end"},
        {"binary", std::string("lador-kest-plan 1\n\x00\x01\x02\xff", 22), 2, "двоичные данные, а не текст UTF-8"},
        {"not UTF-8", "lador-kest-plan 1\n# \xc0\xaf\n[faults]\nend\n", 2, "двоичные данные"},
        {"not a plan", "leak car 3 rate 1\nend\n", 1, "это не план неисправностей"},
        {"empty", "", 1, "это не план неисправностей"},
        {"a newer version", "lador-kest-plan 2\n[faults]\nend\n", 1, "план версии 2 записан более новой программой"},
        {"a bad pass mark", "lador-kest-plan 1\n[faults]\ncatenary at 10\n[marks]\nbraketest\nlimits many\nend\n", 6,
         "норма зачета: число нарушений не целое"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, so the checks that no record or log exists can't be
        // upset by an earlier case.
        testsupport::TempDir dir;
        testsupport::copysamples();
        // Selects task 1, whose plan is trz.001.plan; the check below is asked about the same
        // task.
        testsupport::writefile("nzad.mis", "1");
        testsupport::writefile("trz.001.plan", c.bytes);

        const auto found = base::checkstart(1);
        // Must stop the test here on failure, since `found` is dereferenced next.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->file, "trz.001.plan");
        EXPECT_EQ(found->where, "строка "_cp + std::to_string(c.line));
        EXPECT_NE(utf8(found->message).find(c.says), std::string::npos) << utf8(found->message);

        const std::string left = testsupport::readfile("train.dat");
        EXPECT_EQ(testsupport::runheadless("vodim", "0 Enter\n"), 255);
        // The simulator's message is compared whole with one built from the check's own text and
        // the expected line, so the two can't drift apart in wording or in line number.
        EXPECT_EQ(std::string(vodim::lastfatalmessage()),
                  files::planmessage("trz.001.plan", {c.line, found->message}));
        EXPECT_FALSE(std::filesystem::exists("train.dat"));
        EXPECT_FALSE(std::filesystem::exists("train.log"));
    }
}

// A plan the simulator takes: its faults are the first step's inputs, logged
// as from the plan; `base check` passes it and names the section it passes by.
TEST(FaultPlan, AGoodPlanIsTakenAtTheFirstStep) {
    testsupport::TempDir dir;
    testsupport::copysamples();
    testsupport::writefile("nzad.mis", "1");
    testsupport::writefile("trz.001.plan",
                           "lador-kest-plan 1\n[faults]\nleak car 30 rate 5 at 100 for 10\n[lessons]\nx\nend\n");
    // An empty result means that nothing was found wrong, even with the unknown [lessons] section
    // in the plan.
    EXPECT_FALSE(base::checkstart(1));
    // Esc comes at 30, before the leak's start at 100. The fault must be in the log all the same,
    // because it is logged when the plan is taken and not when the leak begins.
    EXPECT_EQ(testsupport::runheadless("vodim", "0 Enter\n30 Esc\n"), 1);
    const std::string log = testsupport::readfile("train.log");
    // The newlines at both ends make this match a whole log line, so extra text before or after
    // the fault would fail.
    EXPECT_NE(log.find("\n1 0 fault plan leak car 30 rate 5 at 100 for 10\n"), std::string::npos) << log;
}
