// Running the system's programs headless on a key script: in this process (a
// program, or any code on the runner's backend) or as the runner's own binary;
// a trip run so is driven again from its input log.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/programs.h"
#include "tests/support/drive.h"
#include "tests/support/folder.h"

namespace testsupport {

// Sets the headless backend up with the script and runs f; gives the runner's
// stop code (3, 124) or 0 when f returned.
inline int withscript(const std::string& script, const std::function<void()>& f, headless::Options opt = {}) {
    opt.keystext = script;
    headless::configure(opt);
    backend::install(&headless::instance());
    try {
        f();
    } catch (const headless::Stop& s) {
        return s.code;
    }
    return 0;
}

// Runs one of the system's programs in this process on the script, as
// runheadless does, with a stand-in in the headless backend's place (one that
// watches or replaces some of its calls); gives the program's exit code, or the
// runner's stop code (3, 124).
inline int runbehind(backend::Backend& standin, platform::ProgramMain main, const std::string& program,
                     const std::string& script, headless::Options opt = {}) {
    opt.keystext = script;
    if (!opt.shotsdir.empty()) std::filesystem::create_directories(opt.shotsdir);
    EXPECT_EQ(headless::configure(opt), "");
    backend::install(&standin);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};
    int code;
    try {
        code = platform::callprogram(main, 1, argv);
    } catch (const headless::Stop& s) {
        code = s.code;
    }
    backend::install(&headless::instance());
    return code;
}

// Every program of the system can be started headless from the first test on
// (a test may put a stand-in of its own in a program's place).
inline const bool programsregistered = (headless::registerprograms(), true);

// Runs one of the system's programs headless in the current folder on the
// script, as `headless PROGRAM ARGS…` does; gives its exit code. A trip that
// the run drove is driven again from its input log (expectdrivenagain).
inline int runheadless(const std::string& program, const std::string& script, headless::Options opt = {},
                       const std::vector<std::string>& args = {}) {
    const std::string logbefore = readfile(files::kInputLogName);
    opt.keystext = script;
    if (!opt.shotsdir.empty()) std::filesystem::create_directories(opt.shotsdir);
    EXPECT_EQ(headless::configure(opt), "");
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int code = headless::run(program, static_cast<int>(words.size()), argv.data());
    expectdrivenagain(logbefore);
    return code;
}

// The runner's binary of this build as a process of its own in the current
// folder: `headless ARGS…`. Gives its exit code, or 128 + the signal that ended
// it; with kill_after_ms ≥ 0 it is killed (SIGKILL) after that many
// milliseconds of the wall clock, unless it ended before.
inline int runnerprocess(const std::vector<std::string>& args, int kill_after_ms = -1) {
    const std::string bin = std::string(BINARY_DIR) + "/bin/headless";
    std::vector<std::string> words{bin};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    if (kill_after_ms >= 0) {
        usleep(static_cast<useconds_t>(kill_after_ms) * 1000);
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace testsupport
