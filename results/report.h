// The report's text: the lines the short report and the printed report share,
// and the whole printed report as one document (code page 866, line ends as
// the printer stream was given them: "\n\r").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/profile.h"

#include "results/pass.h"
#include "results/results.h"

namespace results {

// Kilometres and metres of a line coordinate, each truncated toward zero.
struct KmM {
    int km, m;
};
KmM kmm(int32_t line);

// "… проехал … по заданию N …" and "Поездка проводилась с … по …".
std::string tripline(const TripResults& r);
std::string timeline(const TripResults& r);

// The faults' section after the ten results, line by line (code page 866, no
// line ends): the heading, then each fault with where and when it came and the
// driver's answer; the line for the signals' places. Empty for a trip without faults.
std::vector<std::string> faultlines(const TripResults& r, const files::Profile* line);
// Each fault's lines of that section apart: what it was (and whether planned or
// sent), when and where it came and went (or that it never came), the driver's
// answer ("" for a fault that never came), and the answer's seconds (−1 none,
// or a signal passed at danger).
struct FaultText {
    std::string what, when, answer;
    double seconds = -1;
    bool asked = true;   // it asked for an answer (results/pass.h, answerasked)
};
std::vector<FaultText> faulttexts(const TripResults& r, const files::Profile* line);

// The pass section as printed, piece by piece (code page 866, each piece with
// the line ends before it): the heading with the verdict, then each unmet mark.
// Empty for a trip that is not marked.
std::vector<std::string> passlines(const PassMark& pass);

// The full report, as printed: with the faults' section when the trip had faults,
// and the pass section after it when the trip's task has marks.
std::string fullreport(const TripResults& r, const files::Profile* line = nullptr, const PassMark& pass = {});

}  // namespace results
