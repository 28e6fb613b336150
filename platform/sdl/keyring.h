// The window's keyboard buffer: the keys typed and not yet read, as BIOS codes,
// in the order they came. The window backend (sdl.cpp) fills it from the
// window's events and the programs read it through bioskey.
//
// Every key pressed is kept, however fast the keys come and however long the
// program is busy before it reads them: a name typed quickly arrives whole. A
// held key's repeats are kept only while fewer than 15 keys wait, as the PC's
// buffer held them, so that a key let go stops acting soon after (the simulator
// reads one key every 0.6 s).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace sdlkeys {

class Ring {
public:
    // The keys that may wait while a held key repeats.
    static constexpr std::size_t kRepeatRoom = 15;
    // A bound on what can pile up at all (no hand types this far ahead).
    static constexpr std::size_t kLimit = 4096;

    // A key pressed (repeat: sent again by a key held down).
    void press(uint16_t code, bool repeat) {
        if (keys_.size() >= (repeat ? kRepeatRoom : kLimit)) return;
        keys_.push_back(code);
    }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    // The oldest key; the buffer must not be empty.
    uint16_t take() {
        uint16_t k = keys_.front();
        keys_.pop_front();
        return k;
    }

private:
    std::deque<uint16_t> keys_;
};

}  // namespace sdlkeys
