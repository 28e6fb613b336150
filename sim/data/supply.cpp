// The power-supply reader: the substations of "energ.dat", and the task's zones,
// load and leader brought to path coordinates with the first signal aspect.
#include "sim/data/supply.h"

#include "platform/dos.h"
#include "sim/data/fatal.h"
#include "sim/data/profile.h"
#include "sim/data/task.h"
#include "sim/physics/catenary.h"
#include "sim/physics/fixed.h"
#include "sim/physics/leader.h"
#include "sim/physics/train.h"

namespace vodim {

SupplyData supply;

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

    supply.file = dos::fopen(files::kSupplyName, "r");
    if (!supply.file) fatalerror(files::missingsupply().message);
    if (files::Fault f = files::readsupply(supply.file, profile, supply)) fatalerror(f.message);
    for (int i = 0; i < supply.substation_count; ++i)
        if (supply.substation[i] < head) supply.current = static_cast<int16_t>(i);
}

}  // namespace vodim
