// The trip journal's index journal.db, an SQLite database in the working folder:
// one row per trip kept in the journal's folder, with when and by whom it was
// driven, its task and train, how it ended, the ten results of its analysis, the
// kept file's name and its SHA-256, the input log kept beside it and what the
// proof of the record by its log found. The schema carries its version (SQLite's
// user_version); an older journal is brought up to the present version when it
// is opened for writing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace keeping {

constexpr const char* kJournalDbName = "journal.db";

// Version 1, the first journal, had no SHA-256 and no brake-test figures;
// version 2 adds them; version 3 the input log and the proof; version 4 the
// faults each trip met, in a table of their own; version 5 the pass mark, the
// train's mass and the energy per tonne-kilometre, and the trips the centre's
// journal has been sent (centre_sent: a kept trip without a row there waits).
constexpr int kJournalVersion = 5;

// What driving the trip again from its input log says of a kept record.
enum class Proof {
    unchecked,  // not proved (yet): the runner could not be started
    verified,   // the log gives the kept record, byte for byte
    differs,    // it gives another record: the kept record or its log was changed
    nolog,      // no input log of the trip is kept beside the record
    badlog,     // the log is cut, damaged, foreign or newer
    version,    // recorded by another version of the simulator: not to be judged
    files,      // a file the trip was driven on has changed since
};
// The proof's word in the index ("verified", "differs", …; "" unchecked), and back.
const char* proofword(Proof p);
Proof proofofword(const std::string& word);

// A fault a kept trip met, with the driver's answer (the record's faults part).
struct JournalFault {
    std::string line;          // the fault as its line reads (files/faultplan.h): "leak car 30 rate 20 at 0 for 120"
    bool planned = true;       // from the task's plan, or sent live
    double came = -1;          // s of the trip when it began to act; −1: it never came
    int came_at = 0;           // line coordinate of the head then, m
    double gone = -1;          // s when it ended; −1: it lasted to the trip's end
    std::string reaction;      // the answer's word: none, valve, handle, lowered, stop, sanding, already, passed, noslip
    double after = -1;         // s from its start (slippery rails: from the slip) to the answer; −1 none
};

// The ten results of a kept trip, as the analysis computes them.
struct JournalResults {
    int distance = 0;          // m, first to last sample
    int energy = 0, regenerated = 0;   // kWh, whole
    int slip = 0;              // per cent of the samples
    int heat_mean = 0, heat_max = 0;   // motor winding degrees over the ambient
    bool brake_done = false;             // all three stages of the brake test happened
    double brake_v1 = 0, brake_p1 = 0;   // km/h, atm at the start of the brake test
    int brake_x1 = 0;                    // line coordinate, m
    double brake_v2 = 0, brake_p2 = 0;   // at its end
    int brake_x2 = 0;
    int limits = 0, signals = 0, backing = 0, overspeed = 0, tensile = 0, compressive = 0;
    std::vector<JournalFault> faults;    // the faults the trip met, in the order they came
};

// One kept trip: its file, what the record and the task say of it, and its
// results (none for a record the analysis cannot judge: cut short, or no line
// profile to judge it by). Texts are UTF-8 (the index is read by other programs
// too); "" stands for a value the journal does not have.
struct JournalTrip : JournalResults {
    int64_t id = 0;
    std::string file;          // the kept file's name inside the journal's folder
    std::string sha256;        // of its bytes, 64 hexadecimal digits
    std::string started;       // "YYYY-MM-DD HH:MM:SS", the record's set-up time
    std::string ended;         // likewise, the trailer's time; "" without a trailer
    std::string name;          // the trainee, trailing blanks cut
    int task = 0;
    std::string task_name;     // the task file's first line, as far as it is known
    int sections = 0;          // 0: not known (the task file is gone)
    int consist = 0;
    std::string ending;        // the word of files::KeptEnd
    bool results = false;      // the results hold
    std::string input_log;     // the input log kept beside it ("" none)
    Proof proof = Proof::unchecked;
    int proof_sample = -1;     // differs: the first sample unlike the kept one (−1 the header)
    int mass = 0;              // t, the train with its locomotive; 0 not known
    double energy_tkm = -1;    // W·h per tonne-kilometre; < 0 not known
    std::string mark;          // "pass", "fail", or "" when the task has no marks
    std::vector<std::string> unmet;   // the marks not met, as the report names them
};

// What became of opening or writing the index.
enum class JournalState {
    ok,
    damaged,   // not a database, or one whose pages or tables are broken
    locked,    // another program holds it
    newer,     // written by a newer version of the program: left as it is
    failed,    // cannot be made or written (rights, disk)
};
// A short text of the state, UTF-8, for the command line.
const char* journalstatetext(JournalState s);

class JournalDb {
public:
    JournalDb() = default;
    ~JournalDb();
    JournalDb(const JournalDb&) = delete;
    JournalDb& operator=(const JournalDb&) = delete;

    // What fills the columns an upgrade adds, for each older row: it is given the
    // row as the older journal (of version from) had it and sets the new fields.
    using Refill = std::function<void(JournalTrip& row, int from)>;

    // Opens the index at the host path: a missing one is made, an older one is
    // upgraded (refill gives the new columns) in one transaction. A damaged index
    // is said so and left as it is: before a program writes to it, all its pages
    // are checked (check); one that only reads every trip meets a broken page of
    // them as it reads.
    JournalState open(const std::string& path, const Refill& refill = {}, bool check = true);
    void close();
    bool isopen() const { return db_ != nullptr; }
    // The version the index had when it was opened (0: it was made now).
    int foundversion() const { return found_; }

    // Adds one trip in one transaction (id assigned, given back in the row).
    // A trip whose bytes or file the index holds already is not added again.
    JournalState add(JournalTrip& trip);
    // Several trips in one transaction (the rebuild).
    JournalState addall(std::vector<JournalTrip>& trips);
    bool hasdigest(const std::string& sha256);
    // The kept files the index names.
    std::vector<std::string> files();
    // Every trip, newest first (by start, then by the order kept).
    JournalState trips(std::vector<JournalTrip>& out);
    // The input log and the proof of the kept file's row (none: nothing changes).
    JournalState setproof(const JournalTrip& trip);
    // The trips not yet in the centre's journal, in the order they were kept
    // (at most limit of them, 0 every one), and how many wait in all.
    JournalState waiting(std::vector<JournalTrip>& out, int limit, int& total);
    // The trip is in the centre's journal since the time given.
    JournalState marksent(int64_t id, const std::string& when);

private:
    JournalState fail(int code);
    JournalState upgrade(int from, const Refill& refill);
    JournalState insert(JournalTrip& trip);
    sqlite3* db_ = nullptr;
    int found_ = 0;
};

}  // namespace keeping
