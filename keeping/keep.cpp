// Keeping trips in the journal: the copy into the folder, the rows of the index,
// the catching up and the rebuild.
#include "keeping/keep.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>

#include "files/bytes.h"
#include "files/digest.h"
#include "files/handoff.h"
#include "files/inputlog.h"
#include "files/triprecord.h"
#include "files/tripfaults.h"
#include "files/wholefile.h"
#include "keeping/judge.h"
#include "keeping/proof.h"
#include "keeping/taskfacts.h"
#include "platform/cp866.h"
#include "platform/dos.h"

namespace keeping {

namespace {

constexpr int kMostCopies = 100;        // trips of one name started in one second
constexpr const char* kNewIndex = "journal.db.new";
constexpr const char* kOldIndex = "journal.db.old";
constexpr const char* kRollback = "-journal";  // SQLite's rollback journal beside an index

std::optional<std::string> readbytes(const std::string& name) { return files::readwhole(name.c_str()); }

// Writes the bytes into a new temporary file of the name and to the disk; false
// when that cannot be done (nothing is left then). A temporary file of the name
// is one an interrupted keeping left: its bytes are still where they came from.
bool writetemp(const std::string& temp, const std::string& bytes) {
    std::FILE* f = dos::fopen(temp.c_str(), "wbx");
    if (!f && dos::remove(temp.c_str()) == 0) f = dos::fopen(temp.c_str(), "wbx");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = dos::commit(f) == 0 && ok;
    ok = dos::fclose(f) == 0 && ok;
    if (!ok) dos::remove(temp.c_str());
    return ok;
}

const unsigned char* data(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

files::TripHeader headerof(const std::string& bytes) {
    unsigned char h[files::kHeaderBytes];
    std::memcpy(h, bytes.data(), sizeof h);
    return files::decodeheader(h);
}

// "YYYY-MM-DD HH:MM:SS" of a date and a time of day.
std::string stamp(int year, int month, int day, int hour, int minute, int second) {
    char s[64];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return s;
}

// The trailer holds the time of day only: a trip that ends at an earlier time
// than it started ended on the next day.
std::string endstamp(const files::TripHeader& h, const files::TripTrailer& t) {
    std::tm tm{};
    tm.tm_year = h.year - 1900;
    tm.tm_mon = h.month - 1;
    tm.tm_mday = h.day;
    tm.tm_hour = t.hours;
    tm.tm_min = t.minutes;
    tm.tm_sec = t.seconds;
    const int start = h.hours * 3600 + h.minutes * 60 + h.seconds;
    const int end = t.hours * 3600 + t.minutes * 60 + t.seconds;
    std::time_t when = timegm(&tm);
    if (end < start) when += 24 * 3600;
    std::tm e{};
    gmtime_r(&when, &e);
    return stamp(e.tm_year + 1900, e.tm_mon + 1, e.tm_mday, e.tm_hour, e.tm_min, e.tm_sec);
}

// The name of the record's header: up to its first zero, the blanks around it cut.
std::string nameof(const files::TripHeader& h) {
    std::size_t n = strnlen(h.name, files::kNameBytes), b = 0;
    while (n > 0 && h.name[n - 1] == ' ') --n;
    while (b < n && h.name[b] == ' ') ++b;
    return std::string(h.name + b, n - b);
}

// The brake test's figures alone (the columns an older journal lacks).
void fillbrake(JournalTrip& t, const Results& r) {
    t.brake_done = r.brake_done;
    t.brake_v1 = r.brake_v1;
    t.brake_p1 = r.brake_p1;
    t.brake_x1 = r.brake_x1;
    t.brake_v2 = r.brake_v2;
    t.brake_p2 = r.brake_p2;
    t.brake_x2 = r.brake_x2;
}

void fillresults(JournalTrip& t, const Results& r) {
    static_cast<Results&>(t) = r;
    t.results = true;
}

bool endswith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The kept files of the folder.
std::vector<std::string> keptfiles() {
    std::vector<std::string> out;
    for (auto& name : dos::listfiles(files::kJournalFolder))
        if (endswith(name, files::kKeptEnding)) out.push_back(name);
    return out;
}

// A kept file with the same bytes: only a file of the same header can hold them,
// and its name begins as this trip's does.
std::string keptcopyof(const std::string& bytes, const files::TripHeader& h) {
    std::string prefix = files::keptname(h, files::KeptEnd::unknown);
    prefix.resize(prefix.rfind('-') + 1);
    for (auto& name : keptfiles()) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (auto kept = readbytes(files::keptpath(name)); kept && *kept == bytes) return name;
    }
    return "";
}

// Writes the bytes under the trip's name: into a new temporary file, to the
// disk, then renamed to the first of the trip's names that is free. "" when it
// cannot be done.
std::string writekept(const std::string& bytes, const files::TripHeader& h, files::KeptEnd end) {
    if (dos::mkdir(files::kJournalFolder) != 0) return "";
    const std::string temp = files::keptpath(files::keptname(h, end) + ".tmp");
    if (!writetemp(temp, bytes)) return "";
    for (int copy = 1; copy <= kMostCopies; ++copy) {
        const std::string name = files::keptname(h, end, copy);
        if (dos::renamenew(temp.c_str(), files::keptpath(name).c_str()) == 0) return name;
        if (dos::access(files::keptpath(name).c_str(), 0) != 0) break;  // failed for another reason
    }
    dos::remove(temp.c_str());
    return "";
}

// The trip's input log beside its kept record, through a temporary file renamed
// into place, never over another file: train.log when its header names this
// trip, or names none (a log broken in its header: every trip begins its log
// afresh, so it is this trip's, kept to be proved bad). A log of another trip
// is not this one's.
void keeplog(const std::string& record, const files::TripHeader& h) {
    files::InputLog log;
    if (files::readinputlog(files::kInputLogName, log).fault == files::LogFault::missing) return;
    if (log.named && !files::logoftrip(log.header, h)) return;
    const auto bytes = readbytes(files::kInputLogName);
    const std::string target = files::keptpath(files::keptlogname(record));
    if (!bytes || dos::access(target.c_str(), 0) == 0) return;
    const std::string temp = target + ".tmp";
    if (writetemp(temp, *bytes) && dos::renamenew(temp.c_str(), target.c_str()) != 0) dos::remove(temp.c_str());
}

// The input log kept beside a kept file, and what driving its trip again says.
ProofReport fillproof(JournalTrip& t) {
    const std::string log = files::keptlogname(t.file);
    t.input_log = dos::access(files::keptpath(log).c_str(), 0) == 0 ? log : "";
    const ProofReport r = prove(t.file);
    t.proof = r.proof;
    t.proof_sample = r.sample;
    return r;
}

// The refill of an upgrade: what the older journal did not keep. Version 2:
// the digest of the kept file and the brake test's figures; version 3: its
// input log and proof; version 5: its pass mark, mass and energy per t·km.
void refill(JournalTrip& row, int from) {
    const auto bytes = readbytes(files::keptpath(row.file));
    if (!bytes) {
        if (from < 2) row.results = false;  // the file is gone: nothing to add
        row.proof = Proof::unchecked;
        return;
    }
    if (from < 2) row.sha256 = files::sha256(*bytes);
    Results r;
    Judgement j;
    if (row.results && tripresults(files::keptpath(row.file), r, &j) == Verdict::judged) {
        if (from < 2) fillbrake(row, r);
        fillmark(row, j.pass);
    } else if (from < 2) {
        row.results = false;
    }
    if (from < 3) fillproof(row);
}

// The rows of the kept files not in the list of names given.
std::vector<JournalTrip> describemissing(const std::vector<std::string>& indexed) {
    const std::set<std::string> known(indexed.begin(), indexed.end());
    std::vector<JournalTrip> rows;
    for (auto& name : keptfiles()) {
        if (known.count(name)) continue;
        const auto bytes = readbytes(files::keptpath(name));
        if (!bytes || bytes->size() < static_cast<std::size_t>(files::kHeaderBytes)) continue;
        rows.push_back(describe(name, *bytes, files::keptendofname(name)));
    }
    return rows;
}

}  // namespace

JournalState openjournal(JournalDb& db, bool check) {
    return db.open(kJournalDbName, refill, check);
}

JournalTrip describe(const std::string& file, const std::string& bytes, files::KeptEnd end) {
    JournalTrip t;
    const files::TripHeader h = headerof(bytes);
    t.file = file;
    t.sha256 = files::sha256(bytes);
    t.started = stamp(h.year, h.month, h.day, h.hours, h.minutes, h.seconds);
    if (files::hastrailer(data(bytes), bytes.size())) {
        // The trailer ends the record; the faults' part of a trip that met faults follows it.
        const std::size_t record = files::recordsize(data(bytes), bytes.size());
        unsigned char e[files::kTrailerBytes];
        std::memcpy(e, bytes.data() + record - files::kTrailerBytes, sizeof e);
        t.ended = endstamp(h, files::decodetrailer(e));
    }
    t.name = cp866::toutf8(nameof(h));
    t.task = h.task;
    TaskFacts facts;
    if (readtaskfacts(h.task, facts)) {
        t.task_name = cp866::toutf8(facts.short_name);
        t.sections = facts.sections;
        t.consist = facts.consist;
    }
    t.ending = files::keptendword(end);
    Results r;
    Judgement j;
    if (tripresults(files::keptpath(file), r, &j) == Verdict::judged) {
        fillresults(t, r);
        fillmark(t, j.pass);
    }
    fillproof(t);
    return t;
}

KeepReport keeplasttrip() {
    KeepReport report;
    const auto bytes = readbytes(files::kTripRecordName);
    if (!bytes || bytes->size() < static_cast<std::size_t>(files::kHeaderBytes)) return report;
    const files::TripHeader h = headerof(*bytes);
    JournalDb db;
    report.index = openjournal(db);
    const bool indexed = report.index == JournalState::ok;
    if (indexed && db.hasdigest(files::sha256(*bytes))) {
        report.kept = Kept::already;
        return report;
    }
    // Kept already while the index could not be written: its row comes now.
    std::string name = keptcopyof(*bytes, h);
    report.kept = name.empty() ? Kept::kept : Kept::already;
    if (name.empty()) {
        const files::KeptEnd end = files::keptend(files::readtripend(), files::hastrailer(data(*bytes), bytes->size()));
        name = writekept(*bytes, h, end);
        if (name.empty()) {
            report.kept = Kept::notkept;
            return report;
        }
    }
    report.file = name;
    keeplog(name, h);
    if (indexed) {
        JournalTrip row = describe(name, *bytes, files::keptendofname(name));
        report.index = db.add(row);
    }
    return report;
}

JournalState catchup() {
    // Without kept files there is nothing to catch up: no index is made for it.
    if (keptfiles().empty()) return JournalState::ok;
    JournalDb db;
    JournalState s = openjournal(db);
    if (s != JournalState::ok) return s;
    for (auto& row : describemissing(db.files()))
        if ((s = db.add(row)) != JournalState::ok) return s;
    return s;
}

JournalState verifyall(const std::function<void(const std::string& file, const ProofReport& r)>& report) {
    JournalDb db;
    const JournalState s = openjournal(db);
    for (auto& name : keptfiles()) {
        JournalTrip row;
        row.file = name;
        report(name, fillproof(row));
        if (s == JournalState::ok) db.setproof(row);
    }
    return s;
}

RebuildReport rebuild() {
    RebuildReport report;
    // A new index left by an interrupted rebuild is that rebuild's, not a journal.
    dos::remove(kNewIndex);
    dos::remove((std::string(kNewIndex) + kRollback).c_str());
    {
        JournalDb db;
        report.state = db.open(kNewIndex);
        if (report.state != JournalState::ok) return report;
        std::vector<JournalTrip> rows = describemissing({});
        report.state = db.addall(rows);
        if (report.state != JournalState::ok) return report;
        for (auto& r : rows) report.trips += r.id != 0;
    }
    if (dos::access(kJournalDbName, 0) == 0) {
        // The old index and its rollback journal go aside together: a rollback
        // journal left beside the new index would be played into it.
        for (int copy = 1; copy <= kMostCopies && report.aside.empty(); ++copy) {
            const std::string aside = copy == 1 ? kOldIndex : std::string(kOldIndex) + "-" + std::to_string(copy);
            if (dos::access(aside.c_str(), 0) == 0) continue;
            if (dos::renamenew(kJournalDbName, aside.c_str()) == 0) report.aside = aside;
        }
        if (report.aside.empty()) {
            report.state = JournalState::failed;
            return report;
        }
        const std::string rollback = std::string(kJournalDbName) + kRollback;
        if (dos::access(rollback.c_str(), 0) == 0) dos::renamenew(rollback.c_str(), (report.aside + kRollback).c_str());
    }
    if (dos::renamenew(kNewIndex, kJournalDbName) != 0) report.state = JournalState::failed;
    return report;
}

}  // namespace keeping
