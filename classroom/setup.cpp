// Writing a room's files; the broker's own tool hashes the password file.
#include "classroom/setup.h"

#include "classroom/certs.h"

#include <spawn.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "net/secret.h"

// Turns a plan into a folder from which the broker, the service and the stations can be started.
// writeroom goes from the certificates to the service's settings, the stations' settings, the
// hashed password file, the access list and last the broker's configuration that names them. It
// stops at the first step that fails and returns the reason as text, leaving what was already
// written; "" means success. Passwords gather in the clear in one string as the settings are
// written, so the settings and the broker's password file agree.
extern char** environ;

namespace classroom {

namespace {

// Runs a program found through PATH without a shell, so a path with spaces stays one argument. It
// waits for the end and returns the exit code; -1 covers a failed start, a failed wait and death
// by a signal, so callers need only compare with 0. args must hold at least the program's name.
int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// mosquitto puts the client's user name in place of %u, so one block serves any number of
// stations: st03 may write lador/station/st03/state but not st04's. The user named here must equal
// service.user, which writeroom puts in the password file.
std::string acltext() {
    return "# Who may use which topic of the classroom (written by `classroom room`).\n"
           "# The service reads every station and alone sends the commands.\n"
           "user classroom\n"
           "topic read lador/station/+/state\n"
           "topic read lador/station/+/event\n"
           "topic read lador/station/+/status\n"
           "topic read lador/station/+/reply\n"
           "topic write lador/station/+/command\n"
           "\n"
           "# Every station (its user name is its name) writes only its own topics and\n"
           "# reads only its own commands.\n"
           "pattern write lador/station/%u/state\n"
           "pattern write lador/station/%u/event\n"
           "pattern write lador/station/%u/status\n"
           "pattern write lador/station/%u/reply\n"
           "pattern read lador/station/%u/command\n";
}

std::vector<std::string> certificatehosts(const RoomPlan& plan) {
    std::vector<std::string> names = plan.hosts;
    if (names.empty()) {
        // The zeroed buffer and the size one short keep the name terminated even when it is cut.
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) == 0 && *host) names.push_back(host);
        names.insert(names.end(), {"localhost", "127.0.0.1"});
    }
    // The names the stations and the service reach it by hold whatever was asked.
    for (const std::string& n : {plan.reach, plan.listen.host, plan.http.host})
        if (!n.empty() && n != "0.0.0.0" && n != "::") names.push_back(n);
    if (plan.listen.host.empty() || plan.listen.host == "0.0.0.0" || plan.listen.host == "::")
        names.push_back("127.0.0.1");  // where the service reaches a broker of every address
    std::vector<std::string> once;
    for (const std::string& n : names)
        if (std::find(once.begin(), once.end(), n) == once.end()) once.push_back(n);
    return once;
}

std::string writeroom(const RoomPlan& plan) {
    if (plan.stations < 1 || plan.stations > 200) return "a room holds 1 to 200 stations";
    std::error_code ec;
    std::filesystem::create_directories(plan.folder, ec);
    // Absolute, because these paths go into mosquitto.conf and the broker may start from another
    // directory. A successful absolute() clears ec, so a failed create_directories shows through
    // the is_directory test.
    const std::string folder = std::filesystem::absolute(plan.folder, ec).lexically_normal().string();
    if (ec || !std::filesystem::is_directory(folder)) return "cannot make the folder " + plan.folder;
    if (std::string e = writecertificates(folder, certificatehosts(plan)); !e.empty()) return e;
    const std::string cafile = folder + "/" + kCaCert, serverpem = folder + "/" + kServerPem;
    const std::string ca = net::readwhole(cafile);

    // The service's settings, its password kept.
    net::ServiceConfig service;
    const std::string servicefile = folder + "/" + net::kServiceConfigName;
    // Only the password is taken from the old file; addresses and the station count come from the
    // plan, so a changed plan takes effect. An old file that does not parse gives nothing, and a
    // new password is made.
    if (!plan.newpasswords) {
        net::ServiceConfig old;
        if (net::parseserviceconfig(net::readwhole(servicefile), old).empty()) service.password = old.password;
    }
    if (service.password.empty()) service.password = net::newpassword();
    // A wildcard address serves for listening, not for connecting, so the service gets the
    // loopback address instead.
    service.broker = {plan.listen.host == "0.0.0.0" || plan.listen.host == "::" ? "127.0.0.1" : plan.listen.host,
                      plan.listen.port};
    service.http = plan.http;
    service.stations = plan.stations;
    if (!net::writeprivate(servicefile, net::serviceconfigtext(service), 0600)) return "cannot write " + servicefile;

    // Every station's settings, its password kept.
    std::string passwords = service.user + ":" + service.password + "\n";
    // Going from 12 stations to 10 leaves the last two folders in place, but their names are
    // missing from the new password file, so a broker started with it turns them away.
    for (int n = 1; n <= plan.stations; ++n) {
        net::StationConfig st;
        st.station = net::stationname(n);
        const std::string dir = folder + "/" + kStationsFolder + "/" + st.station;
        std::filesystem::create_directories(dir, ec);
        const std::string file = dir + "/" + net::kStationConfigName;
        if (!plan.newpasswords) {
            net::StationConfig old;
            // The name must match too: a file copied from another station's folder would otherwise
            // give two stations one password.
            if (net::parsestationconfig(net::readwhole(file), old).empty() && old.station == st.station)
                st.password = old.password;
        }
        if (st.password.empty()) st.password = net::newpassword();
        st.broker = {plan.reach, plan.listen.port};
        st.ca = net::kStationCaName;
        if (!net::writeprivate(file, net::stationconfigtext(st), 0600)) return "cannot write " + file;
        const std::string stationca = dir + "/" + net::kStationCaName;
        if (!net::writeprivate(stationca, ca, 0644)) return "cannot write " + stationca;
        passwords += st.station + ":" + st.password + "\n";
    }

    // The broker's password file, hashed in place by its own tool.
    const std::string pwfile = folder + "/" + kBrokerPasswords;
    // The file is written afresh in the clear each time because -U hashes whatever it finds: run
    // over hashes, it would hash them again and no password would match.
    if (!net::writeprivate(pwfile, passwords, 0600)) return "cannot write " + pwfile;
    if (run({"mosquitto_passwd", "-U", pwfile}) != 0) {
        std::remove(pwfile.c_str());  // never left in the clear
        return "mosquitto_passwd could not hash " + pwfile + " (is mosquitto installed?)";
    }
    const std::string acl = folder + "/" + kBrokerAcl;
    if (!net::writeprivate(acl, acltext(), 0600)) return "cannot write " + acl;
    // Started by root, mosquitto runs as the user mosquitto: its group may read
    // the files it needs.
    if (geteuid() == 0 && plan.user.empty())
        if (const group* g = getgrnam("mosquitto"))
            for (const std::string& f : {pwfile, acl, serverpem})
                if (::chown(f.c_str(), 0, g->gr_gid) != 0 || ::chmod(f.c_str(), 0640) != 0)
                    return "cannot give the group mosquitto " + f;

    // Without an address mosquitto listens on every interface: "listener 8883" against "listener
    // 8883 desk".
    const bool any = plan.listen.host == "0.0.0.0" || plan.listen.host.empty();
    std::string conf =
        "# The classroom's broker, written by `classroom room`: mosquitto -c " + folder + "/" + kBrokerConfig +
        "\n"
        "per_listener_settings false\n"
        "listener " + std::to_string(plan.listen.port) + (any ? "" : " " + plan.listen.host) + "\n" +
        "# TLS only, 1.2 or later: the machine's key and certificate (server.pem), from\n"
        "# the room's authority, whose ca.crt every station has.\n"
        "cafile " + cafile + "\n" +
        "certfile " + serverpem + "\n" +
        "keyfile " + serverpem + "\n" +
        "tls_version tlsv1.2\n"
        "allow_anonymous false\n"
        "password_file " + pwfile + "\n" +
        "acl_file " + acl + "\n" +
        "# The stations' last states are kept while the broker runs; after a restart\n"
        "# the stations send them again within half a second.\n"
        "persistence false\n"
        "# No message of the classroom comes near this; a larger one is refused.\n"
        "max_packet_size 32768\n"
        "max_queued_messages 200\n"
        "# What it says goes to its standard error (the system's journal when it runs as a service).\n"
        "log_dest stderr\n"
        "log_type error\nlog_type warning\nlog_type notice\nlog_type information\n"
        "connection_messages true\n";
    if (!plan.user.empty()) conf += "user " + plan.user + "\n";
    const std::string conffile = folder + "/" + kBrokerConfig;
    // Written last, once the files it names are in place; it holds paths but no password, hence
    // 0644.
    if (!net::writeprivate(conffile, conf, 0644)) return "cannot write " + conffile;
    return "";
}

}  // namespace classroom
