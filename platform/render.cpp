// Turning the screen into pixels and PNG files.
#include "platform/render.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/strokefont.h"
#include "platform/vram.h"

namespace render {

void screen(uint32_t* rgb) {
    if (display::mode() == display::Mode::graphics) {
        uint32_t colours[16];
        for (int i = 0; i < 16; ++i) colours[i] = vram::egargb(vram::palette[i] & 63);
        int page = vram::visualpage & 1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) rgb[y * kWidth + x] = colours[vram::getpixel(page, x, y)];
        return;
    }
    // The text console always shows the standard palette.
    for (int row = 0; row < console::kRows; ++row)
        for (int col = 0; col < console::kCols; ++col) {
            uint16_t cell = console::cells[row][col];
            const uint8_t* glyph = consolefont::kGlyphs[cell & 0xFF];
            int attr = cell >> 8;
            uint32_t fg = vram::egargb(vram::kStandardPalette[attr & 15]);
            uint32_t bg = vram::egargb(vram::kStandardPalette[(attr >> 4) & 7]);
            for (int gy = 0; gy < 14; ++gy)
                for (int gx = 0; gx < 8; ++gx)
                    rgb[(row * 14 + gy) * kWidth + col * 8 + gx] = (glyph[gy] & (0x80 >> gx)) ? fg : bg;
        }
}

bool writepng(const std::string& path, const uint32_t* rgb, int width, int height) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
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
            row[x * 3] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

std::string consoletext() {
    std::string out;
    for (int row = 0; row < console::kRows; ++row) {
        std::string line;
        for (int col = 0; col < console::kCols; ++col) {
            char c = static_cast<char>(console::cells[row][col] & 0xFF);
            line += c == 0 ? std::string(" ") : cp866::toutf8(c);  // code 0 shows blank
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace render
