// Test fixture of the cab screen: the graphics started headless, the console
// picture at hand, every record the console reads at its start values, and
// readers of video memory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/render.h"
#include "platform/vram.h"
#include "sim/cab/console.h"
#include "sim/cab/mouse.h"
#include "sim/cab/track.h"
#include "sim/core/core.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/physics/brakes.h"
#include "sim/physics/controls.h"
#include "sim/physics/leader.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"
#include "sim/run/run.h"

namespace cabtest {

using namespace vodim;

// Both pages of video memory at one moment.
struct Screen {
    std::vector<uint8_t> planes[4];
    static Screen now() {
        Screen s;
        for (int p = 0; p < 4; ++p)
            s.planes[p].assign(vram::memory.plane[p], vram::memory.plane[p] + vram::kPages * vram::kPageBytes);
        return s;
    }
    int px(int page, int x, int y) const {
        const int o = vram::offset(page, x, y), bit = 7 - (x & 7);
        int c = 0;
        for (int p = 0; p < 4; ++p) c |= ((planes[p][o] >> bit) & 1) << p;
        return c;
    }
    void restore() const {
        for (int p = 0; p < 4; ++p) std::memcpy(vram::memory.plane[p], planes[p].data(), planes[p].size());
    }
};

struct Rect {
    int x1, y1, x2, y2;
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

constexpr Rect kConsole = {0, 150, 639, 349};
constexpr Rect kStrip = {0, 0, 639, 149};

// Pixels of the page that differ between two screens inside r, and outside it.
inline int changedinside(const Screen& a, const Screen& b, const Rect& r, int page = 0) {
    int n = 0;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) n += a.px(page, x, y) != b.px(page, x, y);
    return n;
}
inline int changedoutside(const Screen& a, const Screen& b, const Rect& r, int page = 0) {
    int n = 0;
    for (int y = 0; y < vram::kHeight; ++y)
        for (int x = 0; x < vram::kWidth; ++x)
            if (!r.contains(x, y)) n += a.px(page, x, y) != b.px(page, x, y);
    return n;
}

// Where two screens differ inside r: the bounding box, as text for a failure.
inline std::string wherediffer(const Screen& a, const Screen& b, const Rect& r, int page = 0) {
    Rect box = {INT_MAX, INT_MAX, -1, -1};
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            if (a.px(page, x, y) != b.px(page, x, y)) {
                box.x1 = std::min(box.x1, x);
                box.y1 = std::min(box.y1, y);
                box.x2 = std::max(box.x2, x);
                box.y2 = std::max(box.y2, y);
            }
    if (box.x2 < 0) return "nowhere";
    return std::to_string(box.x1) + "," + std::to_string(box.y1) + " .. " + std::to_string(box.x2) + "," +
           std::to_string(box.y2);
}

inline int px(int x, int y, int page = 0) { return vram::getpixel(page, x, y); }

// Writes the visible screen to a PNG when CAB_SHOTS names a folder (to look at).
inline void shot(const std::string& name) {
    const char* dir = std::getenv("CAB_SHOTS");
    if (!dir) return;
    std::vector<uint32_t> rgb(vram::kWidth * vram::kHeight);
    render::screen(rgb.data());
    render::writepng(std::string(dir) + "/" + name + ".png", rgb.data(), vram::kWidth, vram::kHeight);
}

class Cab : public ::testing::Test {
protected:
    void SetUp() override {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here)) cwd = here;
        ASSERT_EQ(chdir(BINARY_DIR "/assets"), 0) << "the console picture is made in " BINARY_DIR "/assets";
        headless::Options o;
        o.mouse = withmouse;
        headless::configure(o);
        backend::install(&headless::instance());
        startgraphics(kit::Program::vodim);
        resetall();
        consist.group_count = 10;
        profile.start_km = 412;
        profile.direction = 1;
        train.path_coordinate = 1250;
    }
    void TearDown() override {
        resetall();
        if (!cwd.empty()) (void)chdir(cwd.c_str());
    }
    static void resetall() {
        vodim::resetall();
        profile.start_km = 0;
        profile.direction = 1;
    }
    // A new console on the screen, drawn once and brought up to date.
    static void freshconsole() {
        resetconsole();
        drawconsole();
        updateconsole();
    }

    bool withmouse = false;
    std::string cwd;
};

}  // namespace cabtest
