// The catenary: supply values, the feeding zone under the head, the pantograph voltage.
#pragma once

#include <cstdint>

namespace vodim {

// The substations are the power-supply reader's table (supply.substation).
// Positions are path coordinates, m. readsupply writes the converted zone ends
// and the load position; catenarystart (start-up, after readsupply) takes the
// task's voltages and currents and the start zone; energystep writes Ip.
struct CatenaryState {
    int16_t zone = 0;                   // i: substation behind the head (zone i .. i+1)
    int16_t drop_flag = 0;              // head inside (drop_start, drop_end)
    int16_t one_end_flag = 0;           // head inside (one_end_start, one_end_end)
    double loco_current = 0;            // Ip, A, the locomotive's catenary current
    float no_load_voltage = 0;          // U0, V, at the substations (task line 13)
    float voltage_sag = 0;              // Us, V, mid-zone sag with both ends feeding (line 14)
    float drop_start = 0, drop_end = 0; // m, stretch with the extra drop (lines 15, 16)
    float extra_drop = 0;               // Ux, V (line 17)
    float one_end_start = 0, one_end_end = 0;  // m, zones fed from one end (lines 18, 19)
    float load_position = 0;            // m, a second train on the catenary (line 20)
    float load_current = 0;             // A, its current (line 21)
};
extern CatenaryState catenary;

// Back to the start values (tests, and the program's start).
void resetcatenary();
// Start-up, after readsupply: the task's U0, Us, Ux and load current, and the
// zone of the start point found by the reader.
void catenarystart();

// Voltage at the pantograph, V (never below 0); every simulation step.
double catenaryvoltage();
// Zone flags and the feeding zone from the head's position; once per record
// interval, first thing in leaderstep.
void supplyzones();

}  // namespace vodim
