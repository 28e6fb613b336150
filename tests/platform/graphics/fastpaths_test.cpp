// The drawing works on whole bytes and words of the four planes; here each such
// path is held against a simple pixel-by-pixel reference on random shapes over
// random pictures (bars, lines in every style, flood fill, text from the glyphs'
// bitmaps, block copies): the pixels must come out the same.
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "platform/graphics/library.h"
#include "tests/platform/graphics/screen.h"

namespace {

// Each seed gives its own run of shapes.
constexpr unsigned kSeeds[] = {1, 7, 42, 1234, 99991, 31337, 2718281, 4000000007u};

using Pixels = std::vector<uint8_t>;  // 640 × 350 colour numbers of a page

Pixels pixelsof(int page) {
    Pixels px(vram::kWidth * vram::kHeight);
    for (int y = 0; y < vram::kHeight; ++y)
        for (int c = 0; c < vram::kRowBytes; ++c) {
            const int o = page * vram::kPageBytes + y * vram::kRowBytes + c;
            for (int b = 0; b < 8; ++b) {
                int v = 0;
                for (int p = 0; p < 4; ++p) v |= ((vram::memory.plane[p][o] >> (7 - b)) & 1) << p;
                px[y * vram::kWidth + c * 8 + b] = static_cast<uint8_t>(v);
            }
        }
    return px;
}

void setpixels(int page, const Pixels& px) {
    for (int y = 0; y < vram::kHeight; ++y)
        for (int x = 0; x < vram::kWidth; ++x) vram::putpixel(page, x, y, px[y * vram::kWidth + x]);
}

// The four planes' bytes of both pages, for quick comparisons of many drawings.
struct Planes {
    std::vector<uint8_t> bytes;
    static Planes now() {
        Planes s;
        for (const auto& plane : vram::memory.plane) s.bytes.insert(s.bytes.end(), plane, plane + sizeof plane);
        return s;
    }
    void restore() const {
        std::size_t at = 0;
        for (auto& plane : vram::memory.plane) {
            std::memcpy(plane, bytes.data() + at, sizeof plane);
            at += sizeof plane;
        }
    }
    bool operator==(const Planes& o) const { return bytes == o.bytes; }
};

// Where two pictures differ first, for the failure message.
std::string firstdifference(const Pixels& a, const Pixels& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "at (" + std::to_string(i % vram::kWidth) + ", " + std::to_string(i / vram::kWidth) + "): " +
                   std::to_string(a[i]) + " instead of " + std::to_string(b[i]);
    return "";
}

int pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// A well-mixed 64-bit hash (the final mix of splitmix64).
uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Random bytes in both pages: every pixel a random colour.
void noise(std::mt19937& rng) {
    const uint64_t start = rng();
    for (int p = 0; p < 4; ++p)
        for (std::size_t i = 0; i < sizeof vram::memory.plane[p]; i += 8) {
            const uint64_t v = mix(start + p * 100003 + i);
            std::memcpy(vram::memory.plane[p] + i, &v, 8);
        }
}

// A random viewport, clipping or not.
graphicslib::Rect randomviewport(std::mt19937& rng) {
    int l = pick(rng, 0, 639), r = pick(rng, 0, 639), t = pick(rng, 0, 349), b = pick(rng, 0, 349);
    if (pick(rng, 0, 3) == 0) l = 0, r = 639, t = 0, b = 349;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const bool clip = pick(rng, 0, 2) != 0;
    setviewport(l, t, r, b, clip);
    return clip ? graphicslib::Rect{l, t, r, b} : graphicslib::Rect{0, 0, 639, 349};
}

// A random picture under a random viewport: the drawing's clip and the viewport.
struct RandomScreen {
    graphicslib::Rect clip;
    viewporttype vp;
};
RandomScreen randomscreen(std::mt19937& rng) {
    noise(rng);
    RandomScreen s{randomviewport(rng), {}};
    getviewsettings(&s.vp);
    return s;
}

// A random fill: solid, empty or a pattern of random bytes, in a random colour.
// Gives the pattern's eight rows.
std::vector<uint8_t> randomfill(std::mt19937& rng, int& colour) {
    colour = pick(rng, 0, 15);
    std::vector<uint8_t> rows(8);
    switch (pick(rng, 0, 2)) {
    case 0:
        rows.assign(8, 0xFF);
        setfillstyle(SOLID_FILL, colour);
        break;
    case 1:
        rows.assign(8, 0x00);
        setfillstyle(EMPTY_FILL, colour);
        break;
    default: {
        char pattern[8];
        for (int i = 0; i < 8; ++i) rows[i] = static_cast<uint8_t>(pattern[i] = static_cast<char>(rng()));
        setfillpattern(pattern, colour);
    }
    }
    return rows;
}

// The fill's colour at a screen pixel: the pattern is fixed to the screen.
int fillat(const std::vector<uint8_t>& rows, int colour, int x, int y) {
    return (rows[y & 7] >> (7 - (x & 7))) & 1 ? colour : 0;
}

class FastPaths : public Screen {};

TEST_F(FastPaths, BarsAsPixelByPixel) {
    for (unsigned seed : kSeeds) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 40; ++n) {
            const auto [clip, vp] = randomscreen(rng);
            int colour;
            const auto rows = randomfill(rng, colour);
            const int l = pick(rng, -60, 700), r = pick(rng, -60, 700), t = pick(rng, -60, 400), b = pick(rng, -60, 400);
            Pixels want = pixelsof(0);
            for (int y = std::max(clip.y1, vp.top + std::min(t, b)); y <= std::min(clip.y2, vp.top + std::max(t, b)); ++y)
                for (int x = std::max(clip.x1, vp.left + std::min(l, r));
                     x <= std::min(clip.x2, vp.left + std::max(l, r)); ++x)
                    want[y * vram::kWidth + x] = static_cast<uint8_t>(fillat(rows, colour, x, y));
            bar(l, t, r, b);
            const Pixels got = pixelsof(0);
            ASSERT_TRUE(got == want) << "seed " << seed << " case " << n << " " << firstdifference(got, want);
        }
    }
}

// The reference line: pixel i along the major axis has the minor offset
// round(i · minor ÷ major), halves away from the start; style bit 15 − i mod 16.
void referenceline(Pixels& px, int64_t x1, int64_t y1, int64_t x2, int64_t y2, unsigned pattern,
                   const graphicslib::Rect& r, int colour, bool xr) {
    const int64_t dx = x2 - x1, dy = y2 - y1;
    const bool xmajor = std::abs(dx) >= std::abs(dy);
    const int64_t A = xmajor ? std::abs(dx) : std::abs(dy), B = xmajor ? std::abs(dy) : std::abs(dx);
    for (int64_t i = 0; i <= A; ++i) {
        const int64_t m = A == 0 ? 0 : (2 * i * B + A) / (2 * A);
        const int64_t along = i * ((xmajor ? dx : dy) < 0 ? -1 : 1), across = m * ((xmajor ? dy : dx) < 0 ? -1 : 1);
        const int64_t x = xmajor ? x1 + along : x1 + across, y = xmajor ? y1 + across : y1 + along;
        if (!r.contains(x, y) || !((pattern >> (15 - (i & 15))) & 1)) continue;
        uint8_t& p = px[y * vram::kWidth + x];
        p = static_cast<uint8_t>(xr ? p ^ colour : colour);
    }
}

TEST_F(FastPaths, LinesAsPixelByPixel) {
    for (unsigned seed : kSeeds) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 40; ++n) {
            const auto [clip, vp] = randomscreen(rng);
            const unsigned pattern = pick(rng, 0, 1) ? 0xFFFFu : static_cast<unsigned>(rng() & 0xFFFF);
            const bool thick = pick(rng, 0, 3) == 0, xr = pick(rng, 0, 3) == 0;
            setlinestyle(pattern == 0xFFFF ? SOLID_LINE : USERBIT_LINE, pattern, thick ? THICK_WIDTH : NORM_WIDTH);
            setwritemode(xr ? XOR_PUT : COPY_PUT);
            const int colour = pick(rng, 0, 15);
            setcolor(colour);
            Pixels want = pixelsof(0);
            for (int k = 0; k < 20; ++k) {
                // Lines of every slope, flat and steep ones more often, some far off the screen.
                int x1 = pick(rng, -200, 840), y1 = pick(rng, -200, 550);
                int x2 = pick(rng, 0, 2) ? x1 + pick(rng, -300, 300) : pick(rng, -200, 840);
                int y2 = pick(rng, 0, 2) ? y1 + pick(rng, -8, 8) : pick(rng, -200, 550);
                if (pick(rng, 0, 4) == 0) std::swap(x2, y2), x2 = x1 + pick(rng, -8, 8);
                const int64_t sx1 = vp.left + x1, sy1 = vp.top + y1, sx2 = vp.left + x2, sy2 = vp.top + y2;
                const bool xmajor = std::abs(sx2 - sx1) >= std::abs(sy2 - sy1);
                for (int side = thick ? -1 : 0; side <= (thick ? 1 : 0); ++side)
                    referenceline(want, xmajor ? sx1 : sx1 + side, xmajor ? sy1 + side : sy1, xmajor ? sx2 : sx2 + side,
                                  xmajor ? sy2 + side : sy2, pattern, clip, colour, xr);
                line(x1, y1, x2, y2);
            }
            const Pixels got = pixelsof(0);
            ASSERT_TRUE(got == want) << "seed " << seed << " case " << n << " " << firstdifference(got, want);
        }
    }
    setwritemode(COPY_PUT);
}

// A thick line with the thin one over it in one walk, as the two lines drawn one
// after the other: lines of every slope and length in and out of clipping
// viewports, one after another so that they overlap, copied and exclusive-or'ed,
// and the line settings and colour left as the second line leaves them.
TEST_F(FastPaths, EdgedLineAsAThickLineAndAThinOne) {
    for (unsigned seed : kSeeds) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 40; ++n) {
            randomscreen(rng);
            setwritemode(pick(rng, 0, 4) == 0 ? XOR_PUT : COPY_PUT);
            setlinestyle(pick(rng, 0, 1) ? DOTTED_LINE : SOLID_LINE, 0, pick(rng, 0, 1) ? THICK_WIDTH : NORM_WIDTH);
            struct Edged {
                int x1, y1, x2, y2, edge, middle;
            };
            std::vector<Edged> lines;
            for (int k = 0; k < 12; ++k) {
                const int x1 = pick(rng, -50, 690), y1 = pick(rng, -50, 400);
                const bool flat = pick(rng, 0, 1);
                const int x2 = flat ? x1 + pick(rng, -40, 40) : x1 + pick(rng, -6, 6);
                const int y2 = flat ? y1 + pick(rng, -6, 6) : y1 + pick(rng, -40, 40);
                lines.push_back({x1, y1, x2, y2, pick(rng, 0, 15), pick(rng, 0, 15)});
            }
            const Planes before = Planes::now();
            for (const Edged& l : lines) edgedline(l.x1, l.y1, l.x2, l.y2, l.edge, l.middle);
            const Planes got = Planes::now();
            linesettingstype after;
            getlinesettings(&after);
            const int colour = getcolor();
            before.restore();
            for (const Edged& l : lines) {
                setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
                setcolor(l.edge);
                line(l.x1, l.y1, l.x2, l.y2);
                setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
                setcolor(l.middle);
                line(l.x1, l.y1, l.x2, l.y2);
            }
            if (!(got == Planes::now())) {
                const Pixels want = pixelsof(0);
                got.restore();
                FAIL() << "seed " << seed << " case " << n << " " << firstdifference(pixelsof(0), want);
            }
            linesettingstype two;
            getlinesettings(&two);
            EXPECT_EQ(after.linestyle, two.linestyle);
            EXPECT_EQ(after.upattern, two.upattern);
            EXPECT_EQ(after.thickness, two.thickness);
            EXPECT_EQ(colour, getcolor());
        }
    }
    setwritemode(COPY_PUT);
}

TEST_F(FastPaths, FloodFillAsPixelByPixel) {
    for (unsigned seed : kSeeds) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 12; ++n) {
            // Three colours, one of them the border, in blobs of random size.
            const int border = pick(rng, 0, 15);
            const int others[2] = {(border + 1 + pick(rng, 0, 6)) % 16, (border + 8 + pick(rng, 0, 6)) % 16};
            const int grain = pick(rng, 1, 6), density = pick(rng, 25, 55);
            const uint64_t start = rng();
            Pixels picture(vram::kWidth * vram::kHeight);
            for (int y = 0; y < vram::kHeight; ++y)
                for (int x = 0; x < vram::kWidth; ++x) {
                    const int roll = static_cast<int>(mix(start + (y / grain) * 1000 + x / grain) % 100);
                    picture[y * vram::kWidth + x] = static_cast<uint8_t>(roll < density ? border : others[roll & 1]);
                }
            setpixels(0, picture);
            randomviewport(rng);
            viewporttype vp;
            getviewsettings(&vp);
            const graphicslib::Rect view{vp.left, vp.top, vp.right, vp.bottom};
            const graphicslib::Rect clip = vp.clip ? view : graphicslib::Rect{0, 0, 639, 349};
            int colour;
            const auto rows = randomfill(rng, colour);
            const int sx = pick(rng, -20, 660) - vp.left, sy = pick(rng, -20, 370) - vp.top;
            // The reference: the 4-connected pixels of the viewport that are not
            // the border colour, from the seed, in the fill.
            Pixels want = picture;
            const int x0 = vp.left + sx, y0 = vp.top + sy;
            if (view.contains(x0, y0) && picture[y0 * vram::kWidth + x0] != border) {
                std::vector<bool> done(picture.size());
                std::deque<std::pair<int, int>> todo{{x0, y0}};
                done[y0 * vram::kWidth + x0] = true;
                while (!todo.empty()) {
                    const auto [x, y] = todo.front();
                    todo.pop_front();
                    if (clip.contains(x, y)) want[y * vram::kWidth + x] = static_cast<uint8_t>(fillat(rows, colour, x, y));
                    const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                    for (const auto& q : next) {
                        if (!view.contains(q[0], q[1])) continue;
                        const int i = q[1] * vram::kWidth + q[0];
                        if (done[i] || picture[i] == border) continue;
                        done[i] = true;
                        todo.push_back({q[0], q[1]});
                    }
                }
            }
            floodfill(sx, sy, border);
            const Pixels got = pixelsof(0);
            ASSERT_TRUE(got == want) << "seed " << seed << " case " << n << " " << firstdifference(got, want);
        }
    }
}

TEST_F(FastPaths, TextFromTheGlyphsBitmapsAsStrokeByStroke) {
    const std::string letters = "0123456789.,:+-% АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяABCxyz";
    struct Style {
        int font, direction, size, mx, dx, my, dy, horiz, vert, colour;
        void use() const {
            settextstyle(font, direction, size);
            if (size == USER_CHAR_SIZE) setusercharsize(mx, dx, my, dy);
            settextjustify(horiz, vert);
            setcolor(colour);
        }
    };
    for (unsigned seed : kSeeds) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 30; ++n) {
            noise(rng);
            randomviewport(rng);
            // Readout-like texts and random bytes, in a few styles taken in turn,
            // each text at a place of its own.
            Style styles[3];
            for (Style& st : styles)
                st = {pick(rng, 0, 4), pick(rng, 0, 3) == 0 ? VERT_DIR : HORIZ_DIR, pick(rng, 0, 10), pick(rng, 1, 5),
                      pick(rng, 1, 4), pick(rng, 1, 5), pick(rng, 1, 4), pick(rng, 0, 2), pick(rng, 0, 2),
                      pick(rng, 0, 15)};
            struct Draw {
                int style, x, y;
                std::string text;
            };
            std::vector<Draw> draws;
            for (int d = 0; d < 5; ++d) {
                std::string text;
                const int length = pick(rng, 1, 14);
                for (int i = 0; i < length; ++i)
                    text += pick(rng, 0, 4) ? letters[pick(rng, 0, static_cast<int>(letters.size()) - 1)]
                                            : static_cast<char>(pick(rng, 1, 255));
                draws.push_back({d == 3 ? 0 : pick(rng, 0, 2), pick(rng, -80, 700), pick(rng, -30, 380), text});
            }
            const Pixels before = pixelsof(0);
            for (const Draw& d : draws) styles[d.style].use(), outtextxy(d.x, d.y, d.text.c_str());
            const Pixels got = pixelsof(0);
            setpixels(0, before);
            for (const Draw& d : draws) styles[d.style].use(), graphicslib::strokedtextxy(d.x, d.y, d.text.c_str());
            const Pixels want = pixelsof(0);
            ASSERT_TRUE(got == want) << "seed " << seed << " case " << n << " " << firstdifference(got, want);
        }
    }
}

// The reference block copies: one byte of all four planes after the other,
// skipping bytes outside the adapter's 64 KB window.
void referencecopy(vram::VideoMemory& m, int firstcol, int firstrow, int lastcol, int lastrow, int destcol,
                   int destrow, int srcpage, int destpage, bool backward) {
    constexpr int kWindow = vram::kPages * vram::kPageBytes;
    auto move = [&](int from, int to) {
        if (from < 0 || from >= kWindow || to < 0 || to >= kWindow) return;
        for (int p = 0; p < 4; ++p) m.plane[p][to] = m.plane[p][from];
    };
    const int width = lastcol - firstcol, height = lastrow - firstrow;
    if (!backward) {
        int src = srcpage * vram::kPageBytes + firstrow * vram::kRowBytes + firstcol;
        int dst = destpage * vram::kPageBytes + destrow * vram::kRowBytes + destcol;
        for (int r = firstrow; r <= lastrow; ++r, src += vram::kRowBytes, dst += vram::kRowBytes)
            for (int c = 0; c <= width; ++c) move(src + c, dst + c);
    } else {
        int src = srcpage * vram::kPageBytes + lastrow * vram::kRowBytes + lastcol;
        int dst = destpage * vram::kPageBytes + (destrow + height) * vram::kRowBytes + destcol + width;
        for (int r = lastrow; r >= firstrow; --r, src -= vram::kRowBytes, dst -= vram::kRowBytes)
            for (int c = 0; c <= width; ++c) move(src - c, dst - c);
    }
}

// A bar and a text over it in one pass, as bar then outtextxy leave them: texts
// in and around bars of random fills, mostly within them (the one pass), now and
// then reaching out of them or over several words (the two calls).
TEST_F(FastPaths, BarAndTextInOnePassAsBarThenText) {
    const std::string letters = "0123456789.:+- 0123456789.:+-ABCxyz%";
    for (unsigned seed : kSeeds) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 200; ++n) {
            randomscreen(rng);
            int colour = 0;
            randomfill(rng, colour);
            setcolor(pick(rng, 0, 15));
            settextstyle(SMALL_FONT, pick(rng, 0, 7) == 0 ? VERT_DIR : HORIZ_DIR,
                         pick(rng, 0, 2) ? USER_CHAR_SIZE : pick(rng, 1, 6));
            setusercharsize(pick(rng, 1, 3), pick(rng, 1, 2), pick(rng, 1, 3), pick(rng, 1, 2));
            settextjustify(pick(rng, 0, 3) ? LEFT_TEXT : pick(rng, 0, 2), pick(rng, 0, 3) ? TOP_TEXT : pick(rng, 0, 2));
            std::string text;
            for (int i = pick(rng, 0, 6); i > 0; --i) text += letters[pick(rng, 0, static_cast<int>(letters.size()) - 1)];
            const int x = pick(rng, -20, 650), y = pick(rng, -20, 360);
            const int w = textwidth(text.c_str()), h = textheight(text.c_str());
            // The bar about the text's cell, a few pixels more or less on each side.
            const int left = x - pick(rng, -3, 6), right = x + w + pick(rng, -3, 6);
            const int top = y - pick(rng, -3, 6), bottom = y + h + pick(rng, -3, 6);
            const bool swapped = pick(rng, 0, 5) == 0;
            const Planes before = Planes::now();
            if (swapped)
                bartextxy(right, bottom, left, top, x, y, text.c_str());
            else
                bartextxy(left, top, right, bottom, x, y, text.c_str());
            const Planes got = Planes::now();
            before.restore();
            if (swapped)
                bar(right, bottom, left, top);
            else
                bar(left, top, right, bottom);
            outtextxy(x, y, text.c_str());
            if (!(got == Planes::now())) {
                const Pixels want = pixelsof(0);
                got.restore();
                FAIL() << "seed " << seed << " case " << n << " \"" << text << "\" " << firstdifference(pixelsof(0), want);
            }
        }
    }
}

TEST_F(FastPaths, BlockCopiesAsByteByByte) {
    static vram::VideoMemory want;
    for (unsigned seed : kSeeds) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 200; ++n) {
            noise(rng);
            want = vram::memory;
            // Within a page, nearby (overlapping either way), across pages, and
            // partly outside the window.
            const int firstcol = pick(rng, -4, 82), lastcol = firstcol + pick(rng, -2, 40);
            const int firstrow = pick(rng, -20, 420), lastrow = firstrow + pick(rng, -2, 120);
            const bool near = pick(rng, 0, 1);
            const int destcol = near ? firstcol + pick(rng, -3, 3) : pick(rng, -4, 82);
            const int destrow = near ? firstrow + pick(rng, -3, 3) : pick(rng, -20, 420);
            const int srcpage = pick(rng, 0, 1), destpage = near ? srcpage : pick(rng, 0, 1);
            const bool backward = pick(rng, 0, 1);
            referencecopy(want, firstcol, firstrow, lastcol, lastrow, destcol, destrow, srcpage, destpage, backward);
            if (backward)
                copyblockback(firstcol, firstrow, lastcol, lastrow, destcol, destrow, srcpage, destpage);
            else
                copyblock(firstcol, firstrow, lastcol, lastrow, destcol, destrow, srcpage, destpage);
            for (int p = 0; p < 4; ++p)
                ASSERT_EQ(0, std::memcmp(vram::memory.plane[p], want.plane[p], sizeof want.plane[p]))
                    << "seed " << seed << " case " << n << " plane " << p;
        }
    }
}

// The window shows a page anew only when its count moved: every kind of drawing
// on a page counts there, and nowhere else.
TEST_F(FastPaths, EveryDrawingCountsAsAChangeOfItsPage) {
    struct Case {
        const char* what;
        void (*draw)(int page);
    } cases[] = {
        {"putpixel", [](int) { putpixel(5, 5, 3); }},
        {"line", [](int) { line(0, 0, 100, 40); }},
        {"rectangle", [](int) { rectangle(10, 10, 50, 50); }},
        {"bar", [](int) { bar(10, 10, 50, 50); }},
        {"fillpoly", [](int) {
             const int pts[] = {10, 10, 80, 20, 40, 90};
             fillpoly(3, pts);
         }},
        {"circle", [](int) { circle(100, 100, 20); }},
        {"fillellipse", [](int) { fillellipse(100, 100, 20, 10); }},
        {"floodfill", [](int) { floodfill(300, 300, 15); }},
        {"outtextxy", [](int) { outtextxy(20, 20, "42"); }},
        {"bartextxy", [](int) { bartextxy(18, 18, 60, 40, 20, 20, "42"); }},
        {"edgedline", [](int) { edgedline(20, 20, 60, 30, BLUE, LIGHTCYAN); }},
        {"putimage", [](int) {
             static uint8_t image[64];
             getimage(0, 0, 7, 7, image);
             putimage(20, 20, image, COPY_PUT);
         }},
        {"clearviewport", [](int) { clearviewport(); }},
        {"cleardevice", [](int) { cleardevice(); }},
        {"copyblock from the other page", [](int page) { copyblock(0, 0, 9, 9, 20, 20, 1 - page, page); }},
        {"copyblockback within the page", [](int page) { copyblockback(0, 0, 9, 9, 1, 1, page, page); }},
    };
    for (int page = 0; page < 2; ++page) {
        setactivepage(page);
        for (const auto& c : cases) {
            setfillstyle(SOLID_FILL, RED);
            setcolor(YELLOW);
            const uint32_t mine = vram::changes[page], other = vram::changes[1 - page];
            c.draw(page);
            EXPECT_NE(vram::changes[page], mine) << c.what << " on page " << page;
            EXPECT_EQ(vram::changes[1 - page], other) << c.what << " on page " << page;
        }
    }
}

}  // namespace
