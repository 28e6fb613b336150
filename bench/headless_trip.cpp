// A one-hour scripted trip run headless, with the whole cab drawn: how many times
// faster than real time it runs (counter "x_realtime").
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/headless.h"
#include "platform/programs.h"

namespace {

// Charge, start, run up the controller, hold, brake now and then, for one hour of
// the runner's clock; Esc ends it.
std::string onehour() {
    std::string s = "0 Enter\n1 1\n60 2\n70 Enter\n71 F10\n";
    for (int i = 0; i < 6; ++i) s += std::to_string(72 + i) + " F7\n";
    s += "200 F8\n201 F8\n";
    for (int t = 600; t < 3600; t += 600) {
        s += std::to_string(t) + " 5\n" + std::to_string(t + 20) + " 4\n" + std::to_string(t + 60) + " 1\n" +
             std::to_string(t + 70) + " 2\n";
    }
    s += "3600 Esc\n";
    return s;
}

void BM_OneHourTrip(benchmark::State& state) {
    auto old = std::filesystem::current_path();
    char tmpl[] = "/tmp/trainsim-bench-XXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    for (const auto& e : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/data"))
        if (e.is_regular_file()) std::filesystem::copy_file(e.path(), dir / e.path().filename());
    for (const char* pic : {"pult.pcc"}) {
        std::filesystem::path p = std::filesystem::path(BINARY_DIR) / "assets" / pic;
        if (std::filesystem::exists(p)) std::filesystem::copy_file(p, dir / pic);
    }
    std::ofstream(dir / "nzad.mis") << "1";
    std::filesystem::current_path(dir);
    headless::registerprogram("vodim", vodim::vodim_main);
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        headless::Options opt;
        opt.keystext = onehour();
        headless::configure(opt);
        char name[] = "vodim";
        char* argv[] = {name, nullptr};
        auto t0 = std::chrono::steady_clock::now();
        headless::run("vodim", 1, argv);
        auto t1 = std::chrono::steady_clock::now();
        wall += std::chrono::duration<double>(t1 - t0).count();
        simulated += headless::clockms() / 1000.0;
    }
    state.counters["x_realtime"] = simulated / wall;
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_OneHourTrip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
