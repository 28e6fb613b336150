// The simulator's consist: trsost.NNN as files/consist.h reads it, with what the
// simulator builds from it: the totals shown before the trip, the per-vehicle
// brake data of the air brakes, and the mass groups handed to the train model.
#pragma once

#include <cstdint>

#include "files/consist.h"

namespace vodim {

using files::kMaxCars;
using files::kSectionMass;
constexpr int kLocoVehicles = 2;      // vehicles 1 and 2 carry the locomotive's brake data
constexpr int kVehicleSlots = kMaxCars + kLocoVehicles + 1;  // vehicles 1..152, entry 0 unused

struct ConsistData {
    int16_t cars = 0;                      // N, number of cars (locomotive not included)
    int32_t total_mass = 0;                // t, Σ load + tare over the cars; 32 bits: 150 heavy cars pass 32 767 t
    int16_t total_axles = 0;               // Σ axles over the cars
    int16_t train_length = 0;              // m, sections × 16 plus the cars' lengths
    int16_t group_count = 0;               // G = (N + 2) / 5, at most 19
    // Per vehicle i = 1 .. N + 2 (vehicle i belongs to mass group (i + 4) / 5):
    // vehicles 1 and 2 hold the locomotive's values, vehicle j + 2 is car j.
    int16_t axles[kVehicleSlots] = {};
    int16_t brake_in_use[kVehicleSlots] = {};   // 0: the vehicle's brake is cut out
    int16_t shoe_type[kVehicleSlots] = {};      // 2: the first brake-shoe law, else the second
    float max_cylinder[kVehicleSlots] = {};     // atm, by the distributor mode; 0 never brakes
};
extern ConsistData consist;

// Back to the start values.
void resetconsist();
// Reads the consist named by the task, derives the totals, the per-vehicle brake
// data and the group masses, and builds the train model's starting state.
void readconsist();

}  // namespace vodim
