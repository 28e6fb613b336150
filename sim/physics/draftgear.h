// The draft-gear law as one inline function of a gear's travel, rate and memory:
// draftforce applies it to one coupling, the train step to every coupling of a
// pass in one loop.
#pragma once

#include <cstdint>

#include "sim/physics/fixed.h"
#include "sim/physics/train.h"

namespace vodim {

// The gear's constants, taken from the train once for a loop over its couplings.
struct GearLaw {
    int32_t slack, loading, unloading, transition, damping;
};
inline GearLaw gearlaw(const TrainState& t) {
    return {t.slack, t.loading_stiffness, t.unloading_stiffness, t.transition_stiffness, t.damping};
}
// The train has the standard gear (and the law's loop may take its constants
// as the compiler's).
inline bool standard(const GearLaw& g) {
    return g.slack == StandardGear::slack && g.loading == StandardGear::loading &&
           g.unloading == StandardGear::unloading && g.transition == StandardGear::transition &&
           g.damping == StandardGear::damping;
}

// The coupling force of a gear at travel X (Xprev the previous step's), with
// memory Y and rate R; memory receives the force on the gear's characteristic,
// which only the corrector keeps. Inside the slack nothing is transmitted and
// the gear forgets. Beyond it the force runs from Ft = Y + 30·ΔX along the steep
// line until it meets the characteristic: the loading line while the travel
// beyond the slack grows (stretched and ΔX > 0, or compressed and ΔX ≤ 0), the
// unloading line while it shrinks. The viscous term is added on the steep line
// only, and never remembered. Law: a GearLaw, or StandardGear.
template <class Law>
inline int32_t gearforce(const Law& g, int32_t X, int32_t Xprev, int32_t Y, int32_t R, int32_t& memory) {
    const int32_t d = g.slack;
    if (X > neg32(d) && X < d) {
        memory = 0;
        return 0;
    }
    const int32_t dX = sub32(X, Xprev);
    const int32_t Ft = add32(Y, mul32(g.transition, dX));
    const bool stretched = X > 0, rising = dX > 0;
    const int32_t Xb = stretched ? sub32(X, d) : add32(X, d);
    const int32_t Fs = mul32(stretched == rising ? g.loading : g.unloading, Xb);
    // While the travel rises the steep line holds as long as it lies below the
    // characteristic; while it falls or stands, as long as it lies above.
    const bool steep = rising ? Fs > Ft : Fs < Ft;
    memory = steep ? Ft : Fs;
    return steep ? add32(Ft, mul32(g.damping, R)) : Fs;
}

}  // namespace vodim
