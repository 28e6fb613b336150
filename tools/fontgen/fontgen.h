// The pieces of the font generator: shapes in font units, the Hershey reader, the
// table readers that build the 256 glyphs, and the console font reader.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fontgen {

// Font units: twice the Hershey units, y upwards from the baseline, so the Hershey
// capitals (21 units from top to baseline) are 42 high and our own strokes can use
// half a Hershey unit.
constexpr int kScale = 2;
constexpr int kCapHeight = 42;

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};
using Polyline = std::vector<Point>;

// A glyph while it is being put together: x is measured from the glyph's own centre
// line (as in the Hershey files), left and right are its spacing edges.
struct Shape {
    int left = 0, right = 0;
    std::vector<Polyline> lines;
    std::string note;  // for the generated file's comment, where the glyph is not
                       // the code page's character
};

// Any error in an input: the generator reports it and stops with a non-zero exit.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string readfile(const std::string& path);
// "0x41" for 65.
std::string w2hex(int c);

// A Hershey .jhf file: its glyphs in file order, the first on ASCII position 32.
std::map<int, Shape> readhershey(const std::string& path);

// The table files in tools/fontgen/ with the Hershey sets they draw from.
struct Sources {
    std::map<int, Shape> latin;     // rowmans.jhf: simplex roman, ASCII positions
    std::map<int, Shape> cyrillic;  // cyrillic.jhf: its transliterating positions
};
// Builds every glyph of code page 866 from the tables; codes left out stay empty
// (no strokes, no advance).
std::array<Shape, 256> buildglyphs(const Sources& src, const std::string& tabledir);

// The 256 glyphs of an 8 pixel wide, 14 row PSF1 console font.
std::array<std::array<uint8_t, 14>, 256> readpsf(const std::string& path);

}  // namespace fontgen
