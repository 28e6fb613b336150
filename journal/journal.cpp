// The journal program's entry: its four ways of running.
#include "journal/journal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "centre/station.h"
#include "files/journalname.h"
#include "journal/csv.h"
#include "journal/screen.h"
#include "keeping/keep.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/programs.h"

namespace journal {

namespace {

// Runs the journal from the command line: no argument opens the screen, and an option picks one
// task that prints its outcome and gives the exit code. The tasks keep nothing between them; each
// gets its data from the journal or the centre through calls of its own. Results go to standard
// output and complaints to standard error, so a list sent to standard output stays clear of
// messages.
constexpr int kBadUse = 2;   // a wrong command line or an index that cannot be used

int usage() {
    std::fputs("usage: journal [--csv [FILE] | --rebuild | --verify | --push | --pull TRIP [FOLDER]]\n", stderr);
    return kBadUse;
}

// Writes the list to path, or to standard output when path is null. The trips are read before the
// file is opened, so an index that fails leaves an existing file untouched.
int csv(const char* path) {
    keeping::JournalDb db;
    keeping::JournalState s = keeping::openjournal(db);
    std::vector<keeping::JournalTrip> trips;
    if (s == keeping::JournalState::ok) s = db.trips(trips);
    if (s != keeping::JournalState::ok) {
        std::fprintf(stderr, "journal: %s\n", keeping::journalstatetext(s));
        return kBadUse;
    }
    const std::string text = csvtext(trips);
    // The file named on the command line is the host's name, as typed.
    std::FILE* f = path ? std::fopen(path, "wb") : stdout;
    if (!f) {
        std::fprintf(stderr, "journal: cannot write %s\n", path);
        return kBadUse;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may fail only here, so the close or flush counts as part of the write. It
    // stands before ok in the condition so that the file is closed even after a short write.
    // Standard output is flushed and left open.
    ok = (path ? std::fclose(f) : std::fflush(f)) == 0 && ok;
    if (!ok) std::fprintf(stderr, "journal: cannot write %s\n", path ? path : "the list");
    return ok ? 0 : kBadUse;
}

// Every kept record proved against its input log, one line each, and the
// proofs put into the index; 1 when one differs or its log is bad.
int verify() {
    bool bad = false;
    const keeping::JournalState s = keeping::verifyall([&](const std::string& name, const keeping::ProofReport& r) {
        // Once set, bad stays set: a later good proof does not clear it. Other outcomes, such as a
        // changed version, are printed but do not raise the exit code.
        bad = bad || r.proof == keeping::Proof::differs || r.proof == keeping::Proof::badlog;
        std::printf("%s: %s\n", cp866::toutf8(name).c_str(), keeping::prooftext(r).c_str());
    });
    if (s != keeping::JournalState::ok)
        std::fprintf(stderr, "journal: %s: the proofs are not kept in it\n", keeping::journalstatetext(s));
    return bad ? 1 : 0;
}

int rebuildindex() {
    const keeping::RebuildReport r = keeping::rebuild();
    if (r.state != keeping::JournalState::ok) {
        std::fprintf(stderr, "journal: %s\n", keeping::journalstatetext(r.state));
        return kBadUse;
    }
    std::printf("journal: journal.db made anew from %d trips in journal/", r.trips);
    if (!r.aside.empty()) std::printf("; the old index is now %s", r.aside.c_str());
    std::printf("\n");
    return 0;
}

// Sends everything that waits; 0 when nothing waits any more, 1 when some does.
int push() {
    // 0 seconds sets no time limit, so the run goes on until the trips are through or a failure
    // stops it.
    const centre::PushReport r = centre::pushwaiting(0);
    if (!r.configured) {
        std::fputs("journal: no centre's journal is configured here (LADOR_CENTRE or centre.cfg)\n", stderr);
        return kBadUse;
    }
    for (auto& s : r.skipped) std::fprintf(stderr, "journal: cannot send %s\n", s.c_str());
    if (!r.problem.empty()) std::fprintf(stderr, "journal: %s\n", r.problem.c_str());
    std::printf("journal: %d trips sent to the centre's journal, %d were there already, %d wait\n", r.sent,
                r.already, r.waiting);
    // A skipped trip still waits, so it gives 1 here as well.
    return r.waiting == 0 ? 0 : 1;
}

int pull(const char* key, const char* folder) {
    std::vector<std::string> said;
    const bool ok = centre::pulltrip(key, folder ? folder : "", said);
    // On success the first line, which names the trip and its folder, goes to standard output; the
    // notes on damaged or missing files go to standard error. On failure all lines do.
    for (std::size_t i = 0; i < said.size(); ++i) std::fprintf(ok && i == 0 ? stdout : stderr, "journal: %s\n", said[i].c_str());
    return ok ? 0 : 1;
}

}  // namespace

// The number of arguments must fit the option exactly, so a surplus one ends in the usage text
// instead of being ignored.
int journal_main(int argc, char** argv) {
    resetscreen();
    if (argc <= 1) return runscreen();
    // Without a file name csv gets null, which it takes as standard output.
    if (std::strcmp(argv[1], "--csv") == 0 && argc <= 3) return csv(argc == 3 ? argv[2] : nullptr);
    if (std::strcmp(argv[1], "--rebuild") == 0 && argc == 2) return rebuildindex();
    if (std::strcmp(argv[1], "--push") == 0 && argc == 2) return push();
    if (std::strcmp(argv[1], "--pull") == 0 && (argc == 3 || argc == 4)) return pull(argv[2], argc == 4 ? argv[3] : nullptr);
    if (std::strcmp(argv[1], "--verify") == 0 && argc == 2) return verify();
    return usage();
}

}  // namespace journal
