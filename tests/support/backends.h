// Backends a test installs in the runner's place: a keyboard that hands out the
// BIOS words it holds and lets the test look at the screen before each read,
// and one that passes every call on to another; the BIOS words of the keys the
// tests press.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"

namespace testsupport {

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

// BIOS words of the keys the tests press.
using keys::bios::kDown, keys::bios::kEnter, keys::bios::kEsc, keys::bios::kF1, keys::bios::kF7,
    keys::bios::kSpace, keys::bios::kUp;

}  // namespace testsupport
