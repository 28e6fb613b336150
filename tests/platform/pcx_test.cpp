// PCX pictures: round trips through the writer and reader, a hand-made 4-bit file,
// showing at any x and clipped at the screen's edges, and files that are missing,
// cut short or garbage.
#include "platform/pcx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/vram.h"

namespace {

std::string dir() {
    static std::string d = [] {
        std::string p = std::string(BINARY_DIR) + "/pcx_test_files";
        std::filesystem::create_directories(p);
        return p;
    }();
    return d;
}

std::string path(const char* name) { return dir() + "/" + name; }

void writebytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readbytes(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A picture whose colours change from pixel to pixel in no simple pattern.
pcx::Picture pattern(int w, int h, uint32_t seed) {
    pcx::Picture p;
    p.width = w;
    p.height = h;
    p.pixels.resize(static_cast<size_t>(w) * h);
    uint32_t s = seed;
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        s = s * 1103515245u + 12345u;
        // Long runs of one colour now and then, so that the coder's runs are tried.
        p.pixels[i] = (i / 37) % 3 == 0 ? static_cast<uint8_t>((i / 37) % 16) : static_cast<uint8_t>((s >> 16) & 15);
    }
    return p;
}

// A 128-byte header of a 16-colour file.
std::vector<uint8_t> header(int version, int bits, int planes, int xmin, int ymin, int xmax, int ymax, int bpl) {
    std::vector<uint8_t> h(128, 0);
    h[0] = 0x0A;
    h[1] = static_cast<uint8_t>(version);
    h[2] = 1;
    h[3] = static_cast<uint8_t>(bits);
    auto put = [&](int at, int v) {
        h[at] = static_cast<uint8_t>(v & 0xFF);
        h[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    put(4, xmin), put(6, ymin), put(8, xmax), put(10, ymax);
    h[65] = static_cast<uint8_t>(planes);
    put(66, bpl);
    return h;
}

struct Snapshot {
    std::vector<uint8_t> bytes;
    Snapshot()
        : bytes(reinterpret_cast<const uint8_t*>(&vram::memory),
                reinterpret_cast<const uint8_t*>(&vram::memory) + sizeof vram::memory) {}
    bool operator==(const Snapshot&) const = default;
};

// Both pages painted with a colour no picture here uses at their edges.
void paint(int colour) {
    for (int page = 0; page < vram::kPages; ++page)
        for (int y = 0; y < vram::kHeight; ++y)
            for (int x = 0; x < vram::kWidth; ++x) vram::putpixel(page, x, y, colour);
}

TEST(Pcx, RoundTripKeepsEveryPixel) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{13, 7}, Case{1, 1}, Case{8, 2}, Case{17, 3}, Case{640, 200}, Case{640, 350}}) {
        pcx::Picture p = pattern(c.w, c.h, static_cast<uint32_t>(c.w * 1000 + c.h));
        std::string name = path("roundtrip.pcx");
        ASSERT_TRUE(pcx::write(name.c_str(), p)) << c.w << "x" << c.h;
        pcx::Picture q;
        ASSERT_TRUE(pcx::read(name.c_str(), q)) << c.w << "x" << c.h;
        EXPECT_EQ(q.width, c.w);
        EXPECT_EQ(q.height, c.h);
        EXPECT_EQ(q.pixels, p.pixels) << c.w << "x" << c.h;
    }
}

TEST(Pcx, WrittenHeaderIsFourPlanesWithTheStandardEgaPalette) {
    pcx::Picture p = pattern(13, 7, 1);
    std::string name = path("header.pcx");
    ASSERT_TRUE(pcx::write(name.c_str(), p));
    std::vector<uint8_t> f = readbytes(name);
    ASSERT_GT(f.size(), 128u);
    EXPECT_EQ(f[0], 0x0A);
    EXPECT_EQ(f[1], 5);
    EXPECT_EQ(f[2], 1);
    EXPECT_EQ(f[3], 1);
    EXPECT_EQ(f[65], 4);
    int bpl = f[66] | (f[67] << 8);
    EXPECT_EQ(bpl % 2, 0);
    EXPECT_GE(bpl, 2);
    EXPECT_EQ(f[8] | (f[9] << 8), 12);   // xmax
    EXPECT_EQ(f[10] | (f[11] << 8), 6);  // ymax
    // Entries 0, 6 (EGA 20, brown), 7, 8 (EGA 56), 14 and 15.
    const uint8_t expect[][4] = {{0, 0x00, 0x00, 0x00}, {6, 0xAA, 0x55, 0x00},  {7, 0xAA, 0xAA, 0xAA},
                                 {8, 0x55, 0x55, 0x55}, {14, 0xFF, 0xFF, 0x55}, {15, 0xFF, 0xFF, 0xFF},
                                 {1, 0x00, 0x00, 0xAA}, {12, 0xFF, 0x55, 0x55}};
    for (auto& e : expect)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(f[16 + 3 * e[0] + c], e[1 + c]) << int(e[0]) << " " << c;
    pcx::Picture q;
    ASSERT_TRUE(pcx::read(name.c_str(), q));
    EXPECT_EQ(q.palette[6][0], 0xAA);
    EXPECT_EQ(q.palette[6][1], 0x55);
}

// One plane of 4 bits a pixel, the window starting at (2, 5), lines padded to an
// even 4 bytes, runs and a literal byte written as a run of one.
TEST(Pcx, ReadsOnePlaneOfFourBits) {
    std::vector<uint8_t> f = header(5, 4, 1, 2, 5, 6, 7, 4);  // 5 x 3
    // Row 0: colours 1 2 3 4 5 (bytes 12 34 50 + pad)
    for (uint8_t b : {0x12, 0x34, 0x50, 0x00}) f.push_back(b);
    // Row 1: all colour 15: a run of 3 bytes FF, then the pad byte 00.
    for (uint8_t b : {0xC3, 0xFF, 0x00}) f.push_back(b);
    // Row 2: C0-valued byte must come as a run of one: colours C 0 | A B | 7 .
    for (uint8_t b : {0xC1, 0xC0, 0xAB, 0x70, 0x00}) f.push_back(b);
    std::string name = path("packed.pcx");
    writebytes(name, f);
    pcx::Picture q;
    ASSERT_TRUE(pcx::read(name.c_str(), q));
    EXPECT_EQ(q.width, 5);
    EXPECT_EQ(q.height, 3);
    std::vector<uint8_t> expect = {1, 2, 3, 4, 5, 15, 15, 15, 15, 15, 12, 0, 10, 11, 7};
    EXPECT_EQ(q.pixels, expect);
}

// Older versions, and a run that goes on from one scan line into the next.
TEST(Pcx, ReadsOldVersionsAndRunsAcrossLines) {
    // 8 x 2, four planes of 2 bytes a line: plane 0 set, the others clear, in both
    // rows.
    for (int version : {0, 2, 3}) {
        std::vector<uint8_t> f = header(version, 1, 4, 0, 0, 7, 1, 2);
        for (uint8_t b : {0xC2, 0xFF, 0xC6, 0x00, 0xC2, 0xFF, 0xC6, 0x00}) f.push_back(b);
        std::string name = path("old.pcx");
        writebytes(name, f);
        pcx::Picture q;
        ASSERT_TRUE(pcx::read(name.c_str(), q)) << version;
        EXPECT_EQ(q.pixels, std::vector<uint8_t>(16, 1)) << version;
    }
    // Row 0: plane 0 FF FF, planes 1..3 zero; one run of 8 zero bytes covers those
    // 6 bytes and row 1's plane 0; row 1's planes 1..3 are 0F 0F.
    std::vector<uint8_t> f = header(5, 1, 4, 0, 0, 7, 1, 2);
    for (uint8_t b : {0xC2, 0xFF, 0xC8, 0x00, 0xC6, 0x0F}) f.push_back(b);
    std::string name = path("across.pcx");
    writebytes(name, f);
    pcx::Picture q;
    ASSERT_TRUE(pcx::read(name.c_str(), q));
    std::vector<uint8_t> expect = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 14, 14, 14, 14};
    EXPECT_EQ(q.pixels, expect);
}

TEST(Pcx, ShowfilePlacesTheCornerAtAnyX) {
    pcx::Picture p = pattern(13, 7, 7);
    std::string name = path("at300.pcx");
    ASSERT_TRUE(pcx::write(name.c_str(), p));
    paint(9);
    ASSERT_EQ(pcx::showfile(name.c_str(), 300, 20, 0), 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(vram::getpixel(0, 300 + x, 20 + y), p.pixels[y * 13 + x]) << x << "," << y;
    // Around it and on page 1 nothing changed.
    for (int y = 19; y <= 27; ++y) {
        EXPECT_EQ(vram::getpixel(0, 299, y), 9);
        EXPECT_EQ(vram::getpixel(0, 313, y), 9);
    }
    for (int x = 299; x <= 313; ++x) {
        EXPECT_EQ(vram::getpixel(0, x, 19), 9);
        EXPECT_EQ(vram::getpixel(0, x, 27), 9);
    }
    for (int y = 20; y < 27; ++y)
        for (int x = 300; x < 313; ++x) ASSERT_EQ(vram::getpixel(1, x, y), 9);
    // And on page 1 when asked.
    ASSERT_EQ(pcx::showfile(name.c_str(), 3, 0, 1), 0);
    EXPECT_EQ(vram::getpixel(1, 3, 0), p.pixels[0]);
    EXPECT_EQ(vram::getpixel(1, 15, 6), p.pixels[6 * 13 + 12]);
    EXPECT_EQ(pcx::showfile(name.c_str(), 0, 0, 2), -2);
}

TEST(Pcx, ShowfileClipsAtTheScreenEdges) {
    pcx::Picture p = pattern(20, 10, 3);
    std::string name = path("edge.pcx");
    ASSERT_TRUE(pcx::write(name.c_str(), p));
    struct Case {
        int x, y;
    };
    for (Case c : {Case{630, 345}, Case{-5, -3}, Case{-19, 349}, Case{639, -9}}) {
        paint(9);
        ASSERT_EQ(pcx::showfile(name.c_str(), c.x, c.y, 0), 0);
        for (int page = 0; page < 2; ++page)
            for (int y = 0; y < vram::kHeight; ++y)
                for (int x = 0; x < vram::kWidth; ++x) {
                    int px = x - c.x, py = y - c.y;
                    bool inside = page == 0 && px >= 0 && px < 20 && py >= 0 && py < 10;
                    int want = inside ? p.pixels[py * 20 + px] : 9;
                    ASSERT_EQ(vram::getpixel(page, x, y), want) << c.x << "," << c.y << " at " << x << "," << y;
                }
    }
    // The bytes after each page's last row stay untouched too.
    std::memset(&vram::memory, 0, sizeof vram::memory);
    ASSERT_EQ(pcx::showfile(name.c_str(), 630, 345, 1), 0);
    ASSERT_EQ(pcx::showfile(name.c_str(), 630, 345, 0), 0);
    for (int plane = 0; plane < 4; ++plane)
        for (int page = 0; page < 2; ++page)
            for (int o = vram::kHeight * vram::kRowBytes; o < vram::kPageBytes; ++o)
                ASSERT_EQ(vram::memory.plane[plane][page * vram::kPageBytes + o], 0) << page << " " << o;
}

// A file that is missing, cut short or garbage draws nothing and fails.
TEST(Pcx, BadFilesDrawNothing) {
    pcx::Picture p = pattern(64, 40, 11);
    std::string good = path("good.pcx");
    ASSERT_TRUE(pcx::write(good.c_str(), p));
    std::vector<uint8_t> bytes = readbytes(good);

    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({});                                                  // empty
    bad.emplace_back(bytes.begin(), bytes.begin() + 60);                // header cut
    bad.emplace_back(bytes.begin(), bytes.begin() + 128);               // no data
    bad.emplace_back(bytes.begin(), bytes.begin() + bytes.size() / 2);  // data cut
    bad.emplace_back(bytes.begin(), bytes.end() - 1);                   // last byte gone
    {
        std::vector<uint8_t> g(5000);
        uint32_t s = 99;
        for (auto& b : g) s = s * 1103515245u + 12345u, b = static_cast<uint8_t>(s >> 16);
        bad.push_back(g);  // garbage
        g[0] = 0x0A, g[1] = 5, g[2] = 1, g[3] = 1, g[65] = 4;
        bad.push_back(g);  // garbage behind a plausible start
    }
    auto withheader = [&](std::vector<uint8_t> h) {
        std::vector<uint8_t> f = std::move(h);
        f.insert(f.end(), bytes.begin() + 128, bytes.end());
        bad.push_back(f);
    };
    withheader(header(5, 1, 4, 0, 0, 640, 10, 82));      // 641 wide
    withheader(header(5, 1, 4, 0, 0, 10, 350, 2));       // 351 high
    withheader(header(5, 1, 4, 0, 0, 65535, 65535, 2));  // absurd
    withheader(header(5, 1, 4, 10, 0, 5, 5, 2));         // xmax < xmin
    withheader(header(5, 1, 4, 0, 0, 63, 39, 0));        // no bytes a line
    withheader(header(5, 1, 4, 0, 0, 63, 39, 7));        // too few bytes a line
    withheader(header(5, 1, 3, 0, 0, 63, 39, 8));        // 3 planes
    withheader(header(5, 8, 1, 0, 0, 63, 39, 64));       // 256 colours
    withheader(header(1, 1, 4, 0, 0, 63, 39, 8));        // version 1
    {
        std::vector<uint8_t> h = header(5, 1, 4, 0, 0, 63, 39, 8);
        h[2] = 0;  // not run-length coded
        withheader(h);
        h[2] = 1, h[0] = 0x0B;
        withheader(h);
    }

    paint(9);
    Snapshot before;
    for (size_t i = 0; i < bad.size(); ++i) {
        std::string name = path("bad.pcx");
        writebytes(name, bad[i]);
        pcx::Picture q;
        EXPECT_FALSE(pcx::read(name.c_str(), q)) << i;
        EXPECT_EQ(q.width, 0) << i;
        EXPECT_TRUE(q.pixels.empty()) << i;
        EXPECT_LT(pcx::showfile(name.c_str(), 100, 100, 0), 0) << i;
        EXPECT_TRUE(Snapshot() == before) << i;
    }
    EXPECT_LT(pcx::showfile(path("nosuchfile.pcx").c_str(), 0, 0, 0), 0);
    EXPECT_LT(pcx::showfile(dir().c_str(), 0, 0, 0), 0);  // a folder
    EXPECT_TRUE(Snapshot() == before);
}

// Flipped bytes anywhere in a good file never crash the reader (the sanitizer
// build watches the reads).
TEST(Pcx, DamagedFilesNeverCrash) {
    pcx::Picture p = pattern(40, 30, 5);
    std::string good = path("flip.pcx");
    ASSERT_TRUE(pcx::write(good.c_str(), p));
    std::vector<uint8_t> bytes = readbytes(good);
    uint32_t s = 1;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> f = bytes;
        for (int k = 0; k < 1 + round % 5; ++k) {
            s = s * 1103515245u + 12345u;
            size_t at = (s >> 8) % f.size();
            s = s * 1103515245u + 12345u;
            f[at] = static_cast<uint8_t>(s >> 16);
        }
        if (round % 7 == 0) f.resize(f.size() * (round % 10) / 10);
        std::string name = path("flipped.pcx");
        writebytes(name, f);
        pcx::Picture q;
        if (pcx::read(name.c_str(), q)) {
            EXPECT_EQ(q.pixels.size(), static_cast<size_t>(q.width) * q.height);
            EXPECT_LE(q.width, 640);
            EXPECT_LE(q.height, 350);
            for (uint8_t c : q.pixels) ASSERT_LT(c, 16);
        }
        pcx::showfile(name.c_str(), 600, 330, 0);
    }
}

TEST(Pcx, WriteRefusesWhatIsNoPicture) {
    pcx::Picture p;
    EXPECT_FALSE(pcx::write(path("none.pcx").c_str(), p));
    p = pattern(641, 1, 1);
    EXPECT_FALSE(pcx::write(path("wide.pcx").c_str(), p));
    p = pattern(10, 10, 1);
    p.pixels.pop_back();
    EXPECT_FALSE(pcx::write(path("short.pcx").c_str(), p));
    p = pattern(10, 10, 1);
    EXPECT_FALSE(pcx::write((dir() + "/no/such/folder/x.pcx").c_str(), p));
}

TEST(PcxToolkit, RecordsTheCallsAndAcceptsOnlyEga) {
    pcx::reset();
    char buffer[16];
    EXPECT_EQ(pcx::setbuffer(buffer, 20000), 0);
    EXPECT_EQ(pcx::toolkit.buffer, buffer);
    EXPECT_EQ(pcx::toolkit.buffersize, 20000u);
    EXPECT_LT(pcx::setdisplay(4), 0);
    EXPECT_EQ(pcx::toolkit.display, 0);
    EXPECT_EQ(pcx::setdisplay(5), 0);
    EXPECT_EQ(pcx::toolkit.display, 5);
    EXPECT_LT(pcx::setmode(0), 0);
    EXPECT_EQ(pcx::setmode(1), 0);
    EXPECT_EQ(pcx::toolkit.mode, 1);
    pcx::reset();
    EXPECT_EQ(pcx::toolkit.buffersize, 0u);
    EXPECT_EQ(pcx::toolkit.display, 0);
}

}  // namespace
