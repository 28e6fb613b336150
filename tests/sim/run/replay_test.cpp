// The replay: a jump to each event shows the same screen as the replay that ran
// there step by step, pixel for pixel; a replay writes nothing; a bad log ends
// it through the fatal error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/handoff.h"
#include "files/inputlog.h"
#include "platform/cp866.h"
#include "sim/replay/replay.h"
#include "sim/run/inputs.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/records.h"

namespace {

using testsupport::readfile;
using testsupport::writefile;

// A trip with a wheel slip, a brake application and a run-up again.
const char* kTrip =
    "0 Enter\n0.5 1\n80 2\n85 Enter\n86 F10\n87 F7\n88 F7\n89 F7\n90 F7\n91 F7\n92 F7\n140 F8\n141 F8\n"
    "300 5\n310 4\n400 2\n401 F8\n402 F8\n403 F8\n404 F8\n480 Enter\n481 F7\n482 F7\n483 F7\n484 F7\n485 F7\n"
    "486 F7\n500 F8\n501 F8\n560 Esc\n";

class Replay : public testsupport::Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        testsupport::copysamples();
        // The cab's picture too: the screens are compared as the trainee saw them.
        for (const auto& e : std::filesystem::directory_iterator(std::string(BINARY_DIR) + "/assets"))
            if (e.path().extension() == ".pcc") std::filesystem::copy_file(e.path(), e.path().filename());
        writefile("nzad.mis", "1");
        ASSERT_TRUE(files::writename("Replay"));
        ASSERT_EQ(testsupport::runheadless("vodim", kTrip), 1);
        record_ = readfile("train.dat");
        log_ = readfile(files::kInputLogName);
    }
    // The replay on a script of the watcher's keys, with its shots.
    int replay(const std::string& script, const std::vector<std::string>& args = {}) {
        headless::Options opt;
        opt.shotsdir = "shots";
        std::vector<std::string> words{"--replay", files::kInputLogName};
        words.insert(words.end(), args.begin(), args.end());
        return testsupport::runheadless("vodim", script, opt, words);
    }
    std::string record_, log_;
};

// The first pass of a replay finds the trip's marks; each is gone to twice: by
// N from the start (a jump, the cab drawn once there) and by playing from the
// start and pausing there. The two screens are the same, pixel for pixel.
TEST_F(Replay, AJumpToEachEventShowsWhatPlayingThereShows) {
    ASSERT_EQ(replay("0 Esc\n"), 0);
    const auto marks = vodim::replay.marks;
    ASSERT_GE(marks.size(), 3u) << "the trip has a slip, a brake test stage, its start";
    int compared = 0;
    for (std::size_t i = 0; i < marks.size() && compared < 6; ++i) {
        if (marks[i].window) continue;
        SCOPED_TRACE(marks[i].step);
        std::string jumps = "0.01 Space\n";
        for (std::size_t k = 0; k <= i; ++k) jumps += "0." + std::to_string(20 + k) + " n\n";
        jumps += "1 shot jumped\n2 Esc\n";
        ASSERT_EQ(replay(jumps), 0);
        const std::string jumped = readfile("shots/jumped.png");
        // Played at ×1 from the start, the step is reached after its tenths.
        const double at = marks[i].step / 10.0 + 5;
        ASSERT_EQ(replay(std::to_string(at) + " shot played\n" + std::to_string(at + 1) + " Esc\n",
                         {"--pause-at", std::to_string(marks[i].step)}),
                  0);
        EXPECT_TRUE(readfile("shots/played.png") == jumped) << "the screens differ at step " << marks[i].step;
        ++compared;
    }
    EXPECT_GE(compared, 2);
}

// Whatever the watcher does, the replay writes no file.
TEST_F(Replay, NothingIsWritten) {
    writefile("trip.end", "done\n");
    std::filesystem::remove("shots");
    ASSERT_EQ(replay("1 Space\n2 +\n2.1 +\n3 End\n4 Home\n5 Right\n6 PgDn\n7 n\n8 p\n9 F7\n10 Enter\n11 Esc\n"), 0);
    EXPECT_EQ(readfile("train.dat"), record_);
    EXPECT_EQ(readfile(files::kInputLogName), log_);
    EXPECT_EQ(readfile("trip.end"), "done\n");
    EXPECT_FALSE(std::filesystem::exists("journal"));
}

// A bad log says so on the screen and ends with 255; nothing is written.
TEST_F(Replay, ABadLogEndsThroughTheFatalError) {
    writefile(files::kInputLogName, log_.substr(0, log_.size() / 2 + 3));
    EXPECT_EQ(replay("0 Enter\n"), 255);
    EXPECT_EQ(cp866::toutf8(vodim::lastfatalmessage()).rfind("Журнал ввода train.log", 0), 0u)
        << cp866::toutf8(vodim::lastfatalmessage());
    EXPECT_NE(readfile("shots/final.txt").find("Журнал ввода train.log"), std::string::npos);
    EXPECT_EQ(readfile("train.dat"), record_);
}

}  // namespace
