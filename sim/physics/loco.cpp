// The locomotive step: pantograph voltage, protection, traction motors, axle loads, wheel slip.
#include "sim/physics/loco.h"

#include <cmath>

#include "sim/physics/catenary.h"
#include "sim/physics/controls.h"

namespace vodim {

LocoState loco;
RegenState regen;

// Ω by controller position: 0, 1..4 falling, 5..13, 14..20, 21..25, 26..29, 30..33.
const double kPositionResistance[34] = {
    0.00, 0.17, 0.16, 0.15, 0.14,
    0.13, 0.13, 0.13, 0.13, 0.13, 0.13, 0.13, 0.13, 0.13,
    0.12, 0.12, 0.12, 0.12, 0.12, 0.12, 0.12,
    0.13, 0.13, 0.13, 0.13, 0.13,
    0.14, 0.14, 0.14, 0.14,
    0.15, 0.15, 0.15, 0.15,
};

void resetloco() {
    loco = LocoState{};
    regen = RegenState{};
}

namespace {

// The handles are kept in range by the control input; the tables are indexed
// only inside their bounds whatever the record holds.
int position() {
    int p = controls.controller_position;
    return p < 0 ? 0 : p > 33 ? 33 : p;
}

double fieldcoefficient() {
    int f = controls.field_stage;
    return kFieldCoefficient[f < 0 ? 0 : f > 3 ? 3 : f];
}

// The axles already slipping: their wheelsets under motor and rail, and the
// slip's end once they have come back to the train's speed.
void slipping() {
    LocoState& l = loco;
    const double v = l.speed;
    const int dir = controls.direction;
    l.w[SLIPPING] += (l.T[SLIPPING] - l.mean_slip_load * l.slip_adhesion) * 0.1 / 6.5;
    if (dir * v >= dir * l.w[SLIPPING]) {
        // The wheelsets are back at the train's speed: every axle adheres again.
        for (int16_t& f : l.slip_flag) f = 0;
        l.slipping_axles = 0;
        l.w[SLIPPING] = l.w[ADHERING] = v;
        return;
    }
    double sum = 0;
    for (int x = 0; x < kAxles; ++x)
        if (l.slip_flag[x]) sum += l.axle_load[x];
    l.mean_slip_load = sum / l.slipping_axles;
    motorcircuit(SLIPPING);
    l.T[SLIPPING] -= l.sign * l.shoe_force + l.sign * regen.electric_brake_force / 8;
    const double slip = std::fabs(l.w[SLIPPING] - v);
    l.slip_adhesion = (slip + 10) * l.adhesion / (slip * 3.5 + 10);
    l.w[ADHERING] = v;
}

// The adhering axles, and the axles that begin to slip now.
void adhering() {
    LocoState& l = loco;
    const double v = l.speed;
    motorcircuit(ADHERING);
    l.T[ADHERING] -= l.sign * l.shoe_force + l.sign * regen.electric_brake_force / 8;
    const int n = l.slipping_axles;
    l.acceleration = (n * l.mean_slip_load * l.slip_adhesion + (4 - n) * l.T[ADHERING] -
                      l.section_resistance) /
                     ((4 - n) * 6.5 + 85);
    l.adhering_force = l.T[ADHERING] - 6.5 * l.acceleration;
    // Without adhesion no axle can pass any force to the rail: all of them slip
    // (and the slip adhesion below comes out 0), instead of dividing by zero.
    const bool noadhesion = l.adhesion == 0;
    const double required = noadhesion ? 0 : l.adhering_force / l.adhesion;
    const int m = n;
    int16_t count = 0;
    double sum = 0;
    for (int x = 0; x < kAxles; ++x) {
        if (noadhesion || l.axle_load[x] < required) l.slip_flag[x] = 1;
        count += l.slip_flag[x];
        sum += l.slip_flag[x] * l.axle_load[x];
    }
    l.slipping_axles = count;
    if (count > 0) {
        l.mean_slip_load = sum / count;
        const int joined = count - m;
        l.T[SLIPPING] = (m * l.T[SLIPPING] + joined * l.T[ADHERING]) / count;
        l.w[SLIPPING] = (m * l.w[SLIPPING] + joined * l.w[ADHERING]) / count;
        l.I[SLIPPING] = (m * l.I[SLIPPING] + joined * l.I[ADHERING]) / count;
        l.E[SLIPPING] = (m * l.E[SLIPPING] + joined * l.E[ADHERING]) / count;
        l.slip_adhesion = 3 * l.adhesion / (std::fabs(l.w[SLIPPING] - v) + 3);
    }
}

}  // namespace

double locostep(int16_t n, double v, double a, double i, double c, double psit,
                int16_t traction_cut, int16_t electric_brake_block) {
    LocoState& l = loco;
    l.sections = n;
    l.speed = v;
    const double U = catenaryvoltage();
    l.catenary_voltage = U;
    l.sign = v >= 0 ? 1 : -1;
    l.speed_magnitude = std::fabs(v);
    l.loco_voltage = controls.main_switch == 1 ? U : 0;
    // Losing the voltage (a phase break, a dead section) with the switch on
    // records where the handles stood; the switch itself stays closed.
    if (l.voltage_present && U < 0.1 && controls.main_switch != 0) {
        controls.switch_off_position = controls.controller_position;
        controls.switch_off_brake_speed = controls.brake_speed_setting;
    }
    l.voltage_present = U >= 0.1;
    regenstep(electric_brake_block);
    tractionstep(a, i, c, psit, traction_cut);
    return l.section_force;
}

void tractionstep(double a, double i, double c, double psit, int16_t cut) {
    LocoState& l = loco;
    const int p = position();
    const int dir = controls.direction;
    const double v = l.speed;
    const double av = l.speed_magnitude;
    l.shoe_force = c;
    const double K = 25000 / (p * 36.25 + 21.75);
    l.transformer_ratio = K;
    if (p == 0 || controls.main_switch == 0 || controls.main_handle == 1 || cut == 1)
        l.rectified_voltage = 0;
    else
        l.rectified_voltage = 0.95 * l.loco_voltage / K;
    // Specific running resistance, kN per tonne: under current, or coasting.
    double w0;
    if (l.rectified_voltage > 0.001 || l.I[ADHERING] > 0.001)
        w0 = 0.01 * (0.036 * av + 1.9 + 0.003888 * av * av);
    else
        w0 = 0.01 * (0.0396 * av + 2.4 + 0.004536 * av * av);
    l.section_resistance = l.sign * w0 * 85 + a + i * 85 * 0.01;
    l.sand_factor = controls.sanding == 1 || l.auto_sanding == 1 ? 1.4 : 1;
    l.adhesion = dir * l.sand_factor * psit * (4 / (21.6 * av + 50) + 0.28 - 0.00216 * av);
    // The force that loads the axles: the mean of the two when they oppose,
    // else the smaller of the last section force and the resistance.
    const double F = l.section_force;
    const double Rs = l.section_resistance;
    double Fl;
    if (Rs * F < 0)
        Fl = (F + Rs) / 2;
    else
        Fl = std::fabs(F) <= std::fabs(Rs) ? F : Rs;
    l.axle_load[0] = 237.5 - 0.144 * Fl;
    l.axle_load[1] = 237.5 + 0.114 * Fl;
    l.axle_load[2] = 237.5 - 0.114 * Fl;
    l.axle_load[3] = 237.5 + 0.144 * Fl;
    if (l.slipping_axles > 0)
        slipping();
    else
        l.w[ADHERING] = l.w[SLIPPING] = v;
    if (l.slipping_axles != 4) adhering();
    const int n = l.slipping_axles;
    l.section_force = n * l.mean_slip_load * l.slip_adhesion + (4 - n) * l.adhering_force;
    if (n == 0) {
        l.I[SLIPPING] = l.I[ADHERING];
        l.E[SLIPPING] = l.E[ADHERING];
    } else if (n == 4) {
        l.I[ADHERING] = l.I[SLIPPING];
        l.T[ADHERING] = l.T[SLIPPING];
        l.E[ADHERING] = l.E[SLIPPING];
    }
}

void motorcircuit(int g) {
    LocoState& l = loco;
    const double beta = fieldcoefficient();
    const int dir = controls.direction;
    const double Rsc = beta * 0.0079 + 0.023 + kPositionResistance[position()];
    // Under electric braking the current and EMF belong to the regenerative brake.
    if (controls.brake_handle > 0) {
        l.T[g] = 0;
        return;
    }
    const double Ud = l.rectified_voltage;
    if (Ud < 0.00001) {
        l.I[g] = l.T[g] = l.E[g] = 0;
        return;
    }
    // First estimate with the linear field; a circuit whose EMF exactly cancels
    // its resistance would draw an unbounded current: take the trip limit.
    const double den = dir * l.w[g] * 0.117 * beta + Rsc;
    l.I[g] = den != 0 ? Ud / den : kOvercurrent;
    const double* k = kCurve[beta * l.I[g] > kCurveJoint ? 1 : 0];
    if (std::fabs(l.w[g]) > 0.000001) {
        // Ud = direction·w·φ(β·I) + Rs_c·I, a quadratic in I.
        const double qa = dir * beta * beta * k[2] * l.w[g];
        const double qb = dir * beta * k[1] * l.w[g] + Rsc;
        const double qc = dir * k[0] * l.w[g] - Ud;
        const double disc = qb * qb - 4 * qa * qc;
        if (disc < 0)
            mainswitchoff(controls);
        else
            l.I[g] = (std::sqrt(disc) - qb) * 0.5 / qa;
    }
    if (l.I[g] >= kOvercurrent || l.I[g] < 0) mainswitchoff(controls);
    double Phi = k[0] + k[1] * beta * l.I[g] + k[2] * beta * beta * l.I[g] * l.I[g];
    if (Phi < 0) Phi = 0;
    l.E[g] = dir * Phi * l.w[g];
    l.T[g] = dir * 0.00095 * Phi * l.I[g];
}

int16_t sliprelay() {
    LocoState& l = loco;
    if (std::fabs(l.E[SLIPPING] - l.E[ADHERING]) > 2) {
        if (l.slip_lamp == 0 && l.slip_counter == 3) {
            l.slip_lamp = 1;
            l.auto_sanding = l.auto_sanding_enable;
            l.slip_counter = 0;
        }
        if (l.slip_lamp == 1 && l.slip_counter == 3) {
            l.slip_lamp = 0;
            l.auto_sanding = 0;
            l.slip_counter = 0;
        }
        l.slip_counter += 1;
    } else {
        l.slip_lamp = 0;
        l.auto_sanding = 0;
        l.slip_counter = 0;
    }
    return l.slip_lamp;
}

}  // namespace vodim
