// The linked stroked font (registered as the small font) and the text console's
// 8x14 glyphs. Both tables are made at build time by tools/fontgen from Debian's
// font packages; this header is their only door.
#pragma once

#include <cstdint>

namespace strokefont {

// One pen command of a glyph, in font units: x to the right of the glyph's origin,
// y upwards from the baseline. draw = false moves the pen, true draws a line to it.
struct Stroke {
    int8_t x, y;
    bool draw;
};

struct Glyph {
    int16_t advance;        // width of the character cell in font units
    uint16_t first, count;  // its strokes in kStrokes
};

extern const Glyph kGlyphs[256];  // indexed by code page 866 code
extern const Stroke kStrokes[];

// Font metrics, font units.
extern const int kCapHeight;  // height of the capital letters above the baseline
extern const int kAscent;     // highest point of any glyph above the baseline
extern const int kDescent;    // lowest point below the baseline (positive)

}  // namespace strokefont

namespace consolefont {

// Code page 866 glyphs, 8 pixels wide, 14 rows; bit 7 of a row is the left pixel.
extern const uint8_t kGlyphs[256][14];

}  // namespace consolefont
