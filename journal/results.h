// The ten results of a kept trip as the journal stores them: the one door
// through which the journal asks for a trip's analysis.
#pragma once

#include <cstdint>
#include <string>

namespace journal {

struct Results {
    int32_t distance = 0;                // m, first to last sample
    int32_t energy = 0, regenerated = 0; // kWh, whole
    int16_t slip = 0;                    // per cent of the samples
    int16_t heat_mean = 0, heat_max = 0; // motor winding over-temperature, degrees
    bool brake_done = false;             // all three stages of the brake test happened
    double brake_v1 = 0, brake_p1 = 0;   // km/h, atm
    int32_t brake_x1 = 0;                // line coordinate, m
    double brake_v2 = 0, brake_p2 = 0;
    int32_t brake_x2 = 0;
    int16_t limits = 0, signals = 0, backing = 0, overspeed = 0, tensile = 0, compressive = 0;
};

enum class Verdict {
    judged,       // the record was read to its end marker: the results hold
    incomplete,   // the record ends before its end marker: no results
    unreadable,   // the file cannot be opened or has no whole header
    noprofile,    // the line profile to judge it by cannot be read
};

// Analyses the trip record of the DOS name against the line profile of the
// working folder; the results hold when the verdict is judged.
Verdict tripresults(const std::string& name, Results& out);

}  // namespace journal
