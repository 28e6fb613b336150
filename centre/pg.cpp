// The libpq door: connecting, running statements, reading results, naming faults.
#include "centre/pg.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>

namespace centre {

namespace {

// Wraps libpq so that callers handle texts, Results and Faults in place of its structures.
// Connection owns the link: open replaces any former one and sorts a failure by the words of
// libpq's message, while exec and script turn each answer into a Result, which sorts a failure by
// its SQLSTATE. If the link itself has broken, the connection's status overrides that and the
// fault is lost. Callers must test ok() or the returned text, since database faults are not
// thrown.
std::string oneline(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // libpq repeats "connection to server … failed:" for every address it tried.
    return out;
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The first two characters of an SQLSTATE are its class, so 28P01 (wrong password) gives refused,
// 23505 (duplicate key) gives data and 57P01 (server shut down) gives lost. 42501 is matched whole
// because the rest of class 42, such as syntax errors, belongs under other.
Fault ofstate(const std::string& state) {
    if (state.empty()) return Fault::other;
    if (state.rfind("28", 0) == 0) return Fault::refused;
    if (state == "42501") return Fault::rights;
    if (state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0) return Fault::lost;
    if (state.rfind("23", 0) == 0 || state.rfind("22", 0) == 0) return Fault::data;
    return Fault::other;
}

}  // namespace

// Takes ownership of r; copies of a Result share it, and the last one frees it. A null r is
// allowed and becomes a lost fault.
Result::Result(pg_result* r) : r_(r, PQclear) {
    if (!r) {
        fault = Fault::lost;
        message = "no answer from the server";
        return;
    }
    const ExecStatusType s = PQresultStatus(r);
    if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY) return;
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    sqlstate = state ? state : "";
    const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    message = oneline(primary ? primary : PQresultErrorMessage(r));
    fault = ofstate(sqlstate);
}

int Result::rows() const { return r_ ? PQntuples(r_.get()) : 0; }
int Result::columns() const { return r_ ? PQnfields(r_.get()) : 0; }
bool Result::isnull(int row, int col) const { return !r_ || PQgetisnull(r_.get(), row, col); }
std::string Result::text(int row, int col) const {
    if (isnull(row, col)) return "";
    return std::string(PQgetvalue(r_.get(), row, col), static_cast<std::size_t>(PQgetlength(r_.get(), row, col)));
}
int64_t Result::integer(int row, int col) const {
    if (isnull(row, col)) return 0;
    return std::strtoll(PQgetvalue(r_.get(), row, col), nullptr, 10);
}
double Result::real(int row, int col) const {
    if (isnull(row, col)) return 0;
    return std::strtod(PQgetvalue(r_.get(), row, col), nullptr);
}
bool Result::boolean(int row, int col) const { return !isnull(row, col) && PQgetvalue(r_.get(), row, col)[0] == 't'; }
std::string Result::bytes(int row, int col) const {
    if (isnull(row, col)) return "";
    std::size_t n = 0;
    // exec asks for results as text, so a bytea arrives escaped: \x4142 decodes to the two bytes
    // "AB". The decoded buffer is libpq's and must go back through PQfreemem.
    unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r_.get(), row, col)), &n);
    if (!b) return "";
    std::string out(reinterpret_cast<const char*>(b), n);
    PQfreemem(b);
    return out;
}
int Result::column(const char* name) const { return r_ ? PQfnumber(r_.get(), name) : -1; }
// Statements that report no count give an empty text, which reads as 0.
int64_t Result::affected() const { return r_ ? std::strtoll(PQcmdTuples(r_.get()), nullptr, 10) : 0; }

Connection::~Connection() { close(); }

void Connection::close() {
    if (c_) PQfinish(c_);
    c_ = nullptr;
}

std::string Connection::open(const std::string& conninfo, int seconds) {
    close();
    fault_ = Fault::none;
    // libpq takes a connect_timeout of 0 as waiting without end, so anything below 1 becomes 1.
    const std::string timeout = std::to_string(seconds < 1 ? 1 : seconds);
    // The connection string comes after the defaults, so what it sets wins.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), "lador", conninfo.c_str(), nullptr};
    // The final 1 makes libpq expand dbname as a whole connection string; with 0 it would be taken
    // for a plain database name.
    c_ = PQconnectdbParams(keys, values, 1);
    if (c_ && PQstatus(c_) == CONNECTION_OK) {
        // libpq would otherwise print the server's notices on stderr.
        PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);
        return "";
    }
    // The message belongs to the connection, so it is copied before close frees it.
    std::string why = oneline(c_ ? PQerrorMessage(c_) : "out of memory");
    close();
    if (has(why, "password authentication failed") || has(why, "no pg_hba.conf entry") ||
        has(why, "no password supplied") || (has(why, "role \"") && has(why, "does not exist")) ||
        has(why, "authentication") || (has(why, "database \"") && has(why, "does not exist")) ||
        has(why, "permission denied"))
        fault_ = Fault::refused;
    else if (has(why, "invalid connection option") || has(why, "missing \"=\"") || has(why, "invalid URI") ||
             has(why, "definition of service") || has(why, "invalid"))
        fault_ = Fault::other;
    else
        fault_ = Fault::unreachable;
    // The first of libpq's lines is the one a person needs.
    if (why.size() > 400) why.resize(400);
    return why;
}

Result Connection::exec(const std::string& sql, const std::vector<Param>& params) {
    if (!c_) {
        Result r;
        r.fault = Fault::lost;
        r.message = "not connected";
        return r;
    }
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size()), formats(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        // A null pointer is how libpq is told NULL; an empty text still has a pointer and stays an
        // empty text. The pointers lead into params, which must outlive the call.
        values[i] = params[i].kind == Param::null ? nullptr : params[i].value.data();
        lengths[i] = static_cast<int>(params[i].value.size());
        // Bytes go in binary format, where the length counts and zero bytes survive.
        formats[i] = params[i].kind == Param::bytes ? 1 : 0;
    }
    Result r(PQexecParams(c_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                          lengths.data(), formats.data(), 0));
    if (!r.ok() && PQstatus(c_) == CONNECTION_BAD) r.fault = Fault::lost;
    if (!r.ok() && r.message.empty()) r.message = oneline(PQerrorMessage(c_));
    return r;
}

Result Connection::script(const std::string& sql) {
    if (!c_) return exec(sql);
    // PQexec accepts several statements at once, which PQexecParams does not; the Result is that
    // of the last one run.
    Result r(PQexec(c_, sql.c_str()));
    if (!r.ok() && PQstatus(c_) == CONNECTION_BAD) r.fault = Fault::lost;
    if (!r.ok() && r.message.empty()) r.message = oneline(PQerrorMessage(c_));
    return r;
}

int Connection::backendpid() const { return c_ ? PQbackendPID(c_) : 0; }

std::string Connection::user() const { return c_ ? PQuser(c_) : ""; }

// The verifier is computed on this side, so a login's password can be set without sending its
// plain text to the server.
std::string Connection::verifier(const std::string& password, const std::string& login) {
    if (!c_) return "";
    char* v = PQencryptPasswordConn(c_, password.c_str(), login.c_str(), "scram-sha-256");
    if (!v) return "";
    std::string out = v;
    PQfreemem(v);
    return out;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned type matters: byte 0xAF gives indexes 10 and 15, hence "af", while a signed
    // char could be negative and index before the table.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace centre
