// The draft-gear law applied to one coupling: free travel inside the slack,
// beyond it a friction gear with a stiff loading line, a soft unloading line and
// steep lines between them (the law itself: sim/physics/draftgear.h).
#include "sim/physics/draftgear.h"

namespace vodim {

void draftforce(int k, int pass) {
    int32_t memory = 0;
    train.C[k] = gearforce(gearlaw(train), train.X[NOW][k], train.X[PREV][k], train.Y[k], train.R[NOW][k], memory);
    if (pass == 2) train.Y[k] = memory;
}

}  // namespace vodim
