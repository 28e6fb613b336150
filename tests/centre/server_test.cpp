// The centre's journal against a real PostgreSQL: the set-up, the stations'
// sending (stored once, whole or not at all, a server killed in the middle),
// what a station may and may not do, a newer schema, damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "centre/config.h"
#include "centre/read.h"
#include "centre/schema.h"
#include "centre/send.h"
#include "centre/setup.h"
#include "files/digest.h"
#include "tests/support/postgres.h"

namespace {

using centre::Connection;

// Reads in binary, so that digests of the result hold. A file that cannot be opened gives an empty
// string, not an error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

centre::TripFile file(const std::string& name, const std::string& bytes) {
    // The digest is computed from the bytes given, so a file made here matches its digest until a
    // test spoils it.
    return {name, bytes, files::sha256(bytes)};
}

// A trip as a station sends it; its record is made of the seed's bytes.
centre::Trip trip(int seed, const std::string& name = "Иванов", int task = 1) {
    centre::Trip t;
    // The seed's number is in the text, so seeds 26 apart still differ though they share the
    // filling letter. The digest of this record is what identifies the trip.
    const std::string record = "record " + std::to_string(seed) + std::string(200, static_cast<char>('a' + seed % 26));
    t.sha256 = files::sha256(record);
    // The seed is kept in this field, and the list tests use it to tell which trips came back and
    // in what order.
    t.kept = seed;
    // 10 + seed % 50 stays within 10..59, so the seconds have two digits: seed 1 gives 080011. The
    // start time below uses the same sum, so later seeds sort as newer up to 49.
    t.file = "20270104-0800" + std::to_string(10 + seed % 50) + "-task001-Ivanov-done.dat";
    t.started = "2027-01-04 08:00:" + std::to_string(10 + seed % 50);
    t.ended = "2027-01-04 09:15:30";
    t.name = name;
    t.task = task;
    t.task_name = "Перегон А - Б";
    t.sections = 2;
    t.consist = 3;
    t.mass = 4200;
    t.ending = "done";
    t.results = true;
    t.distance = 28000;
    t.energy = 1500;
    t.limits = seed % 3;
    t.energy_tkm = 12.75;
    // Odd seeds pass and even ones fail, and only a failed trip gets a list of unmet marks.
    t.mark = seed % 2 ? "pass" : "fail";
    if (t.mark == "fail") t.unmet = {"нарушений при проезде ограничений скорости больше 0"};
    t.reactions = {{"утечка из тормозной магистрали у вагона 10", "км 415.200, 00:12:03", 4.5, "кран машиниста в положение IV"}};
    t.report = "СПРАВКА\nстрока 2\n";
    // The record comes first and the log second, and tests reach the log by that place. These two
    // differ from seed to seed; the other four are the same bytes for every trip, which the counts
    // of stored files rely on.
    t.files = {file(centre::kRecordFile, record), file(centre::kLogFile, "log of " + std::to_string(seed)),
               file("trz.001", "task"), file("trsost.003", "train"), file("trprof.001", "line"),
               file("energ.dat", "supply")};
    return t;
}

// Sets up a fresh journal for three stations before each test. The tests log in with the files the
// set-up wrote, as a station or as the reader, and use the administrator's connection to count
// rows or do damage that those roles may not.
class Centre : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server_.why().empty()) GTEST_SKIP() << server_.why();
        room_ = server_.folder() + "/room";
        centre::SetupPlan plan;
        plan.admin = server_.adminconninfo();
        plan.stations = 3;
        plan.folder = room_;
        plan.reach = "127.0.0.1:" + std::to_string(server_.port());
        centre::SetupReport report;
        ASSERT_EQ(centre::setup(plan, report), "");
        ASSERT_EQ(report.found, 0);
        // Three stations and the reader, whose settings lie in the room's folder itself.
        ASSERT_EQ(report.made, 4);
        ASSERT_EQ(report.warning, "");
    }
    // The connection string a station's own files give.
    std::string station(const std::string& name) {
        centre::Config c;
        EXPECT_EQ(centre::readconfig(c, room_ + "/stations/" + name), "");
        return c.conninfo;
    }
    std::string reader() {
        centre::Config c;
        EXPECT_EQ(centre::readconfig(c, room_), "");
        return c.conninfo;
    }
    // Counts as the administrator, since stations may not read these tables. Each call opens its
    // own connection, so it also works after the server was killed and started again, and it sees
    // committed rows alone.
    int64_t count(const std::string& sql) {
        Connection c;
        EXPECT_EQ(c.open(server_.adminconninfo(), 5), "");
        return c.exec(sql).integer(0, 0);
    }

    pgtest::Server server_;
    std::string room_;
};

TEST_F(Centre, SetupWritesPrivateFilesAndRunsAgainKeepingThePasswords) {
    for (const std::string& f : {room_ + "/centre.pgpass", room_ + "/stations/st02/centre.pgpass",
                                 room_ + "/stations/st02/centre.cfg"}) {
        struct stat st {};
        ASSERT_EQ(::stat(f.c_str(), &st), 0) << f;
        // The mask drops the file type bits and leaves the permissions: reading and writing for
        // the owner, nothing for anybody else.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
    }
    // Kept to show that a second set-up does not give st01 a new password, which would lock out a
    // station already using the old one.
    const std::string before = slurp(room_ + "/stations/st01/centre.pgpass");
    centre::SetupPlan again;
    again.admin = server_.adminconninfo();
    again.stations = 4;
    again.folder = room_;
    again.reach = "127.0.0.1:" + std::to_string(server_.port());
    centre::SetupReport report;
    ASSERT_EQ(centre::setup(again, report), "");
    // The first run found 0, an empty server; this one finds the schema that run made.
    EXPECT_EQ(report.found, 1);
    EXPECT_EQ(report.made, 1);  // st04 alone is new
    EXPECT_EQ(slurp(room_ + "/stations/st01/centre.pgpass"), before);
    Connection c;
    EXPECT_EQ(centre::connect(c, station("st01"), 3), "");
    EXPECT_EQ(c.user(), "st01");
    EXPECT_EQ(centre::connect(c, station("st04"), 3), "");
}

TEST_F(Centre, TheSameTripSentTwiceOrByTwoStationsIsStoredOnce) {
    Connection a, b;
    ASSERT_EQ(centre::connect(a, station("st01"), 3), "");
    ASSERT_EQ(centre::connect(b, station("st02"), 3), "");
    const centre::Trip t = trip(1);
    EXPECT_EQ(centre::sendtrip(a, t).sent, centre::Sent::stored);
    // "already" is a success for the sender: a trip sent again, by the same station or another, is
    // recognised by its digest and adds nothing.
    EXPECT_EQ(centre::sendtrip(a, t).sent, centre::Sent::already);
    EXPECT_EQ(centre::sendtrip(b, t).sent, centre::Sent::already);
    EXPECT_EQ(centre::sendtrip(b, trip(2)).sent, centre::Sent::stored);
    EXPECT_EQ(count("SELECT count(*) FROM lador.trips"), 2);
    // The task, line and supply files are the same bytes for both trips: kept once.
    EXPECT_EQ(count("SELECT count(*) FROM lador.files"), 2 * 2 + 4);
    EXPECT_EQ(count("SELECT count(*) FROM lador.trip_files"), 12);
    // Each trip is its sender's, whatever the row said.
    Connection r;
    ASSERT_EQ(centre::connect(r, reader(), 3), "");
    std::vector<centre::Trip> list;
    int64_t total = 0;
    ASSERT_EQ(centre::listtrips(r, {}, list, total), "");
    ASSERT_EQ(list.size(), 2u);
    // The list starts with the newest: trip 2 began at 08:00:12 and trip 1 at 08:00:11.
    EXPECT_EQ(list[0].station, "st02");
    EXPECT_EQ(list[1].station, "st01");
    EXPECT_EQ(list[1].mark, "pass");
    ASSERT_EQ(list[1].reactions.size(), 1u);
    EXPECT_DOUBLE_EQ(list[1].reactions[0].seconds, 4.5);
    EXPECT_EQ(list[0].unmet, trip(2).unmet);
}

TEST_F(Centre, AStationAddsTripsAndSeesOnlyWhichOfItsOwnAreThere) {
    Connection a, b;
    ASSERT_EQ(centre::connect(a, station("st01"), 3), "");
    ASSERT_EQ(centre::connect(b, station("st02"), 3), "");
    const centre::Trip t1 = trip(1), t2 = trip(2);
    ASSERT_EQ(centre::sendtrip(a, t1).sent, centre::Sent::stored);
    ASSERT_EQ(centre::sendtrip(b, t2).sent, centre::Sent::stored);
    std::vector<std::string> stored;
    // Both digests are asked about and both trips are stored, but st01 must hear of its own alone
    // and not learn that the other exists.
    ASSERT_TRUE(centre::storedamong(a, {t1.sha256, t2.sha256}, stored));
    EXPECT_EQ(stored, std::vector<std::string>{t1.sha256});
    // No names, no results, no files of anybody's trips; no changes, no deletes.
    for (const char* sql : {"SELECT name FROM lador.trips", "SELECT bytes FROM lador.files",
                            "SELECT * FROM lador.trip_files", "DELETE FROM lador.trips",
                            "UPDATE lador.trips SET mark = 'pass'", "DROP TABLE lador.trips"}) {
        centre::Result r = a.exec(sql);
        EXPECT_FALSE(r.ok()) << sql;
        // Checking the kind of fault matters: a misspelt table would fail as well, and would prove
        // nothing about rights.
        EXPECT_EQ(r.fault, centre::Fault::rights) << sql << ": " << r.message;
    }
    // A row claiming to be another station's is refused.
    centre::Result forged = a.exec("INSERT INTO lador.trips (sha256, station, kept, file, started, name, task, "
                                   "task_name, ending, results) VALUES ($1, 'st02', 1, 'x', now(), 'x', 1, 'x', "
                                   "'done', false)",
                                   {centre::Param::of(t1.files[1].sha256)});
    EXPECT_FALSE(forged.ok());
}

TEST_F(Centre, ARoleWithoutRightsIsToldSoAndNothingIsStored) {
    // The role may log in and has been granted nothing else, so it gets as far as the check of the
    // schema.
    ASSERT_TRUE(server_.admin("CREATE ROLE stranger LOGIN PASSWORD 'pw-stranger'"));
    Connection c;
    // connect() opens the connection and checks the schema as well; open(), used next, does the
    // first part alone.
    const std::string why = centre::connect(c, server_.tcpconninfo("stranger", "pw-stranger"), 3);
    EXPECT_NE(why.find("may not read"), std::string::npos) << why;
    // Past the check, the sending itself is refused as a matter of rights.
    ASSERT_EQ(c.open(server_.tcpconninfo("stranger", "pw-stranger"), 3), "");
    const centre::SendReport r = centre::sendtrip(c, trip(1));
    EXPECT_EQ(r.sent, centre::Sent::failed);
    EXPECT_EQ(r.fault, centre::Fault::rights) << r.message;
    // A wrong password is a refused login, told apart from a server that is down.
    EXPECT_NE(c.open(server_.tcpconninfo("st01", "wrong"), 3), "");
    // "refused" means that the server answered and said no. A server that is down gives
    // "unreachable", as the test that kills it shows.
    EXPECT_EQ(c.fault(), centre::Fault::refused);
    EXPECT_EQ(count("SELECT count(*) FROM lador.trips"), 0);
}

TEST_F(Centre, ANewerOrForeignSchemaIsLeftAlone) {
    // Any number above the version the set-up made will do; 7 must still be there at the end,
    // untouched by the refused set-up.
    ASSERT_TRUE(server_.admin("UPDATE lador.version SET version = 7", "lador"));
    Connection c;
    centre::SchemaCheck s;
    const std::string why = centre::connect(c, station("st01"), 3, &s);
    EXPECT_EQ(s.state, centre::SchemaState::newer);
    EXPECT_NE(why.find("newer version"), std::string::npos) << why;
    // A connection refused for its schema is closed, so a caller that ignored the message could
    // not write through it.
    EXPECT_FALSE(c.isopen());
    centre::SetupPlan plan;
    plan.admin = server_.adminconninfo();
    centre::SetupReport report;
    EXPECT_NE(centre::setup(plan, report).find("newer version"), std::string::npos);
    EXPECT_EQ(count("SELECT version FROM lador.version"), 7);
    // An empty database: not set up yet.
    ASSERT_TRUE(server_.admin("CREATE DATABASE other"));
    ASSERT_EQ(c.open(server_.adminconninfo("other"), 3), "");
    // Missing tables are a state of their own, told apart from a newer schema, and the check does
    // not report them as a lost connection.
    EXPECT_EQ(centre::checkschema(c).state, centre::SchemaState::missing);
}

// The server killed at each stage of a trip's transaction: the trip is not
// there (or, killed after its commit, there once), and sent again it is there once.
TEST_F(Centre, AServerKilledInTheMiddleOfASendLosesAndDoublesNothing) {
    for (const char* stage : {"files", "row", "names", "committed"}) {
        SCOPED_TRACE(stage);
        // The same trip is used in every round and the round before left it stored, so without
        // this the send would answer "already" and never reach the stage.
        ASSERT_TRUE(server_.admin("TRUNCATE lador.trips, lador.files, lador.trip_files", "lador"));
        const centre::Trip t = trip(3);
        Connection c;
        ASSERT_EQ(centre::connect(c, station("st01"), 3), "");
        // sendtrip calls this as it reaches each stage, naming it, so the server dies at exactly
        // that point and not after some delay.
        const centre::SendReport r = centre::sendtrip(c, t, [&](const char* at) {
            if (std::string(at) == stage) server_.killhard();
        });
        const bool committed = std::string(stage) == "committed";
        // Killed after the commit, the trip is safely in and the send still reports "stored". At
        // the three earlier stages the sender must hear that it failed.
        EXPECT_EQ(r.sent, committed ? centre::Sent::stored : centre::Sent::failed) << r.message;
        if (!committed) {
            EXPECT_EQ(r.fault, centre::Fault::lost) << r.message;
        }
        Connection down;
        // The server is still down here, which lets the round check the "unreachable" fault before
        // starting it again.
        EXPECT_NE(centre::connect(down, station("st01"), 2), "");
        EXPECT_EQ(down.fault(), centre::Fault::unreachable);
        ASSERT_TRUE(server_.start()) << server_.logtext();
        // After the restart an unfinished transaction has left no trip behind, and a committed one
        // has kept its trip.
        EXPECT_EQ(count("SELECT count(*) FROM lador.trips"), committed ? 1 : 0);
        ASSERT_EQ(centre::connect(c, station("st01"), 3), "");
        // A sender that does not know how its last attempt ended can simply send again: the answer
        // is "already" or "stored", and the journal holds the trip once either way.
        EXPECT_EQ(centre::sendtrip(c, t).sent, committed ? centre::Sent::already : centre::Sent::stored);
        EXPECT_EQ(count("SELECT count(*) FROM lador.trips"), 1);
        EXPECT_EQ(count("SELECT count(*) FROM lador.trip_files"), 6);
    }
}

TEST_F(Centre, ATripsFilesComeBackCheckedAndDamageOrGapsAreNamed) {
    Connection s, r;
    ASSERT_EQ(centre::connect(s, station("st01"), 3), "");
    centre::Trip t = trip(4);
    // The second entry is the log, so five files remain and tripfiles is expected to name
    // train.log as missing.
    t.files.erase(t.files.begin() + 1);   // no input log
    ASSERT_EQ(centre::sendtrip(s, t).sent, centre::Sent::stored);
    ASSERT_EQ(centre::connect(r, reader(), 3), "");
    centre::Trip found;
    // The first ten digits of the digest are enough to find the trip.
    ASSERT_EQ(centre::findtrip(r, t.sha256.substr(0, 10), found), "");
    EXPECT_EQ(found.report, t.report);
    centre::FilesReport files;
    ASSERT_EQ(centre::tripfiles(r, found, files), "");
    EXPECT_EQ(files.files.size(), 5u);
    EXPECT_TRUE(files.damaged.empty());
    EXPECT_EQ(files.missing, std::vector<std::string>{"train.log"});
    const std::string folder = server_.folder() + "/pulled";
    ASSERT_EQ(centre::writefiles(folder, files.files), "");
    EXPECT_EQ(files::sha256(slurp(folder + "/train.dat")), t.sha256);
    // A record spoilt in the centre's journal is named and not handed out.
    ASSERT_TRUE(server_.admin("UPDATE lador.files SET bytes = 'spoilt' WHERE sha256 = '" + t.sha256 + "'", "lador"));
    // Damage does not make the call fail: it returns no error and names the spoilt file in the
    // report, so a caller has to look at damaged as well.
    ASSERT_EQ(centre::tripfiles(r, found, files), "");
    EXPECT_EQ(files.damaged, std::vector<std::string>{"train.dat"});
    for (const auto& f : files.files) EXPECT_NE(f.name, "train.dat");
    EXPECT_NE(centre::findtrip(r, "0000000000", found), "");
    // Text that is not part of a digest must be refused like an unknown one.
    EXPECT_NE(centre::findtrip(r, "../etc", found), "");
}

TEST_F(Centre, ListsFilterByTraineeTaskStationAndDay) {
    Connection a, b, r;
    ASSERT_EQ(centre::connect(a, station("st01"), 3), "");
    ASSERT_EQ(centre::connect(b, station("st02"), 3), "");
    for (int i = 1; i <= 6; ++i) {
        // Odd trips are Иванов's and even ones Петров's; 1 to 3 have task 1 and 4 to 6 task 2;
        // st01 sends 1 to 4 and st02 sends 5 and 6. Each started on its own day, so every expected
        // list below follows from the number.
        centre::Trip t = trip(i, i % 2 ? "Иванов" : "Петров", i <= 3 ? 1 : 2);
        t.started = "2027-01-0" + std::to_string(i) + " 08:00:00";
        ASSERT_EQ(centre::sendtrip(i <= 4 ? a : b, t).sent, centre::Sent::stored);
    }
    ASSERT_EQ(centre::connect(r, reader(), 3), "");
    struct Case {
        centre::Filter f;
        std::vector<int64_t> kept;   // newest first
    };
    auto named = [](const char* n) { centre::Filter f; f.name = n; return f; };
    auto tasked = [](int t) { centre::Filter f; f.task = t; return f; };
    auto at = [](const char* s) { centre::Filter f; f.station = s; return f; };
    auto days = [](const char* from, const char* to) { centre::Filter f; f.from = from; f.to = to; return f; };
    // Part of a name in either case is enough. "%" must find nothing, which shows it is taken as a
    // plain character and not as a wildcard. Both days of a range are included: the 2nd to the 3rd
    // gives trips 3 and 2.
    const Case cases[] = {
        {named("иван"), {5, 3, 1}}, {named("ПЕТ"), {6, 4, 2}}, {named("%"), {}}, {tasked(2), {6, 5, 4}},
        {at("st02"), {6, 5}},       {days("2027-01-02", "2027-01-03"), {3, 2}},
    };
    for (const Case& c : cases) {
        std::vector<centre::Trip> out;
        int64_t total = 0;
        ASSERT_EQ(centre::listtrips(r, c.f, out, total), "");
        std::vector<int64_t> kept;
        for (auto& t : out) kept.push_back(t.kept);
        EXPECT_EQ(kept, c.kept) << c.f.name << c.f.task << c.f.station << c.f.from;
        EXPECT_EQ(total, static_cast<int64_t>(c.kept.size()));
    }
    centre::Filter page;
    page.limit = 2;
    page.offset = 2;
    std::vector<centre::Trip> out;
    int64_t total = 0;
    ASSERT_EQ(centre::listtrips(r, page, out, total), "");
    EXPECT_EQ(out.size(), 2u);
    // The total counts every trip that matches, not those on this page, so a reader can tell how
    // many pages there are.
    EXPECT_EQ(total, 6);
    ASSERT_EQ(centre::history(r, "иванов", out), "");
    ASSERT_EQ(out.size(), 3u);
    // The history runs from the oldest trip, the other way round from the lists.
    EXPECT_EQ(out[0].kept, 1);
    centre::Filter bad;
    // A day must be written with two-digit month and day; this one is refused with a message and
    // not taken as no filter.
    bad.from = "2027-1-1";
    EXPECT_NE(centre::listtrips(r, bad, out, total), "");
}

TEST(CentreConfig, APasswordInAFileOthersMayReadIsRefused) {
    centre::Config c;
    // The second argument says whether others may read the file. That does not matter here,
    // because the password itself lies in the passfile.
    EXPECT_EQ(centre::parseconfig("database = host=h dbname=lador user=st01 passfile=centre.pgpass\n", true, c), "");
    EXPECT_EQ(c.timeout, centre::kDefaultTimeout);
    EXPECT_NE(centre::parseconfig("database = host=h user=st01 password=secret\n", true, c).find("chmod 600"),
              std::string::npos);
    // c held good settings from the first call, so this shows that a refused text also switches
    // the journal off.
    EXPECT_FALSE(c.enabled());
    EXPECT_EQ(centre::parseconfig("database = host=h user=st01 password=secret\ntimeout = 5\n", false, c), "");
    EXPECT_EQ(c.timeout, 5);
    EXPECT_EQ(centre::parseconfig("database = postgresql://st01:secret@h/lador\n", false, c), "");
    // A password inside a URL counts just like a password= word, so the same text passes or fails
    // by who may read the file.
    EXPECT_NE(centre::parseconfig("database = postgresql://st01:secret@h/lador\n", true, c), "");
    // In order: nothing at all, no database, a timeout of 0, a quote left open, an unknown key,
    // and a line without an equals sign.
    for (const char* bad : {"", "timeout = 3\n", "database = host=h\ntimeout = 0\n", "database = host='h\n",
                            "database = host=h\nbroker = x\n", "database\n"})
        EXPECT_NE(centre::parseconfig(bad, false, c), "") << bad;
}

}  // namespace
