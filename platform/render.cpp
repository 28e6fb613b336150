// Turning the screen into pixels and PNG files.
#include "platform/render.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/strokefont.h"
#include "platform/vram.h"

namespace render {

// Bit 7 of a plane byte is the leftmost pixel: spread[b] puts bit 7 - i of b into
// bit 0 of nibble i, so the four planes' spreads shifted by their plane number give
// the eight colour numbers of a byte column at once.
static const auto kSpread = [] {
    std::array<uint32_t, 256> t{};
    // Byte 0x80, leftmost pixel only, gives 0x00000001; byte 0x01, rightmost only, gives
    // 0x10000000; 0xC0 gives 0x00000011.
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) t[b] |= 1u << (4 * i);
    return t;
}();

// Expects first and last already held to the screen by rows(). The 16 colours are converted once
// per call, so a palette change shows only in rows converted afterwards.
static void graphicsrows(uint32_t* rgb, int first, int last) {
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = vram::egargb(vram::palette[i] & 63);
    const int page = vram::visualpage & 1;
    for (int y = first; y <= last; ++y) {
        const int o = vram::offset(page, 0, y);
        uint32_t* out = rgb + y * kWidth;
        for (int c = 0; c < vram::kRowBytes; ++c, out += 8) {
            // A spread sets only bit 0 of a nibble, so shifts up to 3 never spill into the next
            // pixel. With the top bit set in planes 0 and 2 alone, nibble 0 is 1 | 4 = 5 and the
            // leftmost pixel takes colours[5].
            const uint32_t n = kSpread[vram::memory.plane[0][o + c]] | kSpread[vram::memory.plane[1][o + c]] << 1 |
                               kSpread[vram::memory.plane[2][o + c]] << 2 | kSpread[vram::memory.plane[3][o + c]] << 3;
            for (int i = 0; i < 8; ++i) out[i] = colours[(n >> (4 * i)) & 15];
        }
    }
}

static void textrows(uint32_t* rgb, int first, int last) {
    for (int y = first; y <= last; ++y) {
        const int row = y / 14, gy = y % 14;
        uint32_t* out = rgb + y * kWidth;
        for (int col = 0; col < console::kCols; ++col, out += 8) {
            uint16_t cell = console::cells[row][col];
            const uint8_t bits = consolefont::kGlyphs[cell & 0xFF][gy];
            // Cell 0x1F41 draws glyph 0x41 in colour 15 on colour 1; the attribute's top bit is
            // ignored. Text uses the standard palette, so changes to vram::palette don't touch it.
            int attr = cell >> 8;
            uint32_t fg = vram::egargb(vram::kStandardPalette[attr & 15]);
            uint32_t bg = vram::egargb(vram::kStandardPalette[(attr >> 4) & 7]);
            for (int gx = 0; gx < 8; ++gx) out[gx] = (bits & (0x80 >> gx)) ? fg : bg;
        }
    }
}

void rows(uint32_t* rgb, int first, int last) {
    // A range wholly off the screen ends with first > last and draws nothing.
    first = std::max(first, 0), last = std::min(last, kHeight - 1);
    if (display::mode() == display::Mode::graphics)
        graphicsrows(rgb, first, last);
    else
        textrows(rgb, first, last);
}

void screen(uint32_t* rgb) { rows(rgb, 0, kHeight - 1); }

bool writepng(const std::string& path, const uint32_t* rgb, int width, int height) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp gives 0 at first; a libpng error in any later call jumps back here with a nonzero
    // value and leaves through this same branch.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = rgb[y * width + x];
            // 0xAA5500 becomes the bytes AA, 55, 00; bits above 23 are dropped.
            row[x * 3] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so its result counts as a write failure
    // too.
    return std::fclose(f) == 0;
}

// Reads the console's cells whatever the display mode.
std::string consoletext() {
    std::string out;
    for (int row = 0; row < console::kRows; ++row) {
        std::string line;
        for (int col = 0; col < console::kCols; ++col) {
            char c = static_cast<char>(console::cells[row][col] & 0xFF);
            line += c == 0 ? std::string(" ") : cp866::toutf8(c);  // code 0 shows blank
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // A blank row still adds its line end, so line numbers match console rows.
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace render
