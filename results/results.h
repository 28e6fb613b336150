// The ten results of a trip, computed in one pass over its trip record against
// the line profile's signals and speed limits. No screen and no printer here:
// the analysis shows and prints these, the journal keeps them with each trip.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "files/fault.h"
#include "files/profile.h"
#include "files/triprecord.h"
#include "files/tripfaults.h"

namespace results {

constexpr int kListRoom = 50;  // entries kept in each list of violations and force exceedances

// A force beyond its permitted value: where the locomotive was and which car.
struct ForceEntry {
    int32_t at = 0;   // line coordinate of the locomotive, m
    int16_t car = 0;  // the car the record names for the force
};

struct TripResults {
    // From the record's header and trailer.
    char name[files::kNameBytes] = {};  // code page 866, zero-ended within the field
    int16_t task = 0;
    int16_t year = 0;
    uint8_t day = 0, month = 0;
    uint8_t start_hour = 0, start_minute = 0, start_second = 0;
    uint8_t end_hour = 0, end_minute = 0, end_second = 0;
    int32_t start_km = 0, end_km = 0;   // the profile's posts, for the faults' line coordinates

    int16_t distance_km = 0, distance_m = 0;  // first to last sample
    int32_t energy = 0;        // kWh consumed, whole
    int32_t regenerated = 0;   // kWh given back, whole
    int16_t slip = 0;          // per cent of the samples with wheels slipping
    int16_t overheat_mean = 0; // motor winding over-temperature, degrees
    int16_t overheat_max = 0;

    // The brake test at the picket: performed only when all three stages happened.
    int32_t picket = 0;        // line coordinate, m
    bool stage[3] = {false, false, false};
    double V1 = 0, P1 = 0;     // km/h and atm where the pressure first changed near the picket
    int32_t X1 = 0;            // line coordinate, m
    double V2 = 0, P2 = 0;     // once the speed had fallen by 10 km/h
    int32_t X2 = 0;
    bool braketested() const { return stage[0] && stage[1] && stage[2]; }

    // Violations: line coordinates in metres of the limits' starts and of the signals.
    int16_t limit_count = 0;
    int32_t limits[kListRoom] = {};
    int16_t signal_count = 0;
    int32_t signals[kListRoom] = {};

    int16_t backing = 0;       // episodes of the train moving back
    float max_speed = 0;       // km/h, the task's maximum
    int16_t overspeed = 0;     // episodes above it

    int16_t max_tension = 0;       // tf permitted
    int16_t tension_count = 0;
    ForceEntry tension[kListRoom];
    int16_t max_compression = 0;   // tf permitted, a positive number
    int16_t compression_count = 0;
    ForceEntry compression[kListRoom];

    int32_t samples = 0;       // samples read
    int32_t slip_samples = 0;  // of them with wheels slipping

    // The faults the trip met, each with where and when it came and the
    // driver's first answer, as the record keeps them after its trailer.
    int16_t fault_count = 0;
    files::FaultOutcome faults[files::kMaxTripFaults];
    bool faults_damaged = false;   // what follows the trailer is no whole faults' part
    bool hadfaults() const { return fault_count > 0 || faults_damaged; }
};

// Line coordinate in whole metres of a path coordinate of the record's line: the
// start post's metres plus the travel direction times the path coordinate.
int32_t linecoordinate(const files::TripHeader& header, int32_t path);
// The same on the posts of the trip's line (the results keep them).
int32_t linecoordinate(const TripResults& r, int32_t path);

// The first speed limit in file order that v (whole km/h) at x (whole metres of
// path) breaks: start < x < end + the train's length and v above the permitted
// speed. Its start's path coordinate, or none. (Whether one was found is told
// apart from where it starts: a limit from the line's start at 0 counts too.)
std::optional<int32_t> limitcheck(const files::Profile& line, int16_t train_length, int32_t v, int32_t x);

// The speed limits of a line for a train of one length, indexed by place:
// find(v, x) is limitcheck(line, train_length, v, x), looked up among the limits
// over x, not the whole table. The line is split at every limit's start and at
// every limit's end plus the train's length into points and the open pieces
// between them; each point and piece lists the limits over it in file order,
// with the lowest permitted speed so far, so that the first limit broken at v
// is the first entry whose lowest speed is below v.
class LimitIndex {
public:
    LimitIndex(const files::Profile& line, int16_t train_length);
    std::optional<int32_t> find(int32_t v, int32_t x) const;

private:
    std::vector<int64_t> bounds_;   // the points, ascending
    std::vector<int32_t> first_;    // piece k (2j: before point j, 2j + 1: point j) lists entries first_[k] ..
    std::vector<int16_t> limit_;    // the limits over it, in file order
    std::vector<int32_t> lowest_;   // the lowest permitted speed of its entries so far
    std::vector<int32_t> start_;    // each limit's start
    mutable std::size_t last_ = 0;  // the piece found last: a trip mostly goes on within it or to the next
};
// The signal that the train at x breaks with the locomotive signal code and v:
// the first signal at or ahead of x, less than 20 m ahead, passed at red (4) at
// any speed, at red and yellow (99) above 20 km/h, at yellow (14) above 50 km/h.
// Its path coordinate (0 too), or none (also when no signal lies at or ahead).
std::optional<int32_t> signalcheck(const files::Profile& line, int16_t code, int32_t v, int32_t x);
// The signals of a line: find(code, v, x) is signalcheck(line, code, v, x), the
// first signal in list order at or ahead of x found where the highest signal so
// far first reaches x.
class SignalIndex {
public:
    explicit SignalIndex(const files::Profile& line);
    std::optional<int32_t> find(int16_t code, int32_t v, int32_t x) const;

private:
    std::vector<int32_t> at_;       // the signals in list order
    std::vector<int32_t> highest_;  // the highest of them up to each
};

// One sample's part of the brake test at the picket: the pressure before it,
// its first change within 100 m of it, the speed 10 km/h below the speed at
// that change. x whole metres of path, P atm, V km/h. The stage (0..2) this
// sample reached, or −1.
int braketeststep(const files::TripHeader& header, int32_t x, double P, double V, TripResults& results);

// Called with the count of samples read after each one (the analysis screen's
// running count); may be empty.
using Progress = std::function<void(int32_t samples)>;

// One pass from the current position of an open record, just after its header,
// to the end marker and the trailer, and the faults' part after it if any. 0 when the trailer was read whole; −1 when
// the file ended first (a record cut short: the results are then incomplete).
int analysetrip(std::FILE* record, const files::TripHeader& header, const files::Profile& line,
                TripResults& results, const Progress& progress = {});

// The profile as the analysis reads it: the simulator's reader with its checks
// and its messages, except that a missing file is "Не найден файл профиля !!!".
files::Fault readline(files::Profile& line);

// A whole record file (trip record layout) analysed against the line.
enum class RecordState { complete, incomplete, missing };
RecordState analyserecord(const char* name, const files::Profile& line, TripResults& results,
                          const Progress& progress = {});

}  // namespace results
