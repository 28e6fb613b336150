// Sharp scaling: whole-factor blocks, then down to the picture's size by area.
#include "platform/sdl/scale.h"

#include <algorithm>
#include <cmath>

namespace sdlscale {

int blockfactor(int source, int out) { return std::max(1, (out + source - 1) / source); }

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

// Along one axis. A picture at least as large as the screen: the source is first
// repeated k times, k = blockfactor (3 for 350 rows shown in 960), and that is
// then brought down to the picture by area, each
// output pixel the mean of the blocks it covers. Blocks of equal pixels average
// exactly as the source pixels under the same stretch do, so the taps are worked
// out on the source: output pixel i covers [i, i + 1) · source / out, no more than
// one source pixel long, so it touches one or two source pixels. A source edge
// then blends into at most one output pixel, where filtering the blocks linearly
// smeared it over one or two. A picture smaller than the screen has each output
// pixel blend the two source pixels nearest its centre.
std::vector<Sharp::Tap> Sharp::taps(int source, int out) {
    std::vector<Tap> t(static_cast<size_t>(out));
    for (int i = 0; i < out; ++i) {
        int a, b, w;
        if (out >= source) {
            // In units of 1/out source pixels: [lo, hi) is what output pixel i covers.
            const long lo = static_cast<long>(i) * source, hi = lo + source;
            a = static_cast<int>(lo / out);
            b = static_cast<int>((hi - 1) / out);
            // b's share of the output pixel, in 256ths.
            w = a == b ? 0 : static_cast<int>((2 * (hi - static_cast<long>(b) * out) * 256 + source) / (2 * source));
        } else {
            double u = (i + 0.5) * source / out - 0.5;
            u = std::clamp(u, 0.0, static_cast<double>(source - 1));
            a = static_cast<int>(std::floor(u));
            b = std::min(a + 1, source - 1);
            w = static_cast<int>(std::lround((u - a) * 256));
        }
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
