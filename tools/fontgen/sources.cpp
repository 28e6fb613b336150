// The generator's readers of Debian's font files: Hershey .jhf strokes and PSF1
// console glyphs.
#include <fstream>
#include <sstream>

#include "fontgen.h"

namespace fontgen {

std::string readfile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw Error("cannot open " + path);
    std::ostringstream s;
    s << f.rdbuf();
    if (f.bad()) throw Error("cannot read " + path);
    return s.str();
}

// A glyph record of a .jhf file: a 5-column number, a 3-column count of coordinate
// pairs (the spacing pair included), then the pairs, 'R' being 0 and " R" lifting
// the pen. Long records may go on over the next lines. The baseline is at y = 9,
// y runs downwards.
std::map<int, Shape> readhershey(const std::string& path) {
    std::string text = readfile(path);
    std::map<int, Shape> glyphs;
    std::size_t i = 0;
    int position = 32;
    auto skipbreaks = [&] {
        while (i < text.size() && (text[i] == '\n' || text[i] == '\r')) ++i;
    };
    for (;;) {
        skipbreaks();
        if (i >= text.size()) break;
        if (i + 8 > text.size()) throw Error(path + ": truncated glyph record");
        std::string countfield = text.substr(i + 5, 3);
        int pairs = 0;
        for (char c : countfield) {
            if (c == ' ') continue;
            if (c < '0' || c > '9') throw Error(path + ": bad pair count '" + countfield + "'");
            pairs = pairs * 10 + (c - '0');
        }
        if (pairs < 1) throw Error(path + ": glyph without spacing pair");
        i += 8;
        std::string body;
        while (static_cast<int>(body.size()) < 2 * pairs) {
            if (i >= text.size()) throw Error(path + ": glyph record cut short");
            char c = text[i++];
            if (c == '\n' || c == '\r') continue;
            body += c;
        }
        Shape s;
        s.left = kScale * (body[0] - 'R');
        s.right = kScale * (body[1] - 'R');
        bool penup = true;
        for (std::size_t k = 2; k + 1 < body.size(); k += 2) {
            if (body[k] == ' ' && body[k + 1] == 'R') {
                penup = true;
                continue;
            }
            Point p{kScale * (body[k] - 'R'), kScale * (9 - (body[k + 1] - 'R'))};
            if (penup) s.lines.emplace_back();
            s.lines.back().push_back(p);
            penup = false;
        }
        glyphs[position++] = s;
    }
    if (glyphs.size() != 96) throw Error(path + ": expected 96 glyphs, found " + std::to_string(glyphs.size()));
    return glyphs;
}

// PSF1: magic 0x36 0x04, a mode byte (bit 0: 512 glyphs), the glyph height, then
// the glyphs one byte a row; a Unicode table may follow and is not needed.
std::array<std::array<uint8_t, 14>, 256> readpsf(const std::string& path) {
    std::string data = readfile(path);
    if (data.size() < 4 || static_cast<uint8_t>(data[0]) != 0x36 || static_cast<uint8_t>(data[1]) != 0x04)
        throw Error(path + ": not a PSF1 font");
    int height = static_cast<uint8_t>(data[3]);
    if (height != 14) throw Error(path + ": glyphs are " + std::to_string(height) + " rows high, not 14");
    if (data.size() < 4 + 256u * 14) throw Error(path + ": font cut short");
    std::array<std::array<uint8_t, 14>, 256> glyphs{};
    for (int c = 0; c < 256; ++c)
        for (int r = 0; r < 14; ++r) glyphs[c][r] = static_cast<uint8_t>(data[4 + c * 14 + r]);
    return glyphs;
}

}  // namespace fontgen
