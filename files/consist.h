// The consist trsost.NNN: its byte layout, the plain record it reads into, the
// car type table that gives its type numbers their meaning, the reader's checks,
// the totals and mass groups the simulator derives from it, and the writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/fault.h"

namespace files {

// ---- Layout --------------------------------------------------------------------
// 0   56 bytes  the editor's header (our editor keeps the train's name there)
// 56  int16     N, the number of cars
// 58  8 bytes   record 0, not used
// 58 + 8·i      car i (i = 1 .. N), from the locomotive backwards; the last record
//               that fits, 150, ends at byte 1265.
// A car record: byte 1 type 0..8, 3 load t, 4 brake in use (0 cut out), 5 shoe
// type (2 the first shoe law, else the second), 7 air distributor mode (1 empty,
// 2 medium, 3 loaded, else the car does not brake); bytes 0, 2, 6 not interpreted.
constexpr int kConsistBytes = 1266;       // the reader takes exactly this many bytes
constexpr int kConsistHeaderBytes = 56;
constexpr int kConsistCountAt = 56;
constexpr int kCarRecordsAt = 58;         // record i at kCarRecordsAt + 8·i
constexpr int kCarRecordBytes = 8;
constexpr int kCarTypeAt = 1, kCarLoadAt = 3, kCarBrakeAt = 4, kCarShoeAt = 5, kCarModeAt = 7;
constexpr int kConsistNumbers = 1000;   // trsost.000 .. trsost.999: the numbers a consist can have
constexpr int kMaxCars = 150;
constexpr int kMinCars = 8;               // fewer cars make fewer than two mass groups
constexpr int kCarTypes = 9;              // types 0..8
constexpr int kMaxGroups = 19;            // mass groups of five units
constexpr int kSectionLength = 16;        // m per locomotive section
constexpr int kSectionMass = 95;          // t per locomotive section
constexpr int kMinMode = 1, kMaxMode = 3; // the air distributor modes that brake

struct CarType {
    int16_t axles;
    int16_t length;   // m
    int16_t tare;     // t
};
extern const CarType kCarTypeTable[kCarTypes];

// One 8-byte record, its bytes as they stand in the file.
struct CarRecord {
    uint8_t unused0 = 0;
    uint8_t type = 0;        // 0..8
    uint8_t unused2 = 0;
    uint8_t load = 0;        // t
    uint8_t brake = 0;       // 0: the car's brake is cut out
    uint8_t shoe = 0;        // 2: the first brake-shoe law, else the second
    uint8_t unused6 = 0;
    uint8_t mode = 0;        // air distributor: 1 empty, 2 medium, 3 loaded
};

struct Consist {
    char header[kConsistHeaderBytes] = {};  // not interpreted by the programs
    int16_t count = 0;                      // N
    CarRecord car[kMaxCars + 1];            // car[i] is record i; record 0 is not used
};

// ---- Checks ----------------------------------------------------------------------
enum ConsistFault {
    kConsistMissing = 1,    // cannot be opened
    kConsistSpoilt,         // shorter than 1266 bytes, a count outside 8..150, a type above 8 (row: the car)
};
Fault missingconsist();
// The reader's checks on a record in memory (the editor runs them before saving).
Fault checkconsist(const Consist& c);

// Why a car never brakes, though the reader takes it: its brake is cut out
// (byte 4 = 0), or its air distributor mode is none of 1..3, which leaves its
// largest cylinder pressure at 0.
enum class NoBrake { brakes, cutout, mode };
NoBrake nobrake(const CarRecord& car);

// ---- Derived values ------------------------------------------------------------------
// What the simulator builds from a consist and the task's sections (2..4): the
// totals of the task information screen and the masses of the mass groups.
struct ConsistTotals {
    int16_t cars = 0;
    int32_t total_mass = 0;        // t, Σ load + tare over the cars (150 heavy cars pass 32 767 t)
    int16_t total_axles = 0;
    int16_t train_length = 0;      // m, sections × 16 plus the cars' lengths
    int16_t group_count = 0;       // G = (N + 2) / 5, at most 19
    int32_t group_mass[kMaxGroups + 1] = {};  // t, groups 1..G; group 1 holds the locomotive
};
// Call only on a record that passed the checks.
ConsistTotals consisttotals(const Consist& c, float sections);
// The mass of car i (load + tare); 0 for a place beyond the train.
int carmass(const Consist& c, int car);

// ---- Reading and writing -----------------------------------------------------------
// The file name of a consist number: "trsost.NNN".
void consistname(char (&name)[16], int number);
// Reads the 1266 bytes and checks them; without the checks (the editor opening
// a file to mend it) only a file shorter than that is refused.
Fault readconsist(std::FILE* f, Consist& c, bool checks = true);
// The file's 1266 bytes.
std::vector<unsigned char> consistbytes(const Consist& c);

}  // namespace files
