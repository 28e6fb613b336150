// Text in the stroked font: styles, sizes, justification, drawing, measuring.
#include "platform/graphics/library.h"

#include "platform/strokefont.h"

using namespace graphicslib;

namespace {

constexpr int kInvalidFontNum = -14;

// Character size multipliers of the stroked font, as fractions of size 4.
struct Ratio {
    int mul, div;
};
constexpr Ratio kCharSizes[11] = {{1, 1}, {1, 2}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                  {5, 3}, {2, 1}, {8, 3}, {3, 1}, {4, 1}};

struct TextScale {
    double sx, sy;  // pixels per font unit along and across the text
};

// The Hershey letters are wide: drawn 0.85 as wide as high they set a line of 55
// characters, the longest the programs' windows take, within the windows.
constexpr double kNarrow = 0.85;

TextScale textscale() {
    const double s4 = 6.0 / strokefont::kCapHeight;  // size 4: capitals 6 pixels high
    const double n4 = s4 * kNarrow;
    if (g.charsize == USER_CHAR_SIZE)
        return {n4 * g.usermx / g.userdx, s4 * g.usermy / g.userdy};
    // The default font scaled its 8x8 cells by whole numbers; size 1 matches them.
    if (g.font == DEFAULT_FONT) return {n4 * g.charsize, s4 * g.charsize};
    const Ratio k = kCharSizes[g.charsize];
    return {n4 * k.mul / k.div, s4 * k.mul / k.div};
}

i64 advanceunits(const char* text) {
    i64 u = 0;
    for (const char* c = text; *c; ++c) u += strokefont::kGlyphs[static_cast<unsigned char>(*c)].advance;
    return u;
}

int widthof(const char* text, const TextScale& s) {
    return clampint(roundpix(static_cast<double>(advanceunits(text)) * s.sx));
}

int heightof(const TextScale& s) {
    return clampint(roundpix((strokefont::kCapHeight + strokefont::kDescent) * s.sy));
}

// Draws the text with its reference point at screen (x, y), justified as set.
// The text cell runs from the top of the capitals down to the lowest descender.
void drawtext(i64 x, i64 y, const char* text) {
    const TextScale s = textscale();
    const i64 w = widthof(text, s), h = heightof(s);
    // How far into the cell the reference point lies: none, half or all of it.
    auto part = [](bool centre, bool far, i64 size) { return centre ? size / 2 : far ? size : 0; };
    const bool vertical = g.direction == VERT_DIR;
    // Horizontal text: (left, top) is the cell's corner. Vertical text is turned a
    // quarter counter-clockwise and reads upwards: `left` is the side of the
    // capitals' tops and `top` the row where the text starts.
    i64 left, top;
    if (!vertical) {
        left = x - part(g.horiz == CENTER_TEXT, g.horiz == RIGHT_TEXT, w);
        top = y - part(g.vert == CENTER_TEXT, g.vert == BOTTOM_TEXT, h);
    } else {
        left = x - part(g.horiz == CENTER_TEXT, g.horiz == RIGHT_TEXT, h);
        top = y + part(g.vert == CENTER_TEXT, g.vert == TOP_TEXT, w);
    }
    const Rect r = cliprect();
    const Pen pen = textpen();
    i64 origin = 0;  // font units from the text's start to this glyph
    for (const char* c = text; *c; ++c) {
        const strokefont::Glyph& gl = strokefont::kGlyphs[static_cast<unsigned char>(*c)];
        i64 px = 0, py = 0;
        bool placed = false;  // a draw before any move only places the pen
        for (unsigned k = 0; k < gl.count; ++k) {
            const strokefont::Stroke& st = strokefont::kStrokes[gl.first + k];
            const i64 u = roundpix(static_cast<double>(origin + st.x) * s.sx);
            const i64 v = roundpix(static_cast<double>(strokefont::kCapHeight - st.y) * s.sy);
            const i64 nx = vertical ? left + v : left + u;
            const i64 ny = vertical ? top - u : top + v;
            if (st.draw && placed) thinline(px, py, nx, ny, pen, r);
            placed = true;
            px = nx;
            py = ny;
        }
        origin += gl.advance;
    }
}

}  // namespace

void settextstyle(int font, int direction, int charsize) {
    if (font < DEFAULT_FONT || font > 10) return fail(kInvalidFontNum);
    if ((direction != HORIZ_DIR && direction != VERT_DIR) || charsize < 0) return fail(grError);
    g.font = font;
    g.direction = direction;
    g.charsize = std::min(charsize, 10);
}

void setusercharsize(int multx, int divx, int multy, int divy) {
    if (multx <= 0 || divx <= 0 || multy <= 0 || divy <= 0) return fail(grError);
    g.usermx = multx;
    g.userdx = divx;
    g.usermy = multy;
    g.userdy = divy;
}

void settextjustify(int horiz, int vert) {
    if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT)
        return fail(grError);
    g.horiz = horiz;
    g.vert = vert;
}

void gettextsettings(textsettingstype* ts) {
    if (ts) *ts = {g.font, g.direction, g.charsize, g.horiz, g.vert};
}

void outtext(const char* text) {
    if (!text) return;
    drawtext(screenx(g.cpx), screeny(g.cpy), text);
    if (g.direction == HORIZ_DIR && g.horiz == LEFT_TEXT)
        g.cpx = clampint(static_cast<i64>(g.cpx) + widthof(text, textscale()));
}

void outtextxy(int x, int y, const char* text) {
    if (text) drawtext(screenx(x), screeny(y), text);
}

int textwidth(const char* text) { return text ? widthof(text, textscale()) : 0; }

int textheight(const char*) { return heightof(textscale()); }
