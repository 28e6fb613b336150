// Shared test support: a fresh temporary working folder, and running code under
// a headless key script.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless.h"

namespace testsupport {

// Makes a fresh empty folder and works in it for the test's life.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/trainsim-test-XXXXXX";
        path_ = mkdtemp(tmpl);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path old_;
};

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

}  // namespace testsupport
