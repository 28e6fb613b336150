// build/bin/centre: setting up and checking the centre's journal.
//   centre setup ADMIN [--stations N] [--room DIR] [--reach HOST[:PORT]] [--new-passwords]
//   centre check [CONNINFO]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "centre/config.h"
#include "centre/schema.h"
#include "centre/send.h"
#include "centre/setup.h"

namespace {

// Runs setup, which gathers its options into a SetupPlan for centre::setup, or check, which
// connects to the journal and prints its schema and login. Wrong usage, or a check with no journal
// configured, ends with status 2, other failures with 1, success with 0. The whole command line is
// read before setup starts, so a mistyped option changes nothing on the server.
int usage(const char* why) {
    std::fprintf(stderr,
                 "centre: %s\n"
                 "usage: centre setup ADMIN [--stations N] [--room DIR] [--reach HOST[:PORT]] [--new-passwords]\n"
                 "       centre check [CONNINFO]\n"
                 "ADMIN is a libpq connection string of the database's owner (a role that may make roles),\n"
                 "for instance \"dbname=lador\" run as the postgres user on the server's machine.\n"
                 "check uses CONNINFO, else LADOR_CENTRE or centre.cfg of the current folder.\n",
                 why);
    return 2;
}

int check(const char* given) {
    centre::Config config;
    if (given) {
        // A string given here bypasses the variable and the file, and the timeout stays at its
        // default of 3 s.
        config.conninfo = given;
        config.origin = "the command line";
    } else if (std::string e = centre::readconfig(config); !e.empty()) {
        std::fprintf(stderr, "centre: %s\n", e.c_str());
        return 1;
    }
    if (!config.enabled()) return usage("no centre's journal is configured here (LADOR_CENTRE or centre.cfg)");
    centre::Connection c;
    centre::SchemaCheck s;
    if (std::string e = centre::connect(c, config.conninfo, config.timeout, &s); !e.empty()) {
        std::fprintf(stderr, "centre: %s\n", e.c_str());
        return 1;
    }
    std::printf("centre: %s, logged in as %s\n", centre::schematext(s).c_str(), c.user().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("no command");
    const std::string command = argv[1];
    if (command == "check") {
        if (argc > 3) return usage("check takes at most a connection string");
        return check(argc == 3 ? argv[2] : nullptr);
    }
    if (command != "setup") return usage(("unknown command " + command).c_str());
    centre::SetupPlan plan;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i onto the value, so the loop does not read that word again as an option; gives
        // null when no word is left.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--stations") {
            const char* v = value();
            char* end = nullptr;
            const long n = v ? std::strtol(v, &end, 10) : -1;
            // The test of v must come first, since end is still null when strtol did not run. An
            // empty value passes the *end test but reads as 0 and fails the range.
            if (!v || *end || n < 1 || n > 200) return usage("--stations needs a number 1..200");
            plan.stations = static_cast<int>(n);
        } else if (a == "--room") {
            const char* v = value();
            if (!v || !*v) return usage("--room needs a folder");
            plan.folder = v;
        } else if (a == "--reach") {
            const char* v = value();
            if (!v || !*v) return usage("--reach needs HOST[:PORT]");
            plan.reach = v;
        } else if (a == "--new-passwords") {
            plan.newpasswords = true;
        } else if (a.rfind("--", 0) == 0) {
            return usage(("unknown option " + a).c_str());
        } else if (plan.admin.empty()) {
            plan.admin = a;
        } else {
            // An unquoted host=db dbname=lador arrives as two words and ends here, before half of
            // it could be used.
            return usage("more than one connection string");
        }
    }
    if (plan.admin.empty()) return usage("no connection string of the database's owner");
    centre::SetupReport report;
    if (std::string e = centre::setup(plan, report); !e.empty()) {
        std::fprintf(stderr, "centre: %s\n", e.c_str());
        return 1;
    }
    // found is compared with the program's version: if that were 3, found 0 would print "made", 2
    // "upgraded from version 2 to 3", and 3 "ready".
    if (report.found == 0)
        std::printf("centre: the centre's journal is made (version %d)\n", centre::kCentreVersion);
    else if (report.found < centre::kCentreVersion)
        std::printf("centre: the centre's journal is upgraded from version %d to %d\n", report.found,
                    centre::kCentreVersion);
    else
        std::printf("centre: the centre's journal is ready (version %d)\n", report.found);
    if (plan.stations > 0)
        std::printf("centre: %d new logins; the classroom service's centre.cfg and centre.pgpass are in %s, each "
                    "station's in %s/stations/stNN/ (copy them into the station's working folder)\n",
                    report.made, plan.folder.c_str(), plan.folder.c_str());
    // A warning is only printed; the status stays 0.
    if (!report.warning.empty()) std::printf("centre: note: %s\n", report.warning.c_str());
    return 0;
}
