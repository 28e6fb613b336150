// What the window last showed, and what of the screen changed since: the shown
// graphics page, the palette, the mode and the text console are compared with
// the window's copy, and only the rows that differ are converted to pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/render.h"
#include "platform/vram.h"

namespace sdlframe {

// Screen rows first..last.
struct Run {
    int first, last;
};

class Frame {
public:
    // Looks at the screen now (cursor: whether the text cursor's blink shows it);
    // converts the rows that differ from the last look into pixels() and returns
    // them as runs, top to bottom; empty when nothing changed.
    const std::vector<Run>& update(bool cursor);
    const uint32_t* pixels() const { return pixels_.data(); }
    // The next update converts and returns every row.
    void invalidate() { valid_ = false; }

private:
    void textrows(bool cursor);
    void graphicsrows();
    void cursorrows(bool cursor);

    bool valid_ = false;
    display::Mode mode_ = display::Mode::text;
    int page_ = 0;
    uint8_t palette_[16] = {};
    uint32_t consolechanges_ = 0;
    int cursorx_ = -1, cursory_ = -1;
    bool cursor_ = false;
    std::vector<uint8_t> planes_ = std::vector<uint8_t>(4 * vram::kHeight * vram::kRowBytes);
    std::vector<uint16_t> cells_ = std::vector<uint16_t>(25 * 80);
    std::vector<uint32_t> pixels_ = std::vector<uint32_t>(render::kWidth * render::kHeight);
    bool dirty_[render::kHeight] = {};
    std::vector<Run> runs_;
};

}  // namespace sdlframe
