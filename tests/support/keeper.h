// The keeper of what a test starts outside itself: the servers, brokers,
// services and browsers it runs, and their folders. Each is stopped by its
// process id when the test stops it; but a test that crashes, is killed at a
// time out or by Ctrl-C never gets there, and a server that left the test's
// session (pg_ctl puts PostgreSQL in one of its own) would go on running. So
// the first use starts a keeper: a shell in a session of its own, told each
// process id and folder as it comes and goes, over a pipe whose writing end
// only the test holds (closed in every program the test starts). When the test
// goes, however it goes, the pipe ends and the keeper stops what it was told of
// (its signal, then SIGKILL after 10 s) and removes the folders.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace testsupport {

class Keeper {
public:
    // The test process's one keeper.
    static Keeper& get() {
        static Keeper k;
        return k;
    }
    // The process is stopped with the signal (then SIGKILL) if the test goes first.
    void watch(pid_t pid, int sig = SIGTERM) {
        if (pid > 0) tell("+ " + std::to_string(pid) + " " + std::to_string(sig));
    }
    // The test has stopped it itself.
    void forget(pid_t pid) {
        if (pid > 0) tell("- " + std::to_string(pid));
    }
    // The folder (no blanks in its path) is removed if the test goes first, and
    // no longer when the test has removed it.
    void removelater(const std::string& folder) { tell("d " + folder); }
    void removed(const std::string& folder) { tell("u " + folder); }

private:
    Keeper() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        static const char* const kScript =
            "set -f; pids=''; dirs=''\n"
            "while read -r op a b; do case $op in\n"
            "  +) pids=\"$pids $a:$b\";;\n"
            "  -) n=''; for e in $pids; do [ \"${e%%:*}\" = \"$a\" ] || n=\"$n $e\"; done; pids=$n;;\n"
            "  d) dirs=\"$dirs $a\";;\n"
            "  u) n=''; for d in $dirs; do [ \"$d\" = \"$a\" ] || n=\"$n $d\"; done; dirs=$n;;\n"
            "esac; done\n"
            "for e in $pids; do kill -\"${e#*:}\" \"${e%%:*}\" 2>/dev/null; done\n"
            "for e in $pids; do i=0; while kill -0 \"${e%%:*}\" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; "
            "i=$((i+1)); done; kill -KILL \"${e%%:*}\" 2>/dev/null; done\n"
            "for d in $dirs; do rm -rf -- \"$d\"; done\n";
        const pid_t pid = fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        if (pid == 0) {
            setsid();
            dup2(fds[0], 0);
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            // Nothing the test's terminal or its kill sends reaches the keeper.
            signal(SIGINT, SIG_IGN);
            signal(SIGHUP, SIG_IGN);
            signal(SIGTERM, SIG_IGN);
            execl("/bin/sh", "sh", "-c", kScript, static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fds[0]);
        fd_ = fds[1];
        // A keeper that has gone must not end the test with SIGPIPE.
        signal(SIGPIPE, SIG_IGN);
    }
    void tell(const std::string& line) {
        std::lock_guard<std::mutex> hold(m_);
        if (fd_ < 0) return;
        const std::string l = line + "\n";
        [[maybe_unused]] const ssize_t n = ::write(fd_, l.data(), l.size());
    }
    int fd_ = -1;
    std::mutex m_;
};

}  // namespace testsupport
