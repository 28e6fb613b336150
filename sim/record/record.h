// The simulator's trip record: train.dat written through files/triprecord.h (its
// header at the cab set-up, one sample per 3-s interval, the trailer at the end),
// and the two small models that run at recording time (motor heating and the
// energy meter). It computes and reports; the trip's loop shows the boxes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/tripfaults.h"
#include "files/triprecord.h"
#include "platform/dos.h"

#include "files/triprecord.h"

namespace vodim {

constexpr double kBurnout = 120;   // °C of overheat that burns a motor out

struct RecordState {
    std::FILE* file = nullptr;             // "train.dat", open from openrecord to closerecord
    double overheat[2] = {15, 15};         // °C, motor winding rise: adhering, slipping axle group
    double energy = 0;                     // kWh consumed since the start
    int16_t burnouts = 0;                  // motors burnt out by the last motorheat (0..2)
    long whole = 0;                        // bytes of the file written whole: header and samples
    bool failed = false;                   // a write failed: the file ends at `whole`, no trailer
    bool discard = false;                  // a replay: nothing is written
    files::TripHeader header;              // as written (or, in a replay, as it would be)
};
extern RecordState triprecord;

// What the record takes from outside the core, through the trip's loop: the
// name field and the set-up's date and time, the trailer's time, and whether
// the disk may take a part (nullptr: the header) and whether it took it. Unset,
// the record reads name.mis and the DOS clock and writes what it can.
struct RecordDoor {
    void (*start)(char (&name)[files::kNameBytes], dos::date& d, dos::time& t) = nullptr;
    void (*end)(dos::time& t) = nullptr;
    bool (*writable)(const files::TripSample* s) = nullptr;
    void (*written)(const files::TripSample* s, bool whole) = nullptr;
};
extern RecordDoor recorddoor;

// What the recording of one interval found, for the core's step to report.
struct RecordReport {
    int16_t burnouts = 0;   // motors that burnt out in this interval: one message box each
    bool written = true;    // false when the sample could not be written whole
};

// Back to the start values; closes a file left open.
void resetrecord();
// Creates "train.dat" and writes the header of the task's trip (cab set-up);
// false when the file cannot be created or the header not written.
bool openrecord(int16_t task_number);
// Appends one sample of the interval just ended (runs motorheat), with the trip
// time and the interval's largest coupling force (its coupling and force units)
// that the step hands in.
RecordReport writerecord(double trip_time, int16_t largest_index, int32_t largest_force);
// The trailer, then closes the file; false when the trailer could not be written.
// After a failed write no trailer is added: the file keeps its header and its
// whole samples, an incomplete record the analysis reports as such.
// The energy total written is the meter's as it stands: the exit routine makes
// the one last energystep just before, and nothing steps the meter a second time.
// The faults the trip met, if any, follow the trailer (files/tripfaults.h).
bool closerecord(const std::vector<files::FaultOutcome>& faults = {});
// Heating step of both axle groups' motors; the adhering group's overheat, °C.
// A motor beyond kBurnout opens the main switch and disables the locomotive;
// triprecord.burnouts says how many did.
double motorheat();
// Energy meter step for one record interval; the consumed total, kWh. It also
// hands the locomotive's catenary current to the catenary model.
double energystep();

}  // namespace vodim
