// The power-supply reader: the substations of "energ.dat", and the task's zones,
// load and leader brought to path coordinates with the first signal aspect.
#include "sim/data/supply.h"

#include <cfloat>

#include "platform/cp866.h"
#include "platform/dos.h"
#include "sim/data/dosnum.h"
#include "sim/data/profile.h"
#include "sim/data/task.h"
#include "sim/physics/catenary.h"
#include "sim/physics/fixed.h"
#include "sim/physics/leader.h"
#include "sim/physics/train.h"
#include "sim/run/fatal.h"

namespace vodim {

SupplyData supply;

namespace {

// A double in single precision; beyond its range the nearest end, so that a
// kilometre of 1e38 in the file stays a number.
float singleof(double v) {
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

}  // namespace

void resetsupply() {
    if (supply.file) dos::fclose(supply.file);
    supply = SupplyData{};
}

void readsupply() {
    resetsupply();
    const int32_t start = mul32(profile.start_km, 1000);   // m, the profile's start post
    const int16_t dir = profile.direction;
    const double head = train.path_coordinate;

    // The task's positions (metres from kilometre 0) to path coordinates.
    catenary.drop_start = (task.drop_start - start) * dir;
    catenary.drop_end = (task.drop_end - start) * dir;
    catenary.one_end_start = (task.off_start - start) * dir;
    catenary.one_end_end = (task.off_end - start) * dir;
    catenary.load_position = (task.load_position * 1000 - start) * dir;
    leader.leader_head = (task.leader_position - start) * dir;
    leader.leader_speed = task.leader_speed / 3.6;

    // Signal indices: the first signal not below the leader's rear, and the first
    // not below the head. The end mark stops both walks, and so does the table's end.
    const int last = profile.signal_count - 1;
    int16_t j = 0;
    while (j < last && profile.signal[j] < leader.leader_head - kLeaderLength) ++j;
    leader.leader_signal = j;
    j = 0;
    while (j < last && profile.signal[j] < head) ++j;
    leader.train_signal = j;
    leader.signal_aspect = aspectfor(leader.leader_signal - leader.train_signal);

    supply.file = dos::fopen("energ.dat", "r");
    if (!supply.file) fatalerror("Нет файла подстанций energ.dat."_cp);
    for (int i = 0; i < kMaxSubstations; ++i) {
        char line[kSupplyLineChars + 1];
        if (!dos::fgets(line, sizeof line, supply.file)) break;
        line[kSupplyValueChars] = 0;   // the rest of the line is the substation's name
        supply.substation[i] = singleof((dosatof(line) * 1000 - start) * dir);
        supply.substation_count = static_cast<int16_t>(i + 1);
        if (i == 0 && supply.substation[i] > 0)
            fatalerror("Пеpвая подстанция должна быть до начала участка"_cp);
        if (i > 0 && supply.substation[i] < supply.substation[i - 1])
            fatalerror("Невеpный поpядок кооpдинат подстанций"_cp);
        if (supply.substation[i] < head) supply.current = static_cast<int16_t>(i);
    }
    if (supply.substation_count == 0) fatalerror("В файле energ.dat нет ни одной подстанции."_cp);
    // The profile's end in path coordinates, in 32-bit integers (wrapping, when
    // the two posts' metres lie more than 2^31 apart).
    const int32_t end = mul32(sub32(mul32(profile.end_km, 1000), start), dir);
    if (supply.substation[supply.substation_count - 1] < end)
        fatalerror("Последняя подстанция должна быть после конца участка"_cp);
}

}  // namespace vodim
