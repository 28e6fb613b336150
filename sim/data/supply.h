// The power-supply file "energ.dat": the traction substations along the line.
// The same start-up step brings the task's zones and load to path coordinates
// (sim/physics/catenary.h) and places the leader with the first signal indices
// and aspect (sim/physics/leader.h).
#pragma once

#include <cstdint>
#include <cstdio>

#include "files/supply.h"

namespace vodim {

using files::kMaxSubstations;
constexpr int kLeaderLength = 600;     // m, from the leader's head to its rear

// The substations as files/supply.h reads them (path coordinates, m).
struct SupplyData : files::Supply {
    int16_t current = 0;                     // last substation behind the head at the start, else 0
    std::FILE* file = nullptr;               // "energ.dat", kept open until the program ends
};
extern SupplyData supply;

// Back to the start values; closes a file left open.
void resetsupply();
// Converts the task's zones, load and leader, sets the signal indices and the
// first aspect, reads and checks the substations (after checktask and the cab
// set-up).
void readsupply();

}  // namespace vodim
