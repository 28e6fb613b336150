// The centre's settings: the variable, the file and their checks.
#include "centre/config.h"

#include <libpq-fe.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "net/config.h"

namespace centre {

// Finds the centre's connection string and refuses settings that cannot be used. readconfig takes
// the environment variable first, else the file, whose text goes through parseconfig; on both ways
// holdspassword runs libpq's own parser, so a malformed string is caught before a connection is
// tried. Success is an empty string, and a refusal leaves the Config without a connection string,
// hence disabled.
std::string holdspassword(const std::string& conninfo, bool& password) {
    password = false;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (!options) {
        std::string why = error ? error : "it cannot be read";
        if (error) PQfreemem(error);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        return "the connection string cannot be read: " + why;
    }
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val && *o->val) password = true;
    PQconninfoFree(options);
    return "";
}

std::string parseconfig(const std::string& text, bool othersread, Config& c) {
    c = Config{};
    std::map<std::string, std::string> s;
    if (std::string e = net::parsesettings(text, s); !e.empty()) return e;
    // Settings gather in r and reach c only after the last check, so a refused file leaves nothing
    // half read.
    Config r;
    for (const auto& [key, value] : s) {
        if (key == "database") {
            r.conninfo = value;
        } else if (key == "timeout") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // *end catches trailing text such as "5s", where strtol stops at the s.
            if (value.empty() || *end || n < 1 || n > kMaxTimeout)
                return "timeout is not a number of seconds 1.." + std::to_string(kMaxTimeout);
            r.timeout = static_cast<int>(n);
        } else {
            return "unknown setting '" + key + "'";
        }
    }
    if (r.conninfo.empty()) return "no database";
    bool password = false;
    if (std::string e = holdspassword(r.conninfo, password); !e.empty()) return e;
    if (password && othersread)
        return "it holds a password and others may read it: make it private (chmod 600 centre.cfg) or keep the "
               "password in a passfile of mode 0600";
    c = r;
    return "";
}

namespace {

// The connection string with a relative passfile made relative to the folder.
std::string besidefolder(const std::string& conninfo, const std::string& folder) {
    if (folder == "." || folder.empty()) return conninfo;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), nullptr);
    if (!options) return conninfo;
    std::string out;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // Options the string did not set have no value here; leaving them out keeps libpq's own
        // defaults for them in force.
        if (!o->val) continue;
        std::string v = o->val;
        // libpq would look for a relative passfile in the process's working folder. With folder
        // /srv/room, passfile=centre.pgpass becomes passfile='/srv/room/centre.pgpass'.
        if (std::string(o->keyword) == "passfile" && !v.empty() && v[0] != '/') v = folder + "/" + v;
        std::string q = "'";
        for (char ch : v) {
            if (ch == '\\' || ch == '\'') q += '\\';
            q += ch;
        }
        out += (out.empty() ? "" : " ") + std::string(o->keyword) + "=" + q + "'";
    }
    PQconninfoFree(options);
    return out;
}

}  // namespace

std::string readconfig(Config& c, const std::string& folder) {
    c = Config{};
    // A variable set to nothing counts as unset, and the file is then tried.
    if (const char* v = std::getenv(kConfigVariable); v && *v) {
        bool password = false;
        if (std::string e = holdspassword(v, password); !e.empty()) return std::string(kConfigVariable) + ": " + e;
        c.conninfo = v;
        c.origin = kConfigVariable;
        return "";
    }
    const std::string path = folder + "/" + kConfigName;
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    // One byte more than the limit is read, so an oversized file gives a text over the limit and
    // not one silently cut to fit.
    std::string text(net::kMaxSettingsFile + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    struct stat st {};
    const bool othersread = ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
    std::string e = parseconfig(text, othersread, c);
    c.conninfo = besidefolder(c.conninfo, folder);
    c.origin = folder == "." ? std::string(kConfigName) : path;
    return e.empty() ? "" : c.origin + ": " + e;
}

}  // namespace centre
