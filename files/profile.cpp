// The profile's reader, checks and writer.
#include "files/profile.h"

#include <cstring>

#include "files/arith.h"
#include "files/bytes.h"
#include "platform/cp866.h"

namespace files {

namespace {

// Reads a line profile from its binary layout into a Profile, checks it, and turns a Profile back
// into bytes. readprofile follows the order of the file and runs each check as soon as the fields
// it needs are there; checkprofile runs the same checks on a record in memory. An empty Fault
// means no objection, and the first fault found ends the work. The counts size the later loops
// over fixed tables, so checkcounts must pass before an array is touched. profilebytes places its
// data by the offsets from arrays.
Fault fault(int code, const char* message, int row = -1) { return Fault{code, message, row}; }

Fault checkkilometres(const Profile& p) {
    // Metres of the kilometre posts must fit 32 bits.
    if (p.start_km < -kMaxKm || p.start_km > kMaxKm || p.end_km < -kMaxKm || p.end_km > kMaxKm)
        return fault(kProfileKilometres, "Профиль неверен : километры начала и конца вне допустимых пределов."_cp);
    // Posts 100 and 109 give 9000 m and are refused; 100 and 110 give 10000 m and pass.
    if (length(p) < kMinProfileLength) return fault(kProfileTooShort, "Профиль слишком маленький < 10 километров."_cp);
    return {};
}

Fault checkcounts(const Profile& p) {
    // The messages name the limits above.
    static_assert(kMaxGrades == 8000 && kMaxCurves == 2000 && kMaxStations == 200 && kMaxSignals == 199 &&
                  kMaxLimits == 500);
    // The order of the rows is part of the result: the index goes into the fault as its row, 0 for
    // grades to 4 for limits.
    const struct {
        int16_t count;
        int limit;
        const char* message;
    } counts[] = {
        {p.grade_count, kMaxGrades, "Профиль неверен : число уклонов должно быть от 0 до 8000."_cp},
        {p.curve_count, kMaxCurves, "Профиль неверен : число кривых должно быть от 0 до 2000."_cp},
        {p.station_count, kMaxStations, "Профиль неверен : число станций должно быть от 0 до 200."_cp},
        {p.signal_count, kMaxSignals, "Профиль неверен : число сигналов должно быть от 0 до 199."_cp},
        {p.limit_count, kMaxLimits, "Профиль неверен : число ограничений скорости должно быть от 0 до 500."_cp},
    };
    for (int i = 0; i < 5; ++i)
        if (counts[i].count < 0 || counts[i].count > counts[i].limit) return fault(kProfileCounts, counts[i].message, i);
    return {};
}

Fault checkgrades(const Profile& p) {
    // Every element but the last must together reach the end; a 32-bit sum, so
    // lengths that wrap it below the profile's length are refused.
    int32_t sum = 0;
    // For a 10 km line, lengths 6000, 5000, 3000 pass with 11000, but 6000, 3000, 5000 fail with
    // 9000. With one element or none the sum stays 0, below the shortest permitted line.
    for (int i = 0; i < p.grade_count - 1; ++i) sum = add32(sum, p.grade_length[i]);
    if (sum < length(p))
        return fault(kProfileGradeSum, "Профиль неверен : длина участка больше суммы длин уклонов"_cp);
    // A gradient-table cell holds the gradient × 2500 in 32 bits.
    for (int i = 0; i < p.grade_count; ++i) {
        const float cell = p.grade[i] * 2500;
        // Written as a negation so that a NaN, for which both comparisons are false, is refused
        // too. A gradient of 10 ‰ gives 25000, far inside the range.
        if (!(cell >= -2147483648.0f && cell < 2147483648.0f))
            return fault(kProfileGradeValue, "Профиль неверен : недопустимое значение уклона."_cp, i);
    }
    return {};
}

Fault checkstations(const Profile& p) {
    // A 0 after the first station means no further station, a place never reached.
    int32_t previous = p.station_count > 0 ? p.station[0] : 0;
    for (int i = 1; i < p.station_count; ++i) {
        // The largest 32-bit value lets further zeros follow but no real station: 0, 5000, 0, 0
        // passes, while 0, 5000, 0, 9000 is refused at row 3. Equal positions are permitted.
        const int32_t at = p.station[i] == 0 ? kNoStation : p.station[i];
        if (at < previous) return fault(kProfileStationOrder, "Кооpдинаты станции заведены не по порядку."_cp, i);
        previous = at;
    }
    return {};
}

// Reading little-endian arrays from the file; a file that ends first is refused.
struct Reader {
    std::FILE* f;
    // Stays set after the first short read, so later reads fail at once and a chain of them can be
    // tested together.
    bool cut = false;
    bool bytes(void* to, std::size_t n) {
        if (!cut && n > 0 && std::fread(to, 1, n, f) != n) cut = true;
        return !cut;
    }
    // Values are put together from single bytes, so the host's byte order doesn't matter. The
    // caller must make sure that n fits the table.
    bool int32s(int32_t* to, int n) {
        for (int i = 0; i < n; ++i) {
            unsigned char b[4];
            if (!bytes(b, 4)) return false;
            to[i] = get32(b, 0);
        }
        return true;
    }
    bool floats(float* to, int n) {
        for (int i = 0; i < n; ++i) {
            unsigned char b[4];
            if (!bytes(b, 4)) return false;
            to[i] = getf32(b, 0);
        }
        return true;
    }
    bool int16(int16_t& to) {
        unsigned char b[2];
        if (!bytes(b, 2)) return false;
        to = get16(b, 0);
        return true;
    }
};

// One fault for any short read, without a row; readprofile also returns it when the seek fails.
Fault cutfile() { return fault(kProfileCut, "Профиль неверен : файл кончается раньше своих таблиц."_cp); }

}  // namespace

// Each array starts where the one before it ends. With counts 2, 1, 1, 1, 1 the gradients start at
// 76, the curves at 84, the stations at 96, their names at 100, the signals at 121, and the file
// ends at 137. The 21-byte names can leave later integers unaligned, so they must be accessed by
// bytes.
ProfileArrays arrays(int Ngr, int Ncu, int Nst, int Nsg, int Nlm) {
    auto n = [](int c) { return c < 0 ? 0L : static_cast<long>(c); };
    ProfileArrays a;
    a.grade_lengths = kProfileArraysAt;
    a.grades = a.grade_lengths + 4 * n(Ngr);
    a.curve_starts = a.grades + 4 * n(Ngr);
    a.curve_ends = a.curve_starts + 4 * n(Ncu);
    a.curve_sides = a.curve_ends + 4 * n(Ncu);
    a.stations = a.curve_sides + 4 * n(Ncu);
    a.station_names = a.stations + 4 * n(Nst);
    a.signals = a.station_names + kStationNameBytes * n(Nst);
    a.limit_starts = a.signals + 4 * n(Nsg);
    a.limit_ends = a.limit_starts + 4 * n(Nlm);
    a.limit_speeds = a.limit_ends + 4 * n(Nlm);
    a.end = a.limit_speeds + 4 * n(Nlm);
    return a;
}

// Equal posts give -1.
int16_t direction(const Profile& p) { return p.start_km < p.end_km ? 1 : -1; }

// The subtraction is unsigned, so it can't overflow. Posts 0 and 70000 differ by 70000, which in
// 16 bits leaves 4464, so the length is 4464000 m.
int32_t length(const Profile& p) {
    // The kilometre difference is a 16-bit one.
    const int16_t km = static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint32_t>(p.start_km) - static_cast<uint32_t>(p.end_km)) & 0xFFFF));
    return (km < 0 ? -km : km) * 1000;
}

Fault missingprofile() { return fault(kProfileMissing, " На жестком диске нет файла с профилем ! "_cp); }

Fault checkprofile(const Profile& p) {
    // The order matters: checkgrades needs a length already found valid, and the last two loop
    // over tables by counts that checkcounts has bounded.
    for (auto check : {checkkilometres, checkcounts, checkgrades, checkstations})
        if (Fault f = check(p)) return f;
    return {};
}

// After a fault p keeps what was read up to then, not its former contents.
Fault readprofile(std::FILE* f, Profile& p, bool checks) {
    if (!f) return missingprofile();
    p = Profile{};
    Reader r{f};
    // The caller may have read from the file already, so its position isn't relied on.
    if (std::fseek(f, 0, SEEK_SET) != 0) return cutfile();
    if (!r.bytes(p.header, kProfileHeaderBytes) || !r.int32s(&p.start_km, 1) || !r.int32s(&p.end_km, 1))
        return cutfile();
    // The check runs either way; without checks its fault is ignored and reading goes on.
    if (Fault e = checkkilometres(p); e && checks) return e;
    if (!r.int16(p.grade_count) || !r.int16(p.curve_count) || !r.int16(p.station_count) ||
        !r.int16(p.signal_count) || !r.int16(p.limit_count))
        return cutfile();
    // Not subject to checks: the counts bound the reads into the fixed arrays below, and a larger
    // one would write past them.
    if (Fault e = checkcounts(p)) return e;
    if (!r.int32s(p.grade_length, p.grade_count) || !r.floats(p.grade, p.grade_count)) return cutfile();
    if (Fault e = checkgrades(p); e && checks) return e;
    if (!r.int32s(p.curve_start, p.curve_count) || !r.int32s(p.curve_end, p.curve_count) ||
        !r.int32s(p.curve_side, p.curve_count) || !r.int32s(p.station, p.station_count))
        return cutfile();
    for (int i = 0; i < p.station_count; ++i) {
        if (!r.bytes(p.station_name[i], kStationNameBytes)) return cutfile();
        // Position 20 is the last of the 21 bytes, so the field always ends with a zero.
        p.station_name[i][kStationNameChars] = 0;  // a name without its zero byte stops at 20
    }
    if (Fault e = checkstations(p); e && checks) return e;
    if (!r.int32s(p.signal_at, p.signal_count) || !r.int32s(p.limit_start, p.limit_count) ||
        !r.int32s(p.limit_end, p.limit_count) || !r.int32s(p.limit_speed, p.limit_count))
        return cutfile();
    return {};
}

std::vector<unsigned char> profilebytes(const Profile& p) {
    // Counts are forced into 0 to the table's limit, so a record that was never checked can't make
    // the loops read past its arrays.
    auto n = [](int16_t c, int limit) { return c < 0 ? 0 : c > limit ? limit : static_cast<int>(c); };
    const int Ngr = n(p.grade_count, kMaxGrades), Ncu = n(p.curve_count, kMaxCurves);
    const int Nst = n(p.station_count, kMaxStations), Nsg = n(p.signal_count, kMaxSignals);
    const int Nlm = n(p.limit_count, kMaxLimits);
    const ProfileArrays a = arrays(Ngr, Ncu, Nst, Nsg, Nlm);
    // The vector starts as zeros, which is what fills the rest of each name's 21 bytes.
    std::vector<unsigned char> b(static_cast<std::size_t>(a.end));
    unsigned char* d = b.data();
    std::memcpy(d, p.header, kProfileHeaderBytes);
    put32(d, kProfileStartKmAt, p.start_km);
    put32(d, kProfileEndKmAt, p.end_km);
    const int counts[5] = {Ngr, Ncu, Nst, Nsg, Nlm};
    // The limited counts are written, not the record's own, so that they agree with the arrays
    // that follow.
    for (int i = 0; i < 5; ++i) put16(d, kProfileCountsAt + 2 * i, static_cast<int16_t>(counts[i]));
    // Writes count values one after another from the offset at, four bytes each.
    auto ints = [&](long at, const int32_t* v, int count) {
        for (int i = 0; i < count; ++i) put32(d, at + 4 * i, v[i]);
    };
    ints(a.grade_lengths, p.grade_length, Ngr);
    for (int i = 0; i < Ngr; ++i) putf32(d, a.grades + 4 * i, p.grade[i]);
    ints(a.curve_starts, p.curve_start, Ncu);
    ints(a.curve_ends, p.curve_end, Ncu);
    ints(a.curve_sides, p.curve_side, Ncu);
    ints(a.stations, p.station, Nst);
    for (int i = 0; i < Nst; ++i) {
        // At most 20 characters, so the zero byte always stands within the 21.
        const std::size_t len = strnlen(p.station_name[i], kStationNameChars);
        std::memcpy(d + a.station_names + kStationNameBytes * i, p.station_name[i], len);
    }
    ints(a.signals, p.signal_at, Nsg);
    ints(a.limit_starts, p.limit_start, Nlm);
    ints(a.limit_ends, p.limit_end, Nlm);
    ints(a.limit_speeds, p.limit_speed, Nlm);
    return b;
}

}  // namespace files
