// The benchmarks' working folder: a fresh one under /tmp holding the sample data
// and the cab's picture, worked in for the benchmark's life and removed after it.
// Without the picture the simulator would draw a cab without its console and a
// benchmark would measure another program: missing() names what is not there,
// and a benchmark refuses to run (cmake --build build makes the pictures).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchsupport {

class WorkFolder {
public:
    WorkFolder() {
        char tmpl[] = "/tmp/trainsim-bench-XXXXXX";
        dir_ = mkdtemp(tmpl);
        for (const auto& e : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/data"))
            if (e.is_regular_file()) std::filesystem::copy_file(e.path(), dir_ / e.path().filename());
        const std::filesystem::path pult = std::filesystem::path(BINARY_DIR) / "assets" / "pult.pcc";
        if (std::filesystem::exists(pult))
            std::filesystem::copy_file(pult, dir_ / "pult.pcc");
        else
            missing_ = "no cab picture " + pult.string();
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~WorkFolder() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& path() const { return dir_; }
    // What the folder lacks of the benchmark's inputs, "" when nothing.
    const std::string& missing() const { return missing_; }

private:
    std::filesystem::path dir_, old_;
    std::string missing_;
};

}  // namespace benchsupport
