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
#include "files/consist.h"
#include "files/profile.h"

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

// Whole numbers and reals of a table row, exactly as many as asked.
std::vector<double> numbers(const std::string& row, std::size_t count, const std::string& at) {
    std::istringstream in(row);
    std::vector<double> v;
    double x;
    while (in >> x) v.push_back(x);
    if (!in.eof() || v.size() != count) throw Failure(at + ": expected " + std::to_string(count) + " numbers");
    return v;
}
int32_t whole(double x, const std::string& at) {
    if (x != static_cast<double>(static_cast<int64_t>(x)) || x < -2147483648.0 || x > 2147483647.0)
        throw Failure(at + ": not a whole number");
    return static_cast<int32_t>(x);
}

void writefile(const fs::path& p, const std::string& bytes) {
    std::FILE* f = std::fopen(p.string().c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) throw Failure("cannot write " + p.string());
    std::fclose(f);
}
void writefile(const fs::path& p, const std::vector<unsigned char>& bytes) {
    writefile(p, std::string(bytes.begin(), bytes.end()));
}

// ---- The line ------------------------------------------------------------------

// A table of n entries into a fixed table of the record; more than fit are refused.
template <typename T>
void append(T* table, int16_t& count, int limit, const T& v, const std::string& at) {
    if (count >= limit) throw Failure(at + ": more entries than the profile holds");
    table[count++] = v;
}

void readline(const fs::path& p, Profile& prof) {
    prof = Profile{};
    const auto lines = readlines(p);
    std::string section;
    bool havekm = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string at = where(p, i);
        const std::string row = content(lines[i]);
        if (row.empty()) continue;
        if (row.front() == '[') {
            section = row;
            continue;
        }
        if (section.empty()) {
            if (row.rfind("name ", 0) == 0) {
                const std::string name = tocp866(row.substr(5), at);
                if (name.size() > files::kProfileHeaderBytes) throw Failure(at + ": name too long");
                std::memcpy(prof.header, name.data(), name.size());
            } else if (row.rfind("km ", 0) == 0) {
                const auto v = numbers(row.substr(3), 2, at);
                prof.start_km = whole(v[0], at);
                prof.end_km = whole(v[1], at);
                havekm = true;
            } else {
                throw Failure(at + ": expected name or km");
            }
        } else if (section == "[grades]") {
            const auto v = numbers(row, 2, at);
            append(prof.grade_length, prof.grade_count, files::kMaxGrades, whole(v[0], at), at);
            prof.grade[prof.grade_count - 1] = static_cast<float>(v[1]);
        } else if (section == "[curves]") {
            const auto v = numbers(row, 3, at);
            append(prof.curve_start, prof.curve_count, files::kMaxCurves, whole(v[0], at), at);
            prof.curve_end[prof.curve_count - 1] = whole(v[1], at);
            prof.curve_side[prof.curve_count - 1] = whole(v[2], at);
        } else if (section == "[stations]") {
            std::istringstream in(row);
            double x;
            if (!(in >> x)) throw Failure(at + ": expected a position and a name");
            std::string name;
            std::getline(in >> std::ws, name);
            const std::string cp = tocp866(name, at);
            if (cp.empty() || cp.size() > files::kStationNameChars)
                throw Failure(at + ": a station name has 1 to 20 letters");
            if (prof.station_count > 0 && whole(x, at) < prof.station[prof.station_count - 1])
                throw Failure(at + ": stations out of order");
            append(prof.station, prof.station_count, files::kMaxStations, whole(x, at), at);
            std::memcpy(prof.station_name[prof.station_count - 1], cp.data(), cp.size());
        } else if (section == "[signals]") {
            std::istringstream in(row);
            double x;
            while (in >> x) {
                if (prof.signal_count > 0 && whole(x, at) < prof.signal_at[prof.signal_count - 1])
                    throw Failure(at + ": signals out of order");
                append(prof.signal_at, prof.signal_count, files::kMaxSignals, whole(x, at), at);
            }
            if (!in.eof()) throw Failure(at + ": expected positions");
        } else if (section == "[limits]") {
            const auto v = numbers(row, 3, at);
            append(prof.limit_start, prof.limit_count, files::kMaxLimits, whole(v[0], at), at);
            prof.limit_end[prof.limit_count - 1] = whole(v[1], at);
            prof.limit_speed[prof.limit_count - 1] = whole(v[2], at);
        } else {
            throw Failure(at + ": unknown section " + section);
        }
    }
    if (!havekm) throw Failure(p.string() + ": no km line");
    // The simulator's own checks: what it would refuse is no sample.
    if (files::Fault f = files::checkprofile(prof)) throw Failure(p.string() + ": " + cp866::toutf8(f.message));
}

// ---- The trains ----------------------------------------------------------------

Consist readconsist(const fs::path& p) {
    Consist c;
    const auto lines = readlines(p);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string at = where(p, i);
        const std::string row = content(lines[i]);
        if (row.empty()) continue;
        if (row.rfind("name ", 0) == 0) {
            const std::string name = tocp866(row.substr(5), at);
            if (name.size() > files::kConsistHeaderBytes) throw Failure(at + ": name too long");
            std::memcpy(c.header, name.data(), name.size());
            continue;
        }
        const auto v = numbers(row, 6, at);
        const int32_t count = whole(v[0], at), type = whole(v[1], at), load = whole(v[2], at);
        const int32_t brake = whole(v[3], at), shoe = whole(v[4], at), mode = whole(v[5], at);
        if (count < 1 || type < 0 || type > 8 || load < 0 || load > 255 || brake < 0 || brake > 255 ||
            shoe < 0 || shoe > 255 || mode < 0 || mode > 255)
            throw Failure(at + ": count 1.., type 0..8, the other fields 0..255");
        for (int32_t k = 0; k < count; ++k) {
            if (c.count >= files::kMaxCars) throw Failure(p.string() + ": a train has 8 to 150 cars");
            files::CarRecord& car = c.car[++c.count];
            car.type = static_cast<uint8_t>(type);
            car.load = static_cast<uint8_t>(load);
            car.brake = static_cast<uint8_t>(brake);
            car.shoe = static_cast<uint8_t>(shoe);
            car.mode = static_cast<uint8_t>(mode);
        }
    }
    if (files::Fault f = files::checkconsist(c)) throw Failure(p.string() + ": a train has 8 to 150 cars");
    return c;
}

// ---- The tasks -----------------------------------------------------------------

// A task as the instructor's DOS editor leaves it: code page 866, CR LF. The
// layout is checked against the readers' rules, so that every line reads as meant.
std::string maketask(const fs::path& p) {
    const auto lines = readlines(p);
    std::string out;
    std::size_t dollar = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i][0] == '$') {
            dollar = i;
            break;
        }
    if (dollar == lines.size() || dollar == 0) throw Failure(p.string() + ": no \"$\" line after the title");
    if (lines.size() - dollar - 1 != 21) throw Failure(p.string() + ": 21 data lines follow the \"$\" line");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string at = where(p, i);
        const std::string cp = tocp866(lines[i], at);
        // The menu shows the text in reads of 55 characters: a line of 55 or more
        // would leave its rest (at least the line end) as a line of its own.
        if (i == 0 && cp.size() > 54) throw Failure(at + ": the title has at most 54 characters");
        if (i > 0 && i < dollar) {
            if (cp.size() > 54) throw Failure(at + ": a text line has at most 54 characters");
            if (cp.find('$') != std::string::npos) throw Failure(at + ": no \"$\" inside the text");
        }
        if (i == dollar && cp.size() > 8) throw Failure(at + ": the \"$\" line has at most 8 characters");
        if (i > dollar) {
            if (cp.size() > 79) throw Failure(at + ": a data line has at most 79 characters");
            // The reader takes the first 8 characters: the value ends before column 8.
            if (cp.size() > 7 && cp[7] != ' ') throw Failure(at + ": the value must end before column 8");
        }
        out += cp + "\r\n";
    }
    return out;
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
