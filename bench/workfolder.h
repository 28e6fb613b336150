// The benchmarks' working folder: a fresh one under /tmp holding the sample data
// and the cab's picture, worked in for the benchmark's life and removed after it.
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
        if (std::filesystem::exists(pult)) std::filesystem::copy_file(pult, dir_ / "pult.pcc");
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~WorkFolder() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_, old_;
};

}  // namespace benchsupport
