// Test helpers for the readers: small file builders for tasks, consists,
// profiles and the power supply (the binary ones through the writers of files/),
// and the working-folder fixture.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/bytes.h"
#include "files/consist.h"
#include "files/profile.h"
#include "platform/cp866.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/supply.h"
#include "sim/data/task.h"
#include "sim/physics/brakes.h"
#include "sim/physics/catenary.h"
#include "sim/physics/leader.h"
#include "sim/physics/train.h"
#include "sim/run/run.h"
#include "tests/support/records.h"

namespace fixtures {

using Bytes = std::vector<unsigned char>;
using testsupport::fatalof;
using testsupport::Folder;

inline void resetall() { vodim::resetall(); }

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
    std::size_t size = files::kConsistBytes;  // bytes of the file

    Bytes bytes() const {
        files::Consist c;
        std::memset(c.header, 'h', sizeof c.header);
        c.count = count.value_or(static_cast<int16_t>(cars.size()));
        for (std::size_t i = 0; i < cars.size() && i < files::kMaxCars; ++i) {
            files::CarRecord& r = c.car[i + 1];
            // The bytes the programs do not interpret hold something.
            r.unused0 = r.unused2 = r.unused6 = 0xEE;
            r.type = cars[i].type;
            r.load = cars[i].load;
            r.brake = cars[i].brake;
            r.shoe = cars[i].shoe;
            r.mode = cars[i].mode;
        }
        Bytes b = files::consistbytes(c);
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
    std::string name;   // UTF-8; at most 20 characters, or 21 bytes with no zero when not terminated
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
        auto p = std::make_unique<files::Profile>();
        std::memset(p->header, 'p', sizeof p->header);
        p->start_km = start_km;
        p->end_km = end_km;
        for (const auto& g : grades) {
            p->grade_length[p->grade_count] = g.length;
            p->grade[p->grade_count++] = g.gradient;
        }
        for (const auto& c : curves) {
            p->curve_start[p->curve_count] = c[0];
            p->curve_end[p->curve_count] = c[1];
            p->curve_side[p->curve_count++] = c[2];
        }
        for (const auto& s : stations) {
            p->station[p->station_count] = s.at;
            std::snprintf(p->station_name[p->station_count++], files::kStationNameBytes, "%s",
                          cp866::fromutf8(s.name).c_str());
        }
        for (int32_t s : signals) p->signal_at[p->signal_count++] = s;
        for (const auto& l : limits) {
            p->limit_start[p->limit_count] = l.start;
            p->limit_end[p->limit_count] = l.end;
            p->limit_speed[p->limit_count++] = l.speed;
        }
        Bytes b = files::profilebytes(*p);
        // A name that fills its 21 bytes without a zero, which the writer never makes.
        const auto a = files::arrays(p->grade_count, p->curve_count, p->station_count, p->signal_count,
                                     p->limit_count);
        for (std::size_t i = 0; i < stations.size(); ++i)
            if (!stations[i].terminated) {
                std::string n = cp866::fromutf8(stations[i].name);
                n.resize(files::kStationNameBytes, 'X');
                std::memcpy(b.data() + a.station_names + files::kStationNameBytes * i, n.data(), n.size());
            }
        const std::optional<int16_t> counts[5] = {ngr, ncu, nst, nsg, nlm};
        for (int i = 0; i < 5; ++i)
            if (counts[i]) files::put16(b.data(), files::kProfileCountsAt + 2 * i, *counts[i]);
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
