// The power-supply file "energ.dat": the traction substations along the line.
// The same start-up step brings the task's zones and load to path coordinates
// (sim/physics/catenary.h) and places the leader with the first signal indices
// and aspect (sim/physics/leader.h).
#pragma once

#include <cstdint>
#include <cstdio>

namespace vodim {

constexpr int kMaxSubstations = 50;    // further lines are ignored
constexpr int kSupplyLineChars = 74;   // a substation line read
constexpr int kSupplyValueChars = 11;  // the kilometre stands in the first 11 characters
constexpr int kLeaderLength = 600;     // m, from the leader's head to its rear

struct SupplyData {
    float substation[kMaxSubstations] = {};  // m, path coordinates, ascending; entries not read stay 0
    int16_t substation_count = 0;            // lines read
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
