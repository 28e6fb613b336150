// The replay's jump: an hour's trip over the whole line recorded, then its
// replay opened at the start (the first pass that finds the events, and the
// task information shown) and opened at the trip's last step (the same first
// pass, and the whole trip run again without being shown, then drawn there).
// The difference is the jump to the last step of an hour ("seek_ms").
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/hourtrip.h"
#include "bench/workfolder.h"
#include "files/inputlog.h"
#include "platform/headless/headless.h"
#include "platform/programs.h"

namespace {

// Esc ends the trip after 3700 s of the runner's clock, 1 h 08 min of the trip.
const std::string kScript = benchsupport::hourscript(3700);

double run(const std::vector<std::string>& words, const char* keys) {
    headless::Options opt;
    opt.keystext = keys;
    headless::configure(opt);
    std::vector<std::string> w = words;
    std::vector<char*> argv;
    for (auto& s : w) argv.push_back(s.data());
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    headless::run(w[0], static_cast<int>(w.size()), argv.data());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SeekToTheLastStepOfAnHour(benchmark::State& state) {
    benchsupport::WorkFolder folder;
    benchsupport::writehourtask(folder.path());
    std::ofstream("nzad.mis") << "1";
    headless::registerprogram("vodim", vodim::vodim_main);
    run({"vodim"}, kScript.c_str());
    files::InputLog log;
    files::readinputlog(files::kInputLogName, log);
    const std::string last = std::to_string(log.laststep);
    double opened = 0, jumped = 0;
    int n = 0;
    for (auto _ : state) {
        opened += run({"vodim", "--replay", files::kInputLogName}, "0 Esc\n");
        jumped += run({"vodim", "--replay", files::kInputLogName, "--at", last}, "0 Esc\n");
        ++n;
    }
    state.counters["trip_s"] = log.laststep / 10.0;
    state.counters["open_ms"] = opened / n;
    state.counters["seek_ms"] = (jumped - opened) / n;
}

}  // namespace

BENCHMARK(BM_SeekToTheLastStepOfAnHour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
