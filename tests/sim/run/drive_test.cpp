// A trip's input log drives the trip again: keys, mouse presses, windows, the
// free-space answers and the ends give the same record and the same end; a
// killed trip's log drives it to its last whole step; a bad log, another
// simulator's log or a changed file ends through the fatal error and writes
// nothing.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "files/digest.h"
#include "files/handoff.h"
#include "files/inputlog.h"
#include "platform/cp866.h"
#include "sim/run/inputs.h"
#include "tests/support/drive.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/records.h"
#include "tests/support/tripbytes.h"

namespace {

using testsupport::parsetrip;
using testsupport::readfile;
using testsupport::runnerprocess;
using testsupport::writefile;

const char* kStart = "0 Enter\n1 1\n60 2\n70 Enter\n71 F10\n72 F7\n73 F7\n74 F7\n75 F7\n76 F7\n77 F7\n85 F8\n86 F8\n";

class Drive : public testsupport::Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        testsupport::copysamples();
        writefile("nzad.mis", "1");
        ASSERT_TRUE(files::writename("Иванов"));
    }
    // A trip and what its log holds; runheadless drives it again from the log
    // and compares the record and the end.
    files::InputLog trip(const std::string& script, headless::Options opt = {}) {
        code_ = testsupport::runheadless("vodim", script, opt);
        files::InputLog log;
        const files::LogCheck c = files::parseinputlog(readfile(files::kInputLogName), log);
        EXPECT_FALSE(c) << c.why;
        return log;
    }
    int count(const files::InputLog& log, files::InputKind kind) {
        int n = 0;
        for (const auto& e : log.events) n += e.kind == kind;
        return n;
    }
    int code_ = 0;
};

// Each way through a trip: its script, the runner's options, and what the log
// must hold for the comparison to mean something.
TEST_F(Drive, EveryKindOfTripIsDrivenAgainToTheSameRecord) {
    headless::Options mouse;
    mouse.mouse = true;
    headless::Options tight;
    tight.freekb = 60;
    headless::Options stopped;
    stopped.until = 200;
    using K = files::InputKind;
    const struct {
        const char* what;
        std::string script;
        headless::Options opt;
        int code;
        K kind;   // an input the log must hold
        int least;
    } cases[] = {
        {"keys, then Esc", std::string(kStart) + "200 5\n210 4\n300 Esc\n", {}, 1, K::key, 16},
        {"the mouse on every control", "0 Enter\n1 click left 600 300\n2 click left 600 300\n3 click left 600 300\n"
            "4 click left 600 300\n60 click right 600 300\n61 click right 530 310\n62 click right 400 330\n"
            "63 click left 400 300\n64 click left 400 300\n65 click left 400 300\n66 click left 400 300\n"
            "67 click left 400 300\n68 click left 400 300\n69 click right 250 330\n70 click left 250 330\n"
            "71 click right 250 300\n72 click right 590 240\n73 click right 530 334\n74 mouse 300 300\n"
            "150 click right 530 310\n160 Esc\n", mouse, 1, K::click, 18},
        {"the help and its keys", std::string(kStart) + "100 F1\n100.2 Down\n100.4 Down\n103 Up\n110 Esc\n120 Esc\n",
         {}, 1, K::key, 18},
        {"the free space running out", std::string(kStart) + "90 free-kb 24\n500 Esc\n", tight, 1, K::freekb, 2},
        {"the free-space query failing", std::string(kStart) + "90 free-kb fail\n200 Esc\n300 Esc\n", {}, 255,
         K::freekb, 2},
        {"a trip stopped by the runner", std::string(kStart), stopped, 124, K::sample, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(files::kInputLogName);
        const files::InputLog log = trip(c.script, c.opt);
        EXPECT_EQ(code_, c.code);
        EXPECT_GE(count(log, c.kind), c.least);
        const testsupport::Driven d = testsupport::driveagain(readfile(files::kInputLogName));
        // A trip that ended itself ends the same way again; the log of one the
        // runner stopped ends where the trip stood.
        EXPECT_EQ(d.code, c.code == 124 ? 2 : c.code);
        EXPECT_EQ(log.ended, c.code != 124);
    }
}

// The log keeps the trainee's name and the task as the record's header has
// them, and the files' digests.
TEST_F(Drive, TheLogNamesTheTripAndItsFiles) {
    const files::InputLog log = trip(std::string(kStart) + "100 Esc\n");
    const auto header = parsetrip(readfile("train.dat")).header;
    EXPECT_EQ(std::string(log.header.name, files::kNameBytes), std::string(header.name, files::kNameBytes));
    EXPECT_EQ(log.header.task, 1);
    EXPECT_EQ(log.header.simulator, vodim::kSimulatorBuild);
    ASSERT_EQ(log.header.files.size(), 4u);
    EXPECT_EQ(log.header.files[2].name, "trprof.001");
    EXPECT_EQ(log.header.files[2].sha256, files::sha256(readfile("trprof.001")));
    EXPECT_EQ(log.header.hours * 100 + log.header.minutes, header.hours * 100 + header.minutes);
}

// The simulator killed at several moments: what its log holds drives the trip
// to the last sample the log has, which is the record's last or the one before.
TEST_F(Drive, AKilledTripsLogDrivesItToItsLastWholeStep) {
    writefile("trip.keys", std::string(kStart) + "10000 Esc\n");
    int tried = 0;
    for (int ms : {20, 40, 80, 160}) {
        SCOPED_TRACE(ms);
        if (runnerprocess({"vodim", "--keys", "trip.keys"}, ms) != 128 + SIGKILL) continue;
        const std::string log = readfile(files::kInputLogName), record = readfile("train.dat");
        files::InputLog parsed;
        if (log.empty()) continue;   // killed before the cab set-up
        ASSERT_FALSE(files::parseinputlog(log, parsed)) << "a killed trip's log is a good log";
        if (parsed.ended) continue;  // the trip had ended, and the program was going, when the kill came
        ++tried;
        const auto kept = parsetrip(record);
        ASSERT_FALSE(kept.trailer);
        const int samples = static_cast<int>(kept.samples.size());
        EXPECT_TRUE(samples == parsed.samples || samples == parsed.samples + 1) << samples << " " << parsed.samples;
        const testsupport::Driven d = testsupport::driveagain(log);
        EXPECT_EQ(d.code, 2);
        const std::size_t whole = files::kHeaderBytes + static_cast<std::size_t>(parsed.samples) * files::kSampleBytes;
        EXPECT_EQ(d.record, record.substr(0, whole));
    }
    EXPECT_GT(tried, 0) << "no kill came during the trip";
}

// A log that cannot be taken: the fatal error's message, exit code 255, and
// train.dat and trip.end as they were.
TEST_F(Drive, ABadLogEndsThroughTheFatalErrorAndWritesNothing) {
    trip(std::string(kStart) + "100 Esc\n");
    const std::string good = readfile(files::kInputLogName);
    writefile("train.dat", "the last trip");
    writefile("trip.end", "esc\n");
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        return s.replace(s.find(from), from.size(), to);
    };
    const struct {
        const char* what;
        std::string log;
        const char* message;
    } cases[] = {
        {"cut", good.substr(0, good.size() - 3), "Журнал ввода bad.log оборван (строка "},
        {"damaged", replace("key F10", "key F9"), "Журнал ввода bad.log испорчен (строка "},
        {"foreign", "0 Enter\n", "Файл bad.log - не журнал ввода поездки."},
        {"newer", replace("input-log 1", "input-log 7"), "Журнал ввода bad.log записан более новой версией тренажера."},
        {"another simulator",
         testsupport::reseal(replace(std::string("simulator ") + vodim::kSimulatorBuild, "simulator 0000000000000000")),
         "Поездка записана другой версией тренажера: точно повторить ее нельзя."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writefile("bad.log", c.log);
        EXPECT_EQ(testsupport::runheadless("vodim", "", {}, {"--drive", "bad.log"}), 255);
        EXPECT_EQ(cp866::toutf8(vodim::lastfatalmessage()).rfind(c.message, 0), 0u)
            << cp866::toutf8(vodim::lastfatalmessage());
        EXPECT_EQ(readfile("train.dat"), "the last trip");
        EXPECT_EQ(readfile("trip.end"), "esc\n");
    }
    EXPECT_EQ(testsupport::reseal(good), good);
    // A file of the trip changed since: the log names it.
    writefile("bad.log", good);
    writefile("energ.dat", readfile("energ.dat") + "\r\n");
    EXPECT_EQ(testsupport::runheadless("vodim", "", {}, {"--drive", "bad.log"}), 255);
    EXPECT_EQ(cp866::toutf8(vodim::lastfatalmessage()), "Файл energ.dat изменен после поездки: точно повторить ее нельзя.");
    EXPECT_EQ(readfile("train.dat"), "the last trip");
}

// The runner's own way: `headless vodim --keys LOG` drives the log's trip.
TEST_F(Drive, TheRunnerTakesALogAsItsKeys) {
    trip(std::string(kStart) + "150 Esc\n");
    const std::string record = readfile("train.dat");
    std::filesystem::rename(files::kInputLogName, "kept.log");
    std::filesystem::remove("train.dat");
    EXPECT_EQ(runnerprocess({"vodim", "--keys", "kept.log"}), 1);
    EXPECT_EQ(readfile("train.dat"), record);
    EXPECT_FALSE(std::filesystem::exists(files::kInputLogName)) << "a trip driven again writes no log";
    EXPECT_EQ(runnerprocess({"lador", "--keys", "kept.log"}), 2) << "a log drives the simulator only";
}

}  // namespace
