// build/bin/classroom: the instructor's service and its two set-up commands.
//   classroom serve [--room DIR]          serves the page for the room in DIR
//   classroom password [--room DIR] [--stdin]   sets the instructor's password
//   classroom room N [--room DIR] [options]     writes the broker's and the stations' files
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "classroom/auth.h"
#include "classroom/certs.h"
#include "classroom/room.h"
#include "classroom/setup.h"
#include "classroom/web.h"
#include "net/config.h"

namespace {

// Returns 2, the exit status of a call that cannot be carried out as given; failures of the work
// itself return 1, so a script can tell the two apart.
int usage(const char* why) {
    std::fprintf(stderr,
                 "classroom: %s\n"
                 "usage: classroom serve [--room DIR]\n"
                 "       classroom password [--room DIR] [--stdin]\n"
                 "       classroom room N [--room DIR] [--listen HOST:PORT] [--reach HOST] [--http HOST:PORT]\n"
                 "                        [--host NAME]... [--user NAME] [--new-passwords]\n"
                 "DIR is the room's folder (the current one without --room).\n",
                 why);
    return 2;
}

// One line from the terminal without echo (or from the standard input).
bool readsecret(const char* prompt, bool fromstdin, std::string& out) {
    if (fromstdin) return static_cast<bool>(std::getline(std::cin, out));
    // The terminal is opened by name, so the prompt works even when the standard input or output
    // is redirected. A process without a terminal gets false, and the caller points to --stdin.
    std::FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty) return false;
    std::fputs(prompt, tty);
    // Shows the prompt before the wait, and C requires a flush between writing to and reading from
    // the same stream.
    std::fflush(tty);
    termios old{}, quiet{};
    const int fd = fileno(tty);
    const bool canhide = tcgetattr(fd, &old) == 0;
    quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards what was typed before the prompt, so stray keys do not become part
    // of the password.
    if (canhide) tcsetattr(fd, TCSAFLUSH, &quiet);
    char buf[512];
    const bool got = std::fgets(buf, sizeof buf, tty) != nullptr;
    if (canhide) tcsetattr(fd, TCSAFLUSH, &old);
    // The Enter key was not echoed either, so the line is ended here.
    std::fputs("\n", tty);
    std::fclose(tty);
    // Tested only now, after the echo is restored and the terminal closed, so a failed read does
    // not leave the terminal silent.
    if (!got) return false;
    out = buf;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return true;
}

int serve(const std::string& folder) {
    net::ServiceConfig config;
    const std::string cfgname = folder + "/" + net::kServiceConfigName;
    const std::string text = net::readwhole(cfgname);
    // An empty file counts as a missing one, since only the text is looked at.
    if (text.empty()) return usage(("no " + cfgname + " (write the room's files with: classroom room N)").c_str());
    if (const std::string e = net::parseserviceconfig(text, config); !e.empty()) {
        std::fprintf(stderr, "classroom: %s: %s\n", cfgname.c_str(), e.c_str());
        return 1;
    }
    // Set after the parsing, so both paths lead into the room's folder whatever the text of the
    // file says.
    config.ca = folder + "/" + classroom::kCaCert;
    config.certificate = folder + "/" + classroom::kServerPem;
    classroom::Auth auth;
    if (const std::string e = auth.open(folder); !e.empty()) {
        std::fprintf(stderr, "classroom: %s\n", e.c_str());
        return 1;
    }
    // The service ends on SIGINT or SIGTERM, which it waits for here.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Must come before the threads start, because a thread inherits the mask of the one that makes
    // it. A thread with SIGTERM unblocked could take the signal, and the process would end at once
    // instead of reaching the orderly stop below.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    // Writing to a connection the other side has closed then returns an error instead of ending
    // the service.
    signal(SIGPIPE, SIG_IGN);

    // The room needs the page's server as its sink and the server needs the room, so the server is
    // made first and told of the room afterwards. Room and journal are both handed over before
    // web.start(), so no request can come before they are set.
    classroom::Web web(auth);
    classroom::Room room(config, web);
    web.setroom(&room);
    // The centre's journal, when the room's folder names one (centre.cfg).
    classroom::Journal journal;
    // A centre.cfg that cannot be used does not stop the service: the page runs without the
    // journal, and the reason goes to the error output.
    if (const std::string e = journal.open(folder); !e.empty())
        std::fprintf(stderr, "classroom: the centre's journal is not shown: %s\n", e.c_str());
    web.setjournal(&journal);
    if (const std::string e = web.start(config.http, config.certificate); !e.empty()) {
        std::fprintf(stderr, "classroom: %s\n", e.c_str());
        return 1;
    }
    room.start();
    const std::string host = config.http.host == "0.0.0.0" ? "THIS-MACHINE" : config.http.host;
    std::printf("classroom: the page is at https://%s:%d/ (broker %s%s; browsers trust the page once they trust "
                "the room's authority %s)\n",
                host.c_str(), config.http.port, net::addresstext(config.broker).c_str(),
                journal.enabled() ? ", the centre's journal" : "", config.ca.c_str());
    // Output to a file or a pipe is buffered, and the process now sleeps until a signal; without
    // the flush the line would not show in a log until the end.
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stop, &sig);
    // The page's server goes first, so that the pages stop asking before the room's link is
    // closed.
    web.stop();
    room.stop();
    return 0;
}

// The password is asked for twice at the terminal, where the typist cannot see it, and read once
// from the standard input. Only the match is judged here; setpassword() may still refuse it.
int password(const std::string& folder, bool fromstdin) {
    std::string first, second;
    if (!readsecret("The instructor's new password: ", fromstdin, first))
        return usage("no terminal to read the password from (give it on the standard input with --stdin)");
    if (!fromstdin) {
        if (!readsecret("The same again: ", false, second)) return usage("no terminal to read the password from");
        if (first != second) {
            std::fprintf(stderr, "classroom: the two passwords differ; nothing changed\n");
            return 1;
        }
    }
    if (const std::string e = classroom::setpassword(folder, first); !e.empty()) {
        std::fprintf(stderr, "classroom: %s\n", e.c_str());
        return 1;
    }
    std::printf("classroom: the instructor's password is set (every open page must log in again)\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("no command");
    const std::string command = argv[1];
    std::string folder = ".";
    bool fromstdin = false;
    classroom::RoomPlan plan;
    char host[256] = "localhost";
    // The last byte is kept out of the call and stays zero, so a name cut off at the buffer's size
    // is still a terminated string.
    gethostname(host, sizeof host - 1);
    plan.reach = host;
    std::vector<std::string> rest;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i over the value, so the loop does not read it again as an argument of its own;
        // null when the option is the last word.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--room") {
            const char* v = value();
            if (!v) return usage("--room needs a folder");
            folder = v;
        } else if (a == "--stdin") {
            fromstdin = true;
        } else if (a == "--listen") {
            const char* v = value();
            if (!v || !net::parseaddress(v, net::kBrokerPort, plan.listen)) return usage("--listen needs HOST:PORT");
        } else if (a == "--reach") {
            const char* v = value();
            net::Address check;
            if (!v || !net::parseaddress(v, net::kBrokerPort, check)) return usage("--reach needs a host");
            // Only the host is kept; the port given to parseaddress serves the check alone.
            plan.reach = check.host;
        } else if (a == "--http") {
            const char* v = value();
            if (!v || !net::parseaddress(v, net::kPagePort, plan.http)) return usage("--http needs HOST:PORT");
        } else if (a == "--host") {
            const char* v = value();
            net::Address check;
            // The default port of 0 shows whether one was given: a name alone leaves 0, a name
            // with a port does not and is refused, as a certificate names hosts and not ports.
            if (!v || !net::parseaddress(v, 0, check) || check.port != 0)
                return usage("--host needs a name or an address of this machine");
            plan.hosts.push_back(check.host);
        } else if (a == "--user") {
            const char* v = value();
            if (!v || !*v) return usage("--user needs a name");
            plan.user = v;
        } else if (a == "--new-passwords") {
            plan.newpasswords = true;
        } else if (a.rfind("--", 0) == 0) {
            return usage(("unknown option " + a).c_str());
        } else {
            rest.push_back(a);
        }
    }
    // The command is looked at only after all the options are read, so the number of stations may
    // stand before or after them.
    if (command == "serve" && rest.empty()) return serve(folder);
    if (command == "password" && rest.empty()) return password(folder, fromstdin);
    if (command == "room" && rest.size() == 1) {
        char* end = nullptr;
        const long n = std::strtol(rest[0].c_str(), &end, 10);
        // *end catches trailing text: "20x" parses as 20 but stops at x and is refused. An empty
        // word gives 0, and a number too large for long gives its limit, so the range refuses
        // both.
        if (*end || n < 1 || n > 200) return usage("a room holds 1 to 200 stations");
        plan.stations = static_cast<int>(n);
        plan.folder = folder;
        if (const std::string e = classroom::writeroom(plan); !e.empty()) {
            std::fprintf(stderr, "classroom: %s\n", e.c_str());
            return 1;
        }
        std::string names;
        // Read back from the file and not taken from the plan, so the line shows what the
        // certificate in the folder really holds.
        for (const std::string& h : classroom::certificatenames(folder + "/" + classroom::kServerPem))
            names += (names.empty() ? "" : ", ") + h;
        std::printf("classroom: the room's files for %ld stations are in %s; each station's station.cfg and ca.crt "
                    "are in %s/%s/stNN/\n"
                    "classroom: this machine's certificate holds %s\n",
                    n, folder.c_str(), folder.c_str(), classroom::kStationsFolder, names.c_str());
        return 0;
    }
    return usage(("cannot read the command line after " + command).c_str());
}
