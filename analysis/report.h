// The report's text: the lines the short report and the printed report share,
// and the whole printed report as one document (code page 866, line ends as
// the printer stream was given them: "\n\r").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/profile.h"

#include "results/results.h"

namespace itogan {

// Kilometres and metres of a line coordinate, each truncated toward zero.
struct KmM {
    int km, m;
};
KmM kmm(int32_t line);

// "… проехал … по заданию N …" and "Поездка проводилась с … по …".
std::string tripline(const results::TripResults& r);
std::string timeline(const results::TripResults& r);

// The faults' section after the ten results, line by line (code page 866, no
// line ends): the heading, then each fault with where and when it came and the
// driver's answer; the line for the signals' places. Empty for a trip without faults.
std::vector<std::string> faultlines(const results::TripResults& r, const files::Profile* line);

// The full report, as printed (with the faults' section when the trip had faults).
std::string fullreport(const results::TripResults& r, const files::Profile* line = nullptr);

}  // namespace itogan
