// Sharp scaling: whole-factor blocks, then linear filtering to the picture's size.
#include "platform/sdl/scale.h"

#include <algorithm>
#include <cmath>

namespace sdlscale {

Box fit(int w, int h) {
    Box b;
    if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4) {
        b.h = h;
        b.w = h * 4 / 3;
    } else {
        b.w = w;
        b.h = w * 3 / 4;
    }
    b.w = std::max(b.w, 1), b.h = std::max(b.h, 1);
    b.x = (w - b.w) / 2, b.y = (h - b.h) / 2;
    return b;
}

void tologic(int w, int h, int wx, int wy, int& x, int& y) {
    Box b = fit(w, h);
    // The screen pixel under the centre of the window pixel; floor division, so
    // that a pointer left of or above the picture is held at 0.
    auto cell = [](long offset, long size, long count) {
        long v = (2 * offset + 1) * count, d = 2 * size;
        return static_cast<int>(v >= 0 ? v / d : -((-v + d - 1) / d));
    };
    x = std::clamp(cell(wx - b.x, b.w, kSourceWidth), 0, kSourceWidth - 1);
    y = std::clamp(cell(wy - b.y, b.h, kSourceHeight), 0, kSourceHeight - 1);
}

// Along one axis: the source is first repeated k times (k the largest whole factor
// that fits, at least 1), then sampled linearly at the centres of the output
// pixels; the taps say which source pixels that blends.
std::vector<Sharp::Tap> Sharp::taps(int source, int out) {
    const int k = std::max(1, out / source);
    const int wide = source * k;
    std::vector<Tap> t(static_cast<size_t>(out));
    for (int i = 0; i < out; ++i) {
        double u = (i + 0.5) * wide / out - 0.5;
        u = std::clamp(u, 0.0, static_cast<double>(wide - 1));
        int j = static_cast<int>(std::floor(u));
        int w = static_cast<int>(std::lround((u - j) * 256));
        int a = j / k, b = std::min(j + 1, wide - 1) / k;
        if (w >= 256) a = b, w = 0;
        if (a == b) w = 0;
        t[static_cast<size_t>(i)] = {static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<uint16_t>(w)};
    }
    return t;
}

void Sharp::resize(int w, int h) {
    w = std::max(w, 1), h = std::max(h, 1);
    if (w == width() && h == height()) return;
    cols_ = taps(kSourceWidth, w);
    rows_ = taps(kSourceHeight, h);
    upper_.assign(static_cast<size_t>(w), 0);
    lower_.assign(static_cast<size_t>(w), 0);
}

bool Sharp::affected(int first, int last, int& pfirst, int& plast) const {
    pfirst = -1, plast = -1;
    for (int i = 0; i < height(); ++i) {
        const Tap& t = rows_[static_cast<size_t>(i)];
        bool hit = (t.a >= first && t.a <= last) || (t.w && t.b >= first && t.b <= last);
        if (!hit) continue;
        if (pfirst < 0) pfirst = i;
        plast = i;
    }
    return pfirst >= 0;
}

// Blends two 0xRRGGBB pixels, b weighing w/256: red and blue in one product,
// green in another.
static inline uint32_t blend(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 256 - w;
    uint32_t rb = ((a & 0xFF00FF) * v + (b & 0xFF00FF) * w) >> 8;
    uint32_t g = ((a & 0x00FF00) * v + (b & 0x00FF00) * w) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

void Sharp::line(const uint32_t* src, uint32_t* out) const {
    for (size_t i = 0; i < cols_.size(); ++i) {
        const Tap& t = cols_[i];
        out[i] = t.w ? blend(src[t.a], src[t.b], t.w) : src[t.a];
    }
}

void Sharp::draw(const uint32_t* src, int pfirst, int plast, uint32_t* out, int pitch) {
    pfirst = std::max(pfirst, 0), plast = std::min(plast, height() - 1);
    int upperrow = -1, lowerrow = -1;  // the source rows now in upper_ and lower_
    for (int i = pfirst; i <= plast; ++i) {
        const Tap& t = rows_[static_cast<size_t>(i)];
        if (upperrow != t.a) {
            if (lowerrow == t.a)
                std::swap(upper_, lower_), std::swap(upperrow, lowerrow);
            else
                line(src + t.a * kSourceWidth, upper_.data()), upperrow = t.a;
        }
        uint32_t* o = out + static_cast<long>(i) * pitch;
        if (!t.w) {
            std::copy(upper_.begin(), upper_.end(), o);
            continue;
        }
        if (lowerrow != t.b) line(src + t.b * kSourceWidth, lower_.data()), lowerrow = t.b;
        for (size_t x = 0; x < upper_.size(); ++x) o[x] = blend(upper_[x], lower_[x], t.w);
    }
}

}  // namespace sdlscale
