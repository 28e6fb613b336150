// The trip analysis of a 25-hour trip: a record of 30 000 samples read and
// analysed against a profile with every table full (199 signals, 500 speed
// limits), the profile's reading included, as itogan does it after a trip.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "analysis/screens.h"
#include "files/profile.h"
#include "files/triprecord.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "results/results.h"

namespace {

constexpr int kSamples = 30000;  // 25 h of 3-s samples

// A 200-km line from km 100: gradient elements of 26 m, curves, stations, a
// signal every kilometre and a limit every 400 m.
void writeprofile() {
    auto p = std::make_unique<files::Profile>();
    p->start_km = 100;
    p->end_km = 300;
    p->grade_count = files::kMaxGrades;
    for (int i = 0; i < files::kMaxGrades; ++i) {
        p->grade_length[i] = 26;
        p->grade[i] = static_cast<float>(i % 13) - 6.0f;
    }
    p->curve_count = files::kMaxCurves;
    for (int i = 0; i < files::kMaxCurves; ++i) {
        p->curve_start[i] = 100 * i;
        p->curve_end[i] = 100 * i + 50;
        p->curve_side[i] = i % 2 ? 1 : -1;
    }
    p->station_count = files::kMaxStations;
    for (int i = 0; i < files::kMaxStations; ++i) {
        p->station[i] = 1000 * i;
        std::snprintf(p->station_name[i], files::kStationNameBytes, "station %d", i);
    }
    p->signal_count = files::kMaxSignals;
    for (int i = 0; i < files::kMaxSignals; ++i) p->signal_at[i] = 1000 * (i + 1);
    p->limit_count = files::kMaxLimits;
    for (int i = 0; i < files::kMaxLimits; ++i) {
        p->limit_start[i] = 400 * i + 100;
        p->limit_end[i] = 400 * i + 400;
        p->limit_speed[i] = 40 + 10 * (i % 5);
    }
    const std::vector<unsigned char> b = files::profilebytes(*p);
    std::FILE* f = std::fopen(files::kProfileName, "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// A trip over the whole line with the speed, the signals, the pressure and the
// force changing, so that every rule has work to do.
void writerecord() {
    std::FILE* f = std::fopen(files::kTripRecordName, "wb");
    files::TripHeader h;
    h.start_km = 100, h.end_km = 300;
    h.limit_length = 1425;  // 19 groups
    h.brake_test = 5000;
    h.max_speed = 80;
    h.max_tension = 50, h.max_compression = 50;
    files::writeheader(f, h);
    const int16_t aspects[] = {2, 14, 99, 4};
    for (int i = 0; i < kSamples; ++i) {
        files::TripSample s;
        s.coordinate = 10.0f + 6.6f * static_cast<float>(i);
        s.time = 3.0 * (i + 1);
        s.speed = static_cast<float>((i * 37 % 100) / 3.6);
        s.aspect = aspects[i / 7 % 4];
        s.overheat = static_cast<int16_t>(i % 90);
        s.pressure = static_cast<int16_t>(15000 - i % 3000);
        s.slipping = static_cast<int16_t>(i % 11 == 0);
        s.car = static_cast<int16_t>(5 * (i % 18) + 1);
        s.force = (i % 200 - 100) * 2500000;
        files::writesample(f, s);
    }
    files::writetrailer(f, files::TripTrailer{.energy = 12345.6});
    std::fclose(f);
}

// One analysis as itogan makes it: the profile read, the record analysed; never
// inlined, so that an instruction count can take it as the unit.
[[gnu::noinline]] bool analyseonce(files::Profile& line, results::TripResults& results, const results::Progress& progress) {
    return !results::readline(line) &&
           results::analyserecord(files::kTripRecordName, line, results, progress) == results::RecordState::complete;
}

// state.range(0): 1 when the running count goes to the analysis screen, as in
// itogan, 0 for the computation alone.
void BM_AnalyseTrip(benchmark::State& state) {
    const auto old = std::filesystem::current_path();
    char tmpl[] = "/tmp/trainsim-bench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(tmpl);
    std::filesystem::current_path(dir);
    writeprofile();
    writerecord();
    const bool onscreen = state.range(0) == 1;
    if (onscreen) {
        headless::configure({});
        backend::install(&headless::instance());
        display::settext();
        itogan::analysisscreen();
    }
    const results::Progress progress = onscreen ? results::Progress(itogan::showcount) : results::Progress();
    auto line = std::make_unique<files::Profile>();
    results::TripResults results;
    for (auto _ : state) {
        if (!analyseonce(*line, results, progress)) {
            state.SkipWithError("the trip could not be analysed");
            break;
        }
        benchmark::DoNotOptimize(results);
    }
    state.counters["samples"] = results.samples;
    state.counters["limits"] = results.limit_count;
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyseTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
