// The graphs viewer, headless: drawing one full page of 5000 m of path from a
// record file (the traces, the signal strip and the kilometre grid), and the
// whole screen of a page as PgDn draws it (cleared, the axes, the page, the
// marker and its readout). The argument is the number of samples on the page:
// 200 for a train at 30 km/h, 1000 for one crawling at 6 km/h.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/triprecord.h"
#include "graphs/grafen.h"
#include "kit/kit.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"

namespace {

// A trip record of n samples over 5000 m with every channel moving, in a
// fresh folder; the viewer opens it as it opens Train.dat.
std::string dir;

bool setup(int n) {
    if (dir.empty()) {
        char tmpl[] = "/tmp/trainsim-bench-XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir = tmpl;
    }
    if (chdir(dir.c_str()) != 0) return false;
    std::FILE* f = std::fopen("train.dat", "wb");
    if (!f) return false;
    files::TripHeader h;
    h.start_km = 412;
    h.end_km = 494;
    files::writeheader(f, h);
    for (int i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / (n - 1);
        files::TripSample s;
        s.coordinate = static_cast<float>(1000 + 5000 * u);
        s.time = 3.0 * (i + 1);
        s.speed = static_cast<float>(20 + 8 * std::sin(20 * u));
        s.aspect = static_cast<int16_t>(i % 40 < 30 ? 2 : i % 40 < 35 ? 14 : 99);
        s.pressure = static_cast<int16_t>(15000 - 3000 * std::sin(7 * u));
        s.controller = static_cast<int16_t>(16 + 15 * std::sin(11 * u));
        s.field = static_cast<int16_t>(i % 50 < 10);
        s.electric = static_cast<int16_t>(i % 70 > 60);
        s.slipping = static_cast<int16_t>(i % 90 == 0);
        s.current = static_cast<int16_t>(700 + 500 * std::sin(13 * u));
        s.voltage = static_cast<float>(25 + 2 * std::sin(5 * u));
        files::writesample(f, s);
    }
    files::writetrailer(f, files::TripTrailer{});
    std::fclose(f);
    headless::configure({});
    backend::install(&headless::instance());
    grafen::reset();
    startgraphics(kit::Program::grafen);
    return grafen::openrecord(grafen::kRecordName);
}

void BM_graphpage(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (!setup(n)) return state.SkipWithError("no record file");
    grafen::drawaxes();
    for (auto _ : state) {
        const int32_t last = grafen::graphpage(0);
        if (last != n - 1) return state.SkipWithError("the page is not the whole record");
        benchmark::DoNotOptimize(last);
    }
    grafen::reset();
}
BENCHMARK(BM_graphpage)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The whole screen of a page with the marker shown and taken away again; never
// inlined, so that an instruction count can take it as the unit.
[[gnu::noinline]] void pagescreen() {
    grafen::drawscreen(0);
    grafen::showcursor(grafen::Marker::draw, 0, grafen::kSpeed);
    grafen::showcursor(grafen::Marker::erase, 0, grafen::kSpeed);
}

void BM_pagescreen(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (!setup(n)) return state.SkipWithError("no record file");
    for (auto _ : state) pagescreen();
    grafen::reset();
}
BENCHMARK(BM_pagescreen)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!dir.empty()) {
        std::remove((dir + "/train.dat").c_str());
        rmdir(dir.c_str());
    }
    return 0;
}
