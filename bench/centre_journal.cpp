// Benchmarks of the centre's journal on the instructor's page: a private
// PostgreSQL holding 100 000 trips from 50 stations (500 trainees, 6 tasks, a
// year of days), answered through the classroom service's own door as the page
// asks it: a trainee's history (the plots' data), a list filtered by task and
// station, and one filtered by a part of a name. The goal is 100 ms for each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "centre/setup.h"
#include "classroom/journal.h"
#include "tests/support/postgres.h"

namespace {

constexpr int kTrips = 100000;

std::string testsupport_psqllog(const pgtest::Server& s) {
    std::ifstream in(s.folder() + "/psql.log");
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

struct Centre {
    pgtest::Server server;
    classroom::Journal journal;
    std::string room;
    Centre() {
        if (!server.why().empty()) {
            std::fprintf(stderr, "centre_journal: %s\n", server.why().c_str());
            std::exit(2);
        }
        room = server.folder() + "/room";
        centre::SetupPlan plan;
        plan.admin = server.adminconninfo();
        plan.stations = 1;
        plan.folder = room;
        plan.reach = "127.0.0.1:" + std::to_string(server.port());
        centre::SetupReport report;
        if (!centre::setup(plan, report).empty()) std::abort();
        // The trips made in the server at once: one small record for all (the
        // lists never read the files), the rest of each row its own.
        const std::string fill =
            "INSERT INTO lador.files VALUES (repeat('0', 64), '\\x00'::bytea);"
            "INSERT INTO lador.trips (sha256, station, kept, file, started, ended, name, task, task_name, sections,"
            " consist, mass, ending, results, distance, energy, regenerated, slip, heat_mean, heat_max, brake_done,"
            " limits, signals, backing, overspeed, tensile, compressive, energy_tkm, faults, mark, unmet, report)"
            " SELECT CASE WHEN i = 0 THEN repeat('0', 64) ELSE md5(i::text) || md5((-i)::text) END,"
            " 'st' || lpad((i % 50 + 1)::text, 2, '0'), i / 50 + 1, 'trip' || i || '.dat',"
            " timestamp '2027-01-01 08:00' + (i * interval '5 minutes'), timestamp '2027-01-01 09:00' + (i * interval "
            "'5 minutes'), 'Машинист' || (i % 500), i % 6 + 1, 'Задание ' || (i % 6 + 1), 2, 3, 4200, 'done', true,"
            " 28000, 1500 + i % 300, 0, i % 7, 20, 40, i % 3 > 0, i % 3, i % 2, i % 4 / 3, i % 5 / 4, i % 6 / 5, 0,"
            " 12 + (i % 100) / 10.0, ('[{\"what\":\"утечка\",\"where\":\"км 415\",\"reaction\":\"кран\",\"seconds\":'"
            " || (i % 20) || '}]')::jsonb, CASE WHEN i % 4 = 0 THEN 'fail' ELSE 'pass' END,"
            " CASE WHEN i % 4 = 0 THEN '[\"нарушений при проезде ограничений скорости: 2\"]' ELSE '[]' END::jsonb, 'СПРАВКА'"
            " FROM generate_series(0, " + std::to_string(kTrips - 1) + ") AS i;"
            "UPDATE lador.trips SET sha256 = repeat('0', 64) WHERE false;"
            "ANALYZE lador.trips;";
        // Every row needs its record's file: one for each digest.
        const std::string files =
            "INSERT INTO lador.files SELECT sha256, '\\x00'::bytea FROM lador.trips ON CONFLICT DO NOTHING;";
        if (!server.admin("ALTER TABLE lador.trips DROP CONSTRAINT trips_sha256_fkey", "lador") ||
            !server.admin(fill, "lador") || !server.admin(files, "lador") ||
            !server.admin("ALTER TABLE lador.trips ADD FOREIGN KEY (sha256) REFERENCES lador.files", "lador")) {
            std::fprintf(stderr, "cannot fill the journal: %s\n", testsupport_psqllog(server).c_str());
            std::abort();
        }
        if (!journal.open(room).empty()) std::abort();
    }
};

Centre& centre() {
    static Centre c;
    return c;
}

void run(benchmark::State& state, const std::string& path, const std::string& query, std::size_t least) {
    Centre& c = centre();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const classroom::Answer a = c.journal.get(path, query);
        if (a.status != 200 || a.body.size() < least) state.SkipWithError(a.body.c_str());
        bytes = a.body.size();
        benchmark::DoNotOptimize(a.body.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_TraineeHistory(benchmark::State& state) {
    // 200 trips of one trainee, oldest first, with everything the plots draw.
    run(state, "/api/journal/history", "name=%D0%9C%D0%B0%D1%88%D0%B8%D0%BD%D0%B8%D1%81%D1%82137", 10000);
}
void BM_ListByTaskAndStation(benchmark::State& state) {
    run(state, "/api/journal/trips", "task=3&station=st07&limit=100", 10000);
}
void BM_ListByPartOfAName(benchmark::State& state) {
    run(state, "/api/journal/trips", "name=%D0%B8%D1%81%D1%8213&limit=100", 10000);
}
void BM_ListNewestOfAll(benchmark::State& state) { run(state, "/api/journal/trips", "limit=100", 10000); }

BENCHMARK(BM_TraineeHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListByTaskAndStation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListByPartOfAName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListNewestOfAll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
