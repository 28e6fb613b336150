// What the tests share: a fresh temporary working folder, file helpers, running
// a program headless on a key script, the fixture that puts every record of the
// simulator back to its start, the fatal-message catcher, a watched keyboard and
// page snapshots.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "files/bytes.h"
#include "files/digest.h"
#include "files/inputlog.h"
#include "files/triprecord.h"
#include "files/tripfaults.h"
#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/programs.h"
#include "platform/vram.h"
#include "sim/data/fatal.h"
#include "sim/run/run.h"

namespace testsupport {

// Makes a fresh empty folder and works in it for the test's life.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/trainsim-test-XXXXXX";
        const char* made = mkdtemp(tmpl);
        if (!made) throw std::runtime_error("no temporary folder");
        path_ = made;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path old_;
};

// A file's bytes ("" when it cannot be read), and a file made of bytes.
inline std::string readfile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writefile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}
inline void writefile(const std::string& name, const std::vector<unsigned char>& bytes) {
    writefile(name, std::string(bytes.begin(), bytes.end()));
}

// The sample line, trains, tasks and power supply of data/ into the current folder.
inline void copysamples() {
    for (const auto& e : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/data"))
        if (e.is_regular_file())
            std::filesystem::copy_file(e.path(), e.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

// A trip record's bytes taken apart through the record's own layout: the header,
// the whole samples, and the trailer when the file ends with one.
struct TripBytes {
    bool header_whole = false;
    files::TripHeader header;
    std::vector<files::TripSample> samples;
    std::optional<files::TripTrailer> trailer;
    std::size_t left_over = 0;   // bytes after the last whole sample of a file without trailer
    std::vector<files::FaultOutcome> faults;   // the faults' part after the trailer
};
inline TripBytes parsetrip(const std::string& bytes) {
    TripBytes t;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < files::kHeaderBytes) return t;
    const std::size_t size = files::recordsize(b, bytes.size(), &t.faults);
    unsigned char h[files::kHeaderBytes];
    std::memcpy(h, b, sizeof h);
    t.header = files::decodeheader(h);
    t.header_whole = true;
    std::size_t at = files::kSamplesAt;
    while (at < size) {
        const std::size_t rest = size - at;
        if (rest == files::kTrailerBytes && files::get32(b, at) == 0) {
            unsigned char e[files::kTrailerBytes];
            std::memcpy(e, b + at, sizeof e);
            t.trailer = files::decodetrailer(e);
            return t;
        }
        if (rest < files::kSampleBytes) break;
        unsigned char r[files::kSampleBytes];
        std::memcpy(r, b + at, sizeof r);
        t.samples.push_back(files::decodesample(r));
        at += files::kSampleBytes;
    }
    t.left_over = size - at;
    return t;
}

// A trip record's bytes made through the record's own layout: the header, the
// samples, and the trailer when there is one (the inverse of parsetrip).
inline std::string tripbytes(const files::TripHeader& header, const std::vector<files::TripSample>& samples,
                             const std::optional<files::TripTrailer>& trailer) {
    std::string out;
    unsigned char h[files::kHeaderBytes];
    files::encodeheader(header, h);
    out.append(reinterpret_cast<const char*>(h), sizeof h);
    for (const auto& s : samples) {
        unsigned char b[files::kSampleBytes];
        files::encodesample(s, b);
        out.append(reinterpret_cast<const char*>(b), sizeof b);
    }
    if (trailer) {
        unsigned char e[files::kTrailerBytes];
        files::encodetrailer(*trailer, e);
        out.append(reinterpret_cast<const char*>(e), sizeof e);
    }
    return out;
}

// Sets the headless backend up with the script and runs f; gives the runner's
// stop code (3, 124) or 0 when f returned.
inline int withscript(const std::string& script, const std::function<void()>& f, headless::Options opt = {}) {
    opt.keystext = script;
    headless::configure(opt);
    backend::install(&headless::instance());
    try {
        f();
    } catch (const headless::Stop& s) {
        return s.code;
    }
    return 0;
}

// Runs one of the system's programs in this process on the script, as
// runheadless does, with a stand-in in the headless backend's place (one that
// watches or replaces some of its calls); gives the program's exit code, or the
// runner's stop code (3, 124).
inline int runbehind(backend::Backend& standin, platform::ProgramMain main, const std::string& program,
                     const std::string& script, headless::Options opt = {}) {
    opt.keystext = script;
    if (!opt.shotsdir.empty()) std::filesystem::create_directories(opt.shotsdir);
    EXPECT_EQ(headless::configure(opt), "");
    backend::install(&standin);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};
    int code;
    try {
        code = platform::callprogram(main, 1, argv);
    } catch (const headless::Stop& s) {
        code = s.code;
    }
    backend::install(&headless::instance());
    return code;
}

// Every program of the system can be started headless from the first test on
// (a test may put a stand-in of its own in a program's place).
inline const bool programsregistered = (headless::registerprograms(), true);

// An input log changed by hand made good again, as one who forges it would: the
// check of every sample and end line worked out anew over the bytes before it.
inline std::string reseal(const std::string& log) {
    std::string out;
    uint32_t crc = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if ((w.size() == 6 && w[2] == "sample") || (w.size() == 5 && w[2] == "end")) {
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08x", crc);
            line = line.substr(0, line.rfind(' ') + 1) + hex;
        }
        line += "\n";
        crc = files::crc32(line, crc);
        out += line;
    }
    return out;
}

// The trip of an input log driven again in a folder of its own that holds only
// the log and the files it names (copied from the current folder): the record,
// the end and the exit code it gives.
struct Driven {
    int code = -1;
    std::string record, end;
};
inline Driven driveagain(const std::string& log) {
    Driven d;
    char tmpl[] = "/tmp/trainsim-drive-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) return d;
    const std::filesystem::path dir = made;
    files::InputLog parsed;
    files::parseinputlog(log, parsed);
    for (const auto& f : parsed.header.files) {
        std::error_code ec;
        std::filesystem::copy_file(dos::hostname(f.name.c_str()), dir / f.name, ec);
    }
    writefile((dir / files::kInputLogName).string(), log);
    // In a process of its own, so that nothing of this one (the runner's clock,
    // the last fatal message) is touched.
    const pid_t pid = fork();
    if (pid == 0) _exit(headless::runaside(dir.string(), "vodim", {"--drive", files::kInputLogName}));
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) d.code = WEXITSTATUS(status);
    d.record = readfile((dir / files::kTripRecordName).string());
    d.end = readfile((dir / "trip.end").string());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return d;
}

// Every trip a test drives leaves its input log, and the log drives the trip
// again to the same record, byte for byte, and to the same end.
inline void expectdrivenagain(const std::string& logbefore) {
    const std::string log = readfile(files::kInputLogName);
    if (log.empty() || log == logbefore) return;
    files::InputLog parsed;
    const files::LogCheck c = files::parseinputlog(log, parsed);
    // A log the disk took only in part (a full disk) drives nothing.
    if (c.fault == files::LogFault::cut && c.line <= 2) return;
    if (c) {
        ADD_FAILURE() << "the trip's input log is " << files::logfaultword(c.fault) << " at line " << c.line << ": "
                      << c.why;
        return;
    }
    const Driven d = driveagain(log);
    EXPECT_TRUE(d.record == readfile(files::kTripRecordName))
        << "the trip driven again from its input log gives another record (" << d.record.size() << " bytes, not "
        << readfile(files::kTripRecordName).size() << ")";
    EXPECT_EQ(d.end, readfile("trip.end")) << "the trip driven again from its input log ends otherwise";
}

// Runs one of the system's programs headless in the current folder on the
// script, as `headless PROGRAM ARGS…` does; gives its exit code. A trip that
// the run drove is driven again from its input log (expectdrivenagain).
inline int runheadless(const std::string& program, const std::string& script, headless::Options opt = {},
                       const std::vector<std::string>& args = {}) {
    const std::string logbefore = readfile(files::kInputLogName);
    opt.keystext = script;
    if (!opt.shotsdir.empty()) std::filesystem::create_directories(opt.shotsdir);
    EXPECT_EQ(headless::configure(opt), "");
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int code = headless::run(program, static_cast<int>(words.size()), argv.data());
    expectdrivenagain(logbefore);
    return code;
}

// The runner's binary of this build as a process of its own in the current
// folder: `headless ARGS…`. Gives its exit code, or 128 + the signal that ended
// it; with kill_after_ms ≥ 0 it is killed (SIGKILL) after that many
// milliseconds of the wall clock, unless it ended before.
inline int runnerprocess(const std::vector<std::string>& args, int kill_after_ms = -1) {
    const std::string bin = std::string(BINARY_DIR) + "/bin/headless";
    std::vector<std::string> words{bin};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    if (kill_after_ms >= 0) {
        usleep(static_cast<useconds_t>(kill_after_ms) * 1000);
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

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

// A keyboard that hands out exactly the BIOS words it holds, one per read, and
// lets the test look at the screen before each read. No clock and no mouse; a
// read with no word left stops like the runner (code 3).
class WatchedKeys : public backend::Backend {
public:
    std::deque<uint16_t> keys;
    std::function<void()> look;
    bool openscreen() override { return true; }
    void present() override {}
    uint64_t clockms() override { return 0; }
    void pause(unsigned) override {}
    bool keywaiting() override { return !keys.empty(); }
    uint16_t takekey() override {
        if (look) look();
        if (keys.empty()) throw headless::Stop{3};
        uint16_t k = keys.front();
        keys.pop_front();
        return k;
    }
    bool mousepresent() override { return false; }
    backend::MouseReading mouse() override { return {}; }
    bool mouseevent(backend::MouseReading&, int&, bool&) override { return false; }
    void setmouse(int, int) override {}
    void showhostpointer(bool) override {}
    void tone(unsigned) override {}
    int64_t freekb() override { return 1000000; }
    int runprogram(const std::string&, const std::string&) override { return -1; }
    void print(const char*, std::size_t) override {}
    double wallseconds() override { return 0; }
};

// A backend that passes every call on to another; a test overrides the calls it
// watches or replaces.
class Forwarding : public backend::Backend {
public:
    explicit Forwarding(backend::Backend& b) : base(b) {}
    bool openscreen() override { return base.openscreen(); }
    void present() override { base.present(); }
    uint64_t clockms() override { return base.clockms(); }
    void pause(unsigned ms) override { base.pause(ms); }
    bool keywaiting() override { return base.keywaiting(); }
    uint16_t takekey() override { return base.takekey(); }
    bool mousepresent() override { return base.mousepresent(); }
    backend::MouseReading mouse() override { return base.mouse(); }
    bool mouseevent(backend::MouseReading& at, int& button, bool& pressed) override {
        return base.mouseevent(at, button, pressed);
    }
    void setmouse(int x, int y) override { base.setmouse(x, y); }
    void showhostpointer(bool show) override { base.showhostpointer(show); }
    void tone(unsigned hz) override { base.tone(hz); }
    int64_t freekb() override { return base.freekb(); }
    int runprogram(const std::string& p, const std::string& a) override { return base.runprogram(p, a); }
    void print(const char* b, std::size_t n) override { base.print(b, n); }
    spool::Answer printjob(std::string_view document, const std::string& title) override {
        return base.printjob(document, title);
    }
    double wallseconds() override { return base.wallseconds(); }

private:
    backend::Backend& base;
};

// A page as its 640 × 350 colour numbers, to compare whole screens.
inline std::vector<uint8_t> pagepixels(int page) {
    std::vector<uint8_t> px(640 * 350);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) px[y * 640 + x] = static_cast<uint8_t>(vram::getpixel(page, x, y));
    return px;
}

// BIOS words of the keys the tests press.
using keys::bios::kDown, keys::bios::kEnter, keys::bios::kEsc, keys::bios::kF1, keys::bios::kF7,
    keys::bios::kSpace, keys::bios::kUp;

}  // namespace testsupport
