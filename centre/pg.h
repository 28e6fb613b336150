// A thin door to libpq for the centre's journal: a connection opened with a
// short connect timeout, statements with their parameters given apart from the
// text (never pasted into it), results read as texts or bytes, and every fault
// told in one line. Used by the station's sending, the set-up command, the
// pulling of trips and the classroom's journal page.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace centre {

// A parameter of a statement: a text, a byte string (bytea) or SQL's NULL.
struct Param {
    enum Kind { text, bytes, null } kind = null;
    std::string value;
    static Param of(std::string v) { return {text, std::move(v)}; }
    static Param of(int64_t v) { return {text, std::to_string(v)}; }
    static Param blob(std::string v) { return {bytes, std::move(v)}; }
    static Param none() { return {null, ""}; }
};

// What a result or a connection came to, in the words the programs act on.
enum class Fault {
    none,
    unreachable,   // no server answers there (down, wrong address, timed out)
    refused,       // the server said no to the login (password, role, pg_hba)
    rights,        // the role may not do this
    data,          // the server refused the data (a constraint, a bad value)
    lost,          // the connection went away in the middle
    other,
};

class Result {
public:
    Result() = default;
    explicit Result(pg_result* r);
    bool ok() const { return fault == Fault::none; }
    int rows() const;
    int columns() const;
    bool isnull(int row, int col) const;
    std::string text(int row, int col) const;
    int64_t integer(int row, int col) const;   // 0 for NULL or not a number
    double real(int row, int col) const;
    bool boolean(int row, int col) const;      // 't'
    // A bytea column of a text-format result, decoded.
    std::string bytes(int row, int col) const;
    int column(const char* name) const;        // -1 when there is none
    // The rows an INSERT, UPDATE or DELETE touched.
    int64_t affected() const;

    Fault fault = Fault::none;
    std::string message;   // the server's or libpq's words, one line
    std::string sqlstate;  // five characters, "" when none came

private:
    std::shared_ptr<pg_result> r_;
};

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens a connection by a libpq connection string (key=value words or a
    // postgresql:// URI); seconds is the connect timeout unless the string sets
    // one. "" or what went wrong; fault() says which kind.
    std::string open(const std::string& conninfo, int seconds);
    void close();
    bool isopen() const { return c_ != nullptr; }
    Fault fault() const { return fault_; }

    Result exec(const std::string& sql, const std::vector<Param>& params = {});
    // A statement without parameters, possibly several separated by ';'.
    Result script(const std::string& sql);
    // The server's process serving this connection (tests kill it).
    int backendpid() const;
    // The role this connection logged in as.
    std::string user() const;
    // The SCRAM-SHA-256 verifier of a login's password, "" when it cannot be made.
    std::string verifier(const std::string& password, const std::string& login);

private:
    pg_conn* c_ = nullptr;
    Fault fault_ = Fault::none;
};

// The text of a bytea parameter or column of any length, as hexadecimal digits.
std::string hex(const std::string& bytes);

}  // namespace centre
