// The sample data of data/: made again by the generator byte for byte, and read
// by the readers with every check passing.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/sim/data/fixtures.h"
#include "tests/support/folder.h"
#include "tests/support/records.h"

namespace {

namespace fs = std::filesystem;
using fixtures::fatalof;

// The path comes from the build's SOURCE_DIR. The bare names used further down, such as "made",
// refer to the test's own folder.
const fs::path kData = fs::path(SOURCE_DIR) / "data";

std::string contents(const fs::path& p) { return testsupport::readfile(p.string()); }

// The sample files of data/ by name: the line, the trains, the tasks, the supply.
std::set<std::string> samplefiles(const fs::path& dir) {
    // Directory order is unspecified; a sorted set makes two listings comparable.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        // Anything else in the folder, such as the generator's tables, is left out.
        if (n == "energ.dat" || n.rfind("trprof.", 0) == 0 || n.rfind("trsost.", 0) == 0 || n.rfind("trz.", 0) == 0)
            names.insert(n);
    }
    return names;
}

using Samples = fixtures::Folder;

// Runs the built generator on the tables in data/tables, with "made" as its output folder, and
// compares first the lists of names and then the contents. A sample file that is missing or
// surplus on either side fails the first comparison.
TEST_F(Samples, TheGeneratorMakesDataAgainByteForByte) {
    const fs::path gen = fs::path(BINARY_DIR) / "tools" / "datagen";
    ASSERT_TRUE(fs::exists(gen)) << gen << " is not built";
    const std::string command =
        "'" + gen.string() + "' '" + (fs::path(SOURCE_DIR) / "data" / "tables").string() + "' made";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto made = samplefiles("made");
    EXPECT_EQ(made, samplefiles(kData));
    // Comparing inside EXPECT_TRUE makes a failure print the file's name, not the contents of both
    // files.
    for (const auto& n : made) EXPECT_TRUE(contents(fs::path("made") / n) == contents(kData / n)) << n << " differs";
}

// The readers open files by bare name, so the samples are copied into the test's folder. The base
// SetUp must come first, because the copies go to a relative path.
class SampleTask : public fixtures::Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        for (const auto& n : samplefiles(kData)) fs::copy_file(kData / n, n);
    }
};

TEST_F(SampleTask, EveryTaskPassesEveryCheck) {
    std::set<int> sections;
    // These are collected over all tasks: a single task need not show a feature, but the set as a
    // whole must show all four.
    bool leader_close = false, low_adhesion = false, reduced = false, switched_off = false;
    int tasks = 0;
    for (int n = 1; n < 60; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "trz.%03d", n);
        // Task numbers may have gaps; the number of tasks found is checked after the loop.
        if (!fs::exists(name)) continue;
        SCOPED_TRACE(name);
        ++tasks;
        fixtures::resetall();
        // The order matters: checktask compares the task with the profile and turns its positions
        // into metres, which readsupply then relies on.
        const auto failed = fatalof([n] {
            vodim::readtask(static_cast<int16_t>(n));
            vodim::readconsist();
            vodim::resetbrakes();
            vodim::readprofile();
            vodim::checktask();
            vodim::readsupply();
        });
        ASSERT_EQ(failed, std::nullopt) << cp866::toutf8(failed.value_or(""));
        const auto& t = vodim::task;
        sections.insert(static_cast<int>(t.sections));
        EXPECT_GE(vodim::consist.cars, 40);
        EXPECT_LE(vodim::consist.cars, 100);
        // Groups much lighter than 200 t make the draft gears' integration
        // oscillate without bound on their steep lines.
        for (int k = 1; k <= vodim::consist.group_count; ++k) EXPECT_GE(vodim::train.M[k], 200) << "group " << k;
        // The train starts behind the leader's rear, with a signal between them or not.
        EXPECT_GT(vodim::leader.leader_head - 600, vodim::train.path_coordinate);
        leader_close = leader_close || vodim::leader.leader_head - vodim::train.path_coordinate < 5000;
        low_adhesion = low_adhesion || t.adhesion < 0.8f;
        // A voltage drop counts only if its stretch is not empty.
        reduced = reduced || (t.voltage_drop > 0 && t.drop_end > t.drop_start);
        switched_off = switched_off || t.off_end > t.off_start;
    }
    EXPECT_GE(tasks, 5);
    EXPECT_LE(tasks, 8);
    EXPECT_EQ(sections, (std::set<int>{2, 3, 4}));
    EXPECT_TRUE(leader_close && low_adhesion && reduced && switched_off);
}

TEST_F(SampleTask, TheLineLooksLikeALine) {
    ASSERT_EQ(fatalof([] { vodim::readprofile(); }), std::nullopt);
    const auto& p = vodim::profile;
    EXPECT_GE(p.length, 60000);
    EXPECT_LE(p.length, 100000);
    float steepest = 0;
    for (int i = 0; i < p.grade_count; ++i) steepest = std::max(steepest, std::abs(p.grade[i]));
    EXPECT_GT(steepest, 8.0f);
    EXPECT_LE(steepest, 9.5f);
    // The count includes the end mark, hence the − 1.
    EXPECT_GE(p.station_count - 1, 5);
    EXPECT_LE(p.station_count - 1, 8);
    EXPECT_GE(p.curve_count, 5);
    EXPECT_GE(p.limit_count, 3);
    // Stops before the last entry, which is the end mark; the gap to it would mean nothing.
    for (int i = 1; i + 1 < p.signal_count; ++i) {
        const int32_t gap = p.signal_at[i] - p.signal_at[i - 1];
        EXPECT_GE(gap, 1500) << "signal " << i;
        EXPECT_LE(gap, 2500) << "signal " << i;
    }
}

}  // namespace
