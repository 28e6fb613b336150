// The locomotive: traction motors, wheel slip, main switch protection, regenerative brake.
#pragma once

#include <cstdint>

namespace vodim {

constexpr int kAxles = 4;               // axles of one section
constexpr int ADHERING = 0, SLIPPING = 1;  // the two axle groups
constexpr double kOvercurrent = 1500;   // A, the main switch trips at or above it

// One section modelled in detail; all doubles unless said.
struct LocoState {
    int16_t sections = 0;               // n, locomotive sections (2..4), for the energy meter
    double speed = 0;                   // v, m/s, the train's speed as handed in
    double catenary_voltage = 0;        // U, V, at the pantograph this step
    double loco_voltage = 0;            // UL, V: U with the main switch on, else 0
    int16_t voltage_present = 0;        // U ≥ 0.1 V at the previous step
    double sign = 1;                    // s: +1 for v ≥ 0, −1 for v < 0
    double speed_magnitude = 0;         // |v|, m/s
    double transformer_ratio = 25000.0 / 21.75;  // K at the controller's position 0
    double rectified_voltage = 0;       // Ud, V
    double section_resistance = 0;      // Rs, kN: running resistance, train load, gradient
    double shoe_force = 0;              // c, kN per axle, the locomotive's air brake this step
    double adhesion = 0;                // ψ, signed adhesion coefficient of this step
    double sand_factor = 1;             // 1.4 with sand, else 1
    double axle_load[kAxles] = {};      // N1..N4, kN
    int16_t slipping_axles = 0;         // n, 0..4
    int16_t slip_flag[kAxles] = {};     // one per axle 1..4
    double mean_slip_load = 0;          // N̄, kN, mean load of the slipping axles
    double slip_adhesion = 0;           // ψs, adhesion of the slipping wheelsets
    double acceleration = 0;            // A, m/s² of the section with its adhering axles
    double adhering_force = 0;          // Fa, kN, rail force per adhering axle
    double section_force = 0;           // F, kN, the result (kept as the previous step's)
    // Per axle group (ADHERING, SLIPPING).
    double I[2] = {};                   // A, motor current
    double w[2] = {};                   // m/s, wheel speed at the rim
    double E[2] = {};                   // V, motor EMF
    double T[2] = {};                   // kN, force per axle
    int16_t auto_sanding = 0;           // set by sliprelay while the slip lamp is lit
    int16_t auto_sanding_enable = 1;    // never changed
    int16_t slip_lamp = 0;              // 0/1
    int16_t slip_counter = 0;           // steps since the lamp last changed
};
extern LocoState loco;

// The regenerative brake (all doubles).
struct RegenState {
    double electric_brake_force = 0;    // B, kN, of the whole locomotive
    double I = 0;                       // A, armature current of each motor
    double J = 0;                       // A, excitation current
    double Phi = 0;                     // V per m/s, flux coefficient
    double vs = 0;                      // m/s, speed to hold
    double Bmax = 0;                    // kN, force limit of the setter at this speed
    double emf = 0;                     // V, written to both groups
};
extern RegenState regen;

// Back to the start values (tests, and the program's start).
void resetloco();

// One simulation step of the locomotive; returns the rail force of one section,
// kN. n sections, v m/s, a section load kN, i head grade ‰, c loco shoe force kN
// per axle, psit the task's adhesion factor.
double locostep(int16_t n, double v, double a, double i, double c, double psit,
                int16_t traction_cut, int16_t electric_brake_block);
// Ratio, loads, adhesion, slip and the section force (after the regenerative brake).
void tractionstep(double a, double i, double c, double psit, int16_t cut);
// Current, EMF and force per axle of axle group g at its wheel speed w[g].
void motorcircuit(int g);
// The wheel-slip relay, once per simulation step: returns the slip lamp (0/1)
// and switches the auto-sanding with it.
int16_t sliprelay();
// The regenerative brake step; block is the core's electric_brake_block.
void regenstep(int16_t block);

// The magnetisation curve φ(x) = k0 + k1·x + k2·x², x the field current.
constexpr double kCurveJoint = 472.88;         // A, where the two pieces meet
constexpr double kCurve[2][3] = {
    {-2.5416513848, 0.18058368387, -0.00013449608199},   // x ≤ 472.88 A
    {30.437835467, 0.055006121605, -1.6419988353e-05},   // x > 472.88 A
};
// Field coefficient β by field_stage 0..3.
constexpr double kFieldCoefficient[4] = {0.96, 0.70, 0.52, 0.43};
// Resistance of each controller position 0..33, Ω.
extern const double kPositionResistance[34];

}  // namespace vodim
