// Trip records for the graphs viewer's tests, written by the record's own
// writer, and a fixture that enters grafen's graphics screen afresh.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "files/triprecord.h"
#include "graphs/grafen.h"
#include "kit/kit.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/vram.h"
#include "tests/support/folder.h"
#include "tests/support/tripbytes.h"

namespace graphstest {

// A trip as written: the header, the samples, the trailer unless left off, and
// the file cut to `cut` bytes when that is not negative.
struct Trip {
    int32_t start_km = 412, end_km = 494;
    std::vector<files::TripSample> samples;
    bool trailer = true;
    long cut = -1;
};

inline void writetrip(const std::string& name, const Trip& t) {
    files::TripHeader h;
    h.start_km = t.start_km;
    h.end_km = t.end_km;
    std::string bytes =
        testsupport::tripbytes(h, t.samples, t.trailer ? std::optional(files::TripTrailer{}) : std::nullopt);
    if (t.cut >= 0) bytes.resize(static_cast<std::size_t>(t.cut));
    testsupport::writefile(name, bytes);
}

// A sample at the coordinate, 3 s after the one before it when made by `run`.
inline files::TripSample at(float coordinate, double time = 3) {
    files::TripSample s;
    s.coordinate = coordinate;
    s.time = time;
    s.speed = 10;
    s.aspect = 2;
    s.pressure = 15000;
    s.controller = 10;
    s.current = 500;
    s.voltage = 25;
    return s;
}

// Samples every `step` metres from `from`, n of them.
inline std::vector<files::TripSample> run(float from, float step, int n) {
    std::vector<files::TripSample> v;
    for (int i = 0; i < n; ++i) v.push_back(at(from + step * static_cast<float>(i), 3.0 * (i + 1)));
    return v;
}

// The text as the page shows it at (x, y) in the colour: the pixels of that
// colour around it are those of the text drawn alone on the hidden page.
inline void expecttext(int x, int y, int colour, const char* text) {
    setactivepage(1);
    cleardevice();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    setcolor(colour);
    outtextxy(x, y, text);
    setactivepage(0);
    const int w = textwidth(text), h = textheight(text);
    int lit = 0;
    for (int yy = std::max(y - 2, 0); yy <= y + h && yy < vram::kHeight; ++yy)
        for (int xx = x; xx <= x + w && xx < vram::kWidth; ++xx) {
            const bool want = vram::getpixel(1, xx, yy) == colour;
            lit += want;
            ASSERT_EQ(vram::getpixel(0, xx, yy) == colour, want) << text << " at " << xx << "," << yy;
        }
    EXPECT_GT(lit, 10) << text;
}

// In a fresh folder, on the headless backend, grafen's graphics screen entered.
class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        headless::configure({});
        backend::install(&headless::instance());
        grafen::reset();
        resetgraphics();
        startgraphics(kit::Program::grafen);
    }
    void TearDown() override {
        grafen::reset();
        resetgraphics();
    }
    // Writes train.dat and opens it as the viewer does.
    void open(const Trip& t) {
        writetrip("train.dat", t);
        grafen::openrecord(grafen::kRecordName);
    }
    static int px(int x, int y) { return vram::getpixel(0, x, y); }
    testsupport::TempDir dir_;
};

}  // namespace graphstest
