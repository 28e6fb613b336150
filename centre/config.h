// Where a station or the instructor's machine finds the centre's journal: the
// LADOR_CENTRE variable (a libpq connection string or postgresql:// URI), else
// centre.cfg in the working folder (UTF-8 lines "key = value": `database` the
// connection string, `timeout` the seconds to wait for the server). Without
// either there is no centre's journal and everything works alone. A password
// written into centre.cfg is refused while others may read the file: it belongs
// in a passfile of mode 0600 (or the file itself made 0600).
#pragma once

#include <string>

namespace centre {

constexpr const char* kConfigName = "centre.cfg";
constexpr const char* kConfigVariable = "LADOR_CENTRE";
constexpr int kDefaultTimeout = 3;   // s: the menu never waits longer for a server
constexpr int kMaxTimeout = 60;

struct Config {
    std::string conninfo;   // "" : no centre's journal
    int timeout = kDefaultTimeout;
    std::string origin;     // where it was read: the variable's name or the file's
    bool enabled() const { return !conninfo.empty(); }
};

// The settings in force; "" or why they cannot be used (then disabled). The
// file is looked for in the folder given; a passfile it names by a relative
// path is beside it.
std::string readconfig(Config& c, const std::string& folder = ".");
// The same from a file's text; othersread: the file's rights let others read it.
std::string parseconfig(const std::string& text, bool othersread, Config& c);
// True when the connection string carries a password itself; "" or its fault.
std::string holdspassword(const std::string& conninfo, bool& password);

}  // namespace centre
