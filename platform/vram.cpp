// The EGA video memory, its palette registers and the page the backend shows.
#include "platform/vram.h"

#include <cstring>

namespace vram {

// The palette the adapter's BIOS loads with the 640x350 mode: the first eight
// colours dim, brown (20) in place of dark yellow, then the bright eight.
static constexpr uint8_t kDefaultPalette[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                56, 57, 58, 59, 60, 61, 62, 63};

VideoMemory memory;
uint8_t palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
int visualpage = 0;
uint32_t changes[kPages] = {};

void resetpalette() { std::memcpy(palette, kDefaultPalette, sizeof palette); }

uint32_t egargb(int ega) {
    ega &= 63;
    // Bits 0..2 are the 2/3-strength blue, green, red; bits 3..5 the 1/3-strength ones.
    auto channel = [ega](int hi, int lo) -> uint32_t {
        return 0xAAu * ((ega >> hi) & 1) + 0x55u * ((ega >> lo) & 1);
    };
    return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

void clear() {
    std::memset(&memory, 0, sizeof memory);
    for (auto& c : changes) ++c;
}

}  // namespace vram
