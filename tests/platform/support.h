// Shared test support: a fresh temporary working folder, and running code under
// a headless key script.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/vram.h"

namespace testsupport {

// Makes a fresh empty folder and works in it for the test's life.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/trainsim-test-XXXXXX";
        path_ = mkdtemp(tmpl);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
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
    std::ofstream(name, std::ios::binary) << bytes;
}

// The sample line, trains, tasks and power supply of data/ into the current folder.
inline void copysamples() {
    for (const auto& e : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/data"))
        if (e.is_regular_file()) std::filesystem::copy_file(e.path(), e.path().filename());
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
