// The ten results of a kept trip as the journal stores them: the one door
// through which keeping asks the results room (results/) for a trip's analysis.
#pragma once

#include <string>
#include <vector>

#include "keeping/index.h"
#include "results/pass.h"
#include "results/report.h"

namespace keeping {

using Results = JournalResults;

enum class Verdict {
    judged,       // the record was read to its end marker: the results hold
    incomplete,   // the record ends before its end marker: no results
    unreadable,   // the file cannot be opened or has no whole header
    noprofile,    // the line profile to judge it by cannot be read
};

// What the analysis says of a trip beyond its ten results.
struct Judgement {
    std::string report;                // the printed report, code page 866
    results::PassMark pass;            // the task's marks judged
    std::vector<results::FaultText> faults;   // each fault as the report says it (code page 866)
};

// Analyses the trip record of the DOS name against the line profile of the
// working folder; the results hold when the verdict is judged (and then the
// judgement, when asked for).
Verdict tripresults(const std::string& name, Results& out, Judgement* more = nullptr);

// The pass mark, the mass and the energy per t·km of a judgement into a row.
void fillmark(JournalTrip& t, const results::PassMark& pass);

}  // namespace keeping
