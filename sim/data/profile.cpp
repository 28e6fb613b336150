// The profile reader: trprof.001 read and checked, the gradient table of the
// train model and the signal table of the leader derived.
#include "sim/data/profile.h"

#include <cmath>
#include <cstring>

#include "platform/cp866.h"
#include "platform/dos.h"
#include "sim/physics/fixed.h"
#include "sim/run/run.h"

namespace vodim {

ProfileData profile;

void resetprofile() {
    if (profile.file) dos::fclose(profile.file);
    profile = ProfileData{};
}

namespace {

// The largest kilometre whose metres (km × 1000) fit 32 bits.
constexpr int32_t kMaxKm = 2147483;

[[noreturn]] void shortfile() { fatalerror("Профиль неверен : файл кончается раньше своих таблиц."_cp); }

// Little-endian values from the file; a file that ends first is refused.
void readbytes(void* to, std::size_t n) {
    if (n > 0 && std::fread(to, 1, n, profile.file) != n) shortfile();
}
uint32_t word32(const unsigned char* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}
void readint32(int32_t* to, int n) {
    for (int i = 0; i < n; ++i) {
        unsigned char b[4];
        readbytes(b, 4);
        to[i] = static_cast<int32_t>(word32(b));
    }
}
void readfloat32(float* to, int n) {
    for (int i = 0; i < n; ++i) {
        unsigned char b[4];
        readbytes(b, 4);
        const uint32_t w = word32(b);
        std::memcpy(&to[i], &w, 4);
    }
}
int16_t readint16() {
    unsigned char b[2];
    readbytes(b, 2);
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | b[1] << 8));
}

}  // namespace

void readprofile() {
    resetprofile();
    // The tables are fixed arrays, so no allocation can fail here.
    char name[16];
    std::snprintf(name, sizeof name, "trprof.%03d", kProfileNumber);
    // Opened for reading and writing: a write-protected profile counts as missing.
    profile.file = dos::fopen(name, "r+b");
    if (!profile.file) fatalerror(" На жестком диске нет файла с профилем ! "_cp);

    if (std::fseek(profile.file, kProfileHeaderAt, SEEK_SET) != 0) shortfile();
    readint32(&profile.start_km, 1);
    readint32(&profile.end_km, 1);
    // Metres of the kilometre posts must fit 32 bits.
    if (profile.start_km < -kMaxKm || profile.start_km > kMaxKm || profile.end_km < -kMaxKm ||
        profile.end_km > kMaxKm)
        fatalerror("Профиль неверен : километры начала и конца вне допустимых пределов."_cp);
    profile.direction = profile.start_km < profile.end_km ? 1 : -1;
    // The kilometre difference is a 16-bit one.
    const int16_t km = low16(profile.start_km - profile.end_km);
    profile.length = (km < 0 ? -km : km) * 1000;
    if (profile.length < kMinProfileLength) fatalerror("Профиль слишком маленький < 10 километров."_cp);

    profile.grade_count = readint16();
    profile.curve_count = readint16();
    profile.station_count = readint16();
    profile.signal_count = readint16();
    profile.limit_count = readint16();
    // The messages name the limits of profile.h.
    static_assert(kMaxGrades == 8000 && kMaxCurves == 2000 && kMaxStations == 200 && kMaxSignals == 199 &&
                  kMaxLimits == 500);
    // Counts the tables cannot hold are refused before anything is read into them.
    const struct {
        int16_t count;
        int limit;
        const char* message;
    } counts[] = {
        {profile.grade_count, kMaxGrades, "Профиль неверен : число уклонов должно быть от 0 до 8000."_cp},
        {profile.curve_count, kMaxCurves, "Профиль неверен : число кривых должно быть от 0 до 2000."_cp},
        {profile.station_count, kMaxStations, "Профиль неверен : число станций должно быть от 0 до 200."_cp},
        {profile.signal_count, kMaxSignals, "Профиль неверен : число сигналов должно быть от 0 до 199."_cp},
        {profile.limit_count, kMaxLimits, "Профиль неверен : число ограничений скорости должно быть от 0 до 500."_cp},
    };
    for (const auto& c : counts)
        if (c.count < 0 || c.count > c.limit) fatalerror(c.message);

    // Gradients: every element but the last must together reach the end.
    const int Ngr = profile.grade_count;
    readint32(profile.grade_length, Ngr);
    readfloat32(profile.grade, Ngr);
    // A 32-bit sum: lengths that wrap it below the profile's length are refused.
    int32_t sum = 0;
    for (int i = 0; i < Ngr - 1; ++i) sum = add32(sum, profile.grade_length[i]);
    if (sum < profile.length) fatalerror("Профиль неверен : длина участка больше суммы длин уклонов"_cp);
    for (int i = 0; i < Ngr; ++i) {
        const float cell = profile.grade[i] * 2500;
        if (!(cell >= -2147483648.0f && cell < 2147483648.0f))
            fatalerror("Профиль неверен : недопустимое значение уклона."_cp);
    }

    // The gradient table: one cell per 75 m, at most one element passed per cell
    // (so elements shorter than 75 m fall behind the line).
    int k = 0;
    int32_t E = profile.grade_length[0];   // m, end of element k (a 32-bit sum, wrapping)
    for (int j = 0; j < kGradeFilledCells; ++j) {
        if (kGradeCellLength * j > E) {
            k = k + 1;
            if (k == Ngr) break;
            E = add32(E, profile.grade_length[k]);
        }
        profile.grade_table[j] = trunc32(profile.grade[k] * 2500);
    }

    const int Ncu = profile.curve_count;
    readint32(profile.curve_start, Ncu);
    readint32(profile.curve_end, Ncu);
    readint32(profile.curve_side, Ncu);

    // Stations: a 0 after the first means no further station; the order is checked.
    const int Nst = profile.station_count;
    readint32(profile.station, Nst);
    for (int i = 0; i < Nst; ++i) {
        readbytes(profile.station_name[i], kStationNameBytes);
        profile.station_name[i][kStationNameBytes - 1] = 0;   // a name without its zero byte stops at 20
    }
    for (int i = 1; i < Nst; ++i) {
        if (profile.station[i] == 0) profile.station[i] = kNoStation;
        if (profile.station[i] < profile.station[i - 1])
            fatalerror("Кооpдинаты станции заведены не по порядку."_cp);
    }
    profile.station[Nst] = kNoStation;
    profile.station_count = static_cast<int16_t>(Nst + 1);

    const int Nsg = profile.signal_count;
    readint32(profile.signal_at, Nsg);
    for (int i = 0; i < Nsg; ++i) profile.signal[i] = static_cast<float>(profile.signal_at[i]);
    profile.signal[Nsg] = kSignalEnd;
    profile.signal_count = static_cast<int16_t>(Nsg + 1);

    const int Nlm = profile.limit_count;
    readint32(profile.limit_start, Nlm);
    readint32(profile.limit_end, Nlm);
    readint32(profile.limit_speed, Nlm);
}

}  // namespace vodim
