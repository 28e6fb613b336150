// The sending of one trip and the station's look at its own stored trips.
#include "centre/send.h"

#include <cstdlib>

namespace centre {

namespace {

// A failed report must name a fault, since pushwaiting copies it to its caller; a result without
// one is given as other.
SendReport failed(const Result& r) { return {Sent::failed, r.fault == Fault::none ? Fault::other : r.fault, r.message}; }

// A text[] literal of plain hexadecimal digests.
std::string textarray(const std::vector<std::string>& v) {
    // Nothing is quoted or escaped, so storedamong checks each digest first. Two digests a and b
    // give {a,b}; no digests give {}, which matches no row.
    std::string out = "{";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + v[i];
    return out + "}";
}

bool hexdigest(const std::string& s) {
    if (s.size() != 64) return false;
    for (char ch : s)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
    return true;
}

}  // namespace

std::string connect(Connection& c, const std::string& conninfo, int seconds, SchemaCheck* check) {
    // On success the connection stays open for the caller; a schema in any state but ok closes it
    // again. check is filled only once the server has been reached.
    if (std::string e = c.open(conninfo, seconds); !e.empty()) return e;
    SchemaCheck s = checkschema(c);
    if (check) *check = s;
    if (s.state != SchemaState::ok) {
        std::string why = schematext(s);
        c.close();
        return why;
    }
    return "";
}

SendReport sendtrip(Connection& c, const Trip& t, const SendHook& hook) {
    auto at = [&](const char* stage) {
        if (hook) hook(stage);
    };
    Result r = c.script("BEGIN");
    if (!r.ok()) return failed(r);
    // The answer to ROLLBACK is dropped, so the caller hears of the statement that failed first.
    auto rollback = [&](const Result& why) {
        c.script("ROLLBACK");
        return failed(why);
    };
    // The files go in before the row, because lador.trips and lador.trip_files both refer to
    // lador.files. A file shared with an earlier trip is passed over. The conflict names no
    // column: that would need the right to SELECT it, which a station lacks on this table.
    for (const TripFile& f : t.files) {
        r = c.exec("INSERT INTO lador.files (sha256, bytes) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                   {Param::of(f.sha256), Param::blob(f.bytes)});
        if (!r.ok()) return rollback(r);
    }
    at("files");
    std::string values;
    const std::vector<Param> params = tripparams(t);
    // Three parameters would give "$1, $2, $3"; tripparams must keep the order of kSentColumns.
    for (std::size_t i = 1; i <= params.size(); ++i) values += (i > 1 ? ", $" : "$") + std::to_string(i);
    r = c.exec(std::string("INSERT INTO lador.trips (") + kSentColumns + ") VALUES (" + values +
                   ") ON CONFLICT (sha256) DO NOTHING",
               params);
    if (!r.ok()) return rollback(r);
    // No row affected means the record was there before, and its file names with it, so they are
    // not added again.
    const bool added = r.affected() == 1;
    at("row");
    if (added)
        for (const TripFile& f : t.files) {
            r = c.exec("INSERT INTO lador.trip_files (trip, name, sha256) VALUES ($1, $2, $3)",
                       {Param::of(t.sha256), Param::of(f.name), Param::of(f.sha256)});
            if (!r.ok()) return rollback(r);
        }
    at("names");
    r = c.script("COMMIT");
    if (!r.ok()) return failed(r);
    at("committed");
    return {added ? Sent::stored : Sent::already, Fault::none, ""};
}

bool storedamong(Connection& c, const std::vector<std::string>& sha256s, std::vector<std::string>& stored) {
    stored.clear();
    for (const auto& s : sha256s)
        if (!hexdigest(s)) return false;
    Result r = c.exec("SELECT sha256 FROM lador.trips WHERE sha256 = ANY ($1::text[]) AND station = session_user",
                      {Param::of(textarray(sha256s))});
    if (!r.ok()) return false;
    for (int i = 0; i < r.rows(); ++i) stored.push_back(r.text(i, 0));
    return true;
}

}  // namespace centre
