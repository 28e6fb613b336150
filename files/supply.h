// The power-supply file "energ.dat": one traction substation a line, its
// kilometre in the first 11 characters, in order along the line; the reader
// brings them to path coordinates of the profile and checks that they cover it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "files/fault.h"
#include "files/profile.h"

namespace files {

constexpr const char* kSupplyName = "energ.dat";
constexpr int kMaxSubstations = 50;    // further lines are ignored
constexpr int kSupplyLineChars = 74;   // a substation line read
constexpr int kSupplyValueChars = 11;  // the kilometre stands in the first 11 characters

struct Supply {
    float substation[kMaxSubstations] = {};  // m, path coordinates, ascending; entries not read stay 0
    int16_t substation_count = 0;            // lines read
};

enum SupplyFault {
    kSupplyMissing = 1,   // cannot be opened
    kSupplyFirst,         // the first substation lies beyond the profile's start (row 0)
    kSupplyOrder,         // a substation before the one listed before it (row: the line)
    kSupplyEmpty,         // no substation line
    kSupplyLast,          // the last substation lies before the profile's end (row: its line)
};
Fault missingsupply();
// Reads the open file from where it stands into path coordinates of the
// profile, checking as it goes in the simulator's order.
Fault readsupply(std::FILE* f, const Profile& p, Supply& s);

}  // namespace files
