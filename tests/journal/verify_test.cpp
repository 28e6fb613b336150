// Proving kept trips: each kept record driven again from the input log kept
// beside it, as it is kept, by journal --verify, by the rebuild and by the
// upgrade of an older journal, and the proof in the index and the CSV; a record
// or a log changed by hand is caught, and from which sample; a trip without a
// log, with a spoilt log, of another simulator or with a file changed since is
// said so; only this trip's log is kept beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/handoff.h"
#include "files/inputlog.h"
#include "files/journalname.h"
#include "keeping/keep.h"
#include "keeping/proof.h"
#include "sim/run/inputs.h"
#include "tests/keeping/trips.h"
#include "tests/support/drive.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/records.h"

namespace {

using journaltest::rows;
using journaltest::sql;
using testsupport::readfile;
using testsupport::runheadless;
using testsupport::writefile;
using P = keeping::Proof;

class Verify : public testsupport::Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        testsupport::copysamples();
        writefile("nzad.mis", "1");
        ASSERT_TRUE(files::writename("Petrov"));
        ASSERT_EQ(testsupport::runheadless("vodim", "0 Enter\n1 1\n60 2\n70 Enter\n71 F10\n72 F7\n73 F7\n74 F7\n"
                                                     "75 F7\n76 F7\n77 F7\n85 F8\n86 F8\n200 Esc\n"),
                  1);
        const keeping::KeepReport r = keeping::keeplasttrip();
        ASSERT_EQ(r.kept, keeping::Kept::kept);
        record_ = files::keptpath(r.file);
        log_ = files::keptpath(files::keptlogname(r.file));
        file_ = r.file;
        ASSERT_EQ(readfile(log_), readfile(files::kInputLogName)) << "the log is kept beside the record";
    }
    keeping::ProofReport proof() { return keeping::prove(file_); }
    std::string record_, log_, file_;
};

TEST_F(Verify, AKeptTripIsProvedByItsLogAsItIsKept) {
    const keeping::ProofReport r = proof();
    EXPECT_EQ(r.proof, keeping::Proof::verified) << keeping::prooftext(r);
    const auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].input_log, files::keptlogname(file_));
    EXPECT_EQ(all[0].proof, P::verified);
}

// The log beside a kept record is this trip's: train.log when its header names
// the trip, or names none (spoilt there); a trip whose log is missing or bad is
// marked so in the index.
TEST_F(Verify, OnlyThisTripsLogIsKeptAndABadOrMissingOneIsMarked) {
    const std::string log = readfile(files::kInputLogName);
    auto edited = [&](const std::string& from, const std::string& to, bool sealed) {
        std::string s = log;
        s.replace(s.find(from), from.size(), to);
        return sealed ? testsupport::reseal(s) : s;
    };
    const std::string name = log.substr(log.find("\nname ") + 6, 2);
    const struct {
        const char* what;
        bool present;      // a train.log is there, of these bytes
        std::string bytes;
        bool kept;
        P proof;
    } cases[] = {
        {"this trip's", true, log, true, P::verified},
        {"none", false, "", false, P::nolog},
        {"another trip's", true, edited("\nname " + name, "\nname " + (name == "41" ? "42" : std::string("41")), true),
         false, P::nolog},
        {"this trip's, cut", true, log.substr(0, log.size() - 3), true, P::badlog},
        {"this trip's, a key changed", true, edited("key F10", "key F9", false), true, P::badlog},
        {"one that names no trip", true, "lador-kest-input-log 1\nsimulator x\nsta", true, P::badlog},
        {"not a log at all", true, "0 Enter\n1 F7\n", true, P::badlog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(files::kJournalFolder);
        std::filesystem::remove(keeping::kJournalDbName);
        std::filesystem::remove(files::kInputLogName);
        if (c.present) writefile(files::kInputLogName, c.bytes);
        ASSERT_EQ(keeping::keeplasttrip().kept, keeping::Kept::kept);
        EXPECT_EQ(std::filesystem::exists(log_), c.kept);
        if (c.kept) {
            EXPECT_EQ(readfile(log_), c.bytes);
        }
        const auto all = rows();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].input_log, c.kept ? files::keptlogname(file_) : "");
        EXPECT_EQ(all[0].proof, c.proof);
    }
}

// Each change by hand, and what the proof says of it.
TEST_F(Verify, ChangesByHandAreCaught) {
    const std::string record = readfile(record_), log = readfile(log_);
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string s = log;
        return testsupport::reseal(s.replace(s.find(from), from.size(), to));
    };
    constexpr int kLater = 1000;   // some sample after the change
    std::string spoilt = record;
    spoilt[files::kHeaderBytes + 20 * files::kSampleBytes + 14] ^= 1;   // sample 20's speed
    const std::string task = readfile("trz.001");
    const struct {
        const char* what;
        std::string record, log;
        P proof;
        int sample;
        std::string task = "";   // the task file changed since the trip
    } cases[] = {
        {"a sample of the record", spoilt, log, P::differs, 20},
        {"the record's name", "Ivanov" + record.substr(6), log, P::differs, -1},
        // The valve moved at 71 s: the record parts from sample 20 on.
        {"a key of the log, its checks made good", record, edited("key F10", "key 3"), P::differs, kLater},
        {"a key of the log", record, log.substr(0, log.find("key F10")) + "key F9" + log.substr(log.find("key F10") + 7),
         P::badlog, -1},
        {"the log cut", record, log.substr(0, log.size() - 4), P::badlog, -1},
        {"another simulator", record, edited(std::string("simulator ") + vodim::kSimulatorBuild, "simulator 0123456789abcdef"),
         P::version, -1},
        {"the task file since", record, log, P::files, -1, task + " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writefile(record_, c.record);
        writefile(log_, c.log);
        writefile("trz.001", c.task.empty() ? task : c.task);
        const keeping::ProofReport r = proof();
        EXPECT_EQ(r.proof, c.proof) << keeping::prooftext(r);
        if (c.proof == P::differs && c.sample == kLater) {
            EXPECT_GE(r.sample, 20) << keeping::prooftext(r);
        } else if (c.proof == P::differs) {
            EXPECT_EQ(r.sample, c.sample) << keeping::prooftext(r);
        }
    }
    std::filesystem::remove(log_);
    EXPECT_EQ(proof().proof, P::nolog);
    writefile("trz.001", task);
}

// journal --verify says it for every trip, fails when one differs, and puts its
// proofs into the index, which the CSV lists.
TEST_F(Verify, TheCommandLineProvesEveryTripAgainAndTheIndexKeepsIt) {
    const std::string record = readfile(record_);
    std::string spoilt = record;
    spoilt[files::kHeaderBytes + 20 * files::kSampleBytes + 14] ^= 1;
    writefile(record_, spoilt);
    testing::internal::CaptureStdout();
    EXPECT_EQ(runheadless("journal", "", {}, {"--verify"}), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("differs from its log from sample 20"), std::string::npos);
    auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].proof, P::differs);
    EXPECT_EQ(all[0].proof_sample, 20);
    EXPECT_EQ(runheadless("journal", "", {}, {"--csv", "list.csv"}), 0);
    const std::string csv = readfile("list.csv");
    EXPECT_NE(csv.find(",SHA-256,Журнал ввода,Проверка\r\n"), std::string::npos);
    EXPECT_NE(csv.find("," + files::keptlogname(file_) + ",не совпадает с журналом ввода с отсчета 20\r\n"),
              std::string::npos)
        << csv;

    // A second trip kept: each says its line once.
    writefile(record_, record);
    const std::string second = "20270104-090000-task001-Petrov-esc.dat";
    writefile(files::keptpath(second), record);
    writefile(files::keptpath(files::keptlogname(second)), readfile(log_));
    testing::internal::CaptureStdout();
    EXPECT_EQ(runheadless("journal", "", {}, {"--verify"}), 0);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said, file_ + ": verified\n" + second + ": verified\n");
    all = rows();
    ASSERT_EQ(all.size(), 1u) << "the journal --verify puts in no row";
    EXPECT_EQ(all[0].proof, P::verified);
    EXPECT_EQ(all[0].proof_sample, -1);
    EXPECT_EQ(runheadless("journal", "", {}, {"--csv", "list.csv"}), 0);
    EXPECT_NE(readfile("list.csv").find("," + files::keptlogname(file_) + ",верна\r\n"), std::string::npos);
}

// The index made anew from the folder, and a journal of the version before the
// proofs upgraded, know each kept trip's log and prove it.
TEST_F(Verify, TheRebuildAndTheUpgradeProveTheKeptTrips) {
    std::filesystem::remove(keeping::kJournalDbName);
    EXPECT_EQ(runheadless("journal", "", {}, {"--rebuild"}), 0);
    auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].input_log, files::keptlogname(file_));
    EXPECT_EQ(all[0].proof, P::verified);

    // The second journal held this trip, one kept without a log and one whose
    // file is gone.
    std::filesystem::remove(keeping::kJournalDbName);
    const std::string other = "20270104-070000-task001-Petrov-esc.dat";
    writefile(files::keptpath(other), readfile(record_));
    sql(keeping::kJournalDbName, std::string(journaltest::kFirstJournal) + journaltest::kSecondJournal + R"(
INSERT INTO trips(id, file, started, name, task, task_name, ending, sha256) VALUES
  (1, ')" + file_ + R"(', '2027-01-04 08:00:00', 'Petrov', 1, '', 'esc', 'a'),
  (2, ')" + other + R"(', '2027-01-04 07:00:00', 'Petrov', 1, '', 'esc', 'b'),
  (3, '20270104-060000-task001-Petrov-esc.dat', '2027-01-04 06:00:00', 'Petrov', 1, '', 'esc', 'c');
)");
    keeping::JournalDb db;
    ASSERT_EQ(keeping::openjournal(db), keeping::JournalState::ok);
    EXPECT_EQ(db.foundversion(), 2);
    db.close();
    all = rows();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].input_log, files::keptlogname(file_));
    EXPECT_EQ(all[0].proof, P::verified);
    EXPECT_EQ(all[0].sha256, "a") << "what the older journal had stays";
    EXPECT_EQ(all[1].input_log, "");
    EXPECT_EQ(all[1].proof, P::nolog);
    EXPECT_EQ(all[2].proof, P::unchecked) << "a file gone is not proved";
    keeping::JournalDb fresh;
    ASSERT_EQ(fresh.open("fresh.db"), keeping::JournalState::ok);
    fresh.close();
    EXPECT_EQ(journaltest::layout(keeping::kJournalDbName), journaltest::layout("fresh.db"));
}

}  // namespace
