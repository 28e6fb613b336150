// A trip's pass mark: the task's marks (its plan file) judged on the trip's
// results, the energy per tonne-kilometre of its train, and its faults'
// reactions. The report's pass section shows it; the journal stores it.
#pragma once

#include <vector>

#include "results/results.h"
#include "files/marks.h"

namespace results {

struct PassMark {
    bool marked = false;          // the task has marks: the report has its section
    files::MarkVerdict verdict;
    double energy = -1;           // W·h per t·km, -1 not known
    int mass = 0;                 // t, 0 not known
};

// The marks of the trip's task in the working folder judged on its results and
// the faults' outcomes. A task without a plan file, or whose plan holds no mark
// (or marks that cannot be read: base check names them), is not marked.
PassMark judgetrip(const TripResults& r, const std::vector<files::MarkReaction>& faults = {});

}  // namespace results
