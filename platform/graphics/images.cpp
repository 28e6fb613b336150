// Image save and restore: getimage, putimage and their byte layout.
#include "platform/graphics/library.h"

#include <cstdlib>

using namespace graphicslib;

namespace {

// getimage/putimage format: width - 1 and height - 1 as little-endian 16-bit
// words, then each row as its four planes (blue, green, red, intensity), each
// plane (width + 7) / 8 bytes with bit 7 the leftmost pixel and unused low bits
// of the last byte 0; after the last row two padding bytes (0). imagesize is
// therefore 6 + height * 4 * ((width + 7) / 8).
constexpr i64 kImageLimit = 65536;  // the header's words hold sizes up to this

i64 imagebytes(i64 w, i64 h) { return 6 + h * 4 * ((w + 7) / 8); }

// Eight pixels of one plane of the active page starting at screen x (any x);
// pixels off the screen read 0.
uint8_t screenbits(int p, int y, i64 x) {
    if (y < 0 || y > kMaxY) return 0;
    const uint8_t* row = vram::memory.plane[p] + g.page * vram::kPageBytes + y * vram::kRowBytes;
    const i64 c = x >> 3;  // floor division
    const int sh = static_cast<int>(x & 7);
    const unsigned hi = c >= 0 && c < vram::kRowBytes ? row[c] : 0;
    const unsigned lo = c + 1 >= 0 && c + 1 < vram::kRowBytes ? row[c + 1] : 0;
    return static_cast<uint8_t>(sh ? (hi << sh | lo >> (8 - sh)) : hi);
}

uint8_t combine(uint8_t d, uint8_t s, uint8_t m, int op) {
    switch (op) {
        case XOR_PUT: return static_cast<uint8_t>(d ^ (s & m));
        case OR_PUT: return static_cast<uint8_t>(d | (s & m));
        case AND_PUT: return static_cast<uint8_t>(d & (s | ~m));
        case NOT_PUT: return static_cast<uint8_t>((d & ~m) | (~s & m));
        default: return static_cast<uint8_t>((d & ~m) | (s & m));
    }
}

}  // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
    const i64 w = std::abs(static_cast<i64>(right) - left) + 1;
    const i64 h = std::abs(static_cast<i64>(bottom) - top) + 1;
    if (w > kImageLimit || h > kImageLimit) {
        fail(grError);
        return UINT_MAX;
    }
    return static_cast<unsigned>(imagebytes(w, h));
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
    if (!bitmap) return;
    const i64 x1 = std::min(left, right), x2 = std::max(left, right);
    const i64 y1 = std::min(top, bottom), y2 = std::max(top, bottom);
    const i64 w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (w > kImageLimit || h > kImageLimit) return fail(grError);
    uint8_t* out = static_cast<uint8_t*>(bitmap);
    out[0] = static_cast<uint8_t>((w - 1) & 0xFF);
    out[1] = static_cast<uint8_t>((w - 1) >> 8);
    out[2] = static_cast<uint8_t>((h - 1) & 0xFF);
    out[3] = static_cast<uint8_t>((h - 1) >> 8);
    const i64 rb = (w + 7) / 8;
    const uint8_t lastmask = static_cast<uint8_t>(0xFF << ((8 - w % 8) % 8));
    uint8_t* d = out + 4;
    const i64 sx = screenx(0) + x1;
    for (i64 row = 0; row < h; ++row) {
        const i64 y = screeny(0) + y1 + row;
        const int yy = y < 0 || y > kMaxY ? -1 : static_cast<int>(y);
        for (int p = 0; p < 4; ++p) {
            for (i64 k = 0; k < rb; ++k) *d++ = screenbits(p, yy, sx + 8 * k);
            d[-1] &= lastmask;
        }
    }
    d[0] = d[1] = 0;
}

void putimage(int left, int top, const void* bitmap, int op) {
    if (!bitmap) return;
    const uint8_t* in = static_cast<const uint8_t*>(bitmap);
    const i64 w = (in[0] | in[1] << 8) + 1, h = (in[2] | in[3] << 8) + 1;
    const i64 rb = (w + 7) / 8;
    const Rect r = cliprect();
    const i64 x0 = screenx(left), y0 = screeny(top);
    const i64 xs = std::max<i64>(x0, r.x1), xe = std::min<i64>(x0 + w - 1, r.x2);
    const i64 ys = std::max<i64>(y0, r.y1), ye = std::min<i64>(y0 + h - 1, r.y2);
    if (xs > xe || ys > ye) return;
    pagechanged();
    const int c1 = static_cast<int>(xs >> 3), c2 = static_cast<int>(xe >> 3);
    for (i64 y = ys; y <= ye; ++y) {
        const uint8_t* src = in + 4 + (y - y0) * 4 * rb;
        const int base = g.page * vram::kPageBytes + static_cast<int>(y) * vram::kRowBytes;
        for (int c = c1; c <= c2; ++c) {
            const i64 from = std::max<i64>(xs, 8 * c), to = std::min<i64>(xe, 8 * c + 7);
            const uint8_t m = static_cast<uint8_t>((0xFF >> (from & 7)) & (0xFF << (7 - (to & 7))));
            for (int p = 0; p < 4; ++p) {
                uint8_t& b = vram::memory.plane[p][base + c];
                b = combine(b, rowbits(src + p * rb, rb, 8 * c - x0), m, op);
            }
        }
    }
}
