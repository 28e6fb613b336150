// The centre's journal read: lists, histories, a trip, its files.
#include "centre/read.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "files/digest.h"

namespace centre {

namespace {

// A LIKE pattern matching the text anywhere, its own % _ and \ taken as themselves.
std::string containing(const std::string& s) {
    std::string out = "%";
    for (char c : s) {
        // Backslash is LIKE's default escape character, so 5%_a becomes %5\%\_a%.
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}

// Checks the shape only: 2024-13-45 passes here, and the server then refuses the cast to a date,
// which listtrips returns as its message.
bool isday(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

void readrows(const Result& r, std::vector<Trip>& out) {
    out.resize(static_cast<std::size_t>(r.rows()));
    for (int i = 0; i < r.rows(); ++i) readlistrow(r, i, out[static_cast<std::size_t>(i)]);
}

}  // namespace

// Builds one condition and one parameter list, which the page query and the count both use, so
// that the total describes the same rows as the list. The filter's texts travel as parameters and
// do not enter the SQL.
std::string listtrips(Connection& c, const Filter& f, std::vector<Trip>& out, int64_t& total) {
    out.clear();
    total = 0;
    std::string where = "TRUE";
    std::vector<Param> p;
    // The value is stored before its number is taken, so the first call returns $1 and the second
    // $2, matching their places in p.
    auto arg = [&](Param v) {
        p.push_back(std::move(v));
        return "$" + std::to_string(p.size());
    };
    if (!f.name.empty()) where += " AND lower(name) LIKE lower(" + arg(Param::of(containing(f.name))) + ")";
    if (f.task >= 0) where += " AND task = " + arg(Param::of(static_cast<int64_t>(f.task)));
    if (!f.station.empty()) where += " AND station = " + arg(Param::of(f.station));
    if (!f.from.empty()) {
        if (!isday(f.from)) return "the first day is not YYYY-MM-DD";
        where += " AND started >= " + arg(Param::of(f.from)) + "::date";
    }
    // The last day counts in full: 2024-03-05 selects everything started before midnight at the
    // start of 2024-03-06.
    if (!f.to.empty()) {
        if (!isday(f.to)) return "the last day is not YYYY-MM-DD";
        where += " AND started < " + arg(Param::of(f.to)) + "::date + 1";
    }
    // A limit of 0 or less lists every match and leaves the offset unused; a larger one is capped
    // at kMostListed.
    const int limit = f.limit <= 0 ? 0 : std::min(f.limit, kMostListed);
    // The id settles the order of trips started at the same moment; without it two pages could
    // repeat one trip and skip another.
    std::string sql = std::string("SELECT ") + kListColumns + " FROM lador.trips WHERE " + where +
                      " ORDER BY started DESC, id DESC";
    if (limit > 0) sql += " LIMIT " + std::to_string(limit) + " OFFSET " + std::to_string(std::max(f.offset, 0));
    Result r = c.exec(sql, p);
    if (!r.ok()) return r.message;
    readrows(r, out);
    // A first page that is not full already holds everything, so the count is saved: limit 50,
    // offset 0 and 12 rows give a total of 12. A full page or a later one needs the second query.
    if (limit == 0 || (f.offset <= 0 && static_cast<int>(out.size()) < limit)) {
        total = static_cast<int64_t>(out.size()) + (limit ? std::max(f.offset, 0) : 0);
        return "";
    }
    Result n = c.exec("SELECT count(*) FROM lador.trips WHERE " + where, p);
    if (!n.ok()) return n.message;
    total = n.integer(0, 0);
    return "";
}

// Matches the whole name regardless of case, oldest trip first, unlike the list, which matches a
// part of the name and puts the newest first.
std::string history(Connection& c, const std::string& name, std::vector<Trip>& out) {
    out.clear();
    Result r = c.exec(std::string("SELECT ") + kListColumns +
                          " FROM lador.trips WHERE lower(name) = lower($1) ORDER BY started, id",
                      {Param::of(name)});
    if (!r.ok()) return r.message;
    readrows(r, out);
    return "";
}

std::string choices(Connection& c, Choices& out) {
    out = Choices{};
    Result n = c.exec("SELECT DISTINCT name FROM lador.trips ORDER BY name");
    if (!n.ok()) return n.message;
    for (int i = 0; i < n.rows(); ++i) out.names.push_back(n.text(i, 0));
    Result s = c.exec("SELECT DISTINCT station FROM lador.trips ORDER BY station");
    if (!s.ok()) return s.message;
    for (int i = 0; i < s.rows(); ++i) out.stations.push_back(s.text(i, 0));
    // The grouping gives each task number one entry, even if its trips carry different task names.
    Result t = c.exec("SELECT task, max(task_name) FROM lador.trips GROUP BY task ORDER BY task");
    if (!t.ok()) return t.message;
    for (int i = 0; i < t.rows(); ++i) out.tasks.emplace_back(static_cast<int>(t.integer(i, 0)), t.text(i, 1));
    return "";
}

std::string findtrip(Connection& c, const std::string& key, Trip& out) {
    out = Trip{};
    bool digits = !key.empty() && key.size() <= 18, hexes = key.size() >= 8 && key.size() <= 64;
    for (char ch : key) {
        digits = digits && ch >= '0' && ch <= '9';
        hexes = hexes && ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'));
    }
    Result r;
    const std::string cols = std::string("SELECT ") + kListColumns + ", report FROM lador.trips ";
    // The length decides between the two kinds of key: 1234567 is looked up as a trip's number,
    // 12345678 as the beginning of a SHA-256. Capital hexadecimal digits are not accepted.
    if (digits && key.size() < 8) {
        r = c.exec(cols + "WHERE id = $1", {Param::of(key)});
    } else if (hexes) {
        // Two rows are enough to tell that the beginning is ambiguous. The key holds only
        // hexadecimal digits by now, so it needs no escaping for LIKE.
        r = c.exec(cols + "WHERE sha256 LIKE $1 ORDER BY id LIMIT 2", {Param::of(key + "%")});
    } else {
        return "a trip is named by its number in the centre's journal or by its record's SHA-256 (at least 8 "
               "hexadecimal digits)";
    }
    if (!r.ok()) return r.message;
    if (r.rows() == 0) return "the centre's journal holds no trip " + key;
    if (r.rows() > 1) return "more than one trip's SHA-256 begins with " + key + ": give more of it";
    readlistrow(r, 0, out);
    // The report was selected after the list's columns, so it is the last one whatever their
    // number.
    out.report = r.text(0, r.columns() - 1);
    return "";
}

std::string tripfiles(Connection& c, const Trip& t, FilesReport& out) {
    out = FilesReport{};
    // The left join keeps a name whose contents are not stored; its bytes come as NULL and the
    // file is reported missing.
    Result r = c.exec("SELECT n.name, n.sha256, f.bytes FROM lador.trip_files n LEFT JOIN lador.files f "
                      "ON f.sha256 = n.sha256 WHERE n.trip = $1 ORDER BY n.name",
                      {Param::of(t.sha256)});
    if (!r.ok()) return r.message;
    std::set<std::string> names;
    for (int i = 0; i < r.rows(); ++i) {
        TripFile f;
        f.name = r.text(i, 0);
        f.sha256 = r.text(i, 1);
        if (r.isnull(i, 2)) {
            out.missing.push_back(f.name);
            continue;
        }
        f.bytes = r.bytes(i, 2);
        // Noted before the digest is checked, so that a damaged file is not also reported missing
        // below.
        names.insert(f.name);
        if (files::sha256(f.bytes) != f.sha256) {
            out.damaged.push_back(f.name);
            continue;
        }
        out.files.push_back(std::move(f));
    }
    // The record's own digest is the trip's.
    for (auto& f : out.files)
        if (f.name == kRecordFile && f.sha256 != t.sha256) {
            out.damaged.push_back(f.name);
            f.bytes.clear();
        }
    // The emptied bytes mark the damaged record for removal here, after the loop, because erasing
    // inside it would invalidate the loop's iterators.
    std::erase_if(out.files, [](const TripFile& f) { return f.name == kRecordFile && f.bytes.empty(); });
    char task[16], consist[16];
    // The number is padded to three digits: task 7 gives trz.007.
    std::snprintf(task, sizeof task, "trz.%03d", t.task);
    std::snprintf(consist, sizeof consist, "trsost.%03d", t.consist);
    std::vector<std::string> expected = {kRecordFile, kLogFile, task, "trprof.001", "energ.dat"};
    if (t.sections != 0) expected.push_back(consist);
    for (const auto& name : expected)
        if (!names.count(name)) out.missing.push_back(name);
    return "";
}

// Writes each file under a temporary name and renames it when complete, so a failed write leaves
// no partial file under the final name. It stops at the first fault, and files already renamed
// stay in the folder.
std::string writefiles(const std::string& folder, const std::vector<TripFile>& files) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot make the folder " + folder + ": " + ec.message();
    for (const auto& f : files) {
        // Names come from the database; one like ../x would otherwise land outside the folder.
        if (f.name.empty() || f.name.find('/') != std::string::npos || f.name == "." || f.name == "..")
            return "a file of the trip has a name that is no plain file name";
        const std::string path = folder + "/" + f.name, temp = path + ".part";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
            // Flushing before the test brings out a full disk here; left to the destructor, the
            // failure would go unseen.
            out.flush();
            if (!out) {
                std::filesystem::remove(temp, ec);
                return "cannot write " + path;
            }
        }
        // The block above has closed the stream by now, so the whole content is handed over before
        // the rename, which replaces an older file of that name.
        std::filesystem::rename(temp, path, ec);
        if (ec) return "cannot write " + path + ": " + ec.message();
    }
    return "";
}

}  // namespace centre
