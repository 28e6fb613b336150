// journal --verify: each kept record driven again from the input log kept beside
// it; a record or a log changed by hand is caught, and from which sample; a
// trip without a log, with a spoilt log or of another simulator is said so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/handoff.h"
#include "files/inputlog.h"
#include "files/journalname.h"
#include "keeping/proof.h"
#include "keeping/keep.h"
#include "sim/run/inputs.h"
#include "tests/support/support.h"

namespace {

using testsupport::readfile;
using testsupport::writefile;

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

TEST_F(Verify, AKeptTripIsProvedByItsLog) {
    const keeping::ProofReport r = proof();
    EXPECT_EQ(r.proof, keeping::Proof::verified) << keeping::prooftext(r);
}

// Each change by hand, and what the proof says of it.
TEST_F(Verify, ChangesByHandAreCaught) {
    const std::string record = readfile(record_), log = readfile(log_);
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string s = log;
        return testsupport::reseal(s.replace(s.find(from), from.size(), to));
    };
    using P = keeping::Proof;
    constexpr int kLater = 1000;   // some sample after the change
    std::string spoilt = record;
    spoilt[files::kHeaderBytes + 20 * files::kSampleBytes + 14] ^= 1;   // sample 20's speed
    const struct {
        const char* what;
        std::string record, log;
        P proof;
        int sample;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writefile(record_, c.record);
        writefile(log_, c.log);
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
    // The command line says it for every trip, and fails when one differs.
    writefile(log_, log);
    writefile(record_, spoilt);
    testing::internal::CaptureStdout();
    EXPECT_EQ(testsupport::runheadless("journal", "", {}, {"--verify"}), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("differs from its log from sample 20"), std::string::npos);
}

}  // namespace
