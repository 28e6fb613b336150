// Small hand-made trips for the analysis: a line profile with a few signals and
// limits, and a trip record built sample by sample, both written through the
// shared file writers.
#pragma once

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/profile.h"
#include "files/triprecord.h"
#include "platform/cp866.h"
#include "tests/support/folder.h"
#include "tests/support/tripbytes.h"

namespace trips {

// The speed in m/s as the record stores it whose × 3.6 is kmh or just above it,
// so that it truncates to kmh and prints as kmh with two decimals.
inline float speedof(double kmh) {
    float f = static_cast<float>(kmh / 3.6);
    while (f * 3.6 < kmh) f = std::nextafter(f, 1e30f);
    return f;
}

// One 3-s sample: the fields the analysis reads.
struct Sample {
    float x = 0;          // path coordinate, m
    double kmh = 0;
    int16_t aspect = 2;   // green
    int16_t overheat = 0;
    double atm = 5.0;     // equalizing reservoir
    int16_t slipping = 0;
    int16_t car = 1;
    double tf = 0;        // in-train force, tension positive
};

// A line from km 100 upwards, 20 km long, no signals and no limits.
inline std::unique_ptr<files::Profile> line(int32_t start_km = 100, int32_t end_km = 120) {
    auto p = std::make_unique<files::Profile>();
    p->start_km = start_km;
    p->end_km = end_km;
    p->grade_count = 2;
    p->grade_length[0] = 20000;
    p->grade_length[1] = 100;
    return p;
}
inline void addsignal(files::Profile& p, int32_t at) { p.signal_at[p.signal_count++] = at; }
inline void addlimit(files::Profile& p, int32_t start, int32_t end, int32_t kmh) {
    p.limit_start[p.limit_count] = start;
    p.limit_end[p.limit_count] = end;
    p.limit_speed[p.limit_count] = kmh;
    ++p.limit_count;
}

struct Trip {
    files::TripHeader header;
    std::vector<files::TripSample> samples;
    std::optional<files::TripTrailer> trailer = files::TripTrailer{};

    Trip() {
        name("Иванов");
        header.task = 1;
        header.limit_length = 150;
        header.start_km = 100;
        header.end_km = 120;
        header.year = 2027, header.day = 4, header.month = 1;
        header.hours = 8, header.minutes = 0, header.seconds = 0;
        header.brake_test = 100000;  // far beyond the trips: no test
        header.max_speed = 80;
        header.max_tension = 100;
        header.max_compression = 100;
    }
    // The name as the menu writes it: padded with blanks to 27 characters.
    void name(const char* utf8) {
        std::string n = cp866::fromutf8(utf8);
        n.resize(27, ' ');
        std::memset(header.name, 0, sizeof header.name);
        std::memcpy(header.name, n.data(), n.size());
    }
    Trip& add(const Sample& s) {
        files::TripSample t;
        t.coordinate = s.x;
        t.time = 3.0 * static_cast<double>(samples.size() + 1);
        t.speed = speedof(s.kmh);
        t.aspect = s.aspect;
        t.overheat = s.overheat;
        t.pressure = static_cast<int16_t>(std::lround(s.atm * 3000));
        t.slipping = s.slipping;
        t.car = s.car;
        t.force = static_cast<int32_t>(std::lround(s.tf * 2500000));
        t.voltage = 25;
        samples.push_back(t);
        return *this;
    }
    std::string bytes() const { return testsupport::tripbytes(header, samples, trailer); }
};

// Both files into the current folder.
inline void put(const Trip& trip, const files::Profile& p) {
    testsupport::writefile("train.dat", trip.bytes());
    testsupport::writefile("trprof.001", files::profilebytes(p));
}

}  // namespace trips
