// The draft-gear law: free travel inside the slack, beyond it a friction gear
// with a stiff loading line, a soft unloading line and steep lines between them.
#include "sim/physics/fixed.h"
#include "sim/physics/train.h"

namespace vodim {

void draftforce(int k, int pass) {
    const int32_t X = train.X[NOW][k];
    const int32_t d = train.slack;
    int32_t C = 0;
    int32_t memory = 0;
    if (X > neg32(d) && X < d) {
        // Inside the slack: nothing is transmitted and the gear forgets.
        C = 0;
        memory = 0;
    } else {
        const int32_t dX = sub32(X, train.X[PREV][k]);
        const int32_t Ft = add32(train.Y[k], mul32(train.transition_stiffness, dX));
        // On a steep line the viscous term is added, but it is never remembered.
        const int32_t Fv = add32(Ft, mul32(train.damping, train.R[NOW][k]));
        bool steep;
        if (X > 0) {
            const int32_t Xb = sub32(X, d);
            if (dX > 0) {
                const int32_t Fs = mul32(train.loading_stiffness, Xb);
                steep = Fs > Ft;
                memory = steep ? Ft : Fs;
            } else {
                const int32_t Fs = mul32(train.unloading_stiffness, Xb);
                steep = !(Fs >= Ft);
                memory = steep ? Ft : Fs;
            }
        } else {
            const int32_t Xb = add32(X, d);
            if (dX > 0) {
                const int32_t Fs = mul32(train.unloading_stiffness, Xb);
                steep = Fs > Ft;
                memory = steep ? Ft : Fs;
            } else {
                const int32_t Fs = mul32(train.loading_stiffness, Xb);
                steep = Fs < Ft;
                memory = steep ? Ft : Fs;
            }
        }
        C = steep ? Fv : memory;
    }
    train.C[k] = C;
    if (pass == 2) train.Y[k] = memory;
}

}  // namespace vodim
