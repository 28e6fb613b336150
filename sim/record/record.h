// The trip record "train.dat": its header, one record per 3-s interval and the
// trailer, and the two small models that run at recording time (motor heating
// with the burn-out, and the energy meter).
#pragma once

#include <cstdint>
#include <cstdio>

namespace vodim {

constexpr int kHeaderBytes = 66;
constexpr int kRecordBytes = 42;
constexpr int kTrailerBytes = 24;

struct RecordState {
    std::FILE* file = nullptr;             // "train.dat", open from openrecord to closerecord
    double overheat[2] = {15, 15};         // °C, motor winding rise: adhering, slipping axle group
    double energy = 0;                     // kWh consumed since the start
};
extern RecordState triprecord;

// Back to the start values; closes a file left open.
void resetrecord();
// Creates "train.dat" and writes the header (cab set-up).
void openrecord();
// Appends one record of the interval just ended (runs motorheat).
void writerecord();
// The trailer, then closes the file. The energy total written is the meter's as
// it stands: the exit routine makes the one last energystep just before, and
// nothing steps the meter a second time.
void closerecord();
// Heating step of both axle groups' motors; the adhering group's overheat, °C.
double motorheat();
// Energy meter step for one record interval; the consumed total, kWh. It also
// hands the locomotive's catenary current to the catenary model.
double energystep();

}  // namespace vodim
