// PCX pictures: the reader and writer of 16-colour EGA pictures and the picture
// toolkit's calls that show them in video memory.
#include "platform/pcx.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/dos.h"
#include "platform/vram.h"

namespace pcx {

Toolkit toolkit;

void reset() { toolkit = Toolkit{}; }

namespace {

// The 128-byte header, little-endian words.
constexpr int kHeaderBytes = 128;
constexpr uint8_t kManufacturer = 0x0A;  // ZSoft
constexpr uint8_t kRunLength = 1;        // the one encoding in use
constexpr uint8_t kRunMark = 0xC0;       // two high bits: a run of (byte & 0x3F)
constexpr int kLongestRun = 63;

int word(const uint8_t* h, int at) { return h[at] | (h[at + 1] << 8); }

void putword(uint8_t* h, int at, int v) {
    h[at] = static_cast<uint8_t>(v & 0xFF);
    h[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Reads the file in blocks; a byte past its end is a failure, never a read past
// the block.
struct Input {
    std::FILE* f;
    std::array<uint8_t, 4096> block{};
    std::size_t at = 0, have = 0;
    bool next(uint8_t& b) {
        if (at == have) {
            have = std::fread(block.data(), 1, block.size(), f);
            at = 0;
            if (have == 0) return false;
        }
        b = block[at++];
        return true;
    }
};

bool decode(std::FILE* f, Picture& pic) {
    uint8_t h[kHeaderBytes];
    if (std::fread(h, 1, kHeaderBytes, f) != kHeaderBytes) return false;
    const int version = h[1], bits = h[3], planes = h[65];
    if (h[0] != kManufacturer || h[2] != kRunLength) return false;
    if (version != 0 && version != 2 && version != 3 && version != 4 && version != 5) return false;
    const bool planar = bits == 1 && planes == 4, packed = bits == 4 && planes == 1;
    if (!planar && !packed) return false;
    const int xmin = word(h, 4), ymin = word(h, 6), xmax = word(h, 8), ymax = word(h, 10);
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    // A picture is at most the screen.
    if (width < 1 || height < 1 || width > vram::kWidth || height > vram::kHeight) return false;
    const int bpl = word(h, 66);  // bytes per line of one plane, possibly padded
    const int needed = planar ? (width + 7) / 8 : (width + 1) / 2;
    if (bpl < needed) return false;

    pic.width = width;
    pic.height = height;
    pic.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) pic.palette[i][c] = h[16 + 3 * i + c];

    // The scan lines, each all planes of one row; a run may go on into the next
    // line, and what a run holds beyond the last line is dropped.
    Input in{f};
    std::vector<uint8_t> line(static_cast<std::size_t>(planes) * bpl);
    int runleft = 0;
    uint8_t runbyte = 0;
    for (int y = 0; y < height; ++y) {
        for (auto& out : line) {
            while (runleft == 0) {  // (a run of none stores nothing: read on)
                uint8_t b;
                if (!in.next(b)) return false;
                if ((b & kRunMark) == kRunMark) {
                    runleft = b & kLongestRun;
                    if (!in.next(runbyte)) return false;
                } else {
                    runleft = 1;
                    runbyte = b;
                }
            }
            out = runbyte;
            --runleft;
        }
        uint8_t* row = &pic.pixels[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            int c = 0;
            if (planar) {
                for (int p = 0; p < 4; ++p) c |= ((line[p * bpl + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
            } else {
                uint8_t b = line[x >> 1];
                c = (x & 1) ? (b & 0x0F) : (b >> 4);
            }
            row[x] = static_cast<uint8_t>(c);
        }
    }
    return true;
}

}  // namespace

bool read(const char* name, Picture& pic) {
    pic = Picture{};
    std::FILE* f = dos::fopen(name, "rb");
    if (!f) return false;
    bool ok = decode(f, pic);
    dos::fclose(f);
    if (!ok) pic = Picture{};
    return ok;
}

bool write(const char* name, const Picture& pic) {
    if (pic.width < 1 || pic.height < 1 || pic.width > vram::kWidth || pic.height > vram::kHeight) return false;
    if (pic.pixels.size() != static_cast<std::size_t>(pic.width) * pic.height) return false;
    const int bpl = ((pic.width + 7) / 8 + 1) & ~1;  // bytes per plane line, even

    uint8_t h[kHeaderBytes] = {};
    h[0] = kManufacturer;
    h[1] = 5;  // version: PC Paintbrush 3.0 and later
    h[2] = kRunLength;
    h[3] = 1;  // bits per pixel in a plane
    putword(h, 8, pic.width - 1);
    putword(h, 10, pic.height - 1);
    putword(h, 12, vram::kWidth);  // the screen's resolution, as screen grabbers wrote
    putword(h, 14, vram::kHeight);
    for (int i = 0; i < 16; ++i) {
        uint32_t rgb = vram::egargb(vram::kStandardPalette[i]);
        h[16 + 3 * i] = static_cast<uint8_t>(rgb >> 16);
        h[17 + 3 * i] = static_cast<uint8_t>(rgb >> 8);
        h[18 + 3 * i] = static_cast<uint8_t>(rgb);
    }
    h[65] = 4;  // planes
    putword(h, 66, bpl);
    putword(h, 68, 1);  // palette information: colour

    std::vector<uint8_t> out(h, h + kHeaderBytes);
    std::vector<uint8_t> plane(bpl);
    for (int y = 0; y < pic.height; ++y) {
        const uint8_t* row = &pic.pixels[static_cast<std::size_t>(y) * pic.width];
        for (int p = 0; p < 4; ++p) {
            std::fill(plane.begin(), plane.end(), 0);
            for (int x = 0; x < pic.width; ++x)
                if (row[x] & (1 << p)) plane[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            // Runs within one plane's line; a single byte with both high bits set
            // must be written as a run of one.
            for (int i = 0; i < bpl;) {
                int n = 1;
                while (i + n < bpl && n < kLongestRun && plane[i + n] == plane[i]) ++n;
                if (n > 1 || (plane[i] & kRunMark) == kRunMark) out.push_back(static_cast<uint8_t>(kRunMark | n));
                out.push_back(plane[i]);
                i += n;
            }
        }
    }

    std::FILE* f = dos::fopen(name, "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = dos::fclose(f) == 0 && ok;
    return ok;
}

int setbuffer(void* buffer, unsigned size) {
    toolkit.buffer = buffer;
    toolkit.buffersize = size;
    return 0;
}

int setdisplay(int type) {
    if (type != 5) return -1;  // only 5, "EGA 640x350x16"
    toolkit.display = type;
    return 0;
}

int setmode(int mode) {
    if (mode != 1) return -1;  // only 1, graphics
    toolkit.mode = mode;
    return 0;
}

int showfile(const char* name, int x, int y, int page) {
    if (page < 0 || page >= vram::kPages) return -2;
    Picture pic;
    if (!read(name, pic)) return -1;
    // A byte column of the four planes at a time: the picture's eight pixels
    // gathered into plane bytes, written under the mask of those on the screen.
    const int xs = std::max(x, 0), xe = std::min(x + pic.width - 1, vram::kWidth - 1);
    for (int row = 0; row < pic.height && xs <= xe; ++row) {
        const int sy = y + row;
        if (sy < 0 || sy >= vram::kHeight) continue;
        const uint8_t* src = &pic.pixels[static_cast<std::size_t>(row) * pic.width];
        for (int c = xs >> 3; c <= xe >> 3; ++c) {
            // The eight pixels as the bytes of a word (pixel b in byte b), those
            // off the picture or the screen 0 and out of the mask.
            uint64_t eight = 0;
            uint8_t mask = 0;
            for (int b = 0; b < 8; ++b) {
                const int sx = 8 * c + b;
                if (sx < xs || sx > xe) continue;
                eight |= uint64_t{src[sx - x]} << (8 * b);
                mask |= static_cast<uint8_t>(0x80 >> b);
            }
            const int o = vram::offset(page, 8 * c, sy);
            for (int p = 0; p < 4; ++p) {
                // Bit p of each byte gathered into one byte, byte 0 into bit 7.
                const uint64_t ones = (eight >> p) & 0x0101010101010101ull;
                const uint8_t bits = static_cast<uint8_t>((ones * 0x8040201008040201ull) >> 56);
                vram::memory.plane[p][o] = static_cast<uint8_t>((vram::memory.plane[p][o] & ~mask) | bits);
            }
        }
    }
    ++vram::changes[page];
    return 0;
}

}  // namespace pcx
