// datagen SOURCE OUT: makes the sample data (the line trprof.001, the consists
// trsost.NNN, the tasks trz.NNN and energ.dat) from the readable tables in
// SOURCE (data/tables) into the folder OUT. The same tables give the same bytes.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "files/consisttext.h"
#include "files/profiletext.h"
#include "files/tasktext.h"

namespace fs = std::filesystem;
using files::Consist;
using files::Profile;

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::string> readlines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw Failure("cannot read " + p.string());
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// A table line without its comment and surrounding blanks; "" for a comment line.
std::string content(const std::string& line) {
    std::string s = line.substr(0, line.find('#'));
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string where(const fs::path& p, std::size_t line) { return p.filename().string() + ":" + std::to_string(line + 1); }

// Code page 866 bytes of a UTF-8 text; every character must have a code.
std::string tocp866(const std::string& utf8, const std::string& at) {
    std::size_t i = 0;
    while (i < utf8.size())
        if (cp866::fromunicode(cp866::nextutf8(utf8, i)) < 0) throw Failure(at + ": a character outside code page 866");
    return cp866::fromutf8(utf8);
}

void writefile(const fs::path& p, const std::string& bytes) {
    std::FILE* f = std::fopen(p.string().c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) throw Failure("cannot write " + p.string());
    std::fclose(f);
}
void writefile(const fs::path& p, const std::vector<unsigned char>& bytes) {
    writefile(p, std::string(bytes.begin(), bytes.end()));
}

// ---- The line and the trains -------------------------------------------------

std::string readtext(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw Failure("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text forms of files/ (the same code as the editor's import), then the
// simulator's own checks: what it would refuse is no sample.
void readline(const fs::path& p, Profile& prof) {
    files::ProfileTextLines lines;
    if (auto f = files::profilefromtext(readtext(p), prof, &lines)) throw Failure(where(p, f.line - 1) + ": " + f.message);
    if (files::Fault f = files::checkprofile(prof))
        throw Failure(where(p, lines.of(f) - 1) + ": " + cp866::toutf8(f.message));
}

Consist readconsist(const fs::path& p) {
    Consist c;
    files::ConsistTextLines lines;
    if (auto f = files::consistfromtext(readtext(p), c, &lines)) throw Failure(where(p, f.line - 1) + ": " + f.message);
    if (files::Fault f = files::checkconsist(c))
        throw Failure(where(p, lines.of(f) - 1) + ": " + cp866::toutf8(f.message));
    return c;
}

// ---- The tasks -----------------------------------------------------------------

// A task as the instructor's DOS editor leaves it: code page 866, CR LF; the
// layout checked as `base task import` checks it, and the samples are to show
// nothing odd in the menu either.
std::string maketask(const fs::path& p) {
    files::TaskLines t;
    std::vector<std::string> warnings;
    if (auto f = files::taskfromtext(readtext(p), t, &warnings)) throw Failure(where(p, f.line - 1) + ": " + f.message);
    if (!warnings.empty()) throw Failure(p.string() + ": " + warnings.front());
    return files::taskbytes(t);
}

// ---- The power supply ----------------------------------------------------------

std::string makesupply(const fs::path& p) {
    const auto lines = readlines(p);
    std::string out;
    double previous = -1e300;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string at = where(p, i);
        const std::string row = content(lines[i]);
        if (row.empty()) continue;
        std::istringstream in(row);
        double km;
        if (!(in >> km)) throw Failure(at + ": expected a kilometre and a name");
        if (km < previous) throw Failure(at + ": substations out of order");
        previous = km;
        std::string name;
        std::getline(in >> std::ws, name);
        char value[32];
        std::snprintf(value, sizeof value, "%11.3f", km);   // the reader takes the first 11 characters
        const std::string line = std::string(value) + "  " + tocp866(name, at);
        if (line.size() > 74) throw Failure(at + ": a line has at most 74 characters");
        out += line + "\r\n";
    }
    if (out.empty()) throw Failure(p.string() + ": no substation");
    return out;
}

// Files named PREFIX.NNN.txt in a folder, in name order.
std::vector<fs::path> numbered(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> v;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n.size() == prefix.size() + 8 && n.rfind(prefix + ".", 0) == 0 && n.substr(n.size() - 4) == ".txt")
            v.push_back(e.path());
    }
    std::sort(v.begin(), v.end());
    return v;
}
// "trz.003.txt" gives "trz.003".
std::string outname(const fs::path& p) { return p.stem().string(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: datagen SOURCE OUT  (SOURCE: data/tables, OUT: the folder to fill)\n");
        return 2;
    }
    const fs::path src = argv[1], out = argv[2];
    try {
        fs::create_directories(out);
        static Profile line;   // large tables: not on the stack
        readline(src / "line.txt", line);
        writefile(out / files::kProfileName, files::profilebytes(line));
        for (const auto& p : numbered(src / "consists", "trsost"))
            writefile(out / outname(p), files::consistbytes(readconsist(p)));
        for (const auto& p : numbered(src / "tasks", "trz")) writefile(out / outname(p), maketask(p));
        writefile(out / "energ.dat", makesupply(src / "energ.txt"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "datagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
