// The pass over the trip record: the sample-by-sample rules of the ten results,
// the signal and speed-limit tests, and reading the profile and a record file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "files/arith.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "results/results.h"

namespace results {

using files::trunc32;

namespace {

// Event counters are 16-bit; a counter that is full stays full.
void bump(int16_t& counter) {
    if (counter < INT16_MAX) ++counter;
}

int32_t saturate32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Appends at to a list of line coordinates unless it repeats the last entry or
// the list is full: one entry for each signal or limit passed, however many
// samples break it.
void note(int32_t at, int32_t (&list)[kListRoom], int16_t& count) {
    if (count > 0 && list[count - 1] == at) return;
    if (count < kListRoom) list[count++] = at;
}

void noteforce(int32_t at, int16_t car, ForceEntry (&list)[kListRoom], int16_t& count) {
    if (count < kListRoom) list[count++] = ForceEntry{at, car};
}

int tablecount(int16_t count, int room) { return std::clamp<int>(count, 0, room); }

void takeheader(const files::TripHeader& h, TripResults& r) {
    // The writer ends the name at byte 29; a record that does not is cut there.
    std::memcpy(r.name, h.name, files::kNameBytes - 1);
    r.name[files::kNameBytes - 1] = 0;
    r.task = h.task;
    r.year = h.year;
    r.day = h.day;
    r.month = h.month;
    r.start_hour = h.hours;
    r.start_minute = h.minutes;
    r.start_second = h.seconds;
    r.picket = linecoordinate(h, h.brake_test);
    r.start_km = h.start_km;
    r.end_km = h.end_km;
    r.max_speed = h.max_speed;
    r.max_tension = h.max_tension;
    r.max_compression = h.max_compression;
}

}  // namespace

namespace {
int32_t lineon(int32_t start_km, int32_t end_km, int32_t path) {
    const int64_t direction = end_km > start_km ? 1 : -1;
    return saturate32(static_cast<int64_t>(start_km) * 1000 + direction * path);
}
}  // namespace

int32_t linecoordinate(const files::TripHeader& h, int32_t path) { return lineon(h.start_km, h.end_km, path); }
int32_t linecoordinate(const TripResults& r, int32_t path) { return lineon(r.start_km, r.end_km, path); }

int braketeststep(const files::TripHeader& h, int32_t x, double P, double V, TripResults& r) {
    // The pressure before the picket, its first change within 100 m of it, and
    // the speed 10 km/h below the speed at that change.
    const int64_t k = h.brake_test;  // the picket's path coordinate
    int reached = -1;
    if (!r.stage[0] && x > k - 100) {
        r.stage[0] = true;
        r.P1 = P;
        reached = 0;
    }
    if (!r.stage[1] && k - 100 < x && x < k + 100 && P != r.P1) {
        r.stage[1] = true;
        r.X1 = linecoordinate(h, x);
        r.V1 = V;
        reached = 1;
    }
    if (!r.stage[2] && r.V1 - V >= 10) {
        r.stage[2] = true;
        r.X2 = linecoordinate(h, x);
        r.V2 = V;
        r.P2 = P;
        reached = 2;
    }
    return reached;
}

std::optional<int32_t> limitcheck(const files::Profile& line, int16_t train_length, int32_t v, int32_t x) {
    const int n = tablecount(line.limit_count, files::kMaxLimits);
    for (int i = 0; i < n; ++i)
        if (line.limit_start[i] < x && x < static_cast<int64_t>(line.limit_end[i]) + train_length &&
            v > line.limit_speed[i])
            return line.limit_start[i];
    return std::nullopt;
}

LimitIndex::LimitIndex(const files::Profile& line, int16_t train_length) {
    const int n = tablecount(line.limit_count, files::kMaxLimits);
    // Each limit holds between its start and its end plus the train's length,
    // both ends open.
    std::vector<int64_t> from(static_cast<std::size_t>(n)), to(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        from[i] = line.limit_start[i];
        to[i] = static_cast<int64_t>(line.limit_end[i]) + train_length;
        start_.push_back(line.limit_start[i]);
        bounds_.push_back(from[i]);
        bounds_.push_back(to[i]);
    }
    std::sort(bounds_.begin(), bounds_.end());
    bounds_.erase(std::unique(bounds_.begin(), bounds_.end()), bounds_.end());
    auto point = [&](int64_t b) { return std::lower_bound(bounds_.begin(), bounds_.end(), b) - bounds_.begin(); };
    // A limit from point a to point c holds over the pieces 2a + 2 .. 2c: the
    // open piece after a, the points between, the open piece before c.
    const std::size_t pieces = 2 * bounds_.size() + 1;
    first_.assign(pieces + 1, 0);
    for (int i = 0; i < n; ++i)
        for (std::ptrdiff_t k = 2 * point(from[i]) + 2; k <= 2 * point(to[i]); ++k) ++first_[k + 1];
    for (std::size_t k = 0; k < pieces; ++k) first_[k + 1] += first_[k];
    limit_.resize(first_[pieces]);
    lowest_.resize(first_[pieces]);
    std::vector<int32_t> filled(first_.begin(), first_.end() - 1);
    for (int i = 0; i < n; ++i)
        for (std::ptrdiff_t k = 2 * point(from[i]) + 2; k <= 2 * point(to[i]); ++k) {
            const int32_t e = filled[k]++;
            limit_[e] = static_cast<int16_t>(i);
            lowest_[e] = e > first_[k] ? std::min(lowest_[e - 1], line.limit_speed[i]) : line.limit_speed[i];
        }
}

std::optional<int32_t> LimitIndex::find(int32_t v, int32_t x) const {
    const std::size_t pieces = 2 * bounds_.size() + 1;
    // Piece k holds x: the point x is, or the open piece between two points.
    auto holds = [&](std::size_t k) {
        const std::size_t j = k / 2;
        if (k % 2) return bounds_[j] == x;
        return (j == 0 || bounds_[j - 1] < x) && (j == bounds_.size() || x < bounds_[j]);
    };
    std::size_t k = last_;
    if (!holds(k)) {
        if (k + 1 < pieces && holds(k + 1)) {
            ++k;
        } else {
            const std::size_t j =
                static_cast<std::size_t>(std::lower_bound(bounds_.begin(), bounds_.end(), x) - bounds_.begin());
            k = j < bounds_.size() && bounds_[j] == x ? 2 * j + 1 : 2 * j;
        }
        last_ = k;
    }
    // The first entry whose lowest speed so far is below v is the first limit v breaks.
    const auto b = lowest_.begin() + first_[k], e = lowest_.begin() + first_[k + 1];
    const auto at = std::partition_point(b, e, [&](int32_t lowest) { return lowest >= v; });
    if (at == e) return std::nullopt;
    return start_[limit_[first_[k] + (at - b)]];
}

namespace {

// The signal at S, the first at or ahead of the train at x: broken when it lies
// less than 20 m ahead and the code and v break it.
std::optional<int32_t> signalbroken(int32_t S, int16_t code, int32_t v, int32_t x) {
    if (static_cast<int64_t>(S) - x >= 20) return std::nullopt;
    const bool broken = (code == 4 && v > 0) || (code == 99 && v > 20) || (code == 14 && v > 50);
    if (!broken) return std::nullopt;
    return S;
}

}  // namespace

std::optional<int32_t> signalcheck(const files::Profile& line, int16_t code, int32_t v, int32_t x) {
    const int n = tablecount(line.signal_count, files::kMaxSignals);
    int i = 0;
    while (i < n && line.signal_at[i] < x) ++i;
    if (i == n) return std::nullopt;  // no signal at or ahead of the train
    return signalbroken(line.signal_at[i], code, v, x);
}

SignalIndex::SignalIndex(const files::Profile& line) {
    const int n = tablecount(line.signal_count, files::kMaxSignals);
    for (int i = 0; i < n; ++i) {
        at_.push_back(line.signal_at[i]);
        highest_.push_back(i == 0 ? line.signal_at[i] : std::max(highest_.back(), line.signal_at[i]));
    }
}

std::optional<int32_t> SignalIndex::find(int16_t code, int32_t v, int32_t x) const {
    // The first signal in list order at or ahead of x is where the highest so far
    // first reaches x.
    const auto i = std::partition_point(highest_.begin(), highest_.end(), [&](int32_t h) { return h < x; });
    if (i == highest_.end()) return std::nullopt;  // no signal at or ahead of the train
    return signalbroken(at_[static_cast<std::size_t>(i - highest_.begin())], code, v, x);
}

int analysetrip(std::FILE* f, const files::TripHeader& h, const files::Profile& line, TripResults& r,
                const Progress& progress) {
    r = TripResults{};
    takeheader(h, r);
    int32_t first = 0, last = 0, previous = 0;
    bool backingup = false, overspeeding = false;
    int64_t heat = 0;  // sum of the over-temperatures
    const LimitIndex limits(line, h.limit_length);
    const SignalIndex signals(line);
    for (;;) {
        float coordinate;
        if (!files::readcoordinate(f, coordinate)) return -1;
        if (coordinate > -1 && coordinate < 1) break;  // the end marker
        files::TripSample s;
        if (!files::readsamplerest(f, coordinate, s)) return -1;

        if (r.samples < INT32_MAX) ++r.samples;
        if (progress) progress(r.samples);

        const int32_t x = trunc32(coordinate);  // whole metres
        const double V = s.speed * 3.6;         // km/h
        const int32_t v = trunc32(V);           // whole km/h for the limits and signals
        const double P = s.pressure / 3000.0;   // atm
        if (r.samples == 1) first = x;
        last = x;

        if (s.slipping > 0 && r.slip_samples < INT32_MAX) ++r.slip_samples;

        if (const auto S = signals.find(s.aspect, v, x)) note(linecoordinate(h, *S), r.signals, r.signal_count);
        if (const auto L = limits.find(v, x)) note(linecoordinate(h, *L), r.limits, r.limit_count);

        r.overheat_max = std::max(r.overheat_max, s.overheat);
        heat += s.overheat;

        // An episode of backing up lasts while the coordinate does not grow.
        if (x < previous) {
            if (!backingup) bump(r.backing);
            backingup = true;
        } else if (x > previous) {
            backingup = false;
        }
        previous = x;

        braketeststep(h, x, P, V, r);

        if (V > h.max_speed) {
            if (!overspeeding) bump(r.overspeed);
            overspeeding = true;
        } else {
            overspeeding = false;
        }

        // Every sample beyond a permitted force is entered.
        const double F = s.force / 2500000.0;  // tf, tension positive
        if (F > h.max_tension)
            noteforce(linecoordinate(h, x), s.car, r.tension, r.tension_count);
        else if (F < -h.max_compression)
            noteforce(linecoordinate(h, x), s.car, r.compression, r.compression_count);
    }

    files::TripTrailer t;
    if (!files::readtrailerrest(f, t)) return -1;
    r.end_hour = t.hours;
    r.end_minute = t.minutes;
    r.end_second = t.seconds;
    r.energy = trunc32(t.energy);
    r.regenerated = trunc32(t.regenerated);
    std::vector<files::FaultOutcome> met;
    r.faults_damaged = files::readfaults(f, met) == files::FaultsRead::damaged;
    for (const auto& o : met) r.faults[r.fault_count++] = o;

    const int64_t distance = static_cast<int64_t>(last) - first;
    const int64_t km = distance / 1000;
    r.distance_km = static_cast<int16_t>(km);
    r.distance_m = static_cast<int16_t>(distance - km * 1000);
    // A record without samples has no time slipping and no over-temperature.
    if (r.samples > 0) {
        r.overheat_mean = static_cast<int16_t>(heat / r.samples);
        r.slip = static_cast<int16_t>(static_cast<int64_t>(r.slip_samples) * 100 / r.samples);
    }
    return 0;
}

files::Fault readline(files::Profile& line) {
    std::FILE* f = dos::fopen(files::kProfileName, "rb");
    if (!f) return files::Fault{files::kProfileMissing, "Не найден файл профиля !!!"_cp};
    const files::Fault fault = files::readprofile(f, line);
    dos::fclose(f);
    return fault;
}

RecordState analyserecord(const char* name, const files::Profile& line, TripResults& results,
                          const Progress& progress) {
    std::FILE* f = dos::fopen(name, "rb");
    if (!f) return RecordState::missing;
    files::TripHeader header;
    const bool whole = files::readheader(f, header) && analysetrip(f, header, line, results, progress) == 0;
    dos::fclose(f);
    return whole ? RecordState::complete : RecordState::incomplete;
}

}  // namespace results
