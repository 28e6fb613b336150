// The block copies of video memory: byte columns of all four planes at once, as
// the adapter's latches moved them, a whole row of each plane in one move.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kit/kit.h"
#include "platform/vram.h"

namespace {

constexpr int kWindow = vram::kPages * vram::kPageBytes;  // the adapter's 64 KB window

void changedat(int offset) { ++vram::changes[(offset / vram::kPageBytes) & 1]; }

// n bytes of every plane from offset `from` to offset `to`, one byte after the
// other: forward from the first byte, or backward from the last (then `from`
// and `to` are the offsets of the last bytes). Bytes whose source or target lies
// outside the window are skipped. Where the target runs into the source still to
// be read, the bytes already moved are moved again, exactly as the byte moves
// did; elsewhere a move of the whole row gives the same bytes.
void moverow(int from, int to, int n, bool backward) {
    int lo = 0, hi = n - 1;  // the bytes c = 0 .. n − 1 of the walk
    if (!backward) {
        lo = std::max({0, -from, -to});
        hi = std::min({hi, kWindow - 1 - from, kWindow - 1 - to});
    } else {
        lo = std::max({0, from - (kWindow - 1), to - (kWindow - 1)});
        hi = std::min({hi, from, to});
    }
    if (lo > hi) return;
    const int len = hi - lo + 1;
    // The lowest offsets of the source and the target.
    const int s = backward ? from - hi : from + lo;
    const int d = backward ? to - hi : to + lo;
    const bool repeats = backward ? (d < s && d + len > s) : (s < d && d < s + len);
    for (auto& plane : vram::memory.plane) {
        if (!repeats) {
            std::memmove(plane + d, plane + s, static_cast<std::size_t>(len));
        } else if (!backward) {
            for (int c = 0; c < len; ++c) plane[d + c] = plane[s + c];
        } else {
            for (int c = len - 1; c >= 0; --c) plane[d + c] = plane[s + c];
        }
    }
    changedat(d);
    changedat(d + len - 1);
}

// n bytes from s to d, front to back in pieces of 8, 4, 2 and 1 bytes, each read
// before it is written: the same bytes as one byte after the other wherever the
// target does not run into the source still to be read (d <= s, or no overlap).
inline void copyforward(uint8_t* d, const uint8_t* s, int n) {
    for (; n >= 8; n -= 8, d += 8, s += 8) {
        uint64_t w;
        std::memcpy(&w, s, 8);
        std::memcpy(d, &w, 8);
    }
    if (n & 4) {
        uint32_t w;
        std::memcpy(&w, s, 4);
        std::memcpy(d, &w, 4);
        d += 4, s += 4;
    }
    if (n & 2) {
        uint16_t w;
        std::memcpy(&w, s, 2);
        std::memcpy(d, &w, 2);
        d += 2, s += 2;
    }
    if (n & 1) *d = *s;
}

}  // namespace

void copyblock(int firstcol, int firstrow, int lastcol, int lastrow, int destcol, int destrow, int srcpage,
               int destpage) {
    int src = srcpage * vram::kPageBytes + firstrow * vram::kRowBytes + firstcol;
    int dst = destpage * vram::kPageBytes + destrow * vram::kRowBytes + destcol;
    const int width = lastcol - firstcol + 1, rows = lastrow - firstrow + 1;
    if (width <= 0 || rows <= 0) return;
    const int span = (rows - 1) * vram::kRowBytes + width;  // from the first byte to the last
    if (src >= 0 && dst >= 0 && src + span <= kWindow && dst + span <= kWindow && !(src < dst && dst < src + width)) {
        // Every byte inside the window and no row running into its own source:
        // each row of each plane is one move, in the rows' order. Whole rows
        // make one range, moved at once where it does not run into itself.
        for (auto& plane : vram::memory.plane) {
            if (width == vram::kRowBytes && !(src < dst && dst < src + span)) {
                std::memmove(plane + dst, plane + src, static_cast<std::size_t>(span));
                continue;
            }
            if (width >= 8 && (dst + width <= src || src + width <= dst)) {
                // A row's target apart from its source: pieces of 16 (or 8) bytes,
                // the last one ending at the row's last byte.
                const int piece = width >= 16 ? 16 : 8;
                for (int r = 0; r < rows; ++r) {
                    uint8_t* d = plane + dst + r * vram::kRowBytes;
                    const uint8_t* s = plane + src + r * vram::kRowBytes;
                    if (piece == 16) {
                        for (int k = 0; k + 16 < width; k += 16) std::memcpy(d + k, s + k, 16);
                        std::memcpy(d + width - 16, s + width - 16, 16);
                    } else {
                        std::memcpy(d, s, 8);
                        std::memcpy(d + width - 8, s + width - 8, 8);
                    }
                }
                continue;
            }
            // A row moved onto itself towards its start (a shift left): a
            // forward byte copy reads every byte before it is overwritten, as a
            // move does.
            for (int r = 0; r < rows; ++r)
                if (dst <= src)
                    std::memmove(plane + dst + r * vram::kRowBytes, plane + src + r * vram::kRowBytes,
                                 static_cast<std::size_t>(width));
                else
                    copyforward(plane + dst + r * vram::kRowBytes, plane + src + r * vram::kRowBytes, width);
        }
        changedat(dst);
        changedat(dst + span - 1);
        return;
    }
    for (int r = firstrow; r <= lastrow; ++r) {
        moverow(src, dst, width, false);
        src += vram::kRowBytes;
        dst += vram::kRowBytes;
    }
}

void copyblockback(int firstcol, int firstrow, int lastcol, int lastrow, int destcol, int destrow, int srcpage,
                   int destpage) {
    int width = lastcol - firstcol;
    int height = lastrow - firstrow;
    int src = srcpage * vram::kPageBytes + lastrow * vram::kRowBytes + lastcol;
    int dst = destpage * vram::kPageBytes + (destrow + height) * vram::kRowBytes + destcol + width;
    for (int r = lastrow; r >= firstrow; --r) {
        moverow(src, dst, width + 1, true);
        src -= vram::kRowBytes;
        dst -= vram::kRowBytes;
    }
}
