// The regenerative brake: preliminary force at position 2, speed holding above it.
#include <cmath>

#include "sim/physics/controls.h"
#include "sim/physics/loco.h"

namespace vodim {

namespace {

// Brake force setter factors by brake_setter 1..12.
constexpr double kSetterFactor[12] = {0.55, 0.6, 0.65, 0.7, 0.77, 0.84,
                                      0.91, 1.0, 1.07, 1.14, 1.21, 1.3};

// The circuit: armature current = Φ·|v| ÷ kCircuit, force B = kForce·Φ·I (kN);
// the excitation is at its limit of kFieldLimit where Φ = kFluxLimit.
constexpr double kCircuit = 1.023;       // Φ·(m/s) per ampere of the braking circuit
constexpr double kForce = 0.0084;        // kN per Φ·A at the rail
constexpr double kFluxLimit = 71.07638;  // Φ at the excitation's limit
constexpr double kFieldLimit = 1100;     // A of excitation
constexpr double kCurrentLimit = 830;    // A, the armature current the brake holds to

double speedmagnitude() { return loco.speed_magnitude; }

void saturate() {
    RegenState& r = regen;
    r.J = kFieldLimit;
    r.Phi = kFluxLimit;
    r.I = r.Phi * speedmagnitude() / kCircuit;
    r.electric_brake_force = kForce * r.Phi * r.I;
}

// The field current that gives Φ on the magnetisation curve.
void excite() {
    RegenState& r = regen;
    const double* k = kCurve[r.Phi > 52.7774 ? 1 : 0];
    const double disc = k[1] * k[1] - 4 * k[2] * (k[0] - r.Phi);
    if (disc < 0)
        saturate();
    else
        r.J = (std::sqrt(disc) - k[1]) * 0.5 / k[2];
}

// Φ from the force and the current; no current (no force) means no flux.
void fluxofforce() {
    RegenState& r = regen;
    r.Phi = r.I > 0 ? r.electric_brake_force / (kForce * r.I) : 0;
}

void currentofforce() {
    RegenState& r = regen;
    r.I = std::sqrt(r.electric_brake_force * speedmagnitude() / (kForce * kCircuit));
}

void fromforce() {
    currentofforce();
    fluxofforce();
    if (regen.Phi > kFluxLimit)
        saturate();
    else
        excite();
}

void currentlimit() {
    RegenState& r = regen;
    r.I = kCurrentLimit;
    r.Phi = r.I * kCircuit / speedmagnitude();
    r.electric_brake_force = kForce * r.Phi * r.I;
    if (r.Phi > kFluxLimit)
        saturate();
    else
        excite();
}

void down() {
    RegenState& r = regen;
    if (r.electric_brake_force - 20 >= r.Bmax)
        r.electric_brake_force -= 20;
    else
        r.electric_brake_force = r.Bmax;
}

void up() {
    RegenState& r = regen;
    if (r.electric_brake_force + 20 <= r.Bmax)
        r.electric_brake_force += 20;
    else
        down();
}

// Position 2 settles on 100 kN in 20-kN steps (it rests anywhere within 0.1
// of 100, and it comes down to 100 only from between 100.1 and 110).
void towardpreliminary() {
    double& B = regen.electric_brake_force;
    if (99.9 <= B && B <= 100.1) return;
    if (B <= 100)
        B += 20;
    else if (B > 110)
        B -= 20;
    else
        B = 100;
}

void forcelimit() {
    if (regen.electric_brake_force > regen.Bmax) {
        down();
        fromforce();
    }
}

// After a force was set: its current, capped at kCurrentLimit, and its field.
void currentandfield() {
    currentofforce();
    if (regen.I > kCurrentLimit) {
        currentlimit();
    } else {
        fluxofforce();
        if (regen.Phi > kFluxLimit)
            saturate();
        else
            excite();
    }
}

void preliminary() {
    RegenState& r = regen;
    if (r.J < kFieldLimit - 0.1) {
        towardpreliminary();
        fromforce();
    } else {
        r.Phi = kFluxLimit;
        r.I = r.Phi * speedmagnitude() / kCircuit;
        r.electric_brake_force = kForce * r.Phi * r.I;
        if (r.electric_brake_force > 100) {
            r.electric_brake_force = 100;
            currentofforce();
            fluxofforce();
            excite();
        }
    }
}

void speedholding() {
    RegenState& r = regen;
    const double av = speedmagnitude();
    int setter = controls.brake_setter;
    setter = setter < 1 ? 1 : setter > 12 ? 12 : setter;
    const double k = kSetterFactor[setter - 1];
    r.Bmax = k * (15960 / (3.6 * av + 30) + 151);
    if (av >= r.vs + 0.5 || r.vs <= 1.0) {
        // Too fast (or a setting of 3.6 km/h or less): more braking, up to a limit.
        if (r.I < kCurrentLimit - 0.1 && r.J < kFieldLimit - 0.1) {
            up();
            currentandfield();
        } else if (r.I < kCurrentLimit - 0.1) {
            r.I = r.Phi * av / kCircuit;
            r.electric_brake_force = kForce * r.Phi * r.I;
            forcelimit();
        } else {
            r.Phi = r.I * kCircuit / av;
            r.electric_brake_force = kForce * r.Phi * r.I;
            if (r.Phi > kFluxLimit)
                saturate();
            else
                excite();
            forcelimit();
        }
    } else if (av > r.vs - 0.5) {
        // Inside the band the force follows the excess speed.
        const double demand = (av - r.vs + 0.5) * 800;
        if (demand > r.Bmax)
            down();
        else
            r.electric_brake_force = demand;
        currentandfield();
    } else {
        r.electric_brake_force = 0;
        r.I = 0;
        r.J = 0;
    }
}

}  // namespace

void regenstep(int16_t block) {
    RegenState& r = regen;
    LocoState& l = loco;
    r.vs = controls.brake_speed_setting / 3.6;
    if (controls.main_switch == 0 || l.speed_magnitude <= 0.0001 || controls.brake_handle <= 1 ||
        block == 1 || l.loco_voltage < 0.1 || controls.direction != l.sign) {
        r.electric_brake_force = 0;
        r.J = 0;
        l.I[ADHERING] = l.I[SLIPPING] = 0;
        l.E[ADHERING] = l.E[SLIPPING] = 0;
        return;
    }
    if (controls.brake_handle == 2)
        preliminary();
    else
        speedholding();
    l.I[SLIPPING] = l.I[ADHERING] = r.I;
    r.emf = -controls.direction * l.sign * r.I * kCircuit;
    l.E[ADHERING] = l.E[SLIPPING] = r.emf;
}

}  // namespace vodim
