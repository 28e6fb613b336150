// Whole trips, headless, with a fault sent from the key script ("AT fault …")
// and the driver's answer in keys: the record's faults part holds the answer at
// the step the trip took its key (or, for a stop, within the record interval in
// which the train came to stand); the input log holds the fault, and driving the
// trip again from the log gives the same record, byte for byte (runheadless
// checks that for every trip it runs).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "files/handoff.h"
#include "files/inputlog.h"
#include "files/tripfaults.h"
#include "platform/station.h"
#include "sim/replay/replay.h"
#include "tests/support/drive.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/tripbytes.h"
#include "tests/support/scripted.h"

namespace {

using files::Reaction;

struct Case {
    const char* name;
    std::string script;         // after the usual start
    Reaction reaction;
    int16_t detail;
    const char* key;            // the answering key: the reaction is at the step the log took it; "" a stop
};

// The step at which the log took the first key named after the fault came.
int32_t keystep(const std::string& log, const std::string& key) {
    std::istringstream in(log);
    bool fault = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream w(line);
        std::string step, ms, what, name;
        w >> step >> ms >> what >> name;
        if (what == "fault") fault = true;
        if (fault && what == "key" && name == key) return std::stoi(step);
    }
    return -1;
}

}  // namespace

TEST(FaultTrips, EachFaultSentFromAScriptIsAnsweredAtTheRightStep) {
    const Case cases[] = {
        {"leak, valve to III", "200 fault leak car 30 rate 20\n210 3\n300 Esc\n", Reaction::valve, 3, "3"},
        {"rupture, valve to V", "200 fault rupture car 40\n204 5\n300 Esc\n", Reaction::valve, 5, "5"},
        {"traction, the main handle down", "200 fault traction section 2 for 60\n205 F8\n300 Esc\n",
         Reaction::lowered, 6, "F8"},
        {"catenary, the main handle to 0",
         "200 fault catenary for 60\n202 F8\n202.7 F8\n203.4 F8\n204.1 F8\n204.8 F8\n205.5 F8\n300 Esc\n",
         Reaction::handle, 1, ""},
        {"slippery rails, sand after the slip", "100 fault slippery factor 0.3\n140 Space\n300 Esc\n",
         Reaction::sanding, 0, "Space"},
        {"stuck brake, the train stopped",
         "200 fault stuck car 30 pressure 2\n202 F8\n202.7 F8\n203.4 F8\n205 5\n212 4\n600 Esc\n", Reaction::stop, 0,
         ""},
        {"cut-out brake, the train stopped",
         "200 fault cutout car 20\n202 F8\n202.7 F8\n203.4 F8\n205 5\n212 4\n600 Esc\n", Reaction::stop, 0, ""},
        {"signal at danger, passed", "120 fault signal 1\n500 Esc\n", Reaction::passed, 0, ""},
        {"signal at danger, stopped before it",
         "120 fault signal 1\n122 F8\n122.7 F8\n123.4 F8\n124.1 F8\n124.8 F8\n125.5 F8\n126 6\n500 Esc\n",
         Reaction::stop, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        testsupport::copysamples();
        testsupport::writefile("nzad.mis", "1");
        ASSERT_TRUE(files::writename("Faults"));
        ASSERT_EQ(testsupport::runheadless("vodim", scripted::kStart + c.script), 1);
        const std::string log = testsupport::readfile("train.log");
        const testsupport::TripBytes t = testsupport::parsetrip(testsupport::readfile("train.dat"));
        ASSERT_TRUE(t.trailer);
        ASSERT_EQ(t.faults.size(), 1u);
        const files::FaultOutcome& o = t.faults[0];
        EXPECT_EQ(o.from, 1);
        EXPECT_EQ(o.started, o.taken);
        EXPECT_NE(log.find(std::to_string(o.taken) + " "), std::string::npos);
        EXPECT_NE(log.find(" fault live " + files::faulttext(o.given) + "\n"), std::string::npos) << log;
        EXPECT_EQ(o.reaction, c.reaction);
        if (c.reaction != Reaction::sanding && c.reaction != Reaction::stop && c.reaction != Reaction::passed) {
            EXPECT_EQ(o.detail, c.detail);
        }
        if (*c.key) {
            EXPECT_EQ(o.reacted, keystep(log, c.key));
        } else if (c.reaction == Reaction::handle) {
            // The sixth F8 brings the handle from АП to 0.
            int32_t sixth = -1, n = 0;
            std::istringstream in(log);
            for (std::string line; std::getline(in, line);)
                if (line.find(" key F8") != std::string::npos && ++n == 6) sixth = std::stoi(line);
            EXPECT_EQ(o.reacted, sixth);
        } else {
            // A stop, or the signal passed: within the record interval whose
            // sample first shows it.
            ASSERT_GT(o.reacted, o.started);
            const std::size_t n = static_cast<std::size_t>((o.reacted - 1) / files::kStepsPerSample);
            ASSERT_LT(n, t.samples.size());
            if (c.reaction == Reaction::stop) {
                // Stood at that step: the sample at the interval's end has the
                // train at rest or rolling off slowly, the one before moving on.
                EXPECT_LT(std::fabs(t.samples[n].speed), 0.1);
                if (n > 0) {
                    EXPECT_GT(t.samples[n - 1].speed, 0.1);
                }
            } else {
                EXPECT_GT(o.reacted_at, 1900);
                EXPECT_GT(t.samples[n].coordinate, 1900);
                if (n > 0) {
                    EXPECT_LE(t.samples[n - 1].coordinate, 1900);
                }
            }
        }
    }
}

// A fault the trip cannot take is refused and said on the standard error; the
// trip goes on without it and its log holds nothing of it.
TEST(FaultTrips, AFaultThatDoesNotFitIsRefusedAndTheTripGoesOn) {
    testsupport::TempDir dir;
    testsupport::copysamples();
    testsupport::writefile("nzad.mis", "1");
    std::vector<std::string> heard;
    station::onanswer([&](const station::Answer& a) {
        heard.push_back(a.taken ? "taken" : a.why);
        return true;
    });
    ASSERT_EQ(testsupport::runheadless("vodim", "0 Enter\n10 fault leak car 99 rate 5\n11 fault flood\n"
                                                "12 fault catenary for 5\n40 Esc\n"),
              1);
    station::onanswer(nullptr);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], "нет вагона 99 (в составе 70 ваг.)");
    EXPECT_NE(heard[1].find("неизвестный вид неисправности \"flood\""), std::string::npos);
    EXPECT_EQ(heard[2], "taken");
    const std::string log = testsupport::readfile("train.log");
    EXPECT_EQ(log.find("car 99"), std::string::npos);
    EXPECT_NE(log.find(" fault live catenary at 0 for 5\n"), std::string::npos);
}

// A trip without faults writes nothing after its trailer.
TEST(FaultTrips, ATripWithoutFaultsEndsWithItsTrailer) {
    testsupport::TempDir dir;
    testsupport::copysamples();
    testsupport::writefile("nzad.mis", "1");
    ASSERT_EQ(testsupport::runheadless("vodim", scripted::kEsc), 1);
    const std::string record = testsupport::readfile("train.dat");
    const testsupport::TripBytes t = testsupport::parsetrip(record);
    ASSERT_TRUE(t.trailer);
    EXPECT_TRUE(t.faults.empty());
    EXPECT_EQ(record.size(), files::kHeaderBytes + t.samples.size() * files::kSampleBytes + files::kTrailerBytes);
}

// A log whose fault does not fit the trip's train (edited by hand and sealed
// again) is not this trip's: driven again, it ends through the fatal error.
TEST(FaultTrips, ALogWithAFaultTheTrainCannotHaveIsRefused) {
    testsupport::TempDir dir;
    testsupport::copysamples();
    testsupport::writefile("nzad.mis", "1");
    ASSERT_EQ(testsupport::runheadless("vodim", scripted::kStart + "200 fault leak car 30 rate 20\n230 Esc\n"), 1);
    std::string log = testsupport::readfile("train.log");
    const auto at = log.find(" fault live leak car 30 ");
    ASSERT_NE(at, std::string::npos);
    log.replace(at, std::string(" fault live leak car 30 ").size(), " fault live leak car 9999 ");
    const testsupport::Driven d = testsupport::driveagain(testsupport::reseal(log));
    EXPECT_EQ(d.code, 255);
}

// The replay of a trip that met a fault stops (N, P) at its start and its end,
// taking the fault from the log; it writes nothing.
TEST(FaultTrips, TheReplayMarksAFaultsStartAndEnd) {
    testsupport::TempDir dir;
    testsupport::copysamples();
    testsupport::writefile("nzad.mis", "1");
    ASSERT_EQ(testsupport::runheadless("vodim", scripted::kStart + "200 fault catenary for 20\n260 Esc\n"), 1);
    const std::string record = testsupport::readfile("train.dat");
    const testsupport::TripBytes t = testsupport::parsetrip(record);
    ASSERT_EQ(t.faults.size(), 1u);
    ASSERT_EQ(testsupport::runheadless("vodim", "0 Esc\n", {}, {"--replay", "train.log"}), 0);
    std::vector<int32_t> at;
    for (const auto& m : vodim::replay.marks)
        if (m.kind == vodim::ReplayEvent::fault) at.push_back(m.step);
    EXPECT_EQ(at, (std::vector<int32_t>{t.faults[0].started, t.faults[0].ended}));
    EXPECT_TRUE(testsupport::readfile("train.dat") == record);
}
