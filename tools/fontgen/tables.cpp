// The glyph tables of tools/fontgen/: which Hershey glyph, composition or drawn
// symbol each code page 866 code gets.
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "../../platform/cp866.h"
#include "fontgen.h"

namespace fontgen {

namespace {

struct Line {
    std::string where;  // file:line, for messages
    std::vector<std::string> words;
};

// The lines of a table file split into words; '#' at the start of a word begins a
// comment (no table word begins with '#' except the "#NNN" positions, which are
// written after a colon).
std::vector<Line> readtable(const std::string& path) {
    std::string text = readfile(path);
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::istringstream ws(raw);
        Line l{path + ":" + std::to_string(number), {}};
        std::string w;
        while (ws >> w) {
            if (w[0] == '#') break;
            l.words.push_back(w);
        }
        if (!l.words.empty()) lines.push_back(l);
    }
    return lines;
}

[[noreturn]] void fail(const Line& l, const std::string& what) { throw Error(l.where + ": " + what); }

int number(const Line& l, const std::string& w) {
    try {
        std::size_t used = 0;
        int v = std::stoi(w, &used, 0);
        if (used != w.size()) fail(l, "not a number: " + w);
        return v;
    } catch (const std::logic_error&) {
        fail(l, "not a number: " + w);
    }
}

int code(const Line& l, const std::string& w) {
    int c = number(l, w);
    if (c < 0 || c > 255) fail(l, "code out of range: " + w);
    return c;
}

// The letter column: the character the code shows in code page 866, as UTF-8, or
// "-" where the glyph is deliberately another one.
void checkletter(const Line& l, int c, const std::string& letter) {
    if (letter == "-") return;
    std::size_t i = 0;
    char32_t u = cp866::nextutf8(letter, i);
    if (i != letter.size()) fail(l, "the letter column holds more than one character: " + letter);
    if (cp866::kGlyph[c] != u) fail(l, "code " + w2hex(c) + " is not " + letter + " in code page 866");
}

Point point(const Line& l, const std::string& w) {
    auto comma = w.find(',');
    if (comma == std::string::npos) fail(l, "not a point x,y: " + w);
    return {number(l, w.substr(0, comma)), number(l, w.substr(comma + 1))};
}

// Sixteen directions of a circle, cosines × 10000, so circles come out the same on
// every machine.
constexpr int kCos[16] = {10000,  9239,  7071,  3827,  0, -3827, -7071, -9239,
                          -10000, -9239, -7071, -3827, 0, 3827,  7071,  9239};

int roundedscale(int r, int c) { return (r * c + (r * c >= 0 ? 5000 : -5000)) / 10000; }

int isqrt(int v) {
    int r = 0;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

Polyline circle(Point c, int r) {
    Polyline p;
    for (int k = 0; k <= 16; ++k) {
        Point q{c.x + roundedscale(r, kCos[k % 16]), c.y + roundedscale(r, kCos[(k + 12) % 16])};
        if (p.empty() || !(p.back() == q)) p.push_back(q);
    }
    return p;
}

// A filled disc: its outline and rows of the pen 2 units apart, dense enough to look
// solid up to half a pixel a unit.
void disc(Shape& s, Point c, int r) {
    s.lines.push_back(circle(c, r));
    for (int dy = -r + 1; dy < r; dy += 2) {
        int h = isqrt(r * r - dy * dy);
        s.lines.push_back({{c.x - h, c.y + dy}, {c.x + h, c.y + dy}});
    }
}

// A filled polygon: its closed outline and rows of the pen 2 units apart between
// the edges (even-odd rule).
void fill(Shape& s, Polyline poly) {
    int lo = poly[0].y, hi = poly[0].y;
    for (auto p : poly) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    Polyline outline = poly;
    outline.push_back(poly[0]);
    s.lines.push_back(outline);
    for (int y = lo + 1; y < hi; y += 2) {
        std::vector<int> xs;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            Point a = poly[i], b = poly[(i + 1) % poly.size()];
            if ((a.y <= y) == (b.y <= y)) continue;
            xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) s.lines.push_back({{xs[i], y}, {xs[i + 1], y}});
    }
}

// Whether p lies within sqrt(near2) of the segment a-b (exact integer arithmetic).
bool nearsegment(Point p, Point a, Point b, long long near2) {
    long long dx = b.x - a.x, dy = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
    long long len2 = dx * dx + dy * dy, t = px * dx + py * dy, pa2 = px * px + py * py;
    if (len2 == 0 || t <= 0) return pa2 <= near2;
    if (t >= len2) {
        long long qx = p.x - b.x, qy = p.y - b.y;
        return qx * qx + qy * qy <= near2;
    }
    return pa2 * len2 - t * t <= near2 * len2;
}

// The Hershey complex letters drawn single-stroke: a line whose points and segment
// middles all lie within `nearunits` of the lines kept before it doubles one of them
// (the thickening strokes) and goes; so does a straight horizontal or vertical line
// of at most `serif` units across the end of another line (a serif).
Shape simplify(const Shape& in, int nearunits, int serif) {
    long long near2 = static_cast<long long>(nearunits) * nearunits;
    std::vector<Polyline> kept;
    auto isnear = [&](Point p) {
        for (const auto& k : kept) {
            if (k.size() == 1 && nearsegment(p, k[0], k[0], near2)) return true;
            for (std::size_t i = 0; i + 1 < k.size(); ++i)
                if (nearsegment(p, k[i], k[i + 1], near2)) return true;
        }
        return false;
    };
    for (const auto& line : in.lines) {
        // Font units are even (2 a Hershey unit), so the middles are whole.
        std::vector<Point> probe = line;
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            probe.push_back({(line[i].x + line[i + 1].x) / 2, (line[i].y + line[i + 1].y) / 2});
        if (!kept.empty() && std::all_of(probe.begin(), probe.end(), isnear)) continue;
        kept.push_back(line);
    }
    Shape out;
    out.left = in.left, out.right = in.right;
    for (const auto& line : kept) {
        bool isserif = false;
        if (line.size() == 2) {
            Point a = line[0], b = line[1];
            bool flat = a.y == b.y, upright = a.x == b.x;
            if ((flat || upright) && std::abs(a.x - b.x) + std::abs(a.y - b.y) <= serif) {
                for (const auto& other : kept) {
                    if (&other == &line) continue;
                    for (Point e : {other.front(), other.back()}) {
                        if (flat && e.y == a.y && std::min(a.x, b.x) < e.x && e.x < std::max(a.x, b.x)) isserif = true;
                        if (upright && e.x == a.x && std::min(a.y, b.y) < e.y && e.y < std::max(a.y, b.y))
                            isserif = true;
                    }
                }
            }
        }
        if (!isserif) out.lines.push_back(line);
    }
    return out;
}

struct Builder {
    Sources src;
    std::map<std::string, Shape> symbols;
    std::array<Shape, 256> glyphs{};
    std::array<std::string, 256> definedat{};
    // The box-drawing cell: the Latin set's full height, 36 units wide.
    int celltop = 0, cellbottom = 0, cellwidth = 36;

    void define(const Line& l, int c, const Shape& s) {
        if (!definedat[c].empty()) fail(l, "code " + w2hex(c) + " already defined at " + definedat[c]);
        glyphs[c] = s;
        definedat[c] = l.where;
    }

    const Shape& source(const Line& l, const std::string& w) {
        auto colon = w.find(':');
        if (colon == std::string::npos) fail(l, "not a glyph source (lat:X, cyr:X, sym:NAME): " + w);
        std::string set = w.substr(0, colon), name = w.substr(colon + 1);
        if (set == "sym") {
            auto it = symbols.find(name);
            if (it == symbols.end()) fail(l, "no symbol " + name);
            return it->second;
        }
        const std::map<int, Shape>* from = set == "lat" ? &src.latin : set == "cyr" ? &src.cyrillic : nullptr;
        if (!from) fail(l, "unknown glyph set " + set);
        int position = -1;
        if (name.size() == 1)
            position = static_cast<unsigned char>(name[0]);
        else if (name.size() > 1 && name[0] == '#')
            position = number(l, name.substr(1));
        auto it = from->find(position);
        if (it == from->end()) fail(l, "no glyph at " + w);
        return it->second;
    }

    // Parts from words[k] on:
    //   SET:POS | sym:NAME   a new part (the first gives the spacing)
    //   minus SET:POS        drops from the part the lines it shares with that glyph
    //   shift DX DY          moves the part
    //   mirror               mirrors the part about the centre line
    //   width LEFT RIGHT     sets the spacing of the whole glyph
    Shape compose(const Line& l, std::size_t k) {
        Shape out;
        std::vector<Shape> parts;
        bool haswidth = false;
        int wl = 0, wr = 0;
        const auto& w = l.words;
        auto need = [&](std::size_t n) {
            if (k + n >= w.size()) fail(l, "'" + w[k] + "' needs " + std::to_string(n) + " value(s)");
        };
        for (; k < w.size(); ++k) {
            if (w[k] == "minus" || w[k] == "shift" || w[k] == "mirror") {
                if (parts.empty()) fail(l, "'" + w[k] + "' before any part");
                Shape& p = parts.back();
                if (w[k] == "minus") {
                    need(1);
                    const Shape& drop = source(l, w[++k]);
                    std::erase_if(p.lines, [&](const Polyline& a) {
                        return std::find(drop.lines.begin(), drop.lines.end(), a) != drop.lines.end();
                    });
                } else if (w[k] == "shift") {
                    need(2);
                    int dx = number(l, w[k + 1]), dy = number(l, w[k + 2]);
                    k += 2;
                    for (auto& a : p.lines)
                        for (auto& q : a) q.x += dx, q.y += dy;
                    p.left += dx, p.right += dx;
                } else {
                    for (auto& a : p.lines)
                        for (auto& q : a) q.x = -q.x;
                    std::swap(p.left, p.right);
                    p.left = -p.left, p.right = -p.right;
                }
            } else if (w[k] == "width") {
                need(2);
                haswidth = true;
                wl = number(l, w[k + 1]), wr = number(l, w[k + 2]);
                k += 2;
            } else {
                parts.push_back(source(l, w[k]));
            }
        }
        if (parts.empty()) fail(l, "no glyph parts");
        out.left = parts[0].left, out.right = parts[0].right;
        for (auto& p : parts) out.lines.insert(out.lines.end(), p.lines.begin(), p.lines.end());
        if (haswidth) out.left = wl, out.right = wr;
        return out;
    }

    // sym NAME LEFT RIGHT, then drawing lines up to "end":
    //   line x,y x,y ...    a polyline
    //   circle x,y r        a circle
    //   disc x,y r          a filled circle
    //   fill x,y x,y ...    a filled polygon
    std::size_t symbol(const std::vector<Line>& lines, std::size_t i) {
        const Line& head = lines[i];
        if (head.words.size() != 4) fail(head, "sym NAME LEFT RIGHT");
        Shape s;
        s.left = number(head, head.words[2]);
        s.right = number(head, head.words[3]);
        for (++i;; ++i) {
            if (i >= lines.size()) fail(head, "symbol without 'end'");
            const Line& l = lines[i];
            const auto& w = l.words;
            if (w[0] == "end") break;
            if (w[0] == "line" || w[0] == "fill") {
                Polyline p;
                for (std::size_t k = 1; k < w.size(); ++k) p.push_back(point(l, w[k]));
                if (p.size() < (w[0] == "fill" ? 3u : 1u)) fail(l, "too few points");
                if (w[0] == "line")
                    s.lines.push_back(p);
                else
                    fill(s, p);
            } else if (w[0] == "circle" || w[0] == "disc") {
                if (w.size() != 3) fail(l, w[0] + " x,y r");
                Point c = point(l, w[1]);
                int r = number(l, w[2]);
                if (w[0] == "circle")
                    s.lines.push_back(circle(c, r));
                else
                    disc(s, c, r);
            } else {
                fail(l, "unknown drawing word " + w[0]);
            }
        }
        if (!symbols.emplace(head.words[1], s).second) fail(head, "symbol " + head.words[1] + " twice");
        return i;
    }

    // box CODE CHAR UP DOWN LEFT RIGHT: the arms of a box-drawing character,
    // 0 none, 1 single, 2 double; double lines lie 6 units either side of the
    // middle and meet as the code page's glyphs do (outer lines go round corners,
    // inner lines stop at the crossing line, a line with an arm opposite goes on).
    Shape box(const Line& l) {
        if (l.words.size() != 7) fail(l, "box CODE CHAR UP DOWN LEFT RIGHT");
        int arm[4];  // up, down, left, right
        for (int k = 0; k < 4; ++k) {
            arm[k] = number(l, l.words[3 + k]);
            if (arm[k] < 0 || arm[k] > 2) fail(l, "arm weight is 0, 1 or 2");
        }
        const int d = 6;
        int mx = cellwidth / 2, my = (celltop + cellbottom) / 2;
        Shape s;
        s.left = 0, s.right = cellwidth;
        // One arm: a = its weight, sign = +1 pointing to growing coordinates, the other
        // arm on its axis, the two arms across it (the one on the lower side first).
        auto arms = [&](int a, int sign, int opposite, int acrosslow, int acrosshigh, int mid, int acrossmid, int edge,
                        bool horizontal) {
            if (a == 0) return;
            int across = std::max(acrosslow, acrosshigh);
            int pe = across == 2 ? d : 0;
            std::vector<int> offsets = a == 2 ? std::vector<int>{-d, d} : std::vector<int>{0};
            for (int o : offsets) {
                int stop = mid;
                if (across == 0) {
                    stop = mid;
                } else if (a == 1) {
                    if (opposite)
                        stop = mid;
                    else if (acrosslow && acrosshigh)
                        stop = mid + sign * pe;
                    else
                        stop = mid - sign * pe;
                } else {
                    bool relevant = o < 0 ? acrosslow != 0 : acrosshigh != 0;
                    if (relevant)
                        stop = mid + sign * pe;
                    else if (opposite)
                        stop = mid;
                    else
                        stop = mid - sign * pe;
                }
                if (horizontal)
                    s.lines.push_back({{edge, acrossmid + o}, {stop, acrossmid + o}});
                else
                    s.lines.push_back({{acrossmid + o, edge}, {acrossmid + o, stop}});
            }
        };
        arms(arm[3], 1, arm[2], arm[1], arm[0], mx, my, cellwidth, true);     // right
        arms(arm[2], -1, arm[3], arm[1], arm[0], mx, my, 0, true);            // left
        arms(arm[0], 1, arm[1], arm[2], arm[3], my, mx, celltop, false);      // up
        arms(arm[1], -1, arm[0], arm[2], arm[3], my, mx, cellbottom, false);  // down
        return s;
    }

    // shade CODE CHAR STEP [cross]: diagonals STEP units apart over the cell.
    Shape shade(const Line& l) {
        if (l.words.size() != 4 && l.words.size() != 5) fail(l, "shade CODE CHAR STEP [cross]");
        int step = number(l, l.words[3]);
        if (step < 2) fail(l, "shade step below 2");
        bool cross = l.words.size() == 5;
        if (cross && l.words[4] != "cross") fail(l, "shade CODE CHAR STEP [cross]");
        Shape s;
        s.left = 0, s.right = cellwidth;
        int w = cellwidth, b = cellbottom, t = celltop;
        for (int c = b - w; c <= t; c += step) {  // y = x + c
            int lo = std::max(0, b - c), hi = std::min(w, t - c);
            if (lo < hi) s.lines.push_back({{lo, lo + c}, {hi, hi + c}});
            if (cross) {  // the mirrored diagonal, y = (w - x) + c
                if (lo < hi) s.lines.push_back({{w - lo, lo + c}, {w - hi, hi + c}});
            }
        }
        return s;
    }

    // block CODE CHAR X0 Y0 X1 Y1: a filled part of the cell, in eighths of its
    // width and height from its lower left corner.
    Shape block(const Line& l) {
        if (l.words.size() != 7) fail(l, "block CODE CHAR X0 Y0 X1 Y1");
        int e[4];
        for (int k = 0; k < 4; ++k) {
            e[k] = number(l, l.words[3 + k]);
            if (e[k] < 0 || e[k] > 8) fail(l, "block edges are eighths 0..8");
        }
        int h = celltop - cellbottom;
        int x0 = e[0] * cellwidth / 8, x1 = e[2] * cellwidth / 8;
        int y0 = cellbottom + e[1] * h / 8, y1 = cellbottom + e[3] * h / 8;
        Shape s;
        s.left = 0, s.right = cellwidth;
        fill(s, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
        return s;
    }
};

}  // namespace

std::string w2hex(int c) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[(c >> 4) & 15] + digits[c & 15];
}

std::array<Shape, 256> buildglyphs(const Sources& src, const std::string& tabledir) {
    Builder b{src, {}, {}, {}};
    for (auto& [pos, s] : b.src.latin)
        for (auto& a : s.lines)
            for (auto q : a) b.celltop = std::max(b.celltop, q.y), b.cellbottom = std::min(b.cellbottom, q.y);

    auto symbols = readtable(tabledir + "/symbols.txt");
    auto cyrillic = readtable(tabledir + "/cyrillic_map.txt");

    // "simplify SET NEAR SERIF" before everything: the complex Hershey glyphs of a
    // set made single-stroke like the simplex ones.
    for (const auto* table : {&symbols, &cyrillic})
        for (const Line& l : *table) {
            if (l.words[0] != "simplify") continue;
            if (l.words.size() != 4 || (l.words[1] != "lat" && l.words[1] != "cyr"))
                fail(l, "simplify lat|cyr NEAR SERIF");
            int nearunits = number(l, l.words[2]), serif = number(l, l.words[3]);
            auto& set = l.words[1] == "lat" ? b.src.latin : b.src.cyrillic;
            for (auto& [pos, s] : set) s = simplify(s, nearunits, serif);
        }

    // The symbols first, as the other lines use them.
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i].words[0] == "sym") i = b.symbol(symbols, i);

    // The Cyrillic letters: "POS CODE LETTER" or "compose CODE LETTER PARTS...".
    for (const Line& l : cyrillic) {
        const auto& w = l.words;
        if (w[0] == "simplify") continue;
        if (w[0] == "compose") {
            if (w.size() < 4) fail(l, "compose CODE LETTER PARTS...");
            int c = code(l, w[1]);
            checkletter(l, c, w[2]);
            b.define(l, c, b.compose(l, 3));
        } else {
            if (w.size() != 3 || w[0].size() != 1) fail(l, "POSITION CODE LETTER");
            int c = code(l, w[1]);
            checkletter(l, c, w[2]);
            b.define(l, c, b.source(l, "cyr:" + w[0]));
        }
    }

    // The other codes.
    bool insymbol = false;
    for (const Line& l : symbols) {
        const auto& w = l.words;
        if (insymbol) {
            insymbol = w[0] != "end";
            continue;
        }
        if (w[0] == "simplify") continue;
        if (w[0] == "sym") {
            insymbol = true;
            continue;
        }
        if (w.size() < 3) fail(l, "a table line is WORD CODE CHAR ...");
        int c = code(l, w[1]);
        checkletter(l, c, w[2]);
        if (w[0] == "code") {
            Shape s = b.compose(l, 3);
            if (w[2] == "-") s.note = w[3];
            b.define(l, c, s);
        } else if (w[0] == "box") {
            b.define(l, c, b.box(l));
        } else if (w[0] == "shade") {
            b.define(l, c, b.shade(l));
        } else if (w[0] == "block") {
            b.define(l, c, b.block(l));
        } else {
            fail(l, "unknown table word " + w[0]);
        }
    }

    // ASCII from the simplex roman set where the tables give no other glyph.
    Line ascii{"rowmans.jhf", {}};
    for (int c = 32; c < 127; ++c)
        if (b.definedat[c].empty()) b.define(ascii, c, b.src.latin.at(c));

    // Every letter must be there.
    for (int c = 0; c < 256; ++c) {
        bool letter = (c >= 32 && c < 127) || (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1);
        if (letter && b.definedat[c].empty()) throw Error("no glyph for code " + w2hex(c));
    }
    return b.glyphs;
}

}  // namespace fontgen
