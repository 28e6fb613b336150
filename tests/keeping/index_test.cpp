// The journal's index: a journal of the first version upgraded, one of a newer
// version left alone, a damaged one said so and made anew from the kept files
// with the old one kept aside.
#include <gtest/gtest.h>

#include "files/digest.h"
#include "keeping/keep.h"
#include "results/pass.h"
#include "tests/keeping/trips.h"
#include "tests/support/folder.h"
#include "tests/support/records.h"

using journaltest::kFirstJournal;
using journaltest::keptfiles;
using journaltest::layout;
using journaltest::record;
using journaltest::rows;
using journaltest::sql;
using journaltest::Trip;
using testsupport::readfile;
using testsupport::writefile;

namespace {

// Trips are put in as files and SQL text, the journal is opened or rebuilt, and the outcome is
// read back three ways: the state returned, the rows, and the bytes of journal.db. The tests use
// bare names such as train.dat and count kept files exactly, so each needs a folder of its own
// with no earlier journal in it. Handles are closed before the database file is read as bytes or
// its layout is compared.
class Index : public testsupport::Folder {};

// Returns only the file name, so a failed keeping or an index that took no row goes unnoticed
// here; a test that cares about either calls keeplasttrip itself.
std::string keep(const Trip& t, const char* end = "done") {
    writefile("train.dat", record(t));
    writefile("trip.end", std::string(end) + "\n");
    return keeping::keeplasttrip().file;
}

}  // namespace

// Rows come back newest start first: all[0] is the 08:30 trip whose file is gone, all[1] the 08:00
// trip whose file is there.
TEST_F(Index, AJournalOfTheFirstVersionIsUpgradedWithItsRowsFilledIn) {
    // Two trips kept by the first journal, one of them since deleted by hand.
    std::filesystem::create_directory("journal");
    // Only a is written into the folder. The bytes of b are held back to be kept as a new trip at
    // the end.
    const std::string a = record(Trip{}), b = record(Trip{.name = "Петров", .minute = 30});
    writefile("journal/20270104-080000-task001-Ivanov-done.dat", a);
    // These inserts name no columns, so their values must follow the first journal's table in
    // number and order.
    sql("journal.db", std::string(kFirstJournal) + R"(
INSERT INTO trips VALUES (1, '20270104-080000-task001-Ivanov-done.dat', '2027-01-04 08:00:00',
  '2027-01-04 09:15:30', 'Иванов', 1, 'Задание 1', 2, 2, 'done', 570, 123, 0, 0, 19, 29, 0, 0, 0, 0, 0, 0);
INSERT INTO trips VALUES (2, '20270104-083000-task001-Petrov-done.dat', '2027-01-04 08:30:00',
  '2027-01-04 09:15:30', 'Петров', 1, 'Задание 1', 2, 2, 'done', 570, 123, 0, 0, 19, 29, 0, 0, 0, 0, 0, 0);
)");
    keeping::JournalDb db;
    ASSERT_EQ(keeping::openjournal(db), keeping::JournalState::ok);
    // The version found is the one before the upgrade that opening has just done: 1 here, 0 for a
    // file newly made, and kJournalVersion once an upgraded journal is opened again.
    EXPECT_EQ(db.foundversion(), 1);
    std::vector<keeping::JournalTrip> all;
    ASSERT_EQ(db.trips(all), keeping::JournalState::ok);
    db.close();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].name, "Иванов") << "the older rows stay";
    EXPECT_EQ(all[1].sha256, files::sha256(a));
    // No line profile is in this folder, and without one a trip newly kept gets no results, so
    // these can only be the figures the old row already held.
    EXPECT_TRUE(all[1].results);
    EXPECT_EQ(all[0].sha256, "") << "a file gone has no digest";

    // The upgraded journal has the layout of a new one, and works like one:
    // the same bytes are found by their digest.
    keeping::JournalDb fresh;
    ASSERT_EQ(fresh.open("fresh.db"), keeping::JournalState::ok);
    EXPECT_EQ(fresh.foundversion(), 0);
    fresh.close();
    EXPECT_EQ(layout("journal.db"), layout("fresh.db"));
    // Two empty layouts would also be equal, so this makes sure that something was compared.
    EXPECT_NE(layout("journal.db"), "");
    writefile("train.dat", a);
    EXPECT_EQ(keeping::keeplasttrip().kept, keeping::Kept::already);
    writefile("train.dat", b);
    // The row of the lost file has no digest for b to match, so b is kept as a new trip and its
    // row becomes the third.
    EXPECT_EQ(keeping::keeplasttrip().kept, keeping::Kept::kept);
    EXPECT_EQ(rows().size(), 3u);
    keeping::JournalDb again;
    ASSERT_EQ(keeping::openjournal(again), keeping::JournalState::ok);
    EXPECT_EQ(again.foundversion(), keeping::kJournalVersion);
}

// A journal of each older version holding a kept trip of a marked task: the
// upgrade judges the trip by its task's marks (its mass and energy per t·km
// with it), keeps what the older journal held, and leaves the trip waiting for
// the centre's journal; the layout is a new journal's.
TEST_F(Index, EveryOlderJournalIsUpgradedWithThePassMarksAndItsTripsWaiting) {
    testsupport::copysamples();
    writefile("trz.001.plan", "lador-kest-plan 1\n[marks]\nbraketest\nlimits 5\nend\n");
    const std::string file = "20270104-080000-task001-Ivanov-done.dat";
    const std::string bytes = record(Trip{});
    // One new journal serves as the pattern for all four rounds.
    keeping::JournalDb made;
    ASSERT_EQ(made.open("fresh.db"), keeping::JournalState::ok);
    made.close();
    for (int version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        // The folder and the index of the round before must go first, as each older schema is laid
        // into an empty database.
        std::filesystem::remove_all("journal");
        std::filesystem::remove("journal.db");
        std::filesystem::create_directory("journal");
        writefile("journal/" + file, bytes);
        // The schemas build on each other: version 3, for example, is the first, second and third
        // pieces run in that order.
        std::string schema = kFirstJournal;
        if (version >= 2) schema += journaltest::kSecondJournal;
        if (version >= 3) schema += journaltest::kThirdJournal;
        if (version >= 4) schema += journaltest::kFourthJournal;
        // The columns are named here so that one insert fits all four versions, whatever columns
        // the later ones add.
        schema += "INSERT INTO trips(id, file, started, ended, name, task, task_name, sections, consist, ending, distance,"
                  " energy) VALUES (1, '" + file + "', '2027-01-04 08:00:00', '2027-01-04 08:01:00', 'Иванов', 1,"
                  " 'Задание 1', 2, 2, 'done', 570, 0);";
        // The word 'kept' is no real digest. If the upgrade worked the digest out again from the
        // file, it would be replaced and the check below would fail; version 1 has none, so there
        // the file's own digest is expected.
        if (version >= 2) schema += "UPDATE trips SET sha256 = 'kept', brake_done = 0;";
        if (version >= 3) schema += "UPDATE trips SET input_log = 'a.log', proof = 'nolog';";
        if (version >= 4)
            schema += "INSERT INTO faults VALUES (1, 1, 'catenary at 10', 1, 1.0, 412000, NULL, 'handle', 2.5);";
        sql("journal.db", schema);

        keeping::JournalDb db;
        ASSERT_EQ(keeping::openjournal(db), keeping::JournalState::ok);
        EXPECT_EQ(db.foundversion(), version);
        std::vector<keeping::JournalTrip> all;
        ASSERT_EQ(db.trips(all), keeping::JournalState::ok);
        ASSERT_EQ(all.size(), 1u);
        const keeping::JournalTrip& t = all[0];
        // The plan asks for a brake test and the trip has none, so it fails. That is the one mark
        // unmet: the limits line adds no second text.
        EXPECT_EQ(t.mark, "fail");
        EXPECT_EQ(t.unmet, std::vector<std::string>{"проверка действия тормозов не проведена"});
        EXPECT_EQ(t.mass, results::trainmass(1));
        EXPECT_GT(t.mass, 0);
        EXPECT_GE(t.energy_tkm, 0);
        EXPECT_EQ(t.sha256, version >= 2 ? "kept" : files::sha256(bytes)) << "what the older journal had stays";
        if (version >= 3) {
            EXPECT_EQ(t.input_log, "a.log");
        }
        ASSERT_EQ(t.faults.size(), version >= 4 ? 1u : 0u);
        if (version >= 4) {
            EXPECT_EQ(t.faults[0].reaction, "handle");
        }
        std::vector<keeping::JournalTrip> waiting;
        int total = 0;
        // The trip is still returned with 0 as the second argument, so 0 does not mean a list of
        // no trips. Once marksent has noted a time for its id, the same call counts none.
        ASSERT_EQ(db.waiting(waiting, 0, total), keeping::JournalState::ok);
        EXPECT_EQ(total, 1);
        ASSERT_EQ(waiting.size(), 1u);
        EXPECT_EQ(waiting[0].mark, "fail");
        ASSERT_EQ(db.marksent(waiting[0].id, "2027-01-04 09:00:00"), keeping::JournalState::ok);
        ASSERT_EQ(db.waiting(waiting, 0, total), keeping::JournalState::ok);
        EXPECT_EQ(total, 0);
        db.close();
        EXPECT_EQ(journaltest::tables("journal.db"), journaltest::tables("fresh.db"));
        EXPECT_EQ(layout("journal.db"), layout("fresh.db"));
    }
}

TEST_F(Index, AJournalOfANewerVersionIsLeftAsItIs) {
    const std::string name = keep(Trip{});
    // SQLite's user_version holds the journal's version, so raising it by one is enough to make
    // this journal look newer.
    sql("journal.db", "PRAGMA user_version = " + std::to_string(keeping::kJournalVersion + 1) + ";");
    // Read after the version is raised, so the later comparison covers only what keeping and
    // opening do to the file.
    const std::string before = readfile("journal.db");
    keep(Trip{.minute = 10});
    keeping::JournalDb db;
    EXPECT_EQ(keeping::openjournal(db), keeping::JournalState::newer);
    db.close();
    EXPECT_EQ(readfile("journal.db"), before);
    EXPECT_EQ(keptfiles().size(), 2u) << "the trip file is kept all the same";
}

TEST_F(Index, ADamagedJournalIsSaidSoAndMadeAnewFromTheFolder) {
    keep(Trip{}, "done");
    keep(Trip{.name = "Петров", .minute = 20}, "esc");
    // Without its trailer this trip is kept as incomplete although trip.end says esc, so the
    // rebuild must also bring back a row with no end time.
    keep(Trip{.minute = 40, .trailer = false}, "esc");
    const auto before = rows();
    ASSERT_EQ(before.size(), 3u);

    // Each spoil works on the journal.db left by the rebuild of the round before, so every round
    // starts from a sound index.
    struct Damage {
        const char* what;
        std::function<void()> spoil;
    } damages[] = {
        {"not a database", [] { writefile("journal.db", std::string(4096, 'x')); }},
        {"broken pages",
         [] {
             std::string db = readfile("journal.db");
             // A failed assertion in a lambda leaves only the lambda, not the test.
             ASSERT_GT(db.size(), 4096u);
             // The first 4096 bytes and 16 more stay, SQLite's file header among them, so the file
             // still passes for a database and the damage must be found further in.
             for (std::size_t i = 4096 + 16; i < db.size(); ++i) db[i] = static_cast<char>(0x5A);
             writefile("journal.db", db);
         }},
        {"cut short", [] { writefile("journal.db", readfile("journal.db").substr(0, 1500)); }},
        {"someone else's database", [] {
             // This is a sound SQLite file whose user_version is 0, as in a new one, so neither
             // the format nor the version gives it away, only its tables.
             std::filesystem::remove("journal.db");
             sql("journal.db", "CREATE TABLE songs(title TEXT);");
         }},
    };
    for (const auto& d : damages) {
        d.spoil();
        const std::string spoilt = readfile("journal.db");
        keeping::JournalDb db;
        EXPECT_EQ(keeping::openjournal(db), keeping::JournalState::damaged) << d.what;
        db.close();
        EXPECT_EQ(readfile("journal.db"), spoilt) << d.what << ": left as it is";
        // A trip after the damage is kept in the folder, and said to be unindexed.
        Trip t;
        // The rounds start at 10, 11, 12 and 13 hours. The same bytes again would be answered with
        // already and would not test a new trip.
        t.hour = 10 + static_cast<int>(&d - damages);
        writefile("train.dat", record(t));
        const keeping::KeepReport r = keeping::keeplasttrip();
        EXPECT_EQ(r.kept, keeping::Kept::kept) << d.what;
        EXPECT_EQ(r.index, keeping::JournalState::damaged) << d.what;

        const keeping::RebuildReport rebuilt = keeping::rebuild();
        EXPECT_EQ(rebuilt.state, keeping::JournalState::ok) << d.what;
        // Three trips from before and one more each round: 4 after the first damage, 7 after the
        // fourth.
        EXPECT_EQ(rebuilt.trips, static_cast<int>(keptfiles().size())) << d.what;
        EXPECT_EQ(readfile(rebuilt.aside), spoilt) << d.what << ": the old index is kept aside";
        const auto after = rows();
        ASSERT_EQ(after.size(), keptfiles().size()) << d.what;
        // The rows of the trips from before are as they were, ids apart.
        for (const auto& old : before) {
            // Found by file name, since a rebuild may number the rows anew.
            auto it = std::find_if(after.begin(), after.end(), [&](auto& n) { return n.file == old.file; });
            ASSERT_NE(it, after.end()) << old.file;
            keeping::JournalTrip renewed = *it;
            renewed.id = old.id;
            EXPECT_EQ(renewed.sha256, old.sha256);
            EXPECT_EQ(renewed.ending, old.ending);
            EXPECT_EQ(renewed.ended, old.ended);
            EXPECT_EQ(renewed.name, old.name);
            EXPECT_EQ(renewed.results, old.results);
            EXPECT_EQ(renewed.distance, old.distance);
        }
    }
    EXPECT_TRUE(std::filesystem::exists("journal.db.old"));
    EXPECT_TRUE(std::filesystem::exists("journal.db.old-4")) << "no old index is overwritten";
}

TEST_F(Index, ARollbackJournalOfTheOldIndexGoesAsideWithIt) {
    keep(Trip{});
    writefile("journal.db", std::string(2048, 'x'));
    // SQLite takes a file of this name for the rollback journal of journal.db. Left in place, it
    // would lie beside the new index, to which it does not belong.
    writefile("journal.db-journal", std::string(1024, 'y'));
    const keeping::RebuildReport r = keeping::rebuild();
    ASSERT_EQ(r.state, keeping::JournalState::ok);
    EXPECT_FALSE(std::filesystem::exists("journal.db-journal"));
    // The suffix follows the new name of the old index, so the two still belong together.
    EXPECT_EQ(readfile(r.aside + "-journal"), std::string(1024, 'y'));
    EXPECT_EQ(rows().size(), 1u);
}
