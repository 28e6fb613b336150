// The simulator's profile: trprof.001 as files/profile.h reads it, with the
// tables the simulator derives from it: the train model's gradient table, the
// leader's signal table and the stations with their end mark.
#pragma once

#include <cstdint>
#include <cstdio>

#include "files/profile.h"

namespace vodim {

using files::kMaxCurves;
using files::kMaxGrades;
using files::kMaxLimits;
using files::kMaxSignals;
using files::kMaxStations;
using files::kNoStation;
using files::kStationNameBytes;
constexpr int kGradeCells = 2669;       // gradient table, 10 676 bytes
constexpr int kGradeFilledCells = 2668; // cells 0..2667 cover path coordinates below 200 100 m
constexpr int kGradeCellLength = 75;    // m
constexpr float kSignalEnd = 2147483648.0f;    // end mark of the signal table, 2^31

// The file's record; after readprofile the stations hold kNoStation for a later
// 0 and an end mark after the last, and station_count and signal_count count
// the end marks too.
struct ProfileData : files::Profile {
    int16_t direction = 1;                 // +1 when start km < end km, else −1
    int32_t length = 0;                    // m, |start − end| × 1000
    int32_t grade_table[kGradeCells] = {}; // ‰ × 2500 in force at path coordinate 75·j m
    float signal[kMaxSignals + 1] = {};    // m, the leader's signal table, ended by kSignalEnd
    std::FILE* file = nullptr;             // kept open until the program ends
};
extern ProfileData profile;

// Back to the start values; closes a file left open.
void resetprofile();
// Reads and checks trprof.001 and derives its tables (after the consist and the
// graphics start-up).
void readprofile();

}  // namespace vodim
