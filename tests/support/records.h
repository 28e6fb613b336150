// The simulator's records at their start values around each test (a fixture, one
// with a fresh working folder and write-protected files), and the fatal-message
// catcher.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/headless/headless.h"
#include "sim/data/fatal.h"
#include "sim/run/run.h"
#include "tests/support/folder.h"

namespace testsupport {

// Every record of the simulator at its start values before and after each test.
class Records : public ::testing::Test {
protected:
    void SetUp() override { vodim::resetall(); }
    void TearDown() override { vodim::resetall(); }
};

// A fresh temporary working folder as well, and files made write-protected.
class Folder : public Records {
protected:
    void SetUp() override {
        dir_.emplace();
        Records::SetUp();
    }
    void TearDown() override {
        Records::TearDown();   // closes the files the readers keep open
        for (const auto& name : protected_) immutable(name, false);
        dir_.reset();
    }
    static void put(const std::string& name, const std::string& bytes) { writefile(name, bytes); }
    static void put(const std::string& name, const std::vector<unsigned char>& bytes) { writefile(name, bytes); }

    // Makes the file impossible to open for writing: read-only, and where the
    // tests run with the rights to write anyway, immutable. False when neither
    // holds it.
    bool writeprotect(const std::string& name) {
        ::chmod(name.c_str(), 0444);
        if (!writable(name)) return true;
        if (!immutable(name, true)) return false;
        protected_.push_back(std::filesystem::absolute(name).string());
        return !writable(name);
    }

private:
    static bool writable(const std::string& name) {
        const int fd = ::open(name.c_str(), O_RDWR);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }
    static bool immutable(const std::string& name, bool on) {
        const int fd = ::open(name.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    std::optional<TempDir> dir_;
    std::vector<std::string> protected_;
};

// The message of the fatal error that ended fn, or nothing when fn returned.
inline std::optional<std::string> fatalof(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const dos::ProgramEnd&) {
        return std::string(vodim::lastfatalmessage());
    } catch (const headless::Stop&) {
        // The fatal error waited for a key that no script gives.
        return std::string(vodim::lastfatalmessage());
    }
    return std::nullopt;
}

}  // namespace testsupport
