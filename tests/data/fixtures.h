// Test helpers for the readers: a fresh working folder, small file builders for
// tasks, consists, profiles and the power supply, and the fatal-message catcher.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/supply.h"
#include "sim/data/task.h"
#include "sim/physics/brakes.h"
#include "sim/physics/catenary.h"
#include "sim/physics/leader.h"
#include "sim/physics/train.h"
#include "sim/run/run.h"

namespace fixtures {

using Bytes = std::vector<unsigned char>;

inline void resetall() { vodim::resetall(); }

// The message of the fatal error that ended fn, or nothing when fn returned.
inline std::optional<std::string> fatalof(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const dos::ProgramEnd&) {
        return std::string(vodim::lastfatalmessage());
    } catch (const headless::Stop&) {
        // The fatal error waited for a key that no script gives.
        return std::string(vodim::lastfatalmessage());
    }
    return std::nullopt;
}

// A fresh temporary folder as the working folder; the readers' records reset.
class Folder : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/test_data_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        resetall();
    }
    void TearDown() override {
        resetall();   // closes the files the readers keep open
        for (const auto& name : protected_) immutable(name, false);
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    static void put(const std::string& name, const std::string& bytes) {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    static void put(const std::string& name, const Bytes& bytes) { put(name, std::string(bytes.begin(), bytes.end())); }

    // Makes the file impossible to open for writing: read-only, and where the
    // tests run with the rights to write anyway, immutable. False when neither
    // holds it.
    bool writeprotect(const std::string& name) {
        ::chmod(name.c_str(), 0444);
        if (!writable(name)) return true;
        if (!immutable(name, true)) return false;
        protected_.push_back(std::filesystem::absolute(name).string());
        return !writable(name);
    }

    std::filesystem::path dir_, old_;

private:
    static bool writable(const std::string& name) {
        const int fd = ::open(name.c_str(), O_RDWR);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }
    static bool immutable(const std::string& name, bool on) {
        const int fd = ::open(name.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    std::vector<std::string> protected_;
};

// ---- Little-endian builders --------------------------------------------------------
inline void put16(Bytes& b, int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    b.push_back(u & 0xFF);
    b.push_back(u >> 8);
}
inline void put32(Bytes& b, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.push_back((u >> (8 * i)) & 0xFF);
}
inline void putf(Bytes& b, float v) {
    int32_t w;
    std::memcpy(&w, &v, 4);
    put32(b, w);
}

// ---- Task -----------------------------------------------------------------------------
// A valid task for a profile of km 100..130 (travel direction +1), values as the
// instructor writes them in the first 8 columns.
struct TaskText {
    std::string title = "Проверочное задание";
    std::vector<std::string> text = {" Поездка для проверки", " чтения задания."};
    std::string dollar = "$";
    std::vector<std::string> values = {
        "3",       "1",       "102.000", "110.500", "1.0",     "105.000", "60.0",
        "100",     "90",      "103.000", "5.2",     "80",      "25000",   "1000",
        "104.000", "106.000", "3000",    "107.000", "109.000", "108.000", "250"};
    std::string eol = "\r\n";

    std::string bytes() const {
        std::string s = cp866::fromutf8(title) + eol;
        for (const auto& l : text) s += cp866::fromutf8(l) + eol;
        s += cp866::fromutf8(dollar) + eol;
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::string v = cp866::fromutf8(values[i]);
            if (v.size() < 8) v.resize(8, ' ');
            s += v + cp866::fromutf8("поле ") + std::to_string(i + 1) + eol;
        }
        return s;
    }
};

// ---- Consist -------------------------------------------------------------------------
struct CarBytes {
    uint8_t type = 0, load = 0, brake = 1, shoe = 1, mode = 3;
};
struct ConsistFile {
    std::optional<int16_t> count;       // the count field; without it, cars.size()
    std::vector<CarBytes> cars;
    std::size_t size = 1266;            // bytes of the file

    Bytes bytes() const {
        Bytes b(56, 'h');
        put16(b, count.value_or(static_cast<int16_t>(cars.size())));
        b.resize(66, 0);
        for (const auto& c : cars) {
            const unsigned char r[8] = {0xEE, c.type, 0xEE, c.load, c.brake, c.shoe, 0xEE, c.mode};
            b.insert(b.end(), r, r + 8);
        }
        b.resize(size, 0);
        return b;
    }
};

// ---- Profile ---------------------------------------------------------------------------
struct Grade {
    int32_t length;
    float gradient;
};
struct StationBytes {
    int32_t at;
    std::string name;   // UTF-8; written into 21 bytes, cut or zero-padded
    bool terminated = true;
};
struct LimitBytes {
    int32_t start, end, speed;
};
// Km 100..130 with a few of each item; every field can be changed.
struct ProfileFile {
    int32_t start_km = 100, end_km = 130;
    std::vector<Grade> grades = {{10000, 1.5f}, {15000, -4.0f}, {5000, 9.0f}, {2000, 0.0f}};
    std::vector<std::array<int32_t, 3>> curves = {{1000, 1500, 600}, {8000, 8400, -700}};
    std::vector<StationBytes> stations = {{500, "Первая"}, {15000, "Вторая"}, {29000, "Третья"}};
    std::vector<int32_t> signals = {2000, 4000, 6000, 8000, 10000};
    std::vector<LimitBytes> limits = {{0, 1200, 60}, {14000, 16000, 50}};
    // Counts written in the header instead of the arrays' sizes (when set).
    std::optional<int16_t> ngr, ncu, nst, nsg, nlm;
    std::optional<std::size_t> size;    // cut the file to this many bytes

    Bytes bytes() const {
        Bytes b(50, 'p');
        put32(b, start_km);
        put32(b, end_km);
        put16(b, ngr.value_or(static_cast<int16_t>(grades.size())));
        put16(b, ncu.value_or(static_cast<int16_t>(curves.size())));
        put16(b, nst.value_or(static_cast<int16_t>(stations.size())));
        put16(b, nsg.value_or(static_cast<int16_t>(signals.size())));
        put16(b, nlm.value_or(static_cast<int16_t>(limits.size())));
        for (const auto& g : grades) put32(b, g.length);
        for (const auto& g : grades) putf(b, g.gradient);
        for (int f = 0; f < 3; ++f)
            for (const auto& c : curves) put32(b, c[f]);
        for (const auto& s : stations) put32(b, s.at);
        for (const auto& s : stations) {
            std::string n = cp866::fromutf8(s.name);
            if (!s.terminated) n.resize(21, 'X');
            n.resize(21, 0);
            b.insert(b.end(), n.begin(), n.end());
        }
        for (int32_t s : signals) put32(b, s);
        for (const auto& l : limits) put32(b, l.start);
        for (const auto& l : limits) put32(b, l.end);
        for (const auto& l : limits) put32(b, l.speed);
        if (size) b.resize(*size);
        return b;
    }
};

// ---- Power supply ----------------------------------------------------------------------
// Lines of "energ.dat" from kilometres: the number in the first 11 columns.
inline std::string supplytext(const std::vector<double>& km) {
    std::string s;
    for (double k : km) {
        char line[64];
        std::snprintf(line, sizeof line, "%11.3f  ", k);
        s += line + cp866::fromutf8("ТП") + "\r\n";
    }
    return s;
}

}  // namespace fixtures
