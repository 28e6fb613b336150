// The trip task "trz.NNN": its 21 data values, read and range-checked by
// readtask, checked against the profile and brought to metres by checktask.
#pragma once

#include <cstdint>
#include <cstdio>

namespace vodim {

constexpr int kTaskDataLines = 21;   // data lines after the "$" line
constexpr int kTaskScanChars = 9;    // the "$" scan reads pieces of at most 9 characters
constexpr int kTaskLineChars = 79;   // a data line read
constexpr int kTaskValueChars = 8;   // only the first 8 characters of a data line hold the value

// Positions marked "km, then m" hold the kilometre as read until checktask
// multiplies them by 1000 (metres counted from kilometre 0 of the line, not yet
// path coordinates; readsupply brings them to path coordinates in the supply and
// leader records).
struct TaskData {
    float sections = 0;               // locomotive sections, 2..4 (read as a 16-bit integer)
    int16_t consist_number = 0;       // the consist file "trsost.NNN"
    float start_km = 0;               // km, start of the trip (stays in km)
    float end_km = 0;                 // km, end of the trip (stays in km)
    float adhesion = 0;               // factor on the locomotive's adhesion, 0..1.5
    float leader_position = 0;        // km, then m: the leader train's head
    float leader_speed = 0;           // km/h, 0..120
    int16_t max_tension = 0;          // tf, largest tensile force allowed, 0..200
    int16_t max_compression = 0;      // tf, largest compressive force allowed, 0..200
    float brake_test = 0;             // km, then m: where the driver is to test the brakes
    double charging_pressure = 0;     // atm, brake pipe charging pressure, 5.0..5.5
    float max_speed = 0;              // km/h, largest speed allowed, 10..130
    float catenary_voltage = 0;       // V, no-load voltage, 20000..30000
    float voltage_sag = 0;            // V, sag in the middle of a zone fed from both ends, 0..5000
    float drop_start = 0;             // km, then m: zone of reduced voltage
    float drop_end = 0;               // km, then m
    float voltage_drop = 0;           // V, extra drop inside that zone, 0..15000
    float off_start = 0;              // km, then m: zone with a substation switched off
    float off_end = 0;                // km, then m
    float load_position = 0;          // km, an additional load on the catenary (unchecked)
    float load_current = 0;           // A, that load's current (unchecked)
    std::FILE* file = nullptr;        // the task file, kept open until the program ends
};
extern TaskData task;

// Back to the start values; closes a task file left open.
void resettask();
// Reads "trz.NNN" for the task number and checks each value's range; sets the
// simulated clock to 00:00:00 and the train model's speed unit.
void readtask(int16_t number);
// Checks the positions against the profile, sets the head's path coordinate and
// converts the positions to metres (after readprofile).
void checktask();

}  // namespace vodim
