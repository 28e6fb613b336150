// The simulator's start-up, headless, on the sample data with the cab picture:
// from the program's start to the task information screen waiting for its key
// (the readers, the cab screen, the track display, the power supply). The time
// of one start-up is the benchmark's time per iteration.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/headless.h"
#include "platform/programs.h"

namespace {

void BM_StartupToTaskInformation(benchmark::State& state) {
    auto old = std::filesystem::current_path();
    char tmpl[] = "/tmp/trainsim-bench-XXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    for (const auto& e : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/data"))
        if (e.is_regular_file()) std::filesystem::copy_file(e.path(), dir / e.path().filename());
    std::filesystem::path pult = std::filesystem::path(BINARY_DIR) / "assets" / "pult.pcc";
    if (std::filesystem::exists(pult)) std::filesystem::copy_file(pult, dir / "pult.pcc");
    std::ofstream(dir / "nzad.mis") << "1";
    std::filesystem::current_path(dir);
    headless::registerprogram("vodim", vodim::vodim_main);
    char name[] = "vodim";
    char* argv[] = {name, nullptr};
    int code = 0;
    for (auto _ : state) {
        std::filesystem::remove(dir / "train.dat");
        headless::configure({});  // no key: the run stops when the information screen waits for one
        code = headless::run("vodim", 1, argv);
    }
    if (code != 3) state.SkipWithError("the start-up did not reach the task information screen");
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_StartupToTaskInformation)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
