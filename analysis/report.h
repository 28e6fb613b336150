// The report's text: the lines the short report and the printed report share,
// and the whole printed report as one document (code page 866, line ends as
// the printer stream was given them: "\n\r").
#pragma once

#include <cstdint>
#include <string>

#include "results/results.h"

namespace itogan {

// Kilometres and metres of a line coordinate, each truncated toward zero.
struct KmM {
    int km, m;
};
KmM kmm(int32_t line);

// printf into a string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// "… проехал … по заданию N …" and "Поездка проводилась с … по …".
std::string tripline(const results::TripResults& r);
std::string timeline(const results::TripResults& r);

// The full report, as printed.
std::string fullreport(const results::TripResults& r);

}  // namespace itogan
