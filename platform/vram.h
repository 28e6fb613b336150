// The EGA adapter's video memory: two pages of four bit planes, 80 bytes a row,
// each byte 8 adjacent pixels of one plane, so a byte column is 8 pixels of all
// planes. The graphics library, the block copies and the backends all work on it.
#pragma once

#include <cstdint>

namespace vram {

constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr int kRowBytes = 80;
constexpr int kPageBytes = 32768;  // page 1 starts 0x8000 bytes after page 0
constexpr int kPages = 2;

// plane[p][page * kPageBytes + row * kRowBytes + col]; bit 7 is the leftmost pixel.
struct VideoMemory {
    uint8_t plane[4][kPages * kPageBytes];
    uint8_t slack[8];  // the drawing reads and writes a row's last bytes as one 8-byte word
};
extern VideoMemory memory;

// The standard EGA palette, which the adapter's BIOS loads with the 640x350 mode
// and the text console always shows: the EGA colour number (0..63, rgbRGB bits)
// of each of the 16 colours, the first eight dim, brown (20) in place of dark
// yellow, then the bright eight.
constexpr uint8_t kStandardPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The 16 palette registers, each an EGA colour number; the standard palette
// until a program sets them.
extern uint8_t palette[16];
void resetpalette();

// The page the backend shows.
extern int visualpage;

// Bumped by every write to a page (drawing, block copies, clears), so that the
// window can tell cheaply that nothing was drawn since it last showed the page.
extern uint32_t changes[kPages];

// Screen colour of an EGA colour number 0..63, as 0xRRGGBB with each channel one
// of 0x00, 0x55, 0xAA, 0xFF.
uint32_t egargb(int ega);

inline int offset(int page, int x, int y) {
    return page * kPageBytes + y * kRowBytes + (x >> 3);
}

inline int getpixel(int page, int x, int y) {
    int o = offset(page, x, y);
    int bit = 7 - (x & 7);
    return ((memory.plane[0][o] >> bit) & 1) | (((memory.plane[1][o] >> bit) & 1) << 1) |
           (((memory.plane[2][o] >> bit) & 1) << 2) | (((memory.plane[3][o] >> bit) & 1) << 3);
}

inline void putpixel(int page, int x, int y, int colour) {
    int o = offset(page, x, y);
    ++changes[page & 1];
    uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    for (int p = 0; p < 4; ++p) {
        if (colour & (1 << p))
            memory.plane[p][o] |= mask;
        else
            memory.plane[p][o] &= static_cast<uint8_t>(~mask);
    }
}

// Clears both pages to colour 0.
void clear();

}  // namespace vram
