// The leader's run, the signal indices and aspects, the stop at danger, the collision.
#include "sim/physics/leader.h"

#include "sim/data/profile.h"
#include "sim/data/supply.h"
#include "sim/physics/catenary.h"
#include "sim/physics/controls.h"
#include "sim/physics/faults.h"
#include "sim/physics/train.h"

namespace vodim {

LeaderState leader;

void resetleader() { leader = LeaderState{}; }

int16_t aspectfor(int d) {
    switch (d) {
        case 0: return ASPECT_RED;        // the leader's rear has not passed the next signal
        case 1: return ASPECT_REDYELLOW;  // the next signal protects the leader
        case 2: return ASPECT_YELLOW;
        default: return ASPECT_GREEN;
    }
}

LeaderEvent leaderstep(int16_t next_signal) {
    LeaderState& s = leader;
    supplyzones();
    // The strip has not drawn our next signal yet: the leader waits for it.
    if (s.train_signal > next_signal) return LeaderEvent::none;
    s.leader_head += s.leader_speed * 3;
    // The end mark (the table's last entry) is never passed.
    const int last = profile.signal_count - 1;
    if (s.leader_signal < last && s.leader_head - kLeaderLength > profile.signal[s.leader_signal])
        s.leader_signal += 1;
    bool passed = false;
    if (s.train_signal < last && profile.signal[s.train_signal] < train.path_coordinate) {
        s.train_signal += 1;
        passed = true;
    }
    // Passing a signal at danger (as it showed before this interval) stops the train.
    const bool danger = passed && (s.signal_aspect == ASPECT_RED || s.signal_aspect == ASPECT_REDYELLOW);
    if (danger) {
        controls.driver_valve = 6;
        controls.direct_valve = 6;
    }
    int d = s.leader_signal - s.train_signal;
    // A signal held at danger (an instructor's fault) stands as a red ahead.
    if (fault_effects.any) d = dangerblocks(d, s.train_signal);
    s.signal_aspect = aspectfor(d);
    if (s.leader_head - kLeaderLength <= train.path_coordinate) return LeaderEvent::collision;
    return danger ? LeaderEvent::forcedstop : LeaderEvent::none;
}

}  // namespace vodim
