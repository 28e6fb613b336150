// Finding what changed on the screen since the window last showed it.
#include "platform/sdl/frame.h"

#include <algorithm>
#include <cstring>

#include "platform/conio.h"
#include "platform/vram.h"

namespace sdlframe {

// The text cursor in light grey, colour 7 of the standard palette.
static const uint32_t kCursorColour = vram::egargb(vram::kStandardPalette[7]);

const std::vector<Run>& Frame::update(bool cursor) {
    const display::Mode mode = display::mode();
    const int page = vram::visualpage & 1;
    const bool graphics = mode == display::Mode::graphics;
    cursor = cursor && !graphics && console::cursortype != _NOCURSOR;
    bool all = !valid_ || mode != mode_ || (graphics && (page != page_ || std::memcmp(palette_, vram::palette, 16)));
    std::fill(std::begin(dirty_), std::end(dirty_), all);
    if (graphics) {
        // A byte compare of the shown page: it costs a few microseconds and finds
        // exactly the rows that any writer changed.
        graphicsrows();
    } else if (all || console::changes != consolechanges_ || cursor != cursor_ || console::cursorx != cursorx_ ||
               console::cursory != cursory_) {
        textrows(cursor);
    }
    valid_ = true, mode_ = mode, page_ = page;
    std::memcpy(palette_, vram::palette, 16);
    consolechanges_ = console::changes;

    runs_.clear();
    for (int y = 0; y < render::kHeight; ++y) {
        if (!dirty_[y]) continue;
        int last = y;
        while (last + 1 < render::kHeight && dirty_[last + 1]) ++last;
        render::rows(pixels_.data(), y, last);
        // Runs a few rows apart are shown as one.
        if (!runs_.empty() && y - runs_.back().last <= 4)
            runs_.back().last = last;
        else
            runs_.push_back({y, last});
        y = last;
    }
    if (!graphics) cursorrows(cursor);
    return runs_;
}

void Frame::graphicsrows() {
    const int page = vram::visualpage & 1;
    for (int y = 0; y < vram::kHeight; ++y) {
        const int o = vram::offset(page, 0, y);
        bool differs = false;
        for (int p = 0; p < 4; ++p) {
            uint8_t* mine = &planes_[static_cast<size_t>((p * vram::kHeight + y) * vram::kRowBytes)];
            const uint8_t* now = &vram::memory.plane[p][o];
            if (std::memcmp(mine, now, vram::kRowBytes)) {
                std::memcpy(mine, now, vram::kRowBytes);
                differs = true;
            }
        }
        dirty_[y] = dirty_[y] || differs;
    }
}

void Frame::textrows(bool cursor) {
    for (int r = 0; r < console::kRows; ++r) {
        uint16_t* mine = &cells_[static_cast<size_t>(r * console::kCols)];
        bool differs = std::memcmp(mine, console::cells[r], sizeof console::cells[r]) != 0;
        if (differs) std::memcpy(mine, console::cells[r], sizeof console::cells[r]);
        // The rows under the cursor change when it moves or blinks.
        bool undercursor = (cursor || cursor_) && (r == cursory_ || r == console::cursory) &&
                           (cursor != cursor_ || console::cursorx != cursorx_ || console::cursory != cursory_);
        if (differs || undercursor)
            for (int y = r * 14; y < r * 14 + 14; ++y) dirty_[y] = true;
    }
    cursor_ = cursor, cursorx_ = console::cursorx, cursory_ = console::cursory;
}

// The cursor: two light grey rows at the bottom of its cell, drawn over the
// converted rows.
void Frame::cursorrows(bool cursor) {
    if (!cursor || cursory_ < 0 || cursory_ >= console::kRows || cursorx_ < 0 || cursorx_ >= console::kCols) return;
    for (int y = cursory_ * 14 + 11; y < cursory_ * 14 + 13; ++y)
        if (dirty_[y])
            for (int x = cursorx_ * 8; x < cursorx_ * 8 + 8; ++x) pixels_[static_cast<size_t>(y * render::kWidth + x)] = kCursorColour;
}

}  // namespace sdlframe
