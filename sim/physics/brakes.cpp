// The air brakes step: driver's valve, brake pipe, distributors, cylinders,
// group brake forces and the locomotive's direct-acting brake.
#include "sim/physics/brakes.h"

#include <cstring>

#include "sim/data/consist.h"
#include "sim/data/task.h"
#include "sim/physics/controls.h"
#include "sim/physics/faults.h"
#include "sim/physics/fixed.h"
#include "sim/physics/train.h"

namespace vodim {

BrakeState brakes;

namespace {

// Target of the locomotive cylinders for the direct-acting valve's positions
// 1..6, atm (position 2 follows the train's brake instead).
constexpr double kDirectTarget[7] = {0, 0, 0, 1.2, 1.8, 2.8, 4.0};

int groups() {
    int n = consist.group_count;
    if (n < 0) return 0;
    if (n > kMaxGroups) return kMaxGroups;
    return n;
}

// The driver's brake valve moves the equalizing reservoir and the pipe head.
void drivervalve() {
    double& E = brakes.E;
    float* p = brakes.p[NOW];
    const double pch = task.charging_pressure;
    switch (controls.driver_valve) {
        case 1:  // release and charging, towards 8 atm
            E += (8 - E) * 0.01;
            p[0] += (8 - p[0]) * 0.008;
            break;
        case 2:  // running position
            if (E < pch)
                E += (pch - E) * 0.005;
            else
                E += (pch - E) * 0.002;
            p[0] += (E - p[0]) * 0.03;
            break;
        case 3:  // lap without feed
            E += (p[1] - E) * 0.01;
            p[0] = p[1];
            break;
        case 4:  // lap with feed
            p[0] += (E - p[0]) * 0.03;
            break;
        case 5:  // service braking
            E -= 0.003 * E;
            p[0] += (E - p[0]) * 0.04;
            break;
        case 6:  // emergency braking: the reservoir empties twice as fast
            E -= 2 * 0.003 * E;
            p[0] += (E - p[0]) * 0.04;
            break;
        default:
            break;
    }
}

// Air distributor of group k from the pipe and its auxiliary reservoir.
void distributor(int k) {
    const float p = brakes.p[NOW][k];
    float& A = brakes.A[k];
    int16_t& state = brakes.state[k];
    switch (state) {
        case RELEASE:
            if (A - p > 0.15) {
                state = VENTING;
                brakes.Q[k] = p;
                brakes.L[k] = 0.02;
            }
            break;
        case VENTING:
            if (A - p >= 0.3) {
                brakes.L[k] = 0;
                state = BRAKING;
            }
            [[fallthrough]];
        case BRAKING:
            if (p > A - 0.1) {
                state = RELEASE;
                // Venting belongs to the venting state only.
                brakes.L[k] = 0;
            }
            break;
        default:
            break;
    }
}

// A released group's auxiliary reservoir recharges from the pipe.
void recharge(float& A, float p) {
    if (A > task.charging_pressure)
        A += (p - A) * 0.05;
    else
        A += (p - A) * 0.00064;
}

// Group k stays released with every cylinder at +0 (the bits of +0.0f are all
// zero): its distributor keeps the state, each cylinder multiplied by 0.9935
// stays +0, none brakes, and only the reservoir recharges. Most groups of a
// running train are so, most of the time.
bool releasedandempty(int k) {
    if (brakes.state[k] != RELEASE || brakes.A[k] - brakes.p[NOW][k] > 0.15) return false;
    uint32_t bits[5];
    std::memcpy(bits, brakes.P + 5 * k - 4, sizeof bits);
    return (bits[0] | bits[1] | bits[2] | bits[3] | bits[4]) == 0;
}

// The cylinders of the group's vehicles, filled or vented by its distributor.
[[gnu::always_inline]] inline void fillcylinders(int k) {
    float* P = brakes.P;
    float& A = brakes.A[k];
    const float p = brakes.p[NOW][k];
    const int first = 5 * k - 4, last = 5 * k;
    if (brakes.state[k] == RELEASE) {
        for (int i = first; i <= last; ++i) P[i] *= 0.9935;
        recharge(A, p);
    } else {
        const float Q = brakes.Q[k];
        for (int i = first; i <= last; ++i) {
            if (consist.brake_in_use[i] == 0) {
                P[i] = 0;
                continue;
            }
            if (P[i] < 0.8) {
                // First, fast filling stage.
                P[i] += (A - P[i]) * 0.016;
                A += (P[i] - A) * 0.00013;
            } else if (3 * (Q - p) > P[i] && P[i] < 4.1) {
                // The cylinder follows three times the pipe reduction.
                P[i] += (A - P[i]) * 0.00625;
                A += (P[i] - A) * 0.00005;
            } else {
                A *= 0.999998;  // slow leakage
            }
            if (P[i] > consist.max_cylinder[i]) P[i] = consist.max_cylinder[i];
        }
    }
}

// The group's brake force from its cars' cylinders.
[[gnu::always_inline]] inline void groupforce(int k) {
    float* P = brakes.P;
    const int first = 5 * k - 4, last = 5 * k;
    int32_t B = 0;
    for (int i = first; i <= last; ++i) {
        if (i <= kLocoVehicles) continue;
        if (P[i] < 0.005) {
            P[i] = 0;
            continue;
        }
        brakes.cars_braked = 1;
        double K;
        float phi;
        if (consist.shoe_type[i] == 2) {
            K = 0.9 * P[i] - 0.4;
            phi = brakes.phiA;
        } else {
            K = 0.57 * P[i] - 0.28;
            phi = brakes.phiB;
        }
        if (K < 0) K = 0;
        // K is the pressing force per shoe in tf, two shoes per axle;
        // 2 500 000 force units make one tonne-force.
        B = trunc32(K * (consist.axles[i] * phi * 2) * 2500000 + B);
    }
    brakes.B[k] = B;
}

// Cylinders of the group's vehicles and the group's brake force.
void cylinders(int k) {
    fillcylinders(k);
    groupforce(k);
}

// The pipe at group k (below the last) from the previous steps' pipe and its
// own venting.
inline void innerpipe(int k) {
    float* p = brakes.p[NOW];
    const float* p1 = brakes.p[PREV];
    const float* p2 = brakes.p[PREV2];
    p[k] = 0.365 * p1[k - 1] + 0.365 * p1[k + 1] + 0.145 * p1[k] + 0.125 * p2[k] - brakes.L[k] * p1[k];
}
// The pipe is closed behind the last group N: its neighbour counts twice. Its
// distributor vents the pipe like every other one.
inline void lastpipe(int N) {
    float* p = brakes.p[NOW];
    const float* p1 = brakes.p[PREV];
    const float* p2 = brakes.p[PREV2];
    p[N] = 0.365 * p1[N - 1] + 0.365 * p1[N - 1] + 0.145 * p1[N] + 0.125 * p2[N] - brakes.L[N] * p1[N];
}

// The distributor and the cylinders of group k, for a group that brakes, is
// about to, or has cylinders still to vent. Kept out of the loop over the
// groups, whose common case stays small.
[[gnu::noinline]] void groupbrake(int k) {
    distributor(k);
    cylinders(k);
}

// A group while some fault of the pipe or of a brake acts (sim/physics/faults.h):
// its pipe's leak or rupture, then its distributor cut out, or its cylinders
// held, or as usual.
[[gnu::noinline, gnu::cold]] void faultygroup(int k) {
    const FaultEffects& e = fault_effects;
    pipefault(brakes.p[NOW], k);
    const int first = 5 * k - 4, last = 5 * k;
    if (e.cutout[k]) {
        brakes.state[k] = RELEASE;
        brakes.L[k] = 0;
        for (int i = first; i <= last; ++i) brakes.P[i] = 0;
        brakes.B[k] = 0;
        return;
    }
    distributor(k);
    fillcylinders(k);
    if (e.held[k])
        for (int i = first; i <= last; ++i)
            if (consist.brake_in_use[i] != 0)
                brakes.P[i] = e.stuck[k] < consist.max_cylinder[i] ? e.stuck[k] : consist.max_cylinder[i];
    groupforce(k);
}

// The locomotive's brake cylinders and its shoe force per axle.
void locobrake() {
    double& PL = brakes.PL;
    const float P1 = brakes.P[1];
    const int valve = controls.direct_valve;
    if (valve != 2) {
        double target = valve >= 1 && valve <= 6 ? kDirectTarget[valve] : 0;
        if (P1 > target) target = P1;
        PL += (target - PL) * 0.03;
    } else {
        double target = P1 < 1.8 ? P1 : 1.8;
        PL += (target - PL) * 0.01;
    }
    double K = 0.57 * PL - 0.28;
    if (K < 0) K = 0;
    brakes.loco_shoe_force = K * (brakes.phiB * 2) * 10;
}

}  // namespace

void resetbrakes() {
    brakes = BrakeState{};
    controls.driver_valve = 5;
    controls.direct_valve = 2;
}

void airbrakestep() {
    const int N = groups();
    drivervalve();

    // Shoe friction; backward speeds take the formulas at the speed's magnitude,
    // where the denominators never vanish.
    float u = train.speed * 3.6;
    if (u < 0) u = -u;
    brakes.phiB = 0.36 * (150 + u) / (2 * u + 150);
    brakes.phiA = 0.3 * (100 + u) / (5 * u + 100);

    float(&p)[kPipeSlots] = brakes.p[NOW];
    float(&p1)[kPipeSlots] = brakes.p[PREV];
    float(&p2)[kPipeSlots] = brakes.p[PREV2];
    std::memcpy(p2, p1, sizeof p2);
    std::memcpy(p1, p, sizeof p1);
    brakes.cars_braked = 0;

    // While some fault of the pipe or of a brake acts (one test a step), group by
    // group the pipe, then the faults' way.
    if (fault_effects.brakes) {
        for (int k = 1; k <= N - 1; ++k) {
            innerpipe(k);
            faultygroup(k);
        }
        if (N >= 1) {
            lastpipe(N);
            faultygroup(N);
        }
    } else {
        // The pipe of every group first: each takes only the previous steps' pipe
        // and its own venting, which its distributor changes after.
        for (int k = 1; k <= N - 1; ++k) innerpipe(k);
        if (N >= 1) lastpipe(N);
        for (int k = 1; k <= N; ++k) {
            if (releasedandempty(k)) {
                recharge(brakes.A[k], p[k]);
                brakes.B[k] = 0;
                continue;
            }
            groupbrake(k);
        }
    }
    locobrake();
}

double pipepressure() { return brakes.p[NOW][1]; }

double lococylinderpressure() { return brakes.PL; }

void setlococylinderpressure(double atm) { brakes.PL = atm; }

}  // namespace vodim
