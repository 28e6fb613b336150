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

#include "bench/hourtrip.h"
#include "bench/workfolder.h"
#include "platform/headless/headless.h"
#include "platform/programs.h"

namespace {

// Esc at the end closes the message box of the finished task.
const std::string kScript = benchsupport::hourscript(5000);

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
    benchsupport::writehourtask(folder.path());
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
