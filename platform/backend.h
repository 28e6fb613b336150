// The one narrow door between the platform layer and its two backends: the real
// one (an SDL2 window, keyboard, mouse, speaker) and the headless one (in-memory
// screen, the runner's clock and key script). Programs never include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/spool.h"

namespace backend {

// What the mouse hardware reports: position in screen pixels and buttons held.
struct MouseReading {
    int x = 0, y = 0;
    bool left = false, right = false;
};

// The presses and releases a backend has seen and the driver layer not yet.
class MouseQueue {
public:
    void push(const MouseReading& at, int button, bool pressed) {
        events_.push_back({at, button, pressed});
        if (events_.size() > 64) events_.pop_front();
    }
    bool take(MouseReading& at, int& button, bool& pressed) {
        if (events_.empty()) return false;
        at = events_.front().at;
        button = events_.front().button;
        pressed = events_.front().pressed;
        events_.pop_front();
        return true;
    }
    void clear() { events_.clear(); }

private:
    struct Event {
        MouseReading at;
        int button;
        bool pressed;
    };
    std::deque<Event> events_;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The screen: opened when graphics or the console is first shown; false when it
    // cannot be opened (no display).
    virtual bool openscreen() = 0;
    // Shows the visible page (graphics mode) or the text console now.
    virtual void present() = 0;

    // Milliseconds since the program (or the run) started.
    virtual uint64_t clockms() = 0;
    // Lets time pass; the screen stays responsive meanwhile.
    virtual void pause(unsigned ms) = 0;

    // Keyboard: is a key due, and the next key as the BIOS gives it
    // (scan code << 8 | character). takekey blocks until one comes.
    virtual bool keywaiting() = 0;
    virtual uint16_t takekey() = 0;

    // Mouse: whether one is present, its reading, and events since the last call
    // (presses are counted by the driver layer from these readings).
    virtual bool mousepresent() = 0;
    virtual MouseReading mouse() = 0;
    // A press or release that happened since the last readings, in order; false
    // when none is left.
    virtual bool mouseevent(MouseReading& at, int& button, bool& pressed) = 0;
    // Moves the pointer (the driver's set-position service).
    virtual void setmouse(int x, int y) = 0;
    // Whether the host's own pointer may show over the window.
    virtual void showhostpointer(bool show) = 0;

    // The speaker: a square wave of hz, 0 for silence.
    virtual void tone(unsigned hz) = 0;

    // Free space of the current drive in KB, or -1 when the query fails.
    virtual int64_t freekb() = 0;

    // Runs one of the system's programs (argv[0] already resolved to a program
    // name or a path) and waits for it; returns its exit code, -1 if it could not
    // be started.
    virtual int runprogram(const std::string& program, const std::string& args) = 0;

    // The printer stream, code page 866 bytes.
    virtual void print(const char* bytes, std::size_t n) = 0;
    // A whole document as one print job (the window's backend gives it to the
    // host's spooler, platform/spool.h); by default it goes to the printer stream
    // and counts as printed.
    virtual spool::Answer printjob(std::string_view document, const std::string& title) {
        (void)title;
        print(document.data(), document.size());
        return {};
    }

    // Seconds since 1970 of the wall clock (the DOS clock reads it).
    virtual double wallseconds() = 0;
};

// The backend in force: the installed one, else the default.
Backend& current();
// Puts a backend in force; nullptr goes back to the default.
void install(Backend* b);
// The default: set by a backend that installs itself by being linked (the
// headless one does; the window's is installed by a program's own entry).
void setdefault(Backend* b);

}  // namespace backend
