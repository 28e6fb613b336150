// fontgen HERSHEY_DIR CONSOLE_PSF TABLE_DIR OUT.cpp: writes the tables that
// platform/strokefont.h declares, the stroked font from the Hershey strokes and the
// tables in TABLE_DIR, the console font from the PSF file.
#include "fontgen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "../../platform/cp866.h"

namespace fontgen {
namespace {

std::string utf8(char32_t u) {
    std::string s;
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

// "0x41 'A'" for the comments of the generated tables.
std::string label(int c, const std::string& note = "") {
    std::string s = w2hex(c);
    if (!note.empty())
        s += " (" + note + ")";
    else if (c > 0)
        s += " '" + utf8(cp866::kGlyph[c]) + "'";
    return s;
}

struct OutStroke {
    int x, y;
    bool draw;
};
struct OutGlyph {
    int advance = 0;
    std::vector<OutStroke> strokes;
};

std::string generate(const std::string& hersheydir, const std::string& psf, const std::string& tabledir) {
    Sources src;
    src.latin = readhershey(hersheydir + "/rowmans.jhf");
    src.cyrillic = readhershey(hersheydir + "/cyrillic.jhf");
    auto shapes = buildglyphs(src, tabledir);
    auto console = readpsf(psf);

    std::array<OutGlyph, 256> glyphs;
    int ascent = 0, descent = 0;
    for (int c = 0; c < 256; ++c) {
        const Shape& s = shapes[c];
        OutGlyph& g = glyphs[c];
        g.advance = s.right - s.left;
        if (g.advance < 0) throw Error("code " + w2hex(c) + ": negative advance");
        for (const auto& line : s.lines) {
            if (line.size() < 2) continue;
            for (std::size_t k = 0; k < line.size(); ++k) {
                OutStroke o{line[k].x - s.left, line[k].y, k > 0};
                if (o.x < -128 || o.x > 127 || o.y < -128 || o.y > 127)
                    throw Error("code " + w2hex(c) + ": stroke outside the int8 range");
                ascent = std::max(ascent, o.y);
                descent = std::max(descent, -o.y);
                g.strokes.push_back(o);
            }
        }
    }

    std::ostringstream out;
    out << "// Made by tools/fontgen from the Hershey strokes (rowmans.jhf, cyrillic.jhf), the\n"
           "// tables in tools/fontgen/ and the console font 866_8x14.psf. Do not edit.\n"
           "#include \"platform/strokefont.h\"\n\n"
           "namespace strokefont {\n\n"
           "namespace {\n"
           "constexpr bool M = false;  // move the pen\n"
           "constexpr bool D = true;   // draw to the point\n"
           "}  // namespace\n\n"
        << "const int kCapHeight = " << kCapHeight << ";\n"
        << "const int kAscent = " << ascent << ";\n"
        << "const int kDescent = " << descent << ";\n\n"
        << "const Stroke kStrokes[] = {\n";
    std::array<int, 256> first{};
    int total = 0;
    for (int c = 0; c < 256; ++c) {
        first[c] = total;
        const auto& st = glyphs[c].strokes;
        if (st.empty()) continue;
        out << "    // " << label(c, shapes[c].note) << "\n";
        for (std::size_t k = 0; k < st.size(); ++k) {
            out << (k % 8 == 0 ? "    " : " ") << "{" << st[k].x << ", " << st[k].y << ", " << (st[k].draw ? "D" : "M")
                << "},";
            if (k % 8 == 7 || k + 1 == st.size()) out << "\n";
        }
        total += static_cast<int>(st.size());
    }
    if (total > 65535) throw Error("too many strokes for 16-bit indices");
    out << "};\n\n"
        << "const Glyph kGlyphs[256] = {\n";
    for (int c = 0; c < 256; ++c)
        out << "    {" << glyphs[c].advance << ", " << first[c] << ", " << glyphs[c].strokes.size() << "},  // "
            << label(c, shapes[c].note) << "\n";
    out << "};\n\n"
        << "}  // namespace strokefont\n\n"
        << "namespace consolefont {\n\n"
        << "const uint8_t kGlyphs[256][14] = {\n";
    for (int c = 0; c < 256; ++c) {
        out << "    {";
        for (int r = 0; r < 14; ++r) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", console[c][r]);
            out << hex << (r < 13 ? ", " : "");
        }
        out << "},  // " << label(c) << "\n";
    }
    out << "};\n\n"
        << "}  // namespace consolefont\n";
    return out.str();
}

}  // namespace
}  // namespace fontgen

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: fontgen HERSHEY_DIR CONSOLE_PSF TABLE_DIR OUT.cpp\n";
        return 2;
    }
    try {
        std::string text = fontgen::generate(argv[1], argv[2], argv[3]);
        // Written beside the target and renamed, so a failed run leaves no half file.
        std::string out = argv[4], tmp = out + ".tmp";
        {
            std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
            if (!f) throw fontgen::Error("cannot write " + tmp);
            f << text;
            f.close();
            if (!f) throw fontgen::Error("cannot write " + tmp);
        }
        std::filesystem::rename(tmp, out);
    } catch (const std::exception& e) {
        std::cerr << "fontgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
