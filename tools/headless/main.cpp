// build/bin/headless PROGRAM [ARGS...] [options]: runs one of the system's
// programs on the headless backend with a key script, and exits with its code.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/programs.h"

// Turns the command line into two things: the settings in headless::Options and the argument
// vector handed to the chosen program. Parsing comes first, then the checks on the program's name
// and the key file, then headless::configure, and headless::run last, whose result becomes the
// exit code. Each refusal on the way goes through usage, which prints the reason with the list of
// program names and gives exit code 2.
static int usage(const char* why) {
    std::string names;
    for (const char* n : platform::kProgramNames) names += (names.empty() ? "" : ", ") + std::string(n);
    std::fprintf(stderr,
                 "headless: %s\n"
                 "usage: headless PROGRAM [ARGS...] [--keys FILE] [--shots DIR] [--until SECONDS]\n"
                 "                [--free-kb N|fail] [--mouse] [--printer FILE] [--tone FILE]\n"
                 "                [--realtime | --pace FACTOR]\n"
                 "PROGRAM is one of %s.\n",
                 why, names.c_str());
    return 2;
}

int main(int argc, char** argv) {
    headless::registerprograms();

    headless::Options opt;
    std::vector<char*> args;
    std::string program;
    // The program's own words come between its name and the runner's first
    // option, dashes or not ("headless vodim --replay train.log --keys k").
    bool options = false;
    // Index in argv of the key file's name, kept because args needs a char* and opt.keysfile holds
    // only a copy.
    int keysat = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const bool known = a == "--keys" || a == "--shots" || a == "--until" || a == "--free-kb" || a == "--mouse" ||
                           a == "--printer";
        if (!program.empty() && !options && !known) {
            args.push_back(argv[i]);
            continue;
        }
        // Stays set once an option is seen, even one before the program's name: in "--mouse vodim
        // --replay x" the word --replay is no longer passed on but refused as unknown.
        options = options || known;
        // Moves i on to the value, so the loop does not read it again as a word of its own; null
        // when the line ends first.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)name;
            return argv[++i];
        };
        if (a == "--keys") {
            const char* v = value("--keys");
            if (!v) return usage("--keys needs a file");
            opt.keysfile = v;
            // Taken after value() has moved i: in "headless vodim --keys k" the option is at 2 and
            // keysat becomes 3.
            keysat = i;
        } else if (a == "--shots") {
            const char* v = value("--shots");
            if (!v) return usage("--shots needs a folder");
            opt.shotsdir = v;
        } else if (a == "--until") {
            const char* v = value("--until");
            char* end = nullptr;
            double s = v ? std::strtod(v, &end) : -1;
            // Written as !(s >= 0) so that NaN, which strtod accepts, is refused too.
            if (!v || *end || !(s >= 0)) return usage("--until needs seconds");
            opt.until = s;
        } else if (a == "--free-kb") {
            const char* v = value("--free-kb");
            if (!v) return usage("--free-kb needs a number or fail");
            if (std::strcmp(v, "fail") == 0) {
                // -1 stands for "fail", which is why negative numbers are refused below.
                opt.freekb = -1;
            } else {
                char* end = nullptr;
                long long n = std::strtoll(v, &end, 10);
                if (*end || n < 0 || n > 2147483647LL) return usage("--free-kb needs 0..2147483647 or fail");
                opt.freekb = n;
            }
        } else if (a == "--pace") {
            const char* v = value("--pace");
            char* end = nullptr;
            double f = v ? std::strtod(v, &end) : -1;
            if (!v || *end || !(f > 0 && f <= 1000)) return usage("--pace needs a factor above 0, at most 1000");
            opt.pace = f;
        } else if (a == "--realtime") {
            opt.pace = 1;
        } else if (a == "--mouse") {
            opt.mouse = true;
        } else if (a == "--printer") {
            const char* v = value("--printer");
            if (!v) return usage("--printer needs a file");
            opt.printerfile = v;
        } else if (a == "--tone") {
            const char* v = value("--tone");
            if (!v) return usage("--tone needs a file");
            opt.tonefile = v;
        } else if (a.rfind("--", 0) == 0) {
            return usage(("unknown option " + a).c_str());
        } else if (program.empty()) {
            program = a;
            args.push_back(argv[i]);
        } else {
            // A plain word after the options still goes to the program: "vodim --mouse x" gives it
            // vodim and x.
            args.push_back(argv[i]);
        }
    }
    if (program.empty()) return usage("no program named");
    if (!platform::isprogram(program))
        return usage(("unknown program " + program).c_str());
    // An input log given as the key script drives its trip again: the simulator
    // takes every input from it.
    static char drive[] = "--drive";
    if (!opt.keysfile.empty() && headless::isinputlog(opt.keysfile)) {
        if (program != "vodim") return usage("an input log drives the simulator vodim only");
        args.push_back(drive);
        args.push_back(argv[keysat]);
        // Cleared before configure, so the log is not also taken as a key script.
        opt.keysfile.clear();
    }
    // The shots' folder is made when it is not there yet.
    if (!opt.shotsdir.empty()) {
        std::error_code ec;
        // With the error_code overload a failure does not throw.
        std::filesystem::create_directories(opt.shotsdir, ec);
    }
    std::string err = headless::configure(opt);
    if (!err.empty()) return usage(err.c_str());
    // Ends the vector with a null as argv does; the count passed on leaves it out, so three words
    // make four entries and a count of 3.
    args.push_back(nullptr);
    return headless::run(program, static_cast<int>(args.size()) - 1, args.data());
}
