// A fresh temporary working folder for a test's life, the files in it read and
// written whole, and the sample data of data/ copied into it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// Makes a fresh empty folder and works in it for the test's life.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/trainsim-test-XXXXXX";
        const char* made = mkdtemp(tmpl);
        if (!made) throw std::runtime_error("no temporary folder");
        path_ = made;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path old_;
};

// A file's bytes ("" when it cannot be read), and a file made of bytes.
inline std::string readfile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writefile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}
inline void writefile(const std::string& name, const std::vector<unsigned char>& bytes) {
    writefile(name, std::string(bytes.begin(), bytes.end()));
}

// The sample line, trains, tasks and power supply of data/ into the current folder.
inline void copysamples() {
    for (const auto& e : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/data"))
        if (e.is_regular_file())
            std::filesystem::copy_file(e.path(), e.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

}  // namespace testsupport
