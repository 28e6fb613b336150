// A page of video memory as its colour numbers, to compare whole screens.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vram.h"

namespace testsupport {

// A page as its 640 × 350 colour numbers, to compare whole screens.
inline std::vector<uint8_t> pagepixels(int page) {
    std::vector<uint8_t> px(640 * 350);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) px[y * 640 + x] = static_cast<uint8_t>(vram::getpixel(page, x, y));
    return px;
}

}  // namespace testsupport
