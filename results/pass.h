// A trip's pass mark: the marks of its task (the [marks] section of its plan,
// files/faultplan.h) judged on the trip's results, the energy per tonne-kilometre
// of its train and the driver's answers to the faults it met. The report's pass
// section shows it; the journal stores it with the trip.
#pragma once

#include <string>
#include <vector>

#include "files/faultplan.h"
#include "results/results.h"

namespace results {

// What a trip gives the marks to judge.
struct MarkReaction {
    files::FaultKind fault = files::FaultKind::leak;
    int number = 0;         // the fault's number in the report's list of faults (1-based)
    double seconds = -1;    // the answer's time; < 0 no answer
};
struct MarkInputs {
    int counts[files::kMarkCounts] = {};
    bool braketest = false;
    double energy = -1;     // W·h per t·km; < 0 not known
    std::vector<MarkReaction> faults;
};
struct MarkVerdict {
    bool passed = true;
    std::vector<std::string> unmet;   // each unmet mark named, code page 866
};
MarkVerdict judgemarks(const files::Marks& m, const MarkInputs& in);

// The seconds of the driver's answer to a fault (from its start; slippery
// rails: from the slip); −1 when there was none, a signal passed at danger
// being none.
double answerseconds(const files::FaultOutcome& o);

// Whether the fault asked the driver for an answer: it came, and it was not
// slippery rails that made no wheel slip nor a closed signal the train never
// came to (neither answered nor passed).
bool answerasked(const files::FaultOutcome& o);

// The faults of a trip as the marks judge them: each that came, with the time of
// the driver's answer (a signal passed at danger is none); slippery rails that
// made no wheel slip, and a closed signal the train never came to, asked for
// none and are not judged.
std::vector<MarkReaction> markreactions(const TripResults& r);

// W·h per tonne-kilometre of kWh over a distance in metres with a train of mass
// tonnes; -1 when the distance or the mass is nothing.
double energypertkm(double kwh, int metres, int tonnes);
// The mass of the task's train, t: its consist's cars and its sections; 0 when
// the task or its consist cannot be read.
int trainmass(int task);

struct PassMark {
    bool marked = false;          // the task has marks: the report has its section
    MarkVerdict verdict;
    double energy = -1;           // W·h per t·km, -1 not known
    int mass = 0;                 // t, 0 not known
};

// The marks of the trip's task in the working folder judged on its results and
// faults. A task without a plan file, whose plan holds no mark, or whose plan
// cannot be read (base check names it), is not marked.
PassMark judgetrip(const TripResults& r);

}  // namespace results
