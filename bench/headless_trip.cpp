// A scripted trip of about an hour over the whole line, run headless, with the whole cab
// drawn: how many times faster than real time it runs (counter "x_realtime", the
// simulated trip time of the record over the wall time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/workfolder.h"
#include "platform/headless/headless.h"
#include "platform/programs.h"

namespace {

// Charge the brakes, main switch on, reverser forward, the controller up to
// about position 17 and held: the train runs the whole line for about an hour,
// with gradients, signals, stations and speed limits passing by. Esc at the end
// closes the message box of the finished task.
const char* kScript =
    "0 Enter\n1 1\n60 2\n70 Enter\n71 F10\n"
    "72 F7\n73 F7\n74 F7\n75 F7\n76 F7\n77 F7\n85 F8\n86 F8\n"
    "5000 Esc\n";

// Task 1 stretched over the line: to km 492, the leader far ahead and fast.
void writetask(const std::filesystem::path& dir) {
    std::ifstream in(std::string(SOURCE_DIR) + "/data/trz.001", std::ios::binary);
    std::string t((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto swap = [&](const std::string& from, const std::string& to) {
        auto at = t.find(from);
        if (at != std::string::npos) t.replace(at, from.size(), to);
    };
    swap("429.300 ", "492.000 ");
    swap("440.000 ", "480.000 ");
    swap("60.0    ", "120.0   ");
    std::ofstream(dir / "trz.001", std::ios::binary) << t;
}

// The trip time of the record's last record, seconds.
double lasttriptime() {
    std::ifstream in("train.dat", std::ios::binary);
    std::string r((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (r.size() < 66 + 42) return 0;
    std::size_t records = (r.size() - 66) / 42;
    double t;
    std::memcpy(&t, r.data() + 66 + 42 * (records - 1) + 4, 8);
    return t;
}

void BM_OneHourTrip(benchmark::State& state) {
    benchsupport::WorkFolder folder;
    if (!folder.missing().empty()) return state.SkipWithError(folder.missing().c_str());
    writetask(folder.path());
    std::ofstream("nzad.mis") << "1";
    headless::registerprogram("vodim", vodim::vodim_main);
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        headless::Options opt;
        opt.keystext = kScript;
        headless::configure(opt);
        char name[] = "vodim";
        char* argv[] = {name, nullptr};
        auto t0 = std::chrono::steady_clock::now();
        headless::run("vodim", 1, argv);
        auto t1 = std::chrono::steady_clock::now();
        wall += std::chrono::duration<double>(t1 - t0).count();
        simulated += lasttriptime();
    }
    state.counters["x_realtime"] = simulated / wall;
}

}  // namespace

BENCHMARK(BM_OneHourTrip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
