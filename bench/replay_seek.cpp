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

#include "bench/workfolder.h"
#include "files/inputlog.h"
#include "platform/headless/headless.h"
#include "platform/programs.h"

namespace {

const char* kScript =
    "0 Enter\n1 1\n60 2\n70 Enter\n71 F10\n"
    "72 F7\n73 F7\n74 F7\n75 F7\n76 F7\n77 F7\n85 F8\n86 F8\n"
    "3700 Esc\n";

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
    writetask(folder.path());
    std::ofstream("nzad.mis") << "1";
    headless::registerprogram("vodim", vodim::vodim_main);
    run({"vodim"}, kScript);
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
