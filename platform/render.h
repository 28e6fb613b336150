// What the screen shows, as pixels: the visible graphics page through the
// palette, or the text console in its 8x14 glyphs. Both backends and the
// screenshots use it.
#pragma once

#include <cstdint>
#include <string>

namespace render {

constexpr int kWidth = 640, kHeight = 350;

// Fills rgb[kWidth * kHeight] with 0xRRGGBB pixels of the screen as shown now,
// without the text cursor.
void screen(uint32_t* rgb);
// The same for the screen rows first..last only (the rest of rgb is untouched).
void rows(uint32_t* rgb, int first, int last);

// Writes a PNG of the screen; false when the file cannot be written.
bool writepng(const std::string& path, const uint32_t* rgb, int width, int height);

// The text console's 25 rows as UTF-8, trailing blanks cut, each ended by LF.
std::string consoletext();

}  // namespace render
