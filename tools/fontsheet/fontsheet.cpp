// fontsheet OUT.png [SCREEN.png]: the stroked font on a sheet, for looking at it:
// every code page 866 code drawn large with its code and baseline, then sample
// texts drawn as on the 640x350 screen (capitals 6 and 12 pixels high) and
// enlarged. SCREEN.png: the letters that must stay apart, drawn by the graphics
// library as the programs draw them (capitals 6 pixels high), then shown as the
// window shows them at 1x, 1.5x and 2x.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/render.h"
#include "platform/sdl/scale.h"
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

// The letters that run together at six pixels, on the screen as the programs draw
// them, and the screen as the window shows it at 1x, 1.5x and 2x.
bool screensheet(const char* name) {
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    setcolor(WHITE);
    const char* lines[] = {"6 8 В Б 6В8Б [F5],[F6] 1 6 12 БВ ББ ВБ", "Э З 3 ЭДС ТОК ТЭД ЗАДАТЧИК 33",
                           "ё е Берёзовка 0 D О 0:00 00:10:30 ПОЗИЦИЯ", "М И Н N ТМ ВСПОМ. ТОРМОЗ м и н к",
                           "Г Т ГЛАВНАЯ РУКОЯТКА км/ч УСИЛИЕ, тс ГВ РБ ХП",
                           "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
                           "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    int y = 4;
    for (const char* l : lines) {
        outtextxy(4, y, cp866::fromutf8(l).c_str());
        y += 12;
    }
    const int rows = y + 4;
    std::vector<uint32_t> screen(640 * 350);
    render::screen(screen.data());
    closegraph();
    const double zooms[] = {1, 1.5, 2};
    int height = 0;
    for (double z : zooms) height += static_cast<int>(rows * z * 480 / 350) + 8;
    Sheet s(1280, height);
    int top = 0;
    for (double z : zooms) {
        const int w = static_cast<int>(640 * z), h = static_cast<int>(480 * z);
        sdlscale::Sharp sharp;
        sharp.resize(w, h);
        std::vector<uint32_t> out(static_cast<size_t>(w) * h);
        sharp.draw(screen.data(), 0, h - 1, out.data(), w);
        const int shown = static_cast<int>(rows * z * 480 / 350);
        for (int yy = 0; yy < shown; ++yy)
            for (int xx = 0; xx < std::min(w, s.w); ++xx)
                s.set(xx, top + yy, static_cast<uint8_t>(255 - (out[static_cast<size_t>(yy) * w + xx] & 0xFF)));
        top += shown + 8;
    }
    return writepng(s, name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: fontsheet OUT.png [SCREEN.png]\n");
        return 2;
    }
    if (argc == 3 && !screensheet(argv[2])) {
        std::fprintf(stderr, "fontsheet: cannot write %s\n", argv[2]);
        return 1;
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
