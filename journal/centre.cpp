// Sending the waiting trips to the centre, and pulling one back.
#include "journal/centre.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "centre/read.h"
#include "files/digest.h"
#include "files/journalname.h"
#include "files/marks.h"
#include "files/task.h"
#include "journal/keep.h"
#include "journal/results.h"
#include "platform/cp866.h"
#include "platform/dos.h"

namespace journal {

namespace {

// Copies kept trips from the local journal to the centre's, and fetches one trip from there into a
// folder. For a push, the waiting rows are read, each one the centre lacks is packed with its
// files and report and sent, and then its row is marked as sent. The mark comes after the centre
// has the trip, so a stop in between leads to a repeat and not to a loss. A pull writes files and
// changes no journal row. The two directions share no state: each reads the configuration and
// opens its own connection.
std::optional<std::string> bytesof(const std::string& name) {
    std::FILE* f = dos::fopen(name.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string bytes;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    // fread gives 0 both at the end of the file and on an error, so the error flag is asked before
    // the close; otherwise half a file would pass for a whole one. An empty file is no failure and
    // gives an empty string.
    const bool failed = std::ferror(f) != 0;
    dos::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}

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

// The input log kept beside a record: its name with .log for .dat.
std::string logof(const std::string& kept) {
    const std::string dat = files::kKeptEnding;
    // The name must be longer than the ending, so a bare ending is not cut down to nothing but
    // gets .log added like a foreign name.
    if (kept.size() > dat.size() && kept.compare(kept.size() - dat.size(), dat.size(), dat) == 0)
        return kept.substr(0, kept.size() - dat.size()) + ".log";
    return kept + ".log";
}

// Adds the file read from `from` under the name the centre is to know it by. One that cannot be
// read is left out without a word, so these files are optional, unlike the record.
void addfile(centre::Trip& t, const std::string& name, const std::string& from) {
    if (auto b = bytesof(from)) t.files.push_back({name, *b, files::sha256(*b)});
}

}  // namespace

// Packs a row for sending: an empty string means out is ready, anything else is the reason it
// cannot go. The record is the one file that must be there; after a refusal out is only partly
// filled and must not be sent.
std::string outgoing(const files::JournalTrip& row, centre::Trip& out) {
    out = centre::Trip{};
    // Assigns just the JournalTrip part of out; the centre's own fields keep the fresh values from
    // the line above.
    static_cast<files::JournalTrip&>(out) = row;
    out.kept = row.id;
    const std::string path = files::keptpath(row.file);
    const auto record = bytesof(path);
    if (!record) return "the kept file " + path + " is missing";
    // The bytes must still match the digest taken down in the journal, since the centre is asked
    // about trips by that digest; a changed record would otherwise travel under the old one.
    if (files::sha256(*record) != row.sha256) return "the kept file " + path + " is not the trip the journal kept";
    out.files.push_back({centre::kRecordFile, *record, row.sha256});
    addfile(out, centre::kLogFile, logof(path));
    // The task, marks, consist and profile files are read now, at sending, not as they were when
    // the trip was kept.
    char task[16];
    files::taskname(task, row.task);
    addfile(out, task, task);
    addfile(out, files::marksfilename(row.task), files::marksfilename(row.task));
    // A trip with 0 sections has no consist, so no file is looked for; consist 7 would give
    // trsost.007.
    if (row.sections != 0) {
        char consist[16];
        std::snprintf(consist, sizeof consist, "trsost.%03d", row.consist);
        addfile(out, consist, consist);
    }
    addfile(out, "trprof.001", "trprof.001");
    addfile(out, "energ.dat", "energ.dat");
    Results r;
    Judgement j;
    // Without a judged verdict no report text is added, and the trip is sent all the same.
    if (tripresults(path, r, &j) == Verdict::judged) {
        // Line by line: the printer's CR LF and LF CR line ends become a text's LF.
        std::string line;
        for (char ch : j.report) {
            if (ch == '\r') continue;
            if (ch == '\n') {
                out.report += cp866::toutf8(line) + "\n";
                line.clear();
            } else {
                line += ch;
            }
        }
        // The text after the last line feed, or nothing when the report ends with one.
        out.report += cp866::toutf8(line);
    }
    return "";
}

// Sends what waits and tells how it went. A trip sent or found there already lowers
// report.waiting, a skipped one does not: of 5 waiting with 3 sent, 1 there already and 1 skipped,
// waiting ends at 1.
PushReport pushwaiting(double seconds, const centre::SendHook& hook) {
    PushReport report;
    centre::Config config;
    if (std::string e = centre::readconfig(config); !e.empty()) {
        report.configured = true;
        report.problem = e;
        report.fault = centre::Fault::other;
        return report;
    }
    if (!config.enabled()) return report;
    report.configured = true;
    const auto start = std::chrono::steady_clock::now();
    // Zero or negative seconds mean no limit. The steady clock keeps the count right when the
    // system's time is set meanwhile. It is asked between trips, so one being sent is not cut off.
    auto timeleft = [&] {
        return seconds <= 0 ||
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds;
    };
    files::JournalDb db;
    files::JournalState s = openjournal(db);
    if (s != files::JournalState::ok) {
        report.problem = files::journalstatetext(s);
        report.fault = centre::Fault::other;
        return report;
    }
    std::vector<files::JournalTrip> waiting;
    int total = 0;
    if ((s = db.waiting(waiting, 0, total)) != files::JournalState::ok) {
        report.problem = files::journalstatetext(s);
        return report;
    }
    report.waiting = total;
    if (waiting.empty()) return report;
    centre::Connection c;
    if (std::string e = centre::connect(c, config.conninfo, config.timeout); !e.empty()) {
        // A failed connection that names no fault is reported as other, so the caller does not see
        // a problem text with a fault of none.
        report.fault = c.fault() == centre::Fault::none ? centre::Fault::other : c.fault();
        report.problem = e;
        return report;
    }
    report.reached = true;
    // What the centre holds already of these (a commit whose answer was lost).
    std::vector<std::string> digests, stored;
    for (auto& t : waiting) digests.push_back(t.sha256);
    centre::storedamong(c, digests, stored);
    for (const auto& row : waiting) {
        if (!timeleft()) break;
        bool there = false;
        for (auto& d : stored) there = there || d == row.sha256;
        if (!there) {
            centre::Trip t;
            if (std::string why = outgoing(row, t); !why.empty()) {
                report.skipped.push_back(row.file + ": " + why);
                // One unfit trip does not hold up the rest; a failed send, below, ends the loop
                // and leaves the remaining trips waiting.
                continue;
            }
            const centre::SendReport r = centre::sendtrip(c, t, hook);
            if (r.sent == centre::Sent::failed) {
                report.fault = r.fault;
                report.problem = "the centre did not take " + row.file + ": " + r.message;
                break;
            }
            // The condition picks the counter to raise: sendtrip may itself find the trip stored
            // already, even when the list above did not name it.
            ++(r.sent == centre::Sent::stored ? report.sent : report.already);
        } else {
            ++report.already;
        }
        // Reached for trips sent now and for those the centre already held, so both stop waiting.
        if ((s = db.marksent(row.id, now())) != files::JournalState::ok) {
            // Sent, but not marked: it goes again next time and is stored once.
            report.problem = files::journalstatetext(s);
            break;
        }
        --report.waiting;
    }
    return report;
}

// Fetches the trip found by key into folder and adds lines for the user to said. True means the
// record itself was written; on false other files may still lie in the folder. On success the
// first line added names the trip and the folder.
bool pulltrip(const std::string& key, const std::string& folder, std::vector<std::string>& said) {
    centre::Config config;
    if (std::string e = centre::readconfig(config); !e.empty()) {
        said.push_back(e);
        return false;
    }
    if (!config.enabled()) {
        said.push_back("no centre's journal is configured here (LADOR_CENTRE or centre.cfg)");
        return false;
    }
    centre::Connection c;
    if (std::string e = centre::connect(c, config.conninfo, config.timeout); !e.empty()) {
        said.push_back(e);
        return false;
    }
    centre::Trip t;
    if (std::string e = centre::findtrip(c, key, t); !e.empty()) {
        said.push_back(e);
        return false;
    }
    centre::FilesReport got;
    if (std::string e = centre::tripfiles(c, t, got); !e.empty()) {
        said.push_back(e);
        return false;
    }
    std::string into = folder;
    if (into.empty()) {
        std::string stem = t.file;
        if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".dat") == 0) stem.resize(stem.size() - 4);
        bool plain = !stem.empty();
        // The file name comes from the centre and becomes a folder name here, so a stem with a
        // separator, a dot or a blank is refused: "a/b.dat" gives "a/b", and the digest's first 16
        // characters are used instead. The cast is needed because isalnum is undefined for
        // negative char values.
        for (char ch : stem) plain = plain && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_');
        into = "pulled/" + (plain ? stem : t.sha256.substr(0, 16));
    }
    // The report is stored as text and not as a file, so it joins the list here, with no digest.
    if (!t.report.empty()) got.files.push_back({"report.txt", t.report, ""});
    if (std::string e = centre::writefiles(into, got.files); !e.empty()) {
        said.push_back(e);
        return false;
    }
    bool record = false;
    for (auto& f : got.files) record = record || f.name == centre::kRecordFile;
    said.push_back("trip " + std::to_string(t.id) + " of " + t.name + " (" + t.started + ", station " + t.station +
                   ") is in " + into + "/");
    for (auto& d : got.damaged) said.push_back("damaged in the centre's journal, not written: " + d);
    for (auto& m : got.missing) said.push_back("the centre's journal holds no " + m + " of this trip");
    return record;
}

}  // namespace journal
