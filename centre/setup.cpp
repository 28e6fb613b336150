// The centre's set-up: the schema, the roles, the logins and their files.
#include "centre/setup.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "centre/schema.h"
#include "net/config.h"
#include "net/secret.h"

namespace centre {

namespace {

std::string readall(const std::string& name) {
    // A file that cannot be opened reads as "", which passwordin then takes as no password.
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A passfile's line: host:port:database:user:password, ':' and '\' escaped.
std::string passline(const std::string& host, const std::string& port, const std::string& db,
                     const std::string& user, const std::string& password) {
    // Without the escape a ':' inside a field would end it early: the host ::1 is written as
    // \:\:1.
    auto esc = [](const std::string& s) {
        std::string o;
        for (char c : s) {
            if (c == ':' || c == '\\') o += '\\';
            o += c;
        }
        return o;
    };
    return esc(host) + ":" + esc(port) + ":" + esc(db) + ":" + esc(user) + ":" + esc(password) + "\n";
}

// The password a passfile of ours gives, "" when none.
std::string passwordin(const std::string& file) {
    std::string text = readall(file);
    // The password is what follows the last ':', with no unescaping, so this holds for passwords
    // without ':' or '\'. A line ending in :st01:abc gives abc.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) return "";
    std::string p = text.substr(colon + 1);
    while (!p.empty() && (p.back() == '\n' || p.back() == '\r')) p.pop_back();
    return p;
}

std::string configtext(const std::string& host, const std::string& port, const std::string& db,
                       const std::string& user, const char* who) {
    return std::string("# ") + who +
           " in the centre's journal: the server, the database, the login; its password\n"
           "# is in centre.pgpass beside this file (keep that file private, mode 0600).\n"
           "database = host=" + host + " port=" + port + " dbname=" + db + " user=" + user +
           " passfile=" + kPassfileName + "\n";
}

}  // namespace

std::string setup(const SetupPlan& plan, SetupReport& report) {
    report = SetupReport{};
    Connection c;
    if (std::string e = c.open(plan.admin, 10); !e.empty()) return "cannot reach the server: " + e;
    // The upgrade commits its own transaction, so a failure further down leaves the schema and the
    // group roles in place.
    if (std::string e = upgradeschema(c, report.found); !e.empty()) return e;
    // The server itself is asked to fold a Cyrillic word, as the outcome depends on the database's
    // locale as well as its encoding. If the question fails, the set-up goes on without a warning.
    Result u = c.exec("SELECT lower('ЖУРНАЛ') = 'журнал', current_setting('server_encoding')");
    if (u.ok() && (!u.boolean(0, 0) || u.text(0, 1) != "UTF8"))
        report.warning = "the database's encoding or locale does not fold Cyrillic letters: the page's search by "
                         "name then tells upper and lower case apart (make the database with ENCODING 'UTF8' and a "
                         "UTF-8 locale)";
    // With no stations asked for, the classroom's login is not made either.
    if (plan.stations <= 0) return "";

    // Where the stations reach the server: as given, else as the admin did over TCP.
    Result where = c.exec("SELECT current_database(), coalesce(inet_server_port()::text, '5432')");
    if (!where.ok()) return where.message;
    const std::string db = where.text(0, 0);
    std::string host, port = where.text(0, 1);
    if (!plan.reach.empty()) {
        net::Address a;
        // The port found above serves as the default when the given address names none.
        if (!net::parseaddress(plan.reach, std::stoi(port), a)) return "the address for the stations cannot be read";
        host = a.host;
        port = std::to_string(a.port);
    } else {
        Result h = c.exec("SELECT host(inet_server_addr())");
        host = h.ok() && !h.isnull(0, 0) ? h.text(0, 0) : "localhost";
    }

    std::error_code ec;
    // Both loops below walk this one map, so each login that is made also gets its files: st01 in
    // stations/st01, the classroom service in the room's folder itself.
    std::map<std::string, std::string> logins;   // login → the folder of its files
    for (int i = 1; i <= plan.stations; ++i) {
        const std::string name = net::stationname(i);
        logins[name] = plan.folder + "/stations/" + name;
    }
    logins[kReaderLogin] = plan.folder;
    // Roles are transactional in PostgreSQL, so a failure at one login undoes those made before it
    // in this run. Folders already made stay.
    Result b = c.script("BEGIN");
    if (!b.ok()) return b.message;
    auto fail = [&](const std::string& why) {
        c.script("ROLLBACK");
        return why;
    };
    std::map<std::string, std::string> passwords;
    for (const auto& [login, folder] : logins) {
        std::filesystem::create_directories(folder, ec);
        if (ec) return fail("cannot make " + folder + ": " + ec.message());
        const std::string passfile = folder + "/" + kPassfileName;
        Result has = c.exec("SELECT 1 FROM pg_roles WHERE rolname = $1", {Param::of(login)});
        if (!has.ok()) return fail(has.message);
        const bool exists = has.rows() == 1;
        // A login that exists and has its passfile keeps its password and is not altered. If the
        // passfile is gone, or new passwords are asked for, a new one is made and the role
        // altered. A passfile without its login gives its password to the role created.
        std::string password = plan.newpasswords ? "" : passwordin(passfile);
        const bool fresh = password.empty() || !exists;
        if (password.empty()) password = net::newpassword();
        const char* group = login == kReaderLogin ? kReaderRole : kStationRole;
        if (!exists || fresh) {
            // The server is given the password's SCRAM verifier, never the password.
            const std::string v = c.verifier(password, login);
            if (v.empty()) return fail("cannot make the password's verifier");
            // A role statement takes no parameters, so the text is put together here; the login
            // names come from stationname and kReaderLogin, not from the plan.
            const std::string sql = std::string(exists ? "ALTER" : "CREATE") + " ROLE " + login + " LOGIN PASSWORD '" +
                                    v + "'" + (exists ? "" : " IN ROLE " + std::string(group));
            Result r = c.script(sql);
            if (!r.ok()) return fail("cannot make the login " + login + ": " + r.message);
            if (!exists) ++report.made;
        }
        // Repeated for logins that were there before, so one that lost its group gets it back;
        // granting a membership twice does no harm.
        Result g = c.script("GRANT " + std::string(group) + " TO " + login);
        if (!g.ok()) return fail(g.message);
        passwords[login] = password;
    }
    Result done = c.script("COMMIT");
    if (!done.ok()) return fail(done.message);
    // The files are written only after the commit, so a set-up that was rolled back leaves the
    // earlier passfiles as they were. They are written for every login, even with a kept password,
    // because the host or port may have changed, and libpq finds a password by the host, port,
    // database and user of its line.
    for (const auto& [login, folder] : logins) {
        const bool reader = login == kReaderLogin;
        if (!net::writeprivate(folder + "/" + kPassfileName, passline(host, port, db, login, passwords[login])))
            return "cannot write " + folder + "/" + kPassfileName;
        if (!net::writeprivate(folder + "/" + std::string("centre.cfg"),
                          configtext(host, port, db, login, reader ? "The classroom service" : "This station")))
            return "cannot write " + folder + "/centre.cfg";
    }
    return "";
}

}  // namespace centre
