// Benchmarks of the journal screen with 10 000 kept trips: opening it (the index
// opened and read, the list made and drawn) and filtering it by a trainee typed
// letter by letter, each letter redrawing the list. The goal is 50 ms for each.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "journal/screen.h"
#include "keeping/index.h"
#include "platform/cp866.h"
#include "platform/keys.h"

namespace {

constexpr int kTrips = 10000;
constexpr int kTrainees = 250;

// A working folder with an index of kTrips trips of kTrainees trainees, made once.
const std::string& folder() {
    static const std::string path = [] {
        char tmpl[] = "/tmp/trainsim-bench-journal-XXXXXX";
        std::string p = mkdtemp(tmpl);
        keeping::JournalDb db;
        db.open(p + "/journal.db");
        const char* surnames[] = {"Иванов", "Петров", "Сидоров", "Кузнецов", "Смирнов",
                                  "Попов",  "Соколов", "Лебедев", "Козлов",  "Новиков"};
        std::vector<keeping::JournalTrip> trips(kTrips);
        for (int i = 0; i < kTrips; ++i) {
            keeping::JournalTrip& t = trips[i];
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "20%02d-%02d-%02d %02d:%02d:00", 20 + i / 2000, 1 + i / 170 % 12,
                          1 + i / 6 % 28, 8 + i % 10, i % 60);
            t.started = stamp;
            t.ended = stamp;
            t.name = std::string(surnames[i % 10]) + " " + std::to_string(i % kTrainees);
            t.task = 1 + i % 6;
            t.task_name = "Задание " + std::to_string(t.task) + ". Маршрут со щебнем Ольховка - Берёзовка";
            t.sections = 2;
            t.consist = 2;
            t.ending = i % 7 ? "done" : "esc";
            t.file = "trip" + std::to_string(i) + ".dat";
            t.sha256 = std::to_string(i);
            t.results = true;
            t.distance = 16300 + i % 100;
            t.energy = 1500;
            t.limits = i % 3;
            t.signals = i % 2;
        }
        db.addall(trips);
        return p;
    }();
    return path;
}

// The journal screen opened: the index read and the list drawn. Never inlined,
// like typetrainee below, so that an instruction count can take it as the unit.
[[gnu::noinline]] void openjournal() {
    journal::resetscreen();
    journal::loadjournal();
    journal::drawlist();
}

// The name typed key by key, the list drawn after each, and the filter cleared.
[[gnu::noinline]] void typetrainee(const std::string& typed) {
    for (char c : typed) {
        journal::screenkey(static_cast<unsigned char>(c));
        journal::drawlist();
    }
    journal::screenkey(keys::kDel);
}

void BM_journal_open(benchmark::State& state) {
    if (chdir(folder().c_str()) != 0) {
        state.SkipWithError("no folder");
        return;
    }
    for (auto _ : state) {
        openjournal();
        benchmark::DoNotOptimize(journal::screen.view.shown.size());
    }
    state.counters["trips"] = static_cast<double>(journal::screen.view.all.size());
}
BENCHMARK(BM_journal_open)->Unit(benchmark::kMillisecond);

// The trainee's name typed in, "Сидоров 1": each of its nine keys filters the
// 10 000 trips again and draws the list.
void BM_journal_filter(benchmark::State& state) {
    if (chdir(folder().c_str()) != 0) {
        state.SkipWithError("no folder");
        return;
    }
    journal::resetscreen();
    journal::loadjournal();
    const std::string typed = cp866::fromutf8("Сидоров 1");
    for (auto _ : state) {
        typetrainee(typed);
        benchmark::DoNotOptimize(journal::screen.view.shown.size());
    }
}
BENCHMARK(BM_journal_filter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
