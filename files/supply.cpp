// The power-supply reader: the substations of "energ.dat" in path coordinates.
#include "files/supply.h"

#include <cfloat>

#include "files/arith.h"
#include "files/dosnum.h"
#include "platform/cp866.h"

namespace files {

namespace {

// A double in single precision; beyond its range the nearest end, so that a
// kilometre of 1e38 in the file stays a number.
float singleof(double v) {
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

}  // namespace

Fault missingsupply() { return Fault{kSupplyMissing, "Нет файла подстанций energ.dat."_cp, -1}; }

Fault readsupply(std::FILE* f, const Profile& p, Supply& s) {
    if (!f) return missingsupply();
    s = Supply{};
    const int32_t start = mul32(p.start_km, 1000);   // m, the profile's start post
    const int16_t dir = direction(p);
    for (int i = 0; i < kMaxSubstations; ++i) {
        char line[kSupplyLineChars + 1];
        if (!std::fgets(line, sizeof line, f)) break;
        line[kSupplyValueChars] = 0;   // the rest of the line is the substation's name
        s.substation[i] = singleof((dosatof(line) * 1000 - start) * dir);
        s.substation_count = static_cast<int16_t>(i + 1);
        if (i == 0 && s.substation[i] > 0)
            return Fault{kSupplyFirst, "Пеpвая подстанция должна быть до начала участка"_cp, i};
        if (i > 0 && s.substation[i] < s.substation[i - 1])
            return Fault{kSupplyOrder, "Невеpный поpядок кооpдинат подстанций"_cp, i};
    }
    if (s.substation_count == 0) return Fault{kSupplyEmpty, "В файле energ.dat нет ни одной подстанции."_cp, -1};
    // The profile's end in path coordinates, in 32-bit integers (wrapping, when
    // the two posts' metres lie more than 2^31 apart).
    const int32_t end = mul32(sub32(mul32(p.end_km, 1000), start), dir);
    if (s.substation[s.substation_count - 1] < end)
        return Fault{kSupplyLast, "Последняя подстанция должна быть после конца участка"_cp, s.substation_count - 1};
    return {};
}

}  // namespace files
