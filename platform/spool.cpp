// The print spooler: the kept copy, then one lp job fed from a temporary file,
// its complaint read from its standard error, its exit status the answer.
#include "platform/spool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/cp866.h"
#include "platform/dos.h"

extern char** environ;

namespace spool {

namespace {

// UTF-8 of the document with each LF turned into the line end given; CRs are
// dropped (in the printer stream they only brought the head back to the margin),
// tabs and form feeds kept as they are.
std::string converted(std::string_view document, std::string_view lineend) {
    std::string out;
    out.reserve(document.size() * 2);
    for (char c : document) {
        switch (c) {
        case '\r': break;
        case '\n': out += lineend; break;
        case '\t':
        case '\f': out += c; break;
        default: out += cp866::toutf8(c); break;
        }
    }
    return out;
}

// A form feed before every document but the first keeps them apart: the copy
// printed whole starts each on a page of its own, and the last one is what
// follows the last form feed.
bool appendcopy(const char* name, const std::string& text) {
    std::FILE* f = std::fopen(dos::hostname(name), "ab");
    if (!f) return false;
    const bool first = std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) == 0;
    const bool apart = first || std::fputc('\f', f) != EOF;
    const bool whole = apart && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && whole;
}

// What the spooler's command did with one job.
struct Run {
    bool started = false;
    bool accepted = false;
    std::string reason;
};

double now() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// The first line of what the command wrote to its standard error, until it
// closes it or the time is up (false then).
bool readcomplaint(int fd, std::string& said) {
    const double deadline = now() + kAnswerSeconds;
    std::string all;
    for (;;) {
        const double left = deadline - now();
        if (left <= 0) return false;
        struct pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left * 1000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (all.size() < 4096) all.append(buf, static_cast<std::size_t>(n));
    }
    const std::size_t end = all.find('\n');
    said = all.substr(0, end);
    return true;
}

Run spoolto(const char* command, const std::string& title, const std::string& job) {
    Run run;
    std::FILE* input = std::tmpfile();
    if (!input) {
        run.started = true;  // the command is there; this machine cannot hand it the job
        run.reason = std::strerror(errno);
        return run;
    }
    const bool written = std::fwrite(job.data(), 1, job.size(), input) == job.size() && std::fflush(input) == 0 &&
                         ::lseek(fileno(input), 0, SEEK_SET) == 0;
    int err[2];
    if (!written || ::pipe2(err, O_CLOEXEC) != 0) {
        run.started = true;
        run.reason = std::strerror(errno);
        std::fclose(input);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(input), 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The arguments go to the command as they are: no shell reads them.
    std::string name = command, t = "-t", titled = title;
    std::vector<char*> argv{name.data(), t.data(), titled.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, command, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    std::fclose(input);
    if (spawned != 0) {
        ::close(err[0]);
        run.reason = std::string(command) + ": " + std::strerror(spawned);
        return run;
    }
    run.started = true;
    std::string said;
    const bool answered = readcomplaint(err[0], said);
    ::close(err[0]);
    if (!answered) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.accepted = answered && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!answered)
        run.reason = std::string(command) + ": no answer within " + std::to_string(kAnswerSeconds) + " s";
    else if (!run.accepted)
        run.reason = !said.empty() ? said
                     : WIFEXITED(status) ? std::string(command) + ": exit code " + std::to_string(WEXITSTATUS(status))
                                         : std::string(command) + ": ended by signal " + std::to_string(WTERMSIG(status));
    return run;
}

}  // namespace

std::string jobtext(std::string_view document) { return converted(document, "\r\n"); }
std::string copytext(std::string_view document) { return converted(document, "\n"); }

Answer submit(std::string_view document, const std::string& title, const char* keptcopy, const char* command) {
    // The copy first: whatever the spooler does, the document is on disk.
    const bool kept = appendcopy(keptcopy, copytext(document));
    const Run run = spoolto(command, title, jobtext(document));
    Answer answer;
    if (run.accepted) return answer;
    answer.outcome = kept ? Outcome::kept : Outcome::lost;
    answer.nospooler = !run.started;
    answer.reason = run.reason;
    return answer;
}

}  // namespace spool
