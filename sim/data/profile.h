// The line profile "trprof.001": its kilometre range and the arrays of the file
// (gradient elements, curves, stations, signals, speed limits), with the tables
// derived from them: the train model's gradient table and the leader's signal table.
#pragma once

#include <cstdint>
#include <cstdio>

namespace vodim {

constexpr int kProfileNumber = 1;       // the system has one profile, "trprof.001"
constexpr int kProfileHeaderAt = 50;    // start km, end km, then the five counts
constexpr int kProfileArraysAt = 68;
constexpr int kMinProfileLength = 10000;  // m
// Fixed table limits (the file's counts are 16-bit; larger counts are refused).
constexpr int kMaxGrades = 8000;        // gradient elements
constexpr int kMaxCurves = 2000;
constexpr int kMaxStations = 200;       // one more slot holds the end mark
constexpr int kMaxSignals = 199;        // the signal table holds 200 entries with the end mark
constexpr int kMaxLimits = 500;
constexpr int kStationNameBytes = 21;   // at most 20 characters and the zero byte
constexpr int kGradeCells = 2669;       // gradient table, 10 676 bytes
constexpr int kGradeFilledCells = 2668; // cells 0..2667 cover path coordinates below 200 100 m
constexpr int kGradeCellLength = 75;    // m
constexpr int32_t kNoStation = 2147483647;     // end mark of the stations, a place never reached
constexpr float kSignalEnd = 2147483648.0f;    // end mark of the signal table, 2^31

struct ProfileData {
    int32_t start_km = 0;                  // km post at the profile's start
    int32_t end_km = 0;                    // km post at its end (below the start when measured the other way)
    int16_t direction = 1;                 // +1 when start km < end km, else −1
    int32_t length = 0;                    // m, |start − end| × 1000
    int16_t grade_count = 0;               // gradient elements
    int16_t curve_count = 0;
    int16_t station_count = 0;             // after readprofile: the file's count + 1 (the end mark)
    int16_t signal_count = 0;              // after readprofile: the file's count + 1 (the end mark)
    int16_t limit_count = 0;
    // As in the file; positions are path coordinates in metres.
    int32_t grade_length[kMaxGrades] = {};     // m, each element in order along the line
    float grade[kMaxGrades] = {};              // ‰, positive rises in the travel direction
    int32_t curve_start[kMaxCurves] = {};      // m
    int32_t curve_end[kMaxCurves] = {};        // m
    int32_t curve_side[kMaxCurves] = {};       // > 0: mark above the track line, else below
    int32_t station[kMaxStations + 1] = {};    // m, ascending; a later 0 became kNoStation; end mark
    char station_name[kMaxStations + 1][kStationNameBytes] = {};  // code page 866, zero-ended
    int32_t signal_at[kMaxSignals] = {};       // m, each signal as in the file
    int32_t limit_start[kMaxLimits] = {};      // m
    int32_t limit_end[kMaxLimits] = {};        // m
    int32_t limit_speed[kMaxLimits] = {};      // km/h permitted
    // Derived tables.
    int32_t grade_table[kGradeCells] = {};     // ‰ × 2500 in force at path coordinate 75·j m
    float signal[kMaxSignals + 1] = {};        // m, the leader's signal table, ended by kSignalEnd
    std::FILE* file = nullptr;                 // kept open until the program ends
};
extern ProfileData profile;

// Back to the start values; closes a file left open.
void resetprofile();
// Reads and checks trprof.001 and derives its tables (after the consist and the
// graphics start-up).
void readprofile();

}  // namespace vodim
