// The simulator's start-up, headless, on the sample data with the cab picture:
// from the program's start to the task information screen waiting for its key
// (the readers, the cab screen, the track display, the power supply). The time
// of one start-up is the benchmark's time per iteration.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/workfolder.h"
#include "platform/headless/headless.h"
#include "platform/programs.h"

namespace {

void BM_StartupToTaskInformation(benchmark::State& state) {
    benchsupport::WorkFolder folder;
    if (!folder.missing().empty()) return state.SkipWithError(folder.missing().c_str());
    std::ofstream("nzad.mis") << "1";
    headless::registerprogram("vodim", vodim::vodim_main);
    char name[] = "vodim";
    char* argv[] = {name, nullptr};
    int code = 0;
    for (auto _ : state) {
        std::filesystem::remove("train.dat");
        headless::configure({});  // no key: the run stops when the information screen waits for one
        code = headless::run("vodim", 1, argv);
    }
    if (code != 3) state.SkipWithError("the start-up did not reach the task information screen");
}

}  // namespace

BENCHMARK(BM_StartupToTaskInformation)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
