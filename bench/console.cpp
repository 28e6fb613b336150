// Benchmarks of the cab screen, headless: one console update with the changes of
// a train running under power, and one scroll of the track display.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "kit/kit.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "sim/cab/console.h"
#include "sim/cab/track.h"
#include "sim/core/core.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/physics/brakes.h"
#include "sim/physics/controls.h"
#include "sim/physics/leader.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"

#ifndef BINARY_DIR
#define BINARY_DIR "."
#endif

using namespace vodim;

namespace {

void graphics() {
    headless::configure({});
    backend::install(&headless::instance());
    startgraphics(kit::Program::vodim);
}

// A train pulling at about 50 km/h: every step the speeds, the current and the
// EMF creep up, each readout passing its threshold now and then; the clock and
// the coordinate move as in a trip.
void BM_updateconsole(benchmark::State& state) {
    if (chdir(BINARY_DIR "/assets") != 0 || access("pult.pcc", R_OK) != 0) {
        state.SkipWithError("no cab picture " BINARY_DIR "/assets/pult.pcc");
        return;
    }
    graphics();
    resetconsole();
    resetcontrols();
    resetloco();
    resetbrakes();
    resettrain();
    consist.group_count = 19;
    profile.start_km = 412;
    profile.direction = 1;
    controls.main_switch = 1;
    controls.main_handle = 7;
    controls.reverser = 2;
    controls.controller_position = 17;
    controls.driver_valve = 2;
    controls.direct_valve = 2;
    loco.loco_voltage = 24800;
    brakes.p[NOW][0] = 5.0f;
    brakes.E = 5.0;
    leader.signal_aspect = ASPECT_GREEN;
    drawconsole();
    double v = 50 / 3.6, current = 900, emf = 800;
    train.path_coordinate = 2000;
    updateconsole();
    long steps = 0;
    for (auto _ : state) {
        v += 0.03 / 3.6;            // 0.3 km/h a second
        current += 3;
        emf += 2.5;
        loco.w[SLIPPING] = train.speed = v;
        loco.I[SLIPPING] = current;
        loco.E[SLIPPING] = emf;
        train.path_coordinate += v * 0.1;
        if (++steps % 30 == 0) core.seconds = static_cast<int16_t>((core.seconds + 3) % 60);
        if (current > 1400) current = 600, emf = 500;
        updateconsole();
    }
}
BENCHMARK(BM_updateconsole);

// A scroll of 8 pixels at a time over a line of varied gradients, stations,
// signals, limits and posts: a 1800 m train at 10 m per pixel.
void BM_scrolltrack(benchmark::State& state) {
    graphics();
    resettrack();
    resettrain();
    static int32_t length[200];
    static float grade[200];
    for (int i = 0; i < 200; ++i) {
        length[i] = 300 + 37 * (i % 7);
        grade[i] = static_cast<float>((i * 37) % 23 - 11) * 0.7f;
    }
    static int32_t station[20];
    static char name[20][kStationNameBytes];
    for (int i = 0; i < 20; ++i) {
        station[i] = 4000 * i + 1500;
        std::snprintf(name[i], kStationNameBytes, "ST %d", i);
    }
    static int32_t sig[100], lstart[30], lend[30], lspeed[30], cstart[40], cend[40], cside[40];
    for (int i = 0; i < 100; ++i) sig[i] = 800 * i + 400;
    for (int i = 0; i < 30; ++i) lstart[i] = 2600 * i + 900, lend[i] = lstart[i] + 700, lspeed[i] = 40 + i % 4 * 10;
    for (int i = 0; i < 40; ++i) cstart[i] = 2000 * i + 300, cend[i] = cstart[i] + 600, cside[i] = i % 2 ? 1 : -1;
    trackscale(1800);
    trackbreaks(length, grade, 200);
    trackcurves(cstart, cend, cside, 40);
    trackstations(station, name, 20);
    tracksignals(sig, 100);
    tracklimits(lstart, lend, lspeed, 30);
    trackposts(0, 80);
    train.path_coordinate = 1800;
    drawtrack();
    for (auto _ : state) {
        train.path_coordinate += 80;  // 8 pixels: a scroll every call
        if (train.path_coordinate > 70000) {
            state.PauseTiming();
            train.path_coordinate = 1800;
            drawtrack();
            state.ResumeTiming();
        }
        scrolltrack();
    }
}
BENCHMARK(BM_scrolltrack);

}  // namespace

BENCHMARK_MAIN();
