// The classroom's small settings files: a station's station.cfg (or the
// LADOR_CLASSROOM and LADOR_CLASSROOM_CA variables) naming its broker, the
// room's certificate authority, its name and its password, and the classroom
// service's classroom.cfg. Both are UTF-8 lines "key = value", with
// blank lines and lines starting with '#' ignored. Read by the simulator and the
// service, written by `classroom room`.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace net {

constexpr const char* kStationConfigName = "station.cfg";
constexpr const char* kStationConfigVariable = "LADOR_CLASSROOM";
constexpr const char* kStationCaVariable = "LADOR_CLASSROOM_CA";
constexpr const char* kStationCaName = "ca.crt";  // the room's authority beside station.cfg
constexpr const char* kServiceConfigName = "classroom.cfg";
constexpr int kBrokerPort = 8883;  // MQTT over TLS
constexpr int kPagePort = 8443;    // HTTPS
constexpr std::size_t kMaxPassword = 128;
constexpr std::size_t kMaxSettingsFile = 65536;

// A broker's address: a host name, an IPv4 address or a bracketed IPv6 one, and a port.
struct Address {
    std::string host;
    int port = 0;
};
// "host", "host:port", "[v6]:port"; the port defaults to fallback. False when bad.
bool parseaddress(std::string_view text, int fallback, Address& a);
std::string addresstext(const Address& a);

// A whole file's bytes, at most limit of them ("" when it cannot be read).
std::string readwhole(const std::string& name, std::size_t limit = kMaxSettingsFile);

// The lines of a settings file; "" or the fault, "line N: …".
std::string parsesettings(std::string_view text, std::map<std::string, std::string>& out);

struct StationConfig {
    Address broker;           // host empty: no classroom, the simulator runs alone
    std::string station;      // its name on the broker (net::validstationid)
    std::string password;
    std::string ca;           // the room's certificate authority (PEM), which the broker's certificate must come from
    std::string origin;       // where it was read: the variable's or the file's name
    bool enabled() const { return !broker.host.empty(); }
};

// The station's settings: from the variable when it is set and not empty
// ("mqtts://STATION:PASSWORD@HOST[:PORT]", the authority from LADOR_CLASSROOM_CA
// or else ca.crt), else from station.cfg in the current folder when there is
// one (broker, ca, station, password). A relative name of the authority is
// taken from the current folder and given whole. Without either the result is
// disabled and "" is returned; a setting that cannot be used gives its fault
// and a disabled result. The broker is reached over TLS only: plain mqtt:// is
// refused.
std::string readstationconfig(StationConfig& c);
std::string parsestationurl(std::string_view url, StationConfig& c);
std::string parsestationconfig(std::string_view text, StationConfig& c);
std::string stationconfigtext(const StationConfig& c);

struct ServiceConfig {
    Address broker{"127.0.0.1", kBrokerPort};
    std::string user = "classroom";
    std::string password;
    Address http{"0.0.0.0", kPagePort};  // where the page is served
    int stations = 0;                // st01 … stNN are shown before they first call
    // Not in the file: the room's authority (ca.crt) and the machine's key and
    // certificate (server.pem), taken from the room's folder.
    std::string ca, certificate;
};
std::string parseserviceconfig(std::string_view text, ServiceConfig& c);
std::string serviceconfigtext(const ServiceConfig& c);

// The name of station n of a room: st01, st02, … st99, st100 ….
std::string stationname(int n);

}  // namespace net
