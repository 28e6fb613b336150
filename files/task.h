// The trip task "trz.NNN": a text file the instructor writes. Its 21 data values
// after the "$" line, the reader, the range checks and the checks against the
// profile, each answering what is wrong (the simulator ends through its fatal
// error with the message; the editor and the folder check name the line).
#pragma once

#include <cstdint>
#include <cstdio>

#include "files/fault.h"
#include "files/profile.h"

namespace files {

// ---- Layout --------------------------------------------------------------------
// Line 1 the short name (the menu takes at most 60 characters), then lines of
// description (the menu shows 55 characters of each, at most 60 lines), then a
// line whose first character is "$" (at most 8 characters), then 21 data lines:
// each value in the first 8 characters, free text after them, 79 characters in all.
constexpr int kTaskDataLines = 21;   // data lines after the "$" line
constexpr int kTaskScanChars = 9;    // the "$" scan reads pieces of at most 9 characters
constexpr int kTaskLineChars = 79;   // a data line read
constexpr int kTaskValueChars = 8;   // only the first 8 characters of a data line hold the value
constexpr int kTaskMarkChars = 8;    // the "$" line, the "$" included
constexpr int kTaskTitleChars = 60;  // the menu's read of the short name
constexpr int kTaskTextChars = 55;   // the menu's read of a description line
constexpr int kTaskTextLines = 60;   // description lines the menu holds
constexpr int kTaskNumbers = 60;     // trz.000 .. trz.059 are the menu's
constexpr int kTaskFileNumbers = 1000;   // trz.000 .. trz.999: the numbers a task file name can hold

// The data lines in their fixed order (Fault::row of the checks names them).
enum TaskLine {
    kSectionsLine, kConsistLine, kStartLine, kEndLine, kAdhesionLine, kLeaderLine, kLeaderSpeedLine,
    kMaxTensionLine, kMaxCompressionLine, kBrakeTestLine, kChargingLine, kMaxSpeedLine, kVoltageLine,
    kSagLine, kDropStartLine, kDropEndLine, kDropLine, kOffStartLine, kOffEndLine, kLoadPositionLine,
    kLoadCurrentLine
};

// Each data line's name, as the editor writes it after the value (code page 866).
extern const char* const kTaskFieldNames[kTaskDataLines];

// The values as read; positions in kilometres of the line's posts.
struct Task {
    float sections = 0;               // locomotive sections, 2..4 (read as a 16-bit integer)
    int16_t consist_number = 0;       // the consist file "trsost.NNN"
    float start_km = 0;               // km, start of the trip
    float end_km = 0;                 // km, end of the trip
    float adhesion = 0;               // factor on the locomotive's adhesion, 0..1.5
    float leader_position = 0;        // km: the leader train's head
    float leader_speed = 0;           // km/h, 0..120
    int16_t max_tension = 0;          // tf, largest tensile force allowed, 0..200
    int16_t max_compression = 0;      // tf, largest compressive force allowed, 0..200
    float brake_test = 0;             // km: where the driver is to test the brakes
    double charging_pressure = 0;     // atm, brake pipe charging pressure, 5.0..5.5
    float max_speed = 0;              // km/h, largest speed allowed, 10..130
    float catenary_voltage = 0;       // V, no-load voltage, 20000..30000
    float voltage_sag = 0;            // V, sag in the middle of a zone fed from both ends, 0..5000
    float drop_start = 0;             // km: zone of reduced voltage
    float drop_end = 0;               // km
    float voltage_drop = 0;           // V, extra drop inside that zone, 0..15000
    float off_start = 0;              // km: zone with a substation switched off
    float off_end = 0;                // km
    float load_position = 0;          // km, an additional load on the catenary (unchecked)
    float load_current = 0;           // A, that load's current (unchecked)
};

// ---- Checks ----------------------------------------------------------------------
enum TaskFault {
    kTaskMissing = 1,   // cannot be opened
    kTaskNoMark,        // no "$" line
    kTaskShort,         // fewer than 21 data lines
    kTaskRange,         // a value outside its range (row: the data line)
    kTaskPosition,      // a position that does not fit the profile (row: the data line)
};
// The file name of a task number: "trz.NNN".
void taskname(char (&name)[16], int number);
Fault missingtask();
// The data values of an open task file, read from where it stands: the "$"
// scan, then the 21 data lines. Only the reading can fail here.
Fault readtask(std::FILE* f, Task& t);
// The range checks, in the simulator's order; bounds included.
Fault checktaskranges(const Task& t);
// The positions against the profile, in the simulator's order.
Fault checktaskprofile(const Task& t, const Profile& p);

}  // namespace files
