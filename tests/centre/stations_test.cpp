// Stations keeping trips with a centre's journal: trips kept while the server is
// down wait in each station's own journal and arrive, in the order kept, when
// it is back; a server killed in the middle of a push, a station that stops
// between the centre's commit and its own mark, a kept file gone; a trip pulled
// back with its files, and a damaged one refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "centre/read.h"
#include "centre/setup.h"
#include "files/digest.h"
#include "files/tripfaults.h"
#include "centre/station.h"
#include "keeping/keep.h"
#include "tests/keeping/trips.h"
#include "tests/support/folder.h"
#include "tests/support/records.h"
#include "tests/support/postgres.h"

namespace {

using journaltest::record;
using journaltest::Trip;
using testsupport::readfile;
using testsupport::writefile;

class Stations : public testsupport::Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        home_ = std::filesystem::current_path();
        if (!server_.why().empty()) GTEST_SKIP() << server_.why();
        centre::SetupPlan plan;
        plan.admin = server_.adminconninfo();
        plan.stations = 2;
        plan.folder = (home_ / "room").string();
        plan.reach = "127.0.0.1:" + std::to_string(server_.port());
        centre::SetupReport report;
        ASSERT_EQ(centre::setup(plan, report), "");
        for (const char* st : {"st01", "st02"}) {
            const auto folder = home_ / st;
            std::filesystem::create_directories(folder);
            std::filesystem::current_path(folder);
            testsupport::copysamples();
            // The sample task 1 with a mark every trip of these keeps.
            writefile("trz.001.plan", "lador-kest-plan 1\n[marks]\nbacking 0\nenergy 900\nend\n");
            for (const char* f : {"centre.cfg", "centre.pgpass"})
                std::filesystem::copy_file(home_ / "room/stations" / st / f, f);
            std::filesystem::permissions("centre.pgpass", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write);
        }
        std::filesystem::current_path(home_);
    }
    void TearDown() override {
        std::filesystem::current_path(home_);
        Folder::TearDown();
    }
    // In a station's working folder: the trip driven and kept as the menu keeps
    // it, then sent as the menu sends.
    centre::PushReport drive(const char* station, const Trip& t) {
        std::filesystem::current_path(home_ / station);
        writefile("train.dat", record(t));
        writefile("trip.end", "done\n");
        EXPECT_EQ(keeping::keeplasttrip().kept, keeping::Kept::kept);
        centre::PushReport r = centre::pushwaiting(5);
        std::filesystem::current_path(home_);
        return r;
    }
    centre::PushReport push(const char* station, const centre::SendHook& hook = {}) {
        std::filesystem::current_path(home_ / station);
        centre::PushReport r = centre::pushwaiting(0, hook);
        std::filesystem::current_path(home_);
        return r;
    }
    // The centre's trips in the order they arrived: station and the station's number.
    std::vector<std::pair<std::string, int64_t>> arrived() {
        centre::Connection c;
        EXPECT_EQ(c.open(server_.adminconninfo(), 5), "");
        centre::Result r = c.exec("SELECT station, kept FROM lador.trips ORDER BY id");
        std::vector<std::pair<std::string, int64_t>> out;
        for (int i = 0; i < r.rows(); ++i) out.emplace_back(r.text(i, 0), r.integer(i, 1));
        return out;
    }
    using Order = std::vector<std::pair<std::string, int64_t>>;

    pgtest::Server server_;
    std::filesystem::path home_;
};

TEST_F(Stations, TripsKeptWhileTheServerIsDownArriveInTheirOrderWhenItIsBack) {
    server_.stop();
    for (int i = 0; i < 3; ++i)
        for (const char* st : {"st01", "st02"}) {
            const centre::PushReport r = drive(st, Trip{.name = st[3] == '1' ? "Иванов" : "Петров", .minute = 10 * i});
            EXPECT_TRUE(r.configured);
            EXPECT_FALSE(r.reached);
            EXPECT_EQ(r.fault, centre::Fault::unreachable) << r.problem;
            EXPECT_EQ(r.waiting, i + 1);
        }
    ASSERT_TRUE(server_.start());
    EXPECT_TRUE(arrived().empty());
    // The next trip of st02 takes its waiting ones along, oldest first.
    centre::PushReport r = drive("st02", Trip{.name = "Петров", .minute = 50});
    EXPECT_TRUE(r.reached);
    EXPECT_EQ(r.sent, 4);
    EXPECT_EQ(r.waiting, 0);
    r = push("st01");
    EXPECT_EQ(r.sent, 3);
    EXPECT_EQ(r.waiting, 0);
    EXPECT_EQ(arrived(), (Order{{"st02", 1}, {"st02", 2}, {"st02", 3}, {"st02", 4}, {"st01", 1}, {"st01", 2},
                                {"st01", 3}}));
    // Nothing goes twice.
    EXPECT_EQ(push("st01").sent, 0);
    EXPECT_EQ(push("st02").sent, 0);
    EXPECT_EQ(arrived().size(), 7u);

    // What the centre holds is what the station kept: its bytes, results and mark.
    std::filesystem::current_path(home_ / "st01");
    const auto local = journaltest::rows();
    std::filesystem::current_path(home_);
    ASSERT_EQ(local.size(), 3u);
    centre::Connection c;
    ASSERT_EQ(c.open(server_.adminconninfo(), 5), "");
    for (const auto& row : local) {
        SCOPED_TRACE(row.file);
        centre::Trip t;
        ASSERT_EQ(centre::findtrip(c, row.sha256, t), "");
        EXPECT_EQ(t.station, "st01");
        EXPECT_EQ(t.file, row.file);
        EXPECT_EQ(t.name, row.name);
        EXPECT_EQ(t.energy, row.energy);
        EXPECT_EQ(t.limits, row.limits);
        EXPECT_EQ(t.mark, "pass");
        EXPECT_EQ(row.mark, "pass");
        EXPECT_GT(t.mass, 0);
        EXPECT_NEAR(t.energy_tkm, row.energy_tkm, 1e-9);
        EXPECT_NE(t.report.find("С П Р А В К А"), std::string::npos);
        EXPECT_NE(t.report.find("Зачет по нормам задания :  ЗАЧЕТ"), std::string::npos);
        centre::FilesReport got;
        ASSERT_EQ(centre::tripfiles(c, t, got), "");
        EXPECT_EQ(got.missing, std::vector<std::string>{"train.log"});
        for (const auto& f : got.files) {
            if (f.name == "train.dat") {
                EXPECT_EQ(f.bytes, readfile((home_ / "st01/journal" / row.file).string()));
            }
        }
    }
}

TEST_F(Stations, AServerKilledInAPushOrAStationStoppedAfterTheCommitLosesAndDoublesNothing) {
    server_.stop();
    for (int i = 0; i < 3; ++i) drive("st01", Trip{.minute = 10 * i});
    ASSERT_TRUE(server_.start());
    int rows = 0;
    centre::PushReport r = push("st01", [&](const char* stage) {
        if (std::string(stage) == "row" && ++rows == 2) server_.killhard();
    });
    EXPECT_EQ(r.sent, 1);
    EXPECT_EQ(r.waiting, 2);
    EXPECT_EQ(r.fault, centre::Fault::lost) << r.problem;
    ASSERT_TRUE(server_.start());
    EXPECT_EQ(arrived(), (Order{{"st01", 1}}));
    r = push("st01");
    EXPECT_EQ(r.sent, 2);
    EXPECT_EQ(arrived(), (Order{{"st01", 1}, {"st01", 2}, {"st01", 3}}));

    // The station stops between the centre's commit and its own mark: the trip
    // waits still, and the next push finds it there.
    server_.stop();
    drive("st01", Trip{.minute = 40});
    ASSERT_TRUE(server_.start());
    struct Stopped {};
    std::filesystem::current_path(home_ / "st01");
    EXPECT_THROW(centre::pushwaiting(0, [](const char* stage) {
                     if (std::string(stage) == "committed") throw Stopped{};
                 }),
                 Stopped);
    std::filesystem::current_path(home_);
    r = push("st01");
    EXPECT_EQ(r.sent, 0);
    EXPECT_EQ(r.already, 1);
    EXPECT_EQ(r.waiting, 0);
    EXPECT_EQ(arrived().size(), 4u);
}

TEST_F(Stations, AKeptFileGoneIsSaidAndTheTripsAfterItGoOn) {
    server_.stop();
    drive("st01", Trip{.minute = 0});
    drive("st01", Trip{.minute = 10});
    ASSERT_TRUE(server_.start());
    std::filesystem::current_path(home_ / "st01");
    const auto kept = journaltest::keptfiles();
    ASSERT_EQ(kept.size(), 2u);
    std::filesystem::remove(std::filesystem::path("journal") / kept[0]);
    std::filesystem::current_path(home_);
    const centre::PushReport r = push("st01");
    EXPECT_EQ(r.sent, 1);
    EXPECT_EQ(r.waiting, 1);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_NE(r.skipped[0].find("is missing"), std::string::npos) << r.skipped[0];
    EXPECT_EQ(arrived(), (Order{{"st01", 2}}));
}

TEST_F(Stations, ATripPulledBackWithItsFilesAndADamagedOneRefused) {
    drive("st01", Trip{.name = "Сидоров"});
    std::filesystem::current_path(home_ / "st01");
    const auto row = journaltest::rows().at(0);
    const std::string kept = readfile("journal/" + row.file);
    std::filesystem::current_path(home_ / "room");   // the instructor's machine: the reader's files
    std::vector<std::string> said;
    ASSERT_TRUE(centre::pulltrip(row.sha256.substr(0, 12), "", said)) << (said.empty() ? "" : said[0]);
    const std::string folder = "pulled/" + row.file.substr(0, row.file.size() - 4);
    EXPECT_EQ(readfile(folder + "/train.dat"), kept);
    for (const char* f : {"trz.001", "trz.001.plan", "trprof.001", "energ.dat", "report.txt"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + f)) << f;
    EXPECT_EQ(said.back(), "the centre's journal holds no train.log of this trip");

    ASSERT_TRUE(server_.admin("UPDATE lador.files SET bytes = 'x' WHERE sha256 = '" + row.sha256 + "'", "lador"));
    said.clear();
    EXPECT_FALSE(centre::pulltrip(row.sha256, "again", said));
    EXPECT_FALSE(std::filesystem::exists("again/train.dat"));
    bool named = false;
    for (auto& s : said) named = named || s == "damaged in the centre's journal, not written: train.dat";
    EXPECT_TRUE(named);
    said.clear();
    EXPECT_FALSE(centre::pulltrip("12345678ab", "", said));
    EXPECT_NE(said.at(0).find("holds no trip"), std::string::npos);
}

// A trip that met faults: the centre holds each with the driver's answer as the
// report says them, and the task's reaction mark judged on the real answer.
TEST_F(Stations, TheFaultsAnswersReachTheCentreAndTheReactionMarksJudgeThem) {
    std::filesystem::current_path(home_ / "st01");
    writefile("trz.001.plan", "lador-kest-plan 1\n[marks]\nreaction leak 5\nend\n");
    files::FaultOutcome leak;
    ASSERT_FALSE(files::parsefault("leak car 10 rate 20 at 1", leak.given));
    leak.taken = 1;
    leak.started = 10;
    leak.reaction = files::Reaction::valve;
    leak.detail = 3;
    leak.reacted = 85;   // 7.5 s after it came
    writefile("train.dat", record(Trip{}) + files::faultsbytes({leak}));
    writefile("trip.end", "done\n");
    ASSERT_EQ(keeping::keeplasttrip().kept, keeping::Kept::kept);
    ASSERT_EQ(centre::pushwaiting(5).sent, 1);
    const auto row = journaltest::rows().at(0);
    std::filesystem::current_path(home_);
    centre::Connection c;
    ASSERT_EQ(c.open(server_.adminconninfo(), 5), "");
    centre::Trip t;
    ASSERT_EQ(centre::findtrip(c, row.sha256, t), "");
    ASSERT_EQ(t.reactions.size(), 1u);
    EXPECT_EQ(t.reactions[0].what, "1) Утечка воздуха из ТМ у вагона 10 (20 атм/мин) - по плану");
    EXPECT_EQ(t.reactions[0].where.rfind("с 0:00:01 на ", 0), 0u) << t.reactions[0].where;
    EXPECT_DOUBLE_EQ(t.reactions[0].seconds, 7.5);
    EXPECT_EQ(t.reactions[0].reaction.rfind("Реакция: кран машиниста в положение III через 7.5 с", 0), 0u)
        << t.reactions[0].reaction;
    EXPECT_EQ(t.mark, "fail");
    EXPECT_EQ(t.unmet, std::vector<std::string>{"реакция на неисправность 1 (утечка из ТМ): 7.5 с (допускается не более 5.0 с)"});
    EXPECT_NE(t.report.find("11.Неисправности, заданные инструктором :"), std::string::npos) << t.report;
}

}  // namespace
