// The journal's index in SQLite: the schema of each version and the steps from
// one to the next, adding and reading trips.
#include "keeping/index.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>

namespace keeping {

namespace {

// Version 1: the trips with their results, told apart by their file names.
const char* const kSchema1 =
    "CREATE TABLE trips("
    " id INTEGER PRIMARY KEY,"
    " file TEXT NOT NULL UNIQUE,"
    " started TEXT NOT NULL, ended TEXT,"
    " name TEXT NOT NULL, task INTEGER NOT NULL, task_name TEXT NOT NULL,"
    " sections INTEGER, consist INTEGER, ending TEXT NOT NULL,"
    " distance INTEGER, energy INTEGER, regenerated INTEGER, slip INTEGER,"
    " heat_mean INTEGER, heat_max INTEGER, limits INTEGER, signals INTEGER,"
    " backing INTEGER, overspeed INTEGER, tensile INTEGER, compressive INTEGER);"
    "CREATE INDEX trips_started ON trips(started);";

// Version 2: each trip's bytes by their SHA-256, so that the same bytes are
// never kept twice, and the figures of the brake test.
const char* const kAdd2[] = {
    "ALTER TABLE trips ADD COLUMN sha256 TEXT",     "ALTER TABLE trips ADD COLUMN brake_done INTEGER",
    "ALTER TABLE trips ADD COLUMN brake_v1 REAL",   "ALTER TABLE trips ADD COLUMN brake_p1 REAL",
    "ALTER TABLE trips ADD COLUMN brake_x1 INTEGER", "ALTER TABLE trips ADD COLUMN brake_v2 REAL",
    "ALTER TABLE trips ADD COLUMN brake_p2 REAL",   "ALTER TABLE trips ADD COLUMN brake_x2 INTEGER",
};
const char* const kIndex2 = "CREATE UNIQUE INDEX trips_sha256 ON trips(sha256)";

// Version 3: the input log kept beside the record and the proof of the
// record by it.
const char* const kAdd3[] = {
    "ALTER TABLE trips ADD COLUMN input_log TEXT",
    "ALTER TABLE trips ADD COLUMN proof TEXT",
    "ALTER TABLE trips ADD COLUMN proof_sample INTEGER",
};

// Version 4: the faults each trip met, one row a fault.
const char* const kSchema4 =
    "CREATE TABLE faults("
    " trip INTEGER NOT NULL, n INTEGER NOT NULL, line TEXT NOT NULL, planned INTEGER NOT NULL,"
    " came REAL, came_at INTEGER, gone REAL, reaction TEXT NOT NULL, after REAL,"
    " PRIMARY KEY(trip, n))";

// Version 5: the pass mark with the marks not met (one a line), the train's
// mass and the energy per tonne-kilometre; the trips sent to the centre.
const char* const kAdd5[] = {
    "ALTER TABLE trips ADD COLUMN mark TEXT",        "ALTER TABLE trips ADD COLUMN unmet TEXT",
    "ALTER TABLE trips ADD COLUMN mass INTEGER",     "ALTER TABLE trips ADD COLUMN energy_tkm REAL",
    "CREATE TABLE centre_sent(trip INTEGER PRIMARY KEY, sent TEXT NOT NULL)",
};

// The columns of version 1, then those each later version added, in the order
// of the table; reading and writing go by these lists.
const char* const kColumns1 =
    "id, file, started, ended, name, task, task_name, sections, consist, ending, distance, energy, "
    "regenerated, slip, heat_mean, heat_max, limits, signals, backing, overspeed, tensile, compressive";
const char* const kColumns2 = ", sha256, brake_done, brake_v1, brake_p1, brake_x1, brake_v2, brake_p2, brake_x2";
const char* const kColumns3 = ", input_log, proof, proof_sample";
const char* const kColumns5 = ", mark, unmet, mass, energy_tkm";
const std::string kAllColumns = std::string(kColumns1) + kColumns2 + kColumns3 + kColumns5;
// What an upgrade sets of each version's columns, from parameter ?1 on.
const char* const kSet2 =
    "sha256 = ?1, brake_done = ?2, brake_v1 = ?3, brake_p1 = ?4, brake_x1 = ?5, brake_v2 = ?6, brake_p2 = ?7,"
    " brake_x2 = ?8";
const char* const kSet3 = "input_log = ?1, proof = ?2, proof_sample = ?3";
const char* const kSet5 = "mark = ?1, unmet = ?2, mass = ?3, energy_tkm = ?4";

// A prepared statement that finalizes itself.
struct Statement {
    sqlite3_stmt* s = nullptr;
    int code = SQLITE_OK;
    Statement(sqlite3* db, const std::string& sql) { code = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int step() { return s ? sqlite3_step(s) : code; }
    void text(int i, const std::string& v, bool null = false) {
        if (null) sqlite3_bind_null(s, i);
        else sqlite3_bind_text(s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void integer(int i, int64_t v, bool null = false) {
        if (null) sqlite3_bind_null(s, i);
        else sqlite3_bind_int64(s, i, v);
    }
    void real(int i, double v, bool null = false) {
        if (null) sqlite3_bind_null(s, i);
        else sqlite3_bind_double(s, i, v);
    }
    std::string gettext(int i) {
        const unsigned char* t = sqlite3_column_text(s, i);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
    int getint(int i) { return sqlite3_column_int(s, i); }
    bool isnull(int i) { return sqlite3_column_type(s, i) == SQLITE_NULL; }
};

int run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The version 1 columns of a row, from column 0 on.
void readrow1(Statement& q, JournalTrip& t) {
    t.id = sqlite3_column_int64(q.s, 0);
    t.file = q.gettext(1);
    t.started = q.gettext(2);
    t.ended = q.gettext(3);
    t.name = q.gettext(4);
    t.task = q.getint(5);
    t.task_name = q.gettext(6);
    t.sections = q.getint(7);
    t.consist = q.getint(8);
    t.ending = q.gettext(9);
    t.results = !q.isnull(11);
    t.distance = q.getint(10);
    t.energy = q.getint(11);
    t.regenerated = q.getint(12);
    t.slip = q.getint(13);
    t.heat_mean = q.getint(14);
    t.heat_max = q.getint(15);
    t.limits = q.getint(16);
    t.signals = q.getint(17);
    t.backing = q.getint(18);
    t.overspeed = q.getint(19);
    t.tensile = q.getint(20);
    t.compressive = q.getint(21);
}

// The columns version 2 added, from column 22 on.
void readrow2(Statement& q, JournalTrip& t) {
    t.sha256 = q.gettext(22);
    t.brake_done = q.getint(23) != 0;
    t.brake_v1 = sqlite3_column_double(q.s, 24);
    t.brake_p1 = sqlite3_column_double(q.s, 25);
    t.brake_x1 = q.getint(26);
    t.brake_v2 = sqlite3_column_double(q.s, 27);
    t.brake_p2 = sqlite3_column_double(q.s, 28);
    t.brake_x2 = q.getint(29);
}

// The columns version 3 added, from column 30 on.
void readrow3(Statement& q, JournalTrip& t) {
    t.input_log = q.gettext(30);
    t.proof = proofofword(q.gettext(31));
    t.proof_sample = q.isnull(32) ? -1 : q.getint(32);
}

// The columns of version 3 of a row, from parameter at on.
void bind3(Statement& u, int at, const JournalTrip& t) {
    u.text(at, t.input_log, t.input_log.empty());
    u.text(at + 1, proofword(t.proof), t.proof == Proof::unchecked);
    u.integer(at + 2, t.proof_sample, t.proof != Proof::differs);
}

std::string joinlines(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& l : v) out += (out.empty() ? "" : "\n") + l;
    return out;
}

std::vector<std::string> splitlines(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < s.size()) {
        const std::size_t nl = s.find('\n', at);
        out.push_back(s.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return out;
}

// The columns version 5 added, from column 33 on.
void readrow5(Statement& q, JournalTrip& t) {
    t.mark = q.gettext(33);
    t.unmet = splitlines(q.gettext(34));
    t.mass = q.getint(35);
    t.energy_tkm = q.isnull(36) ? -1 : sqlite3_column_double(q.s, 36);
}

// The columns of version 5 of a row, from parameter at on.
void bind5(Statement& u, int at, const JournalTrip& t) {
    u.text(at, t.mark, t.mark.empty());
    u.text(at + 1, joinlines(t.unmet), t.mark.empty());
    u.integer(at + 2, t.mass, t.mass <= 0);
    u.real(at + 3, t.energy_tkm, t.energy_tkm < 0);
}

// A row of every version's columns, as kAllColumns lists them.
void readrow(Statement& q, JournalTrip& t) {
    readrow1(q, t);
    readrow2(q, t);
    readrow3(q, t);
    readrow5(q, t);
}

// The columns of version 2 of a row, from parameter at on.
void bind2(Statement& u, int at, const JournalTrip& t, bool sha) {
    const bool none = !t.results;
    u.text(at, t.sha256, !sha || t.sha256.empty());
    u.integer(at + 1, t.brake_done, none);
    u.real(at + 2, t.brake_v1, none || !t.brake_done);
    u.real(at + 3, t.brake_p1, none || !t.brake_done);
    u.integer(at + 4, t.brake_x1, none || !t.brake_done);
    u.real(at + 5, t.brake_v2, none || !t.brake_done);
    u.real(at + 6, t.brake_p2, none || !t.brake_done);
    u.integer(at + 7, t.brake_x2, none || !t.brake_done);
}

}  // namespace

const char* proofword(Proof p) {
    switch (p) {
        case Proof::unchecked: return "";
        case Proof::verified: return "verified";
        case Proof::differs: return "differs";
        case Proof::nolog: return "nolog";
        case Proof::badlog: return "badlog";
        case Proof::version: return "version";
        case Proof::files: return "files";
    }
    return "";
}

Proof proofofword(const std::string& word) {
    for (Proof p : {Proof::verified, Proof::differs, Proof::nolog, Proof::badlog, Proof::version, Proof::files})
        if (word == proofword(p)) return p;
    return Proof::unchecked;
}

const char* journalstatetext(JournalState s) {
    switch (s) {
        case JournalState::ok: return "ok";
        case JournalState::damaged: return "the journal's index journal.db is damaged";
        case JournalState::locked: return "the journal's index journal.db is held by another program";
        case JournalState::newer: return "the journal's index journal.db was written by a newer version";
        case JournalState::failed: return "the journal's index journal.db cannot be written";
    }
    return "";
}

JournalDb::~JournalDb() { close(); }

void JournalDb::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

JournalState JournalDb::fail(int code) {
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return JournalState::locked;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return JournalState::damaged;
        default: return JournalState::failed;
    }
}

JournalState JournalDb::open(const std::string& path, const Refill& refill, bool check) {
    close();
    found_ = 0;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        close();
        return fail(rc);
    }
    // A program that keeps a trip holds the index for a moment only.
    sqlite3_busy_timeout(db_, 1000);
    if (check) {
        Statement pages(db_, "PRAGMA quick_check");
        rc = pages.step();
        if (rc != SQLITE_ROW) return fail(rc);
        if (pages.gettext(0) != "ok") return JournalState::damaged;
    }
    {
        Statement v(db_, "PRAGMA user_version");
        if ((rc = v.step()) != SQLITE_ROW) return fail(rc);
        found_ = v.getint(0);
    }
    if (found_ > kJournalVersion) return JournalState::newer;
    if (found_ == kJournalVersion) return JournalState::ok;
    if (found_ == 0) {
        // Version 0 is a file with no journal in it yet; anything else there is
        // not ours to change.
        Statement t(db_, "SELECT count(*) FROM sqlite_schema");
        if ((rc = t.step()) != SQLITE_ROW) return fail(rc);
        if (t.getint(0) != 0) return JournalState::damaged;
    }
    return upgrade(found_, refill);
}

// From the version found to the present one, in one transaction: a new index is
// made as the first version was and brought up the same steps, so that every
// journal has one layout. The older rows are read as their version had them,
// refilled once, and the columns each later step added are set.
JournalState JournalDb::upgrade(int from, const Refill& refill) {
    int rc = run(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return fail(rc);
    auto rollback = [&](int code) {
        run(db_, "ROLLBACK");
        return fail(code);
    };
    std::vector<JournalTrip> rows;
    if (from >= 1) {
        Statement q(db_, std::string("SELECT ") + kColumns1 + (from >= 2 ? kColumns2 : "") + " FROM trips ORDER BY id");
        while ((rc = q.step()) == SQLITE_ROW) {
            rows.emplace_back();
            readrow1(q, rows.back());
            if (from >= 2) readrow2(q, rows.back());
        }
        if (rc != SQLITE_DONE) return rollback(rc);
    }
    if (from < 1 && (rc = run(db_, kSchema1)) != SQLITE_OK) return rollback(rc);
    if (from < 2)
        for (const char* sql : kAdd2)
            if ((rc = run(db_, sql)) != SQLITE_OK) return rollback(rc);
    if (from < 3)
        for (const char* sql : kAdd3)
            if ((rc = run(db_, sql)) != SQLITE_OK) return rollback(rc);
    // The journals before version 4 were kept by programs that met no faults.
    if (from < 4 && (rc = run(db_, kSchema4)) != SQLITE_OK) return rollback(rc);
    for (const char* sql : kAdd5)
        if ((rc = run(db_, sql)) != SQLITE_OK) return rollback(rc);
    if (refill)
        for (auto& row : rows) refill(row, from);
    if (from < 2) {
        std::set<std::string> seen;
        Statement u(db_, std::string("UPDATE trips SET ") + kSet2 + " WHERE id = ?9");
        for (auto& row : rows) {
            // Two older rows of the same bytes: the later one keeps no digest.
            const bool first = !row.sha256.empty() && seen.insert(row.sha256).second;
            sqlite3_reset(u.s);
            bind2(u, 1, row, first);
            u.integer(9, row.id);
            if ((rc = u.step()) != SQLITE_DONE) return rollback(rc);
        }
        if ((rc = run(db_, kIndex2)) != SQLITE_OK) return rollback(rc);
    }
    if (from < 3) {
        Statement u(db_, std::string("UPDATE trips SET ") + kSet3 + " WHERE id = ?4");
        for (auto& row : rows) {
            sqlite3_reset(u.s);
            bind3(u, 1, row);
            u.integer(4, row.id);
            if ((rc = u.step()) != SQLITE_DONE) return rollback(rc);
        }
    }
    {
        Statement u(db_, std::string("UPDATE trips SET ") + kSet5 + " WHERE id = ?5");
        for (auto& row : rows) {
            sqlite3_reset(u.s);
            bind5(u, 1, row);
            u.integer(5, row.id);
            if ((rc = u.step()) != SQLITE_DONE) return rollback(rc);
        }
    }
    const std::string version = "PRAGMA user_version = " + std::to_string(kJournalVersion);
    if ((rc = run(db_, version.c_str())) != SQLITE_OK) return rollback(rc);
    if ((rc = run(db_, "COMMIT")) != SQLITE_OK) return rollback(rc);
    return JournalState::ok;
}

JournalState JournalDb::insert(JournalTrip& t) {
    Statement s(db_,
                "INSERT OR IGNORE INTO trips(file, started, ended, name, task, task_name, sections, consist, ending,"
                " distance, energy, regenerated, slip, heat_mean, heat_max, limits, signals, backing, overspeed,"
                " tensile, compressive, sha256, brake_done, brake_v1, brake_p1, brake_x1, brake_v2, brake_p2,"
                " brake_x2, input_log, proof, proof_sample, mark, unmet, mass, energy_tkm) VALUES (?1, ?2, ?3, ?4,"
                " ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24,"
                " ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32, ?33, ?34, ?35, ?36)");
    if (!s.s) return fail(s.code);
    const bool none = !t.results;
    s.text(1, t.file);
    s.text(2, t.started);
    s.text(3, t.ended, t.ended.empty());
    s.text(4, t.name);
    s.integer(5, t.task);
    s.text(6, t.task_name);
    s.integer(7, t.sections, t.sections == 0);
    s.integer(8, t.consist, t.sections == 0);
    s.text(9, t.ending);
    const int counts[] = {t.distance, t.energy, t.regenerated, t.slip, t.heat_mean, t.heat_max,
                          t.limits,   t.signals, t.backing,    t.overspeed, t.tensile, t.compressive};
    for (int i = 0; i < 12; ++i) s.integer(10 + i, counts[i], none);
    bind2(s, 22, t, true);
    bind3(s, 30, t);
    bind5(s, 33, t);
    int rc = s.step();
    if (rc != SQLITE_DONE) return fail(rc);
    t.id = sqlite3_changes(db_) > 0 ? sqlite3_last_insert_rowid(db_) : 0;
    if (t.id == 0 || t.faults.empty()) return JournalState::ok;
    Statement f(db_,
                "INSERT INTO faults(trip, n, line, planned, came, came_at, gone, reaction, after)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    if (!f.s) return fail(f.code);
    for (std::size_t i = 0; i < t.faults.size(); ++i) {
        const JournalFault& x = t.faults[i];
        sqlite3_reset(f.s);
        f.integer(1, t.id);
        f.integer(2, static_cast<int64_t>(i) + 1);
        f.text(3, x.line);
        f.integer(4, x.planned);
        f.real(5, x.came, x.came < 0);
        f.integer(6, x.came_at, x.came < 0);
        f.real(7, x.gone, x.gone < 0);
        f.text(8, x.reaction);
        f.real(9, x.after, x.after < 0);
        if ((rc = f.step()) != SQLITE_DONE) return fail(rc);
    }
    return JournalState::ok;
}

JournalState JournalDb::setproof(const JournalTrip& t) {
    if (!db_) return JournalState::failed;
    Statement u(db_, std::string("UPDATE trips SET ") + kSet3 + " WHERE file = ?4");
    if (!u.s) return fail(u.code);
    bind3(u, 1, t);
    u.text(4, t.file);
    const int rc = u.step();
    return rc == SQLITE_DONE ? JournalState::ok : fail(rc);
}

JournalState JournalDb::add(JournalTrip& trip) {
    if (!db_) return JournalState::failed;
    return insert(trip);
}

JournalState JournalDb::addall(std::vector<JournalTrip>& trips) {
    if (!db_) return JournalState::failed;
    int rc = run(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return fail(rc);
    for (auto& t : trips) {
        const JournalState s = insert(t);
        if (s != JournalState::ok) {
            run(db_, "ROLLBACK");
            return s;
        }
    }
    rc = run(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        run(db_, "ROLLBACK");
        return fail(rc);
    }
    return JournalState::ok;
}

bool JournalDb::hasdigest(const std::string& sha256) {
    if (!db_) return false;
    Statement q(db_, "SELECT 1 FROM trips WHERE sha256 = ?1");
    q.text(1, sha256);
    return q.step() == SQLITE_ROW;
}

std::vector<std::string> JournalDb::files() {
    std::vector<std::string> out;
    if (!db_) return out;
    Statement q(db_, "SELECT file FROM trips");
    while (q.step() == SQLITE_ROW) out.push_back(q.gettext(0));
    return out;
}

JournalState JournalDb::trips(std::vector<JournalTrip>& out) {
    out.clear();
    if (!db_) return JournalState::failed;
    // A scan in the table's order and a sort here: a scan down the index of the
    // start times would fetch each row from elsewhere in the file.
    int rc;
    {
        Statement n(db_, "SELECT count(*) FROM trips");
        if ((rc = n.step()) != SQLITE_ROW) return fail(rc);
        out.reserve(static_cast<std::size_t>(n.getint(0)));
    }
    Statement q(db_, std::string("SELECT ") + kAllColumns + " FROM trips");
    if (!q.s) return fail(q.code);
    while ((rc = q.step()) == SQLITE_ROW) {
        out.emplace_back();
        readrow(q, out.back());
    }
    if (rc != SQLITE_DONE) return fail(rc);
    // The faults, to their trips by number.
    {
        std::vector<std::pair<int64_t, std::size_t>> ids;
        ids.reserve(out.size());
        for (std::size_t i = 0; i < out.size(); ++i) ids.push_back({out[i].id, i});
        std::sort(ids.begin(), ids.end());
        Statement f(db_, "SELECT trip, line, planned, came, came_at, gone, reaction, after FROM faults ORDER BY trip, n");
        if (!f.s) return fail(f.code);
        while ((rc = f.step()) == SQLITE_ROW) {
            const int64_t trip = sqlite3_column_int64(f.s, 0);
            const auto at = std::lower_bound(ids.begin(), ids.end(), std::make_pair(trip, std::size_t{0}));
            if (at == ids.end() || at->first != trip) continue;
            JournalFault x;
            x.line = f.gettext(1);
            x.planned = f.getint(2) != 0;
            x.came = f.isnull(3) ? -1 : sqlite3_column_double(f.s, 3);
            x.came_at = f.getint(4);
            x.gone = f.isnull(5) ? -1 : sqlite3_column_double(f.s, 5);
            x.reaction = f.gettext(6);
            x.after = f.isnull(7) ? -1 : sqlite3_column_double(f.s, 7);
            out[at->second].faults.push_back(std::move(x));
        }
        if (rc != SQLITE_DONE) return fail(rc);
    }
    // Kept in the order driven as a rule: newest first is then the reverse. The
    // rows are big: an order of their numbers is sorted, and each row moved once.
    std::reverse(out.begin(), out.end());
    auto newer = [](const JournalTrip& a, const JournalTrip& b) {
        return a.started != b.started ? a.started > b.started : a.id > b.id;
    };
    if (std::is_sorted(out.begin(), out.end(), newer)) return JournalState::ok;
    std::vector<std::size_t> order(out.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return newer(out[a], out[b]); });
    std::vector<JournalTrip> sorted;
    sorted.reserve(out.size());
    for (std::size_t i : order) sorted.push_back(std::move(out[i]));
    out = std::move(sorted);
    return JournalState::ok;
}

JournalState JournalDb::waiting(std::vector<JournalTrip>& out, int limit, int& total) {
    out.clear();
    total = 0;
    if (!db_) return JournalState::failed;
    int rc;
    {
        Statement n(db_, "SELECT count(*) FROM trips WHERE id NOT IN (SELECT trip FROM centre_sent)");
        if ((rc = n.step()) != SQLITE_ROW) return fail(rc);
        total = n.getint(0);
    }
    std::string sql = std::string("SELECT ") + kAllColumns + " FROM trips WHERE id NOT IN (SELECT trip FROM centre_sent) ORDER BY id";
    if (limit > 0) sql += " LIMIT " + std::to_string(limit);
    Statement q(db_, sql);
    if (!q.s) return fail(q.code);
    while ((rc = q.step()) == SQLITE_ROW) {
        out.emplace_back();
        readrow(q, out.back());
    }
    return rc == SQLITE_DONE ? JournalState::ok : fail(rc);
}

JournalState JournalDb::marksent(int64_t id, const std::string& when) {
    if (!db_) return JournalState::failed;
    Statement s(db_, "INSERT OR IGNORE INTO centre_sent(trip, sent) VALUES (?1, ?2)");
    s.integer(1, id);
    s.text(2, when);
    const int rc = s.step();
    return rc == SQLITE_DONE ? JournalState::ok : fail(rc);
}

}  // namespace keeping
