// Sending the waiting trips to the centre, and pulling one back.
#include "centre/station.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "centre/read.h"
#include "files/digest.h"
#include "files/journalname.h"
#include "files/faultplan.h"
#include "files/task.h"
#include "files/wholefile.h"
#include "keeping/judge.h"
#include "keeping/keep.h"
#include "platform/cp866.h"
#include "platform/dos.h"

namespace centre {

namespace {

// "YYYY-MM-DD HH:MM:SS" of the clock now.
std::string now() {
    dos::date d;
    dos::time t;
    dos::getdate(&d);
    dos::gettime(&t);
    char s[32];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d:%02d", d.da_year, d.da_mon, d.da_day, t.ti_hour, t.ti_min,
                  t.ti_sec);
    return s;
}

void addfile(Trip& t, const std::string& name, const std::string& from) {
    // A file that cannot be read is left out and the trip goes without it; only the record is
    // required, and outgoing checks that itself.
    if (auto b = files::readwhole(from.c_str())) t.files.push_back({name, *b, files::sha256(*b)});
}

}  // namespace

std::string outgoing(const keeping::JournalTrip& row, Trip& out) {
    out = Trip{};
    // Only the journal's part of the trip is assigned here; the files, the report and the
    // reactions stay empty until filled below.
    static_cast<keeping::JournalTrip&>(out) = row;
    // The row's number in the station's own journal travels as kept; the centre gives the trip a
    // number of its own.
    out.kept = row.id;
    const std::string path = files::keptpath(row.file);
    const auto record = files::readwhole(path.c_str());
    if (!record) return "the kept file " + path + " is missing";
    // The record's digest is the trip's key in the centre, so a file changed since it was kept
    // must not go under the old one.
    if (files::sha256(*record) != row.sha256) return "the kept file " + path + " is not the trip the journal kept";
    out.files.push_back({kRecordFile, *record, row.sha256});
    addfile(out, kLogFile, files::keptpath(files::keptlogname(row.file)));
    char task[16];
    files::taskname(task, row.task);
    addfile(out, task, task);
    addfile(out, files::planname(row.task), files::planname(row.task));
    // A trip with no sections has no train file to send; otherwise consist 7 names trsost.007.
    if (row.sections != 0) {
        char consist[16];
        std::snprintf(consist, sizeof consist, "trsost.%03d", row.consist);
        addfile(out, consist, consist);
    }
    addfile(out, "trprof.001", "trprof.001");
    addfile(out, "energ.dat", "energ.dat");
    keeping::Results r;
    keeping::Judgement j;
    // A trip that cannot be judged is still sent, with its report and reactions empty.
    if (keeping::tripresults(path, r, &j) == keeping::Verdict::judged) {
        // Line by line: the printer's CR LF and LF CR line ends become a text's LF.
        std::string line;
        // Dropping each CR and ending a line at LF serves both orders: AB CR LF CD LF CR EF
        // becomes three lines, AB, CD and EF. The last piece is added after the loop without a
        // line end of its own.
        for (char ch : j.report) {
            if (ch == '\r') continue;
            if (ch == '\n') {
                out.report += cp866::toutf8(line) + "\n";
                line.clear();
            } else {
                line += ch;
            }
        }
        out.report += cp866::toutf8(line);
        // Each fault as the report says it, its words without the report's indent.
        auto plain = [](const std::string& s) {
            // A text of blanks alone, or an empty one, has no first letter to start from and
            // becomes "".
            const std::size_t at = s.find_first_not_of(' ');
            return cp866::toutf8(at == std::string::npos ? std::string() : s.substr(at));
        };
        for (const auto& f : j.faults)
            out.reactions.push_back({plain(f.what), plain(f.when), f.seconds, plain(f.answer), f.asked});
    }
    return "";
}

PushReport pushwaiting(double seconds, const SendHook& hook) {
    PushReport report;
    Config config;
    if (std::string e = readconfig(config); !e.empty()) {
        // Settings that cannot be read count as configured, so the caller shows the problem
        // instead of taking the station for one without a centre.
        report.configured = true;
        report.problem = e;
        report.fault = Fault::other;
        return report;
    }
    if (!config.enabled()) return report;
    report.configured = true;
    // The steady clock is not moved by a change of the computer's time. Connecting counts towards
    // the limit, but the limit is looked at only between trips, so one already begun is finished
    // even when it runs over. Zero or less means no limit.
    const auto start = std::chrono::steady_clock::now();
    auto timeleft = [&] {
        return seconds <= 0 ||
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds;
    };
    keeping::JournalDb db;
    keeping::JournalState s = keeping::openjournal(db);
    if (s != keeping::JournalState::ok) {
        report.problem = keeping::journalstatetext(s);
        report.fault = Fault::other;
        return report;
    }
    std::vector<keeping::JournalTrip> waiting;
    int total = 0;
    if ((s = db.waiting(waiting, 0, total)) != keeping::JournalState::ok) {
        report.problem = keeping::journalstatetext(s);
        return report;
    }
    report.waiting = total;
    // With nothing waiting the server is not contacted, and reached stays false.
    if (waiting.empty()) return report;
    Connection c;
    if (std::string e = connect(c, config.conninfo, config.timeout); !e.empty()) {
        // A connection that opened but failed the schema check may carry no fault of its own; it
        // is then given as other.
        report.fault = c.fault() == Fault::none ? Fault::other : c.fault();
        report.problem = e;
        return report;
    }
    report.reached = true;
    // What the centre holds already of these (a commit whose answer was lost).
    std::vector<std::string> digests, stored;
    for (auto& t : waiting) digests.push_back(t.sha256);
    // The answer may be ignored: if the question fails, stored is empty, each trip is sent in
    // full, and sendtrip finds those already there.
    storedamong(c, digests, stored);
    for (const auto& row : waiting) {
        if (!timeleft()) break;
        bool there = false;
        for (auto& d : stored) there = there || d == row.sha256;
        if (!there) {
            Trip t;
            // A trip whose kept file is missing or changed is named and passed over, still
            // waiting, so it does not hold up those behind it. A failed send, below, ends the run
            // instead.
            if (std::string why = outgoing(row, t); !why.empty()) {
                report.skipped.push_back(row.file + ": " + why);
                continue;
            }
            const SendReport r = sendtrip(c, t, hook);
            if (r.sent == Sent::failed) {
                report.fault = r.fault;
                report.problem = "the centre did not take " + row.file + ": " + r.message;
                break;
            }
            ++(r.sent == Sent::stored ? report.sent : report.already);
        } else {
            ++report.already;
        }
        // The mark is set only once the centre has the trip; set earlier, a lost connection would
        // leave it unsent and no longer waiting.
        if ((s = db.marksent(row.id, now())) != keeping::JournalState::ok) {
            // Sent, but not marked: it goes again next time and is stored once.
            report.problem = keeping::journalstatetext(s);
            break;
        }
        // Only marked trips are taken off: of 5 waiting with 1 skipped and 4 marked, 1 remains.
        --report.waiting;
    }
    return report;
}

bool pulltrip(const std::string& key, const std::string& folder, std::vector<std::string>& said) {
    Config config;
    if (std::string e = readconfig(config); !e.empty()) {
        said.push_back(e);
        return false;
    }
    if (!config.enabled()) {
        said.push_back("no centre's journal is configured here (LADOR_CENTRE or centre.cfg)");
        return false;
    }
    Connection c;
    if (std::string e = connect(c, config.conninfo, config.timeout); !e.empty()) {
        said.push_back(e);
        return false;
    }
    Trip t;
    if (std::string e = findtrip(c, key, t); !e.empty()) {
        said.push_back(e);
        return false;
    }
    FilesReport got;
    if (std::string e = tripfiles(c, t, got); !e.empty()) {
        said.push_back(e);
        return false;
    }
    std::string into = folder;
    if (into.empty()) {
        std::string stem = t.file;
        if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".dat") == 0) stem.resize(stem.size() - 4);
        // The name comes from the centre's row, so it becomes a folder only if made of letters,
        // digits, '-' and '_'; a '/' or '..' could lead out of pulled. Thus trip-12.dat goes to
        // pulled/trip-12, and any other name gives way to the first 16 digits of the record's
        // digest.
        bool plain = !stem.empty();
        for (char ch : stem) plain = plain && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_');
        into = "pulled/" + (plain ? stem : t.sha256.substr(0, 16));
    }
    // The report is kept in the trip's row, not among its files, so it joins them after tripfiles
    // has checked their digests.
    if (!t.report.empty()) got.files.push_back({"report.txt", t.report, ""});
    if (std::string e = writefiles(into, got.files); !e.empty()) {
        said.push_back(e);
        return false;
    }
    // Success means the record itself was written. Without it the answer is false, though the
    // other files are in the folder and said tells what is damaged or missing.
    bool record = false;
    for (auto& f : got.files) record = record || f.name == kRecordFile;
    said.push_back("trip " + std::to_string(t.id) + " of " + t.name + " (" + t.started + ", station " + t.station +
                   ") is in " + into + "/");
    for (auto& d : got.damaged) said.push_back("damaged in the centre's journal, not written: " + d);
    for (auto& m : got.missing) said.push_back("the centre's journal holds no " + m + " of this trip");
    return record;
}

}  // namespace centre
