// The settings files of the classroom: reading and writing station.cfg,
// classroom.cfg and the station's URL form.
#include "net/config.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "net/format.h"

namespace net {

namespace {

std::string trim(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return "";
    const std::size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

bool parseport(std::string_view s, int& port) {
    if (s.empty() || s.size() > 5) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < 1 || v > 65535) return false;
    port = v;
    return true;
}

bool validhost(std::string_view h) {
    if (h.empty() || h.size() > 253) return false;
    for (char c : h)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '_'))
            return false;
    return true;
}

bool validpassword(std::string_view p) {
    if (p.empty() || p.size() > kMaxPassword) return false;
    for (char c : p)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return false;
    return true;
}

}  // namespace

bool parseaddress(std::string_view text, int fallback, Address& a) {
    std::string_view host = text, port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return false;
        host = text.substr(1, close - 1);
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
            if (port.empty()) return false;
        }
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        if (text.find(':') != colon) return false;  // an IPv6 address goes in brackets
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (port.empty()) return false;
    }
    if (!validhost(host)) return false;
    int p = fallback;
    if (!port.empty() && !parseport(port, p)) return false;
    a.host = std::string(host);
    a.port = p;
    return true;
}

std::string addresstext(const Address& a) {
    const bool v6 = a.host.find(':') != std::string::npos;
    return (v6 ? "[" + a.host + "]" : a.host) + ":" + std::to_string(a.port);
}

std::string readwhole(const std::string& name, std::size_t limit) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return "";
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string parsesettings(std::string_view text, std::map<std::string, std::string>& out) {
    if (text.size() > kMaxSettingsFile) return "the file is too long";
    std::istringstream in{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string t = trim(line);
        if (t.empty() || t.front() == '#') continue;
        const std::size_t eq = t.find('=');
        const std::string where = "line " + std::to_string(number) + ": ";
        if (eq == std::string::npos) return where + "no '=' between a setting and its value";
        const std::string key = trim(std::string_view(t).substr(0, eq));
        const std::string value = trim(std::string_view(t).substr(eq + 1));
        if (key.empty()) return where + "no setting before the '='";
        if (out.count(key)) return where + "'" + key + "' is set twice";
        out[key] = value;
    }
    return "";
}

std::string parsestationurl(std::string_view url, StationConfig& c) {
    c = StationConfig{};
    constexpr std::string_view scheme = "mqtts://";
    if (url.substr(0, 7) == "mqtt://") return "plain mqtt:// is not taken (the broker is reached over TLS: mqtts://)";
    if (url.substr(0, scheme.size()) != scheme) return "it does not start with mqtts://";
    url.remove_prefix(scheme.size());
    const std::size_t at = url.rfind('@');
    if (at == std::string_view::npos) return "no STATION:PASSWORD@ before the broker";
    const std::string_view who = url.substr(0, at), where = url.substr(at + 1);
    const std::size_t colon = who.find(':');
    if (colon == std::string_view::npos) return "no password after the station's name";
    StationConfig r;
    r.station = std::string(who.substr(0, colon));
    r.password = std::string(who.substr(colon + 1));
    if (!validstationid(r.station)) return "the station's name is not 1 to 16 of a-z, 0-9, '-' and '_'";
    if (!validpassword(r.password)) return "the password is empty, too long or holds blanks";
    if (!parseaddress(where, kBrokerPort, r.broker)) return "the broker's address cannot be read";
    r.ca = kStationCaName;
    c = r;
    return "";
}

std::string parsestationconfig(std::string_view text, StationConfig& c) {
    c = StationConfig{};
    std::map<std::string, std::string> s;
    if (std::string e = parsesettings(text, s); !e.empty()) return e;
    StationConfig r;
    for (const auto& [key, value] : s) {
        if (key == "broker") {
            if (!parseaddress(value, kBrokerPort, r.broker)) return "the broker's address cannot be read";
        } else if (key == "ca") {
            if (value.empty() || value.size() > 4096) return "the certificate authority's file name is empty or too long";
            r.ca = value;
        } else if (key == "station") {
            if (!validstationid(value)) return "the station's name is not 1 to 16 of a-z, 0-9, '-' and '_'";
            r.station = value;
        } else if (key == "password") {
            if (!validpassword(value)) return "the password is empty, too long or holds blanks";
            r.password = value;
        } else {
            return "unknown setting '" + key + "'";
        }
    }
    if (r.broker.host.empty()) return "no broker";
    if (r.station.empty()) return "no station";
    if (r.password.empty()) return "no password";
    if (r.ca.empty()) return "no ca (the room's certificate authority, ca.crt)";
    c = r;
    return "";
}

std::string readstationconfig(StationConfig& c) {
    c = StationConfig{};
    // The authority's file as a whole name, so that it holds wherever it is read.
    auto whole = [](StationConfig& s) {
        std::error_code ec;
        if (!s.ca.empty()) s.ca = std::filesystem::absolute(s.ca, ec).lexically_normal().string();
    };
    if (const char* v = std::getenv(kStationConfigVariable); v && *v) {
        std::string e = parsestationurl(v, c);
        c.origin = kStationConfigVariable;
        if (e.empty()) {
            if (const char* ca = std::getenv(kStationCaVariable); ca && *ca) c.ca = ca;
            whole(c);
        }
        return e.empty() ? "" : std::string(kStationConfigVariable) + ": " + e;
    }
    std::ifstream in(kStationConfigName, std::ios::binary);
    if (!in) return "";
    // One byte beyond the limit, so that a longer file is refused as such.
    std::string e = parsestationconfig(readwhole(kStationConfigName, kMaxSettingsFile + 1), c);
    c.origin = kStationConfigName;
    whole(c);
    return e.empty() ? "" : std::string(kStationConfigName) + ": " + e;
}

std::string stationconfigtext(const StationConfig& c) {
    return "# This station in the classroom: the broker on the instructor's machine (over\n"
           "# TLS), the room's certificate authority that vouches for it (the file ca.crt\n"
           "# beside this one), the station's name there and its password (keep this file\n"
           "# private).\n"
           "broker = " + addresstext(c.broker) + "\n" +
           "ca = " + c.ca + "\n" +
           "station = " + c.station + "\n" +
           "password = " + c.password + "\n";
}

std::string parseserviceconfig(std::string_view text, ServiceConfig& c) {
    std::map<std::string, std::string> s;
    if (std::string e = parsesettings(text, s); !e.empty()) return e;
    ServiceConfig r;
    for (const auto& [key, value] : s) {
        if (key == "broker") {
            if (!parseaddress(value, kBrokerPort, r.broker)) return "the broker's address cannot be read";
        } else if (key == "user") {
            if (!validstationid(value)) return "the user name is not 1 to 16 of a-z, 0-9, '-' and '_'";
            r.user = value;
        } else if (key == "password") {
            if (!validpassword(value)) return "the password is empty, too long or holds blanks";
            r.password = value;
        } else if (key == "http") {
            if (!parseaddress(value, kPagePort, r.http)) return "the page's address cannot be read";
        } else if (key == "stations") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || n < 0 || n > 200) return "stations is not a number 0..200";
            r.stations = static_cast<int>(n);
        } else {
            return "unknown setting '" + key + "'";
        }
    }
    if (r.password.empty()) return "no password";
    c = r;
    return "";
}

std::string serviceconfigtext(const ServiceConfig& c) {
    return "# The classroom service: its broker, its user there and its password (keep\n"
           "# this file private), where the instructor's page is served, the stations.\n"
           "broker = " + addresstext(c.broker) + "\n" +
           "user = " + c.user + "\n" +
           "password = " + c.password + "\n" +
           "http = " + addresstext(c.http) + "\n" +
           "stations = " + std::to_string(c.stations) + "\n";
}

std::string stationname(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "st%02d", n);
    return b;
}

}  // namespace net
