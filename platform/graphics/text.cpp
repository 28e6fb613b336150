// Text in the stroked font: styles, sizes, justification, drawing, measuring.
#include "platform/graphics/library.h"

#include <array>
#include <cstring>
#include <deque>
#include <vector>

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

TextScale scaleof(int font, int charsize, int mx, int dx, int my, int dy) {
    const double s4 = 6.0 / strokefont::kCapHeight;  // size 4: capitals 6 pixels high
    const double n4 = s4 * kNarrow;
    if (charsize == USER_CHAR_SIZE) return {n4 * mx / dx, s4 * my / dy};
    // The default font scaled its 8x8 cells by whole numbers; size 1 matches them.
    if (font == DEFAULT_FONT) return {n4 * charsize, s4 * charsize};
    const Ratio k = kCharSizes[charsize];
    return {n4 * k.mul / k.div, s4 * k.mul / k.div};
}

// The scale of the text settings it was last worked out for.
struct LastScale {
    int font = -1, charsize = -1, mx = 0, dx = 0, my = 0, dy = 0;
    TextScale s{0, 0};
};
LastScale lastscale;

// The scale of the current text settings, worked out again only when they change.
TextScale textscale() {
    LastScale& l = lastscale;
    if (l.font != g.font || l.charsize != g.charsize || l.mx != g.usermx || l.dx != g.userdx || l.my != g.usermy ||
        l.dy != g.userdy)
        l = {g.font, g.charsize, g.usermx, g.userdx, g.usermy, g.userdy,
             scaleof(g.font, g.charsize, g.usermx, g.userdx, g.usermy, g.userdy)};
    return l.s;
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

// The drawn strokes of one glyph whose origin lies `origin` font units from the
// text's start, as segments (x1, y1)–(x2, y2) in pixels from the text's (left,
// top): horizontal text reads to the right, vertical text is turned a quarter
// counter-clockwise and reads upwards.
template <class F>
void glyphstrokes(const strokefont::Glyph& gl, i64 origin, const TextScale& s, bool vertical, F segment) {
    i64 px = 0, py = 0;
    bool placed = false;  // a draw before any move only places the pen
    for (unsigned k = 0; k < gl.count; ++k) {
        const strokefont::Stroke& st = strokefont::kStrokes[gl.first + k];
        const i64 u = roundpix(static_cast<double>(origin + st.x) * s.sx);
        const i64 v = roundpix(static_cast<double>(strokefont::kCapHeight - st.y) * s.sy);
        const i64 nx = vertical ? v : u;
        const i64 ny = vertical ? -u : v;
        if (st.draw && placed) segment(px, py, nx, ny);
        placed = true;
        px = nx;
        py = ny;
    }
}

// The pixels of one glyph at one place in a text, scale and direction, as its
// strokes give them, in pixels from the text's (left, top). A line's pixels
// move with the line, so the glyph draws the same pixels wherever the text
// stands: its strokes are walked once into this bitmap, which is then put on
// the screen a byte at a time.
struct GlyphMask {
    i64 x0 = 0, y0 = 0;  // the bitmap's first column and row
    int w = 0, h = 0, rowbytes = 0;
    std::vector<uint8_t> bits;  // rows of rowbytes bytes, bit 7 the leftmost pixel

    // The pixels are walked into it in the bitmap's own coordinates.
    void dot(i64 x, i64 y) {
        bits[static_cast<std::size_t>(y * rowbytes + (x >> 3))] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    void run(i64 y, i64 xa, i64 xb) {
        for (i64 x = xa; x <= xb; ++x) dot(x, y);
    }

    // The rows as 8-byte words of the screen, for a first column at bit a
    // (0..7) of the first byte: byte k of a word is the row's byte k there.
    // Made on first use, for bitmaps that fit a word.
    std::array<std::vector<uint64_t>, 8> words;
    bool fitsword() const { return w + 7 <= 64; }
    const std::vector<uint64_t>& wordsat(int a) {
        std::vector<uint64_t>& out = words[a];
        if (!out.empty() || h == 0) return out;
        out.assign(static_cast<std::size_t>(h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((bits[static_cast<std::size_t>(y * rowbytes + (x >> 3))] >> (7 - (x & 7))) & 1) {
                    const int at = a + x;
                    out[static_cast<std::size_t>(y)] |= uint64_t{1} << (8 * (at >> 3) + 7 - (at & 7));
                }
        return out;
    }
};

// The bitmaps made so far, for each scale in use, found by an open-addressed
// table of their keys (origin, character, direction). The cab's readouts, labels
// and windows use a few scales and a few hundred glyph places.
struct ScaleMasks {
    double sx, sy;
    std::deque<GlyphMask> masks;      // where the bitmaps stay put
    std::vector<uint64_t> keys;       // key + 1 of each slot, 0 for an empty one
    std::vector<GlyphMask*> at;

    static std::size_t slot(uint64_t key, std::size_t slots) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots - 1);
    }
    GlyphMask* find(uint64_t key) const {
        if (keys.empty()) return nullptr;
        for (std::size_t i = slot(key, keys.size());; i = (i + 1) & (keys.size() - 1)) {
            if (keys[i] == key + 1) return at[i];
            if (keys[i] == 0) return nullptr;
        }
    }
    GlyphMask* add(uint64_t key, GlyphMask&& m) {
        if (2 * (masks.size() + 1) > keys.size()) {
            // Half full: twice the slots, every key placed anew.
            std::vector<uint64_t> oldkeys(std::max<std::size_t>(64, 2 * keys.size()), 0);
            std::vector<GlyphMask*> oldat(oldkeys.size(), nullptr);
            oldkeys.swap(keys);
            oldat.swap(at);
            for (std::size_t j = 0; j < oldkeys.size(); ++j)
                if (oldkeys[j]) place(oldkeys[j] - 1, oldat[j]);
        }
        masks.push_back(std::move(m));
        place(key, &masks.back());
        return &masks.back();
    }
    void place(uint64_t key, GlyphMask* m) {
        std::size_t i = slot(key, keys.size());
        while (keys[i]) i = (i + 1) & (keys.size() - 1);
        keys[i] = key + 1;
        at[i] = m;
    }
};
constexpr std::size_t kScalesKept = 8, kGlyphsKept = 16384;
// Glyph places beyond this, or bitmaps larger, are drawn stroke by stroke.
constexpr i64 kMaskedOrigin = i64{1} << 40;
constexpr i64 kMaskedPixels = 1 << 16;

// The glyph's bitmap, made on first use; null when it is not kept.
GlyphMask* glyphmask(unsigned char c, i64 origin, const TextScale& s, bool vertical) {
    static std::deque<ScaleMasks> scales;  // a deque: its elements never move
    static ScaleMasks* last = nullptr;     // the scale found last
    if (origin < 0 || origin >= kMaskedOrigin) return nullptr;
    if (!last || last->sx != s.sx || last->sy != s.sy) {
        last = nullptr;
        for (ScaleMasks& k : scales)
            if (k.sx == s.sx && k.sy == s.sy) last = &k;
        if (!last) {
            if (scales.size() >= kScalesKept) scales.clear();
            scales.push_back({s.sx, s.sy, {}, {}, {}});
            last = &scales.back();
        }
    }
    ScaleMasks& glyphs = *last;
    const uint64_t key = static_cast<uint64_t>(origin) << 9 | static_cast<uint64_t>(c) << 1 | (vertical ? 1 : 0);
    if (GlyphMask* found = glyphs.find(key)) return found;
    const strokefont::Glyph& gl = strokefont::kGlyphs[c];
    i64 xlo = 0, ylo = 0, xhi = -1, yhi = -1;
    glyphstrokes(gl, origin, s, vertical, [&](i64 x1, i64 y1, i64 x2, i64 y2) {
        if (xhi < xlo) xlo = xhi = x1, ylo = yhi = y1;
        xlo = std::min({xlo, x1, x2}), xhi = std::max({xhi, x1, x2});
        ylo = std::min({ylo, y1, y2}), yhi = std::max({yhi, y1, y2});
    });
    GlyphMask m;
    if (xhi >= xlo) {
        const i64 w = xhi - xlo + 1, h = yhi - ylo + 1;
        if (w > kMaskedPixels || h > kMaskedPixels || w * h > kMaskedPixels) return nullptr;
        m.x0 = xlo, m.y0 = ylo;
        m.w = static_cast<int>(xhi - xlo + 1), m.h = static_cast<int>(yhi - ylo + 1);
        m.rowbytes = (m.w + 7) / 8;
        m.bits.assign(static_cast<std::size_t>(m.rowbytes) * m.h, 0);
        const Rect all{0, 0, m.w - 1, m.h - 1};
        glyphstrokes(gl, origin, s, vertical, [&](i64 x1, i64 y1, i64 x2, i64 y2) {
            walkline(x1 - m.x0, y1 - m.y0, x2 - m.x0, y2 - m.y0, 0xFFFF, all, m);
        });
    }
    if (glyphs.masks.size() >= kGlyphsKept) glyphs = ScaleMasks{s.sx, s.sy, {}, {}, {}};
    return glyphs.add(key, std::move(m));
}

// The four planes' 8-byte words at byte `at` past p[0..3], each replaced by
// f(word, plane).
template <class F>
inline void planewords(uint8_t* const (&p)[4], int at, F f) {
    uint64_t w0, w1, w2, w3;
    std::memcpy(&w0, p[0] + at, 8);
    std::memcpy(&w1, p[1] + at, 8);
    std::memcpy(&w2, p[2] + at, 8);
    std::memcpy(&w3, p[3] + at, 8);
    w0 = f(w0, 0);
    w1 = f(w1, 1);
    w2 = f(w2, 2);
    w3 = f(w3, 3);
    std::memcpy(p[0] + at, &w0, 8);
    std::memcpy(p[1] + at, &w1, 8);
    std::memcpy(p[2] + at, &w2, 8);
    std::memcpy(p[3] + at, &w3, 8);
}

// The bitmap's pixels inside r in the colour, its (0, 0) at screen (left, top).
// colour: the colour's plane bytes, each repeated over a word.
void putmask(GlyphMask& m, i64 left, i64 top, const Rect& r, const uint64_t colour[4]) {
    const i64 sx0 = left + m.x0;
    const i64 xs = std::max<i64>(sx0, r.x1), xe = std::min<i64>(sx0 + m.w - 1, r.x2);
    if (xs > xe) return;
    const i64 ys = std::max<i64>(top + m.y0, r.y1), ye = std::min<i64>(top + m.y0 + m.h - 1, r.y2);
    const i64 c0 = sx0 >> 3;  // the byte column of the bitmap's first pixel
    if (c0 >= 0 && m.fitsword()) {
        // A word a row: the bitmap's row under the clip's columns.
        const std::vector<uint64_t>& rows = m.wordsat(static_cast<int>(sx0 & 7));
        uint64_t clip = ~uint64_t{0};
        if (xs != sx0 || xe != sx0 + m.w - 1) {
            clip = 0;
            for (int k = 0; k < 8; ++k) {
                const i64 lo = std::max<i64>(xs, 8 * (c0 + k)), hi = std::min<i64>(xe, 8 * (c0 + k) + 7);
                if (lo <= hi)
                    clip |= uint64_t{static_cast<uint8_t>((0xFF >> (lo & 7)) & (0xFF << (7 - (hi & 7))))} << (8 * k);
            }
        }
        const int first = g.page * vram::kPageBytes + static_cast<int>(c0);
        uint8_t* const planes[4] = {vram::memory.plane[0] + first, vram::memory.plane[1] + first,
                                    vram::memory.plane[2] + first, vram::memory.plane[3] + first};
        for (i64 sy = ys; sy <= ye; ++sy) {
            const uint64_t k = rows[static_cast<std::size_t>(sy - top - m.y0)] & clip;
            if (!k) continue;
            planewords(planes, static_cast<int>(sy) * vram::kRowBytes,
                       [&](uint64_t w, int p) { return (w & ~k) | (colour[p] & k); });
        }
        return;
    }
    const int c1 = static_cast<int>(xs >> 3), c2 = static_cast<int>(xe >> 3);
    const uint8_t first = static_cast<uint8_t>(0xFF >> (xs & 7)), last = static_cast<uint8_t>(0xFF << (7 - (xe & 7)));
    for (i64 sy = ys; sy <= ye; ++sy) {
        const uint8_t* src = m.bits.data() + static_cast<std::size_t>(sy - top - m.y0) * m.rowbytes;
        const int base = g.page * vram::kPageBytes + static_cast<int>(sy) * vram::kRowBytes;
        for (int c = c1; c <= c2; ++c) {
            uint8_t k = rowbits(src, m.rowbytes, 8 * static_cast<i64>(c) - sx0);
            if (c == c1) k &= first;
            if (c == c2) k &= last;
            if (!k) continue;
            for (int p = 0; p < 4; ++p) {
                uint8_t& d = vram::memory.plane[p][base + c];
                d = static_cast<uint8_t>((d & ~k) | (colour[p] & k));
            }
        }
    }
}

// Draws the text with its reference point at screen (x, y), justified as set;
// bitmaps: from the glyphs' bitmaps where they are kept, else stroke by stroke.
// The text cell runs from the top of the capitals down to the lowest descender.
void drawtext(i64 x, i64 y, const char* text, bool bitmaps) {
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
    uint64_t colour[4];
    for (int p = 0; p < 4; ++p) colour[p] = (pen.colour >> p) & 1 ? ~uint64_t{0} : 0;
    i64 origin = 0;  // font units from the text's start to this glyph
    for (const char* c = text; *c; ++c) {
        const unsigned char code = static_cast<unsigned char>(*c);
        const strokefont::Glyph& gl = strokefont::kGlyphs[code];
        if (gl.count > 0) {
            if (GlyphMask* m = bitmaps ? glyphmask(code, origin, s, vertical) : nullptr)
                putmask(*m, left, top, r, colour);
            else
                glyphstrokes(gl, origin, s, vertical, [&](i64 x1, i64 y1, i64 x2, i64 y2) {
                    thinline(left + x1, top + y1, left + x2, top + y2, pen, r);
                });
        }
        origin += gl.advance;
    }
    pagechanged();
}

// A text's place for bartextxy's one pass: the text's corner on the screen, the
// bar's pixels (cb the first byte column of its word), the clip, the scale.
struct InkPlace {
    double sx, sy;
    i64 tl, tt, bx1, by1, bx2, by2, cb;
    Rect r;
    bool operator==(const InkPlace& o) const {
        return sx == o.sx && sy == o.sy && tl == o.tl && tt == o.tt && bx1 == o.bx1 && by1 == o.by1 &&
               bx2 == o.bx2 && by2 == o.by2 && r.x1 == o.r.x1 && r.y1 == o.r.y1 && r.x2 == o.r.x2 &&
               r.y2 == o.r.y2;
    }
};

// The rows of a bar whose glyphs' rows are kept (the readouts' bars are 9 or 10).
constexpr int kKeptRows = 12;

// What one glyph puts into the bar's word at a place: its pixels in each of the
// bar's rows (ONEPASS), nothing the viewport shows (NOTHING), or pixels outside
// the bar or a bitmap the one pass cannot take (TWOCALLS).
enum GlyphInk { ONEPASS, NOTHING, TWOCALLS };

GlyphInk glyphink(unsigned char code, i64 origin, const TextScale& s, const InkPlace& at, uint64_t* rows) {
    GlyphMask* m = glyphmask(code, origin, s, false);
    if (!m) return TWOCALLS;
    if (m->h == 0) return NOTHING;
    const Rect& r = at.r;
    const i64 gx1 = std::max<i64>(at.tl + m->x0, r.x1), gx2 = std::min<i64>(at.tl + m->x0 + m->w - 1, r.x2);
    const i64 gy1 = std::max<i64>(at.tt + m->y0, r.y1), gy2 = std::min<i64>(at.tt + m->y0 + m->h - 1, r.y2);
    if (gx1 > gx2 || gy1 > gy2) return NOTHING;
    // The glyph's pixels the viewport lets through must lie within the bar.
    if (gx1 < at.bx1 || gx2 > at.bx2 || gy1 < at.by1 || gy2 > at.by2) return TWOCALLS;
    const i64 sx0 = at.tl + m->x0;
    if (sx0 < 0 || !m->fitsword()) return TWOCALLS;
    const std::vector<uint64_t>& bitmap = m->wordsat(static_cast<int>(sx0 & 7));
    // Bits from the glyph's word to the bar's (negative: to the right).
    const i64 shift = 8 * ((sx0 >> 3) - at.cb);
    std::fill(rows, rows + std::max<i64>(kKeptRows, at.by2 - at.by1 + 1), uint64_t{0});
    for (i64 sy = gy1; sy <= gy2; ++sy) {
        const uint64_t bits = bitmap[static_cast<std::size_t>(sy - at.tt - m->y0)];
        rows[sy - at.by1] = shift >= 0 ? (shift < 64 ? bits << shift : 0) : (shift > -64 ? bits >> -shift : 0);
    }
    return ONEPASS;
}

// The glyphs' rows met at the places of the last texts (the cab's readouts: a
// few places, a few characters at a few origins each), so that a text drawn
// again at its place takes each glyph's rows at once.
constexpr int kKeptPlaces = 32, kKeptGlyphs = 32;
struct KeptInk {
    InkPlace at{};
    bool used = false;
    struct Glyph {
        int code = -1;  // -1: none yet
        i64 origin = 0;
        GlyphInk ink = NOTHING;
        uint64_t rows[kKeptRows];
    } glyph[kKeptGlyphs];
    bool later[kKeptGlyphs / 2] = {};  // as keptlater, for the glyphs' pairs
};

// Places and glyphs are kept two to a slot pair; a new one takes the place of
// the one of the pair used less lately.
KeptInk kept[kKeptPlaces];
bool keptlater[kKeptPlaces / 2];  // the pair's second place was used after its first

template <class T, class Same>
T& pairslot(T* pair, bool& later, Same same, bool& found) {
    found = true;
    if (same(pair[0])) return later = false, pair[0];
    if (same(pair[1])) return later = true, pair[1];
    found = false;
    T& older = later ? pair[0] : pair[1];
    later = !later;
    return older;
}

KeptInk& keptplace(const InkPlace& at) {
    const std::size_t p = static_cast<std::size_t>((at.tl * 31 + at.tt * 7 + at.bx1 + at.by1 * 131) & (kKeptPlaces - 2));
    bool found;
    KeptInk& place = pairslot(kept + p, keptlater[p / 2], [&](const KeptInk& k) { return k.used && k.at == at; }, found);
    if (!found) {
        place.at = at;
        place.used = true;
        for (KeptInk::Glyph& gl : place.glyph) gl.code = -1;
        for (bool& l : place.later) l = false;
    }
    return place;
}

const KeptInk::Glyph& keptglyph(KeptInk& place, unsigned char code, i64 origin, const TextScale& s) {
    const std::size_t q = static_cast<std::size_t>((code * 37 + origin) & (kKeptGlyphs - 2));
    bool found;
    KeptInk::Glyph& gl = pairslot(place.glyph + q, place.later[q / 2],
                                  [&](const KeptInk::Glyph& k) { return k.code == code && k.origin == origin; }, found);
    if (!found) {
        gl.code = code;
        gl.origin = origin;
        gl.ink = glyphink(code, origin, s, place.at, gl.rows);
    }
    return gl;
}

// bartextxy's one pass: the bar's rows, each painted once, the fill pattern where
// no glyph has a pixel and the colour where one has. Only for horizontal text
// whose glyphs all have bitmaps and whose pixels all lie within the bar (as far
// as the viewport shows them), and a bar of at most 64 rows within one word of
// each row; false, with nothing drawn, for anything else.
bool filledtext(int left, int top, int right, int bottom, int x, int y, const char* text) {
    if (g.direction != HORIZ_DIR) return false;
    const Rect r = cliprect();
    // The bar's pixels, as bar takes them.
    const i64 bx1 = std::max<i64>(screenx(std::min(left, right)), r.x1);
    const i64 bx2 = std::min<i64>(screenx(std::max(left, right)), r.x2);
    const i64 by1 = std::max<i64>(screeny(std::min(top, bottom)), r.y1);
    const i64 by2 = std::min<i64>(screeny(std::max(top, bottom)), r.y2);
    if (bx1 > bx2 || by1 > by2) return false;
    const i64 cb = bx1 >> 3;  // the word's first byte column
    if ((bx2 >> 3) - cb >= 8 || by2 - by1 >= 64) return false;
    // The text's cell, as drawtext places it.
    const TextScale s = textscale();
    i64 tl = screenx(x), tt = screeny(y);
    if (g.horiz != LEFT_TEXT || g.vert != TOP_TEXT) {
        auto part = [](bool centre, bool far, i64 size) { return centre ? size / 2 : far ? size : 0; };
        tl -= part(g.horiz == CENTER_TEXT, g.horiz == RIGHT_TEXT, widthof(text, s));
        tt -= part(g.vert == CENTER_TEXT, g.vert == BOTTOM_TEXT, heightof(s));
    }
    const InkPlace at{s.sx, s.sy, tl, tt, bx1, by1, bx2, by2, cb, r};
    const i64 n = by2 - by1 + 1;
    uint64_t ink[64];  // the glyphs' pixels of each bar row, in the bar's word
    std::fill(ink, ink + std::max<i64>(n, kKeptRows), uint64_t{0});
    uint64_t rows[64];
    KeptInk* place = n <= kKeptRows ? &keptplace(at) : nullptr;
    i64 origin = 0;
    for (const char* c = text; *c; ++c) {
        const unsigned char code = static_cast<unsigned char>(*c);
        const strokefont::Glyph& gl = strokefont::kGlyphs[code];
        if (gl.count > 0) {
            const uint64_t* glyphrows = rows;
            GlyphInk what;
            if (place) {
                const KeptInk::Glyph& k = keptglyph(*place, code, origin, s);
                what = k.ink;
                glyphrows = k.rows;
            } else {
                what = glyphink(code, origin, s, at, rows);
            }
            if (what == TWOCALLS) return false;
            if (what == ONEPASS) {
                if (place) {
                    uint64_t* __restrict to = ink;
                    const uint64_t* __restrict from = glyphrows;
                    for (int i = 0; i < kKeptRows; ++i) to[i] |= from[i];  // the rows below n are 0
                } else
                    for (i64 i = 0; i < n; ++i) ink[i] |= glyphrows[i];
            }
        }
        origin += gl.advance;
    }
    pagechanged();
    // The bar's columns in the word.
    uint64_t columns = 0;
    for (i64 c = cb; c <= bx2 >> 3; ++c) {
        const i64 lo = std::max<i64>(bx1, 8 * c), hi = std::min<i64>(bx2, 8 * c + 7);
        columns |= uint64_t{static_cast<uint8_t>((0xFF >> (lo & 7)) & (0xFF << (7 - (hi & 7))))} << (8 * (c - cb));
    }
    const uint8_t* pat = fillrows();
    // Per plane: the fill colour's and the text colour's bit over the word.
    uint64_t fill[4], colour[4];
    for (int p = 0; p < 4; ++p) {
        fill[p] = (g.fillcolour >> p) & 1 ? ~uint64_t{0} : 0;
        colour[p] = (g.colour >> p) & 1 ? ~uint64_t{0} : 0;
    }
    const int first = g.page * vram::kPageBytes + static_cast<int>(cb);
    uint8_t* const planes[4] = {vram::memory.plane[0] + first, vram::memory.plane[1] + first,
                                vram::memory.plane[2] + first, vram::memory.plane[3] + first};
    for (i64 sy = by1; sy <= by2; ++sy) {
        const uint64_t k = ink[sy - by1] & columns;
        const uint64_t bg = 0x0101010101010101ull * pat[sy & 7] & columns & ~k;
        planewords(planes, static_cast<int>(sy) * vram::kRowBytes,
                   [&](uint64_t w, int p) { return (w & ~columns) | (bg & fill[p]) | (k & colour[p]); });
    }
    return true;
}

}  // namespace

namespace graphicslib {

void strokedtextxy(int x, int y, const char* text) {
    if (text) drawtext(screenx(x), screeny(y), text, false);
}

}  // namespace graphicslib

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
    drawtext(screenx(g.cpx), screeny(g.cpy), text, true);
    if (g.direction == HORIZ_DIR && g.horiz == LEFT_TEXT)
        g.cpx = clampint(static_cast<i64>(g.cpx) + widthof(text, textscale()));
}

void outtextxy(int x, int y, const char* text) {
    if (text) drawtext(screenx(x), screeny(y), text, true);
}

void bartextxy(int left, int top, int right, int bottom, int x, int y, const char* text) {
    if (text && filledtext(left, top, right, bottom, x, y, text)) return;
    bar(left, top, right, bottom);
    outtextxy(x, y, text);
}

int textwidth(const char* text) { return text ? widthof(text, textscale()) : 0; }

int textheight(const char*) { return heightof(textscale()); }
