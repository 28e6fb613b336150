// Trips driven headless through the menu on the sample data: each kept in the
// journal when the simulator returns, under its name and with its row holding
// what `itogan FILE` shows; a trip that never came back to the menu kept at the
// menu's next start, and once only.
#include <gtest/gtest.h>

#include <cctype>

#include "files/digest.h"
#include "tests/keeping/trips.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"

using journaltest::keptfiles;
using journaltest::rows;
using testsupport::readfile;
using testsupport::runheadless;

namespace {


std::string menuexit(double at) {
    std::string s;
    for (int i = 0; i < 7; ++i) s += std::to_string(at + 0.1 * i) + " Down\n";
    return s + std::to_string(at + 1) + " Enter\n";
}

// The short report of `itogan FILE` as its screen shows it (UTF-8).
std::string reportof(const std::string& file) {
    headless::Options opt;
    opt.shotsdir = "report";
    EXPECT_EQ(runheadless("itogan", "0 shot report\n0.1 Esc\n", opt, {file}), 0);
    return readfile("report/report.txt");
}

// The whole numbers on the report's line that holds the label, after it.
std::vector<int> numbers(const std::string& report, const std::string& label) {
    std::vector<int> out;
    const std::size_t at = report.find(label);
    if (at == std::string::npos) return out;
    const std::string line = report.substr(at + label.size(), report.find('\n', at) - at - label.size());
    for (std::size_t i = 0; i < line.size();) {
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
        out.push_back(std::stoi(line.substr(i, end - i)));
        i = end;
    }
    return out;
}

// The row of the index against the short report of its kept file: the same
// results, the one code of the analysis having computed both.
void sameasreport(const keeping::JournalTrip& t) {
    const std::string r = reportof("journal/" + t.file);
    SCOPED_TRACE(t.file + "\n" + r);
    const auto driven = numbers(r, "проехал");
    ASSERT_GE(driven.size(), 2u);
    EXPECT_EQ(t.distance, driven[0] * 1000 + driven[1]);
    EXPECT_EQ(numbers(r, "(кВтч)"), (std::vector<int>{t.energy, t.regenerated}));
    EXPECT_EQ(numbers(r, "боксования (%)").back(), t.slip);
    EXPECT_EQ(numbers(r, "(сред.,градусов)").back(), t.heat_mean);
    EXPECT_EQ(numbers(r, "(макс.,градусов)").back(), t.heat_max);
    EXPECT_EQ(r.find("Не проводилась.") == std::string::npos, t.brake_done);
    EXPECT_EQ(numbers(r, "ограничений скорости").back(), t.limits);
    EXPECT_EQ(numbers(r, "светофоров").back(), t.signals);
    EXPECT_EQ(numbers(r, "назад").back(), t.backing);
    EXPECT_EQ(numbers(r, "допустимой скорости").back(), t.overspeed);
    EXPECT_EQ(numbers(r, "растягивающих").back(), t.tensile);
    EXPECT_EQ(numbers(r, "сжимающих").back(), t.compressive);
}

}  // namespace

TEST(JournalSession, ThreeTripsOfTwoTraineesAreKeptWithTheirNamesAndRows) {
    testsupport::TempDir dir;
    testsupport::copysamples();
    // The script of the journal's screenshots: three trips, then the journal.
    const std::string script = readfile(std::string(SOURCE_DIR) + "/tests/journal/look.keys");
    ASSERT_FALSE(script.empty());
    EXPECT_EQ(runheadless("lador", script), 0);

    const auto kept = keptfiles();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], "20270104-080000-task001-Ivanov-done.dat");
    EXPECT_EQ(kept[1].rfind("20270104-084001-task002-Petrov-", 0), 0u) << kept[1];
    EXPECT_EQ(kept[2], "20270104-085001-task001-Ivanov-esc.dat");
    EXPECT_EQ(readfile("journal/" + kept[2]), readfile("train.dat")) << "the last trip's record, byte for byte";
    EXPECT_EQ(readfile("journal/" + files::keptlogname(kept[2])), readfile("train.log")) << "and its input log";
    for (const auto& k : kept) EXPECT_TRUE(std::filesystem::exists("journal/" + files::keptlogname(k))) << k;

    const auto all = rows();
    ASSERT_EQ(all.size(), 3u);
    const char* names[] = {"Иванов", "Петров", "Иванов"};
    const int tasks[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        const keeping::JournalTrip& t = all[2 - i];   // the index lists the newest first
        EXPECT_EQ(t.file, kept[i]);
        EXPECT_EQ(t.name, names[i]);
        EXPECT_EQ(t.task, tasks[i]);
        EXPECT_EQ(t.sha256, files::sha256(readfile("journal/" + kept[i])));
        EXPECT_EQ(files::keptendofword(t.ending), files::keptendofname(t.file));
        EXPECT_TRUE(t.results);
        EXPECT_GT(t.distance, 1000);
        EXPECT_EQ(t.task_name.rfind("Задание " + std::to_string(tasks[i]) + ".", 0), 0u) << t.task_name;
        EXPECT_GT(t.sections, 0);
        EXPECT_EQ(t.input_log, files::keptlogname(t.file));
        EXPECT_EQ(t.proof, keeping::Proof::verified) << "each trip proved by its log as it was kept";
    }
    for (const auto& t : all) sameasreport(t);
    EXPECT_EQ(all[2].started, "2027-01-04 08:00:00");
    EXPECT_EQ(all[2].ending, "done");
    EXPECT_GT(all[2].distance, 16000) << "task 1 runs from 413 to 429.3 km";
}

TEST(JournalSession, ATripThatNeverCameBackIsKeptAtTheNextStartOnce) {
    testsupport::TempDir dir;
    testsupport::copysamples();
    // The run ends in the middle of the trip, as a machine that goes down.
    const std::string trip = "0 Enter\n0.1 Enter\n0.2 Enter\n0.3 text:Сидоров\n0.4 Enter\n1 Enter\n2 1\n";
    headless::Options cut;
    cut.until = 300;
    EXPECT_EQ(runheadless("lador", trip, cut), 124);
    const std::string record = readfile("train.dat");
    ASSERT_GT(record.size(), static_cast<std::size_t>(files::kHeaderBytes));
    EXPECT_FALSE(files::hastrailer(reinterpret_cast<const unsigned char*>(record.data()), record.size()));
    EXPECT_TRUE(keptfiles().empty());

    EXPECT_EQ(runheadless("lador", menuexit(0)), 0);
    ASSERT_EQ(keptfiles(), std::vector<std::string>{"20270104-080000-task001-Sidorov-incomplete.dat"});
    EXPECT_EQ(readfile("journal/" + keptfiles()[0]), record);
    auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].ending, "incomplete");
    EXPECT_EQ(all[0].name, "Сидоров");
    EXPECT_EQ(all[0].proof, keeping::Proof::verified) << "a trip cut short is proved up to its last sample";

    // The next start finds the same bytes in the journal.
    EXPECT_EQ(runheadless("lador", menuexit(0)), 0);
    EXPECT_EQ(keptfiles().size(), 1u);
    EXPECT_EQ(rows().size(), 1u);
}

TEST(JournalSession, AnIndexThatCannotBeWrittenIsSaidAtTheMenusStart) {
    testsupport::TempDir dir;
    testsupport::copysamples();
    testsupport::writefile("train.dat", journaltest::record(journaltest::Trip{}));
    testsupport::writefile("journal.db", std::string(3000, '#'));
    // The window about the journal takes one Enter before the menu's keys.
    EXPECT_EQ(runheadless("lador", menuexit(0)), 3);
    EXPECT_EQ(runheadless("lador", "0 Enter\n" + menuexit(1)), 0);
    EXPECT_EQ(keptfiles().size(), 1u) << "the trip is kept all the same, once";
    EXPECT_EQ(readfile("journal.db"), std::string(3000, '#'));
}
