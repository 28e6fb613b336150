// The line profile trprof.001: its byte layout, the plain record it reads into,
// the reader's checks (in the order the simulator makes them) and the writer.
// Positions inside the file are path coordinates in metres from the start post
// in the travel direction.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/fault.h"

namespace files {

// ---- Layout --------------------------------------------------------------------
// 0   50 bytes  the editor's header (our editor keeps the line's name there)
// 50  int32     start kilometre post
// 54  int32     end kilometre post (below the start when the line is measured the other way)
// 58  int16 ×5  counts: gradient elements, curves, stations, signals, speed limits
// 68  the arrays, one after another: gradient lengths (int32) and gradients
//     (float32, ‰); curve starts, ends and sides (int32); station positions (int32)
//     and names (21 bytes each, zero-ended); signal positions (int32); limit
//     starts, ends and speeds (int32).
constexpr const char* kProfileName = "trprof.001";  // the system has one profile
constexpr int kProfileHeaderBytes = 50;
constexpr int kProfileStartKmAt = 50;
constexpr int kProfileEndKmAt = 54;
constexpr int kProfileCountsAt = 58;       // Ngr, Ncu, Nst, Nsg, Nlm
constexpr int kProfileArraysAt = 68;
constexpr int kStationNameBytes = 21;      // at most 20 characters and the zero byte
constexpr int kStationNameChars = 20;

// Table limits (the file's counts are 16-bit; larger counts are refused).
constexpr int kMaxGrades = 8000;
constexpr int kMaxCurves = 2000;
constexpr int kMaxStations = 200;          // the simulator adds one slot for the end mark
constexpr int kMaxSignals = 199;           // the signal table holds 200 entries with its end mark
constexpr int kMaxLimits = 500;
constexpr int kMinProfileLength = 10000;   // m
constexpr int32_t kMaxKm = 2147483;        // the largest kilometre whose metres fit 32 bits
constexpr int32_t kNoStation = 2147483647; // a later station at 0 means none: it stands for "never"

struct Profile {
    char header[kProfileHeaderBytes] = {};  // not interpreted by the programs
    int32_t start_km = 0;                  // km post at the profile's start
    int32_t end_km = 0;                    // km post at its end
    int16_t grade_count = 0;
    int16_t curve_count = 0;
    int16_t station_count = 0;
    int16_t signal_count = 0;
    int16_t limit_count = 0;
    int32_t grade_length[kMaxGrades] = {};     // m, each element in order along the line
    float grade[kMaxGrades] = {};              // ‰, positive rises in the travel direction
    int32_t curve_start[kMaxCurves] = {};      // m
    int32_t curve_end[kMaxCurves] = {};        // m
    int32_t curve_side[kMaxCurves] = {};       // > 0: mark above the track line, else below
    int32_t station[kMaxStations + 1] = {};    // m, ascending; the last slot is the simulator's end mark
    char station_name[kMaxStations + 1][kStationNameBytes] = {};  // code page 866, zero-ended
    int32_t signal_at[kMaxSignals] = {};       // m, ascending
    int32_t limit_start[kMaxLimits] = {};      // m
    int32_t limit_end[kMaxLimits] = {};        // m
    int32_t limit_speed[kMaxLimits] = {};      // km/h permitted
};

// Where each array begins in a file with these counts (each count taken as 0
// when negative), and where the file ends.
struct ProfileArrays {
    long grade_lengths, grades, curve_starts, curve_ends, curve_sides, stations, station_names, signals,
        limit_starts, limit_ends, limit_speeds, end;
};
ProfileArrays arrays(int Ngr, int Ncu, int Nst, int Nsg, int Nlm);

// Travel direction (+1 when the start post is below the end post) and length in
// metres (the kilometre difference taken in 16 bits, as the simulator does).
int16_t direction(const Profile& p);
int32_t length(const Profile& p);

// ---- Checks ----------------------------------------------------------------------
// Codes of Fault::code for the profile.
enum ProfileFault {
    kProfileMissing = 1,     // cannot be opened
    kProfileKilometres,      // start or end post beyond kMaxKm
    kProfileTooShort,        // shorter than 10 km
    kProfileCounts,          // a count negative or beyond its table (row: 0 grades .. 4 limits)
    kProfileGradeSum,        // the elements but the last do not reach the line's length
    kProfileGradeValue,      // a gradient that no table cell can hold (row: the element)
    kProfileStationOrder,    // a station before the one listed before it (row: the station)
    kProfileCut,             // the file ends before its tables
};
// The message of a missing profile, as the simulator shows it.
Fault missingprofile();
// Every check of the reader on a record in memory, in the reader's order (the
// editor runs it before saving).
Fault checkprofile(const Profile& p);

// ---- Reading and writing -----------------------------------------------------------
// Reads an open profile from its start, checking as it goes, in the order the
// simulator checks; the record holds the file's values as they are. Without
// the checks (the editor opening a file to mend it) only a file that ends
// before its tables or whose counts no table can hold is refused.
Fault readprofile(std::FILE* f, Profile& p, bool checks = true);
// The file's bytes (the header's and the names' unused bytes are zeros).
std::vector<unsigned char> profilebytes(const Profile& p);

}  // namespace files
