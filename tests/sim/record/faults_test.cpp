// A trip record that cannot be written never lets a trip go unrecorded: one that
// cannot be created ends the start-up with a message, a write that fails during
// the trip ends the trip, and what was written stays an incomplete record.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "files/handoff.h"
#include "files/triprecord.h"
#include "platform/cp866.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/records.h"
#include "tests/support/tripbytes.h"

namespace {

using testsupport::copysamples;
using testsupport::parsetrip;
using testsupport::readfile;
using testsupport::writefile;

const char* kCannotCreate = "Не удается записать файл поездки train.dat на диск.";

class RecordFaults : public testsupport::Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        copysamples();
        writefile("nzad.mis", "1");
    }
    int vodim(const std::string& script) { return testsupport::runheadless("vodim", script); }
};

TEST_F(RecordFaults, AFolderOfThatNameStopsTheStartUp) {
    std::filesystem::create_directory("train.dat");
    writefile("train.dat/kept", "x");
    EXPECT_EQ(vodim("0 Enter\n"), 255);
    EXPECT_EQ(cp866::toutf8(vodim::lastfatalmessage()), kCannotCreate);
    EXPECT_EQ(readfile("train.dat/kept"), "x") << "the folder is no file: nothing of it deleted";
}

// Files this process may grow are held to a few bytes, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit held = before_;
        held.rlim_cur = static_cast<rlim_t>(bytes);
        ok_ = setrlimit(RLIMIT_FSIZE, &held) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }
    bool ok() const { return ok_; }

private:
    rlimit before_{};
    bool ok_ = false;
};

TEST_F(RecordFaults, AHeaderThatCannotBeWrittenStopsTheStartUp) {
    int code;
    {
        FileSizeLimit limit(20);
        ASSERT_TRUE(limit.ok());
        code = vodim("0 Enter\n");
    }
    EXPECT_EQ(code, 255);
    EXPECT_EQ(cp866::toutf8(vodim::lastfatalmessage()), kCannotCreate);
}

// A folder in which no file can be created, even by the superuser: immutable.
TEST_F(RecordFaults, AFolderWhereNothingCanBeCreatedStopsTheStartUp) {
    std::filesystem::remove("train.dat");
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    const bool held = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      ::ioctl(fd, FS_IOC_SETFLAGS, &(flags = flags | FS_IMMUTABLE_FL)) == 0;
    if (!held) {
        ::close(fd);
        GTEST_SKIP() << "this file system cannot make a folder immutable";
    }
    const int code = vodim("0 Enter\n");
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    EXPECT_EQ(code, 255);
    EXPECT_EQ(cp866::toutf8(vodim::lastfatalmessage()), kCannotCreate);
}

// The disk fills up between the free-space checks: the files this process may
// grow are held to the header, three samples and part of a fourth.
TEST_F(RecordFaults, AWriteThatFailsDuringTheTripEndsItAndKeepsTheWholeSamples) {
    int code;
    {
        FileSizeLimit limit(files::kHeaderBytes + 3 * files::kSampleBytes + 20);
        ASSERT_TRUE(limit.ok());
        // The trip runs its intervals; when the fourth sample fails the box shows
        // (taken by the Enter at 100 s) and the trip ends.
        code = vodim("0 Enter\n1 1\n100 Enter\n");
    }
    EXPECT_EQ(code, 1);
    const std::string bytes = readfile("train.dat");
    const auto t = parsetrip(bytes);
    EXPECT_EQ(t.samples.size(), 3u);
    EXPECT_FALSE(t.trailer) << "an incomplete record, as the analysis will report";
    EXPECT_EQ(t.left_over, 0u) << "no half sample left";
    EXPECT_EQ(bytes.size(), std::size_t(files::kHeaderBytes + 3 * files::kSampleBytes));
    EXPECT_EQ(files::readtripend(), files::TripEnd::recorderror);
}

}  // namespace
