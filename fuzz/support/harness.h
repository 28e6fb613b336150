// What the fuzz targets share: a private working folder, the input written
// there as the file a reader opens, and a guard that turns the ways a program
// ends (its DOS-style exit, the runner stopping a wait for a key) into a plain
// return, so that one process reads input after input.
//
// A target is fuzz/NAME.cpp with LLVMFuzzerTestOneInput; it is built as
// fuzz_NAME and seeded from fuzz/corpus/NAME/ (see fuzz/fuzz.cmake).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"

namespace fuzzing {

// The process's private folder, made at the first call and removed at its end:
// under TMPDIR, else in memory (/dev/shm) where there is one, else in /tmp.
inline const std::string& folder() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/trainsim-fuzz-XXXXXX";
        if (!mkdtemp(tmpl.data())) std::abort();
        static struct Remover {
            std::string p;
            ~Remover() {
                std::error_code ec;
                std::filesystem::remove_all(p, ec);
            }
        } remover{tmpl};
        return tmpl;
    }();
    return path;
}

// Works in the private folder while it lives. The fuzzer itself keeps its own
// working folder between inputs: the paths it was given stay valid.
class InFolder {
public:
    InFolder() : back_(::open(".", O_RDONLY | O_DIRECTORY)) {
        if (back_ < 0 || ::chdir(folder().c_str()) != 0) std::abort();
    }
    ~InFolder() {
        if (::fchdir(back_) != 0) std::abort();
        ::close(back_);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    int back_;
};

// The file NAME in the current folder holds exactly the bytes.
inline void put(const char* name, const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
}
inline void put(const char* name, const std::string& bytes) {
    put(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
inline void remove(const char* name) { std::remove(name); }

// The headless backend with an empty key script: a wait for a key (a fatal
// error's, a window's) stops at once.
inline void nokeys() {
    headless::configure({});
    backend::install(&headless::instance());
    resetgetch();
}

// Runs fn; true when it returned, false when the program ended (a fatal error,
// an exit) or stopped at a wait for a key. The files a reader keeps open stay
// open: its program's reset closes them.
template <class F>
bool guarded(F&& fn) {
    try {
        fn();
        return true;
    } catch (const dos::ProgramEnd&) {
    } catch (const headless::Stop&) {
    }
    return false;
}

// A property of the readers that must hold: a failure is a crash the fuzzer
// reports with the input.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// No file left open since the mark (take it with dos::openfiles()): a reader
// that loses a file would run out of handles in a long session.
inline void nofilesleft(std::size_t mark) { require(dos::openfiles() == mark, "a file was left open"); }

}  // namespace fuzzing
