// The faults' arithmetic on the pipe, the locomotive force and the aspects.
#include "sim/physics/faults.h"

#include "sim/physics/fixed.h"

namespace vodim {

FaultEffects fault_effects;

void resetfaulteffects() { fault_effects = FaultEffects{}; }

void pipefault(float* p, int k) {
    const FaultEffects& e = fault_effects;
    if (e.leak[k] > 0) {
        const float q = p[k] - e.leak[k] / 600;
        p[k] = q < 0 ? 0 : q;
    }
    if (e.rupture[k]) p[k] = 0;
}

void pipefaults(float* p, int N) {
    for (int k = 1; k <= N; ++k) pipefault(p, k);
}

int32_t deadsectionsforce(double F, int16_t n, int16_t f, double speed, double c) {
    // A speed of exactly 0 counts as positive.
    const double s = speed < 0 ? -1 : 1;
    const double Fd = -s * 4 * c;
    return trunc32(((n - f) * F + f * Fd) / n * 500000);
}

int dangerblocks(int d, int t) {
    const FaultEffects& e = fault_effects;
    for (int i = 0; i < e.danger_count; ++i)
        if (e.danger[i] >= t && e.danger[i] - t < d) d = e.danger[i] - t;
    return d;
}

}  // namespace vodim
