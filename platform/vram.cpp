// The EGA video memory, its palette registers and the page the backend shows.
#include "platform/vram.h"

#include <cstring>

namespace vram {

VideoMemory memory;
uint8_t palette[16];
int visualpage = 0;
uint32_t changes[kPages] = {};

void resetpalette() { std::memcpy(palette, kStandardPalette, sizeof palette); }

// The registers hold the standard palette from the start, as after the BIOS's mode set.
static const bool paletteloaded = (resetpalette(), true);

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
