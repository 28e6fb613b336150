// The window's keyboard buffer: keys typed faster than the program reads them
// all arrive, in order, while a held key's repeats stop piling up at 15 waiting
// keys, so that the key let go soon stops acting.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/keyring.h"

namespace {

std::vector<uint16_t> drain(sdlkeys::Ring& ring) {
    std::vector<uint16_t> out;
    while (!ring.empty()) out.push_back(ring.take());
    return out;
}

TEST(KeyRing, KeysTypedAheadAreAllKept) {
    // A 30-letter name typed while the program is busy, and keys after it.
    sdlkeys::Ring ring;
    std::vector<uint16_t> typed;
    for (uint16_t c = 0x80; c < 0x80 + 30; ++c) typed.push_back(c);
    typed.push_back(0x1C0D);  // Enter
    for (uint16_t c : typed) ring.press(c, false);
    EXPECT_EQ(drain(ring), typed);
}

TEST(KeyRing, HeldKeyRepeatsStopAtFifteenWaiting) {
    struct Case {
        const char* what;
        int waiting;        // keys typed before the held key
        int repeats;        // repeats of the held key
        std::size_t kept;   // keys that wait afterwards
    };
    const Case cases[] = {
        {"repeats into an empty buffer", 0, 100, 15},
        {"repeats after keys typed ahead", 10, 100, 15},
        {"a few repeats", 3, 4, 7},
        {"typed ahead past the room: no repeat more", 20, 5, 20},
    };
    for (const auto& c : cases) {
        sdlkeys::Ring ring;
        for (int i = 0; i < c.waiting; ++i) ring.press(static_cast<uint16_t>('a' + i % 26), false);
        for (int i = 0; i < c.repeats; ++i) ring.press(0x4100, true);  // F7 held
        EXPECT_EQ(ring.size(), c.kept) << c.what;
        // The keys typed before come first, unchanged.
        auto keys = drain(ring);
        for (int i = 0; i < c.waiting && i < static_cast<int>(keys.size()); ++i)
            EXPECT_EQ(keys[i], 'a' + i % 26) << c.what;
    }
    // A key pressed anew is kept while a held key's repeats are not.
    sdlkeys::Ring ring;
    for (int i = 0; i < 40; ++i) ring.press(0x4100, true);
    ring.press(0x011B, false);  // Esc
    auto keys = drain(ring);
    ASSERT_EQ(keys.size(), 16u);
    EXPECT_EQ(keys.back(), 0x011B);
}

TEST(KeyRing, BoundedAtItsLimit) {
    sdlkeys::Ring ring;
    for (std::size_t i = 0; i < sdlkeys::Ring::kLimit + 100; ++i) ring.press('x', false);
    EXPECT_EQ(ring.size(), sdlkeys::Ring::kLimit);
}

}  // namespace
