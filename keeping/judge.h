// The ten results of a kept trip as the journal stores them: the one door
// through which keeping asks the results room (results/) for a trip's analysis.
#pragma once

#include <string>

#include "keeping/index.h"

namespace keeping {

using Results = JournalResults;

enum class Verdict {
    judged,       // the record was read to its end marker: the results hold
    incomplete,   // the record ends before its end marker: no results
    unreadable,   // the file cannot be opened or has no whole header
    noprofile,    // the line profile to judge it by cannot be read
};

// Analyses the trip record of the DOS name against the line profile of the
// working folder; the results hold when the verdict is judged.
Verdict tripresults(const std::string& name, Results& out);

}  // namespace keeping
