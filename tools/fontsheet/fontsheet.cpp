// fontsheet OUT.png: the stroked font on a sheet, for looking at it: every code
// page 866 code drawn large with its code and baseline, then sample texts drawn as
// on the 640x350 screen (capitals 6 and 12 pixels high) and enlarged.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/strokefont.h"

namespace {

struct Sheet {
    int w, h;
    std::vector<uint8_t> px;  // grey levels
    Sheet(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, 255) {}
    void set(int x, int y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = v;
    }
    void line(int x0, int y0, int x1, int y1, uint8_t v) {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            set(x0, y0, v);
            if (x0 == x1 && y0 == y1) break;
            int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
};

// Draws one character with its origin on the baseline at (x, y), scale pixels a
// font unit; returns the advance in pixels.
double drawchar(Sheet& s, double x, double y, unsigned char c, double scale, uint8_t v = 0) {
    const auto& g = strokefont::kGlyphs[c];
    int px = 0, py = 0;
    for (int k = 0; k < g.count; ++k) {
        const auto& st = strokefont::kStrokes[g.first + k];
        int nx = static_cast<int>(std::lround(x + st.x * scale)), ny = static_cast<int>(std::lround(y - st.y * scale));
        if (st.draw) s.line(px, py, nx, ny, v);
        px = nx, py = ny;
    }
    return g.advance * scale;
}

double drawtext(Sheet& s, double x, double y, const std::string& cp, double scale, uint8_t v = 0) {
    for (unsigned char c : cp) x += drawchar(s, x, y, c, scale, v);
    return x;
}

bool writepng(const Sheet& s, const char* name) {
    FILE* f = std::fopen(name, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, s.w, s.h, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < s.h; ++y) png_write_row(png, const_cast<png_bytep>(&s.px[static_cast<size_t>(y) * s.w]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// A small screen-sized picture of texts at one size, enlarged by zoom.
void sample(Sheet& s, int top, int capheight, int zoom, const std::vector<std::string>& texts) {
    double scale = static_cast<double>(capheight) / strokefont::kCapHeight;
    int lineh = capheight * 2 + 4;
    Sheet small(s.w / zoom, lineh * static_cast<int>(texts.size()) + 4);
    for (size_t i = 0; i < texts.size(); ++i)
        drawtext(small, 4, static_cast<double>(capheight + 3 + lineh * static_cast<int>(i)), cp866::fromutf8(texts[i]),
                 scale);
    for (int y = 0; y < small.h; ++y)
        for (int x = 0; x < small.w; ++x)
            for (int dy = 0; dy < zoom; ++dy)
                for (int dx = 0; dx < zoom; ++dx) s.set(x * zoom + dx, top + y * zoom + dy, small.px[y * small.w + x]);
}

}  // namespace

// cp866::fromutf8 is the platform's; the sheet carries its own small copy so that
// it needs nothing but the font tables.
std::string cp866::fromutf8(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        int c = fromunicode(nextutf8(utf8, i));
        out += static_cast<char>(c < 0 ? '?' : c);
    }
    return out;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fontsheet OUT.png\n");
        return 2;
    }
    const int cell = 96, cols = 16;
    const double scale = 1.0;  // one pixel a font unit: capitals 42 high
    Sheet s(cell * cols + 20, cell * 16 + 20 + 3 * 170);
    for (int c = 0; c < 256; ++c) {
        int x0 = 10 + (c % cols) * cell, y0 = 10 + (c / cols) * cell;
        double base = y0 + 62;
        char label[8];
        std::snprintf(label, sizeof label, "%02X", c);
        drawtext(s, x0 + 2, y0 + 10, label, 0.2, 120);
        s.line(x0 + 4, static_cast<int>(base), x0 + cell - 8, static_cast<int>(base), 200);
        int adv = strokefont::kGlyphs[c].advance;
        s.line(x0 + 20, static_cast<int>(base) + 4, x0 + 20, static_cast<int>(base) + 8, 160);
        s.line(x0 + 20 + adv, static_cast<int>(base) + 4, x0 + 20 + adv, static_cast<int>(base) + 8, 160);
        drawchar(s, x0 + 20, base, static_cast<unsigned char>(c), scale);
    }
    int top = 10 + 16 * cell + 10;
    std::vector<std::string> texts = {" ВЫБОР ЗАДАНИЯ И НАЧАЛО ПОЕЗДКИ ", "выбирайте режим, Ё ё Й й № 5°",
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 +-*/=()%",
                                      "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"};
    sample(s, top, 6, 3, texts);
    sample(s, top + 3 * (14 * 4 + 4), 12, 2, {texts[0], texts[1]});
    if (!writepng(s, argv[1])) {
        std::fprintf(stderr, "fontsheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
