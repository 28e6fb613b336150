// Trip records made for the journal's tests through the record's own layout, and
// the journal's folder and index looked at from outside.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/handoff.h"
#include "files/journalname.h"
#include "files/triprecord.h"
#include "keeping/index.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "tests/support/tripbytes.h"

namespace journaltest {

struct Trip {
    std::string name = "Иванов";   // UTF-8
    int task = 1;
    int hour = 8, minute = 0, second = 0;
    int samples = 20;
    bool trailer = true;
    float speed = 10;              // m/s all along
};

// The record's bytes: the name padded as name.mis leaves it, samples 30 m apart
// from 1000 m on, the trailer at 09:15:30 with 123.9 kWh.
inline std::string record(const Trip& t) {
    files::TripHeader h;
    files::namerecord(cp866::fromutf8(t.name).c_str(), h.name);
    h.task = static_cast<int16_t>(t.task);
    h.limit_length = 150;
    h.start_km = 412;
    h.end_km = 440;
    h.year = 2027;
    h.day = 4;
    h.month = 1;
    h.hours = static_cast<uint8_t>(t.hour);
    h.minutes = static_cast<uint8_t>(t.minute);
    h.seconds = static_cast<uint8_t>(t.second);
    h.brake_test = 5000;
    h.max_speed = 80;
    h.max_tension = 100;
    h.max_compression = 100;
    std::vector<files::TripSample> samples;
    for (int i = 0; i < t.samples; ++i) {
        files::TripSample s;
        s.coordinate = 1000.0f + 30.0f * static_cast<float>(i);
        s.time = 3.0 * (i + 1);
        s.speed = t.speed;
        s.aspect = 2;
        s.overheat = static_cast<int16_t>(10 + i);
        s.pressure = 15000;
        s.car = 1;
        samples.push_back(s);
    }
    std::optional<files::TripTrailer> trailer;
    if (t.trailer) {
        files::TripTrailer e;
        e.hours = 9;
        e.minutes = 15;
        e.seconds = 30;
        e.energy = 123.9;
        trailer = e;
    }
    return testsupport::tripbytes(h, samples, trailer);
}

// The kept files of the journal's folder, sorted: all but the input logs kept
// beside the records.
inline std::vector<std::string> keptfiles() {
    std::vector<std::string> out;
    if (!std::filesystem::is_directory(files::kJournalFolder)) return out;
    for (const auto& e : std::filesystem::directory_iterator(files::kJournalFolder))
        if (e.path().extension() != files::kKeptLogEnding) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The index's rows, newest first, read through the journal's own reader.
inline std::vector<keeping::JournalTrip> rows() {
    keeping::JournalDb db;
    std::vector<keeping::JournalTrip> out;
    if (db.open(keeping::kJournalDbName) == keeping::JournalState::ok) db.trips(out);
    return out;
}

// The first journal's layout, as its program made it.
inline const char* const kFirstJournal = R"(
CREATE TABLE trips(
 id INTEGER PRIMARY KEY,
 file TEXT NOT NULL UNIQUE,
 started TEXT NOT NULL, ended TEXT,
 name TEXT NOT NULL, task INTEGER NOT NULL, task_name TEXT NOT NULL,
 sections INTEGER, consist INTEGER, ending TEXT NOT NULL,
 distance INTEGER, energy INTEGER, regenerated INTEGER, slip INTEGER,
 heat_mean INTEGER, heat_max INTEGER, limits INTEGER, signals INTEGER,
 backing INTEGER, overspeed INTEGER, tensile INTEGER, compressive INTEGER);
CREATE INDEX trips_started ON trips(started);
PRAGMA user_version = 1;
)";

// What the second journal added to it, as its program made it.
inline const char* const kSecondJournal = R"(
ALTER TABLE trips ADD COLUMN sha256 TEXT; ALTER TABLE trips ADD COLUMN brake_done INTEGER;
ALTER TABLE trips ADD COLUMN brake_v1 REAL; ALTER TABLE trips ADD COLUMN brake_p1 REAL;
ALTER TABLE trips ADD COLUMN brake_x1 INTEGER; ALTER TABLE trips ADD COLUMN brake_v2 REAL;
ALTER TABLE trips ADD COLUMN brake_p2 REAL; ALTER TABLE trips ADD COLUMN brake_x2 INTEGER;
CREATE UNIQUE INDEX trips_sha256 ON trips(sha256);
PRAGMA user_version = 2;
)";

// What the third journal added (the input log and the proof), and the fourth
// (the faults), as their programs made them.
inline const char* const kThirdJournal = R"(
ALTER TABLE trips ADD COLUMN input_log TEXT; ALTER TABLE trips ADD COLUMN proof TEXT;
ALTER TABLE trips ADD COLUMN proof_sample INTEGER;
PRAGMA user_version = 3;
)";
inline const char* const kFourthJournal = R"(
CREATE TABLE faults( trip INTEGER NOT NULL, n INTEGER NOT NULL, line TEXT NOT NULL, planned INTEGER NOT NULL,
 came REAL, came_at INTEGER, gone REAL, reaction TEXT NOT NULL, after REAL, PRIMARY KEY(trip, n));
PRAGMA user_version = 4;
)";

// The rows of one text column a query gives on a database file, one a line.
inline std::string column(const std::string& path, const char* query) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, query, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) out += reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) + std::string("\n");
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

// The tables of a database and their columns: "table: name type pk notnull" a line.
inline std::string tables(const std::string& path) {
    return column(path, "SELECT m.name || ': ' || p.name || ' ' || p.type || ' ' || p.pk || ' ' || p.[notnull]"
                        " FROM sqlite_schema m, pragma_table_info(m.name) p WHERE m.type = 'table' ORDER BY 1");
}

// A column or index list of a database: "name type" a line.
inline std::string layout(const std::string& path) {
    return column(path, "SELECT name || ' ' || type || ' ' || pk || ' ' || [notnull] FROM pragma_table_info('trips')"
                        " UNION ALL SELECT name || ' ' || [unique] FROM pragma_index_list('trips') ORDER BY 1");
}

// Runs SQL on a database file directly (fixtures of other programs' files).
inline void sql(const std::string& path, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The text console's rows as UTF-8, trailing blanks cut.
inline std::vector<std::string> consolerows() {
    std::vector<std::string> out;
    for (int r = 0; r < console::kRows; ++r) {
        std::string row;
        for (int c = 0; c < console::kCols; ++c) row += static_cast<char>(console::cells[r][c] & 0xFF);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out.push_back(cp866::toutf8(row));
    }
    return out;
}
inline std::string consoletext() {
    std::string all;
    for (auto& r : consolerows()) all += r + "\n";
    return all;
}

}  // namespace journaltest
