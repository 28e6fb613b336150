// A task's pass marks: what a trip of the task must keep to count as passed.
// They are the section [marks] of the task's plan file "trz.NNN.plan" beside the
// task (its [faults] section holds the faults), one mark a line, "WHAT [VALUE]":
//   limits N        at most N violations at speed limits (the report's item 6)
//   signals N       at signals (7)               backing N     backings (8)
//   overspeed N     above the task's speed (9)
//   tensile N       tensile forces beyond the permitted (10)   compressive N
//   braketest       the brake test must be done (5)
//   reaction KIND S every fault of the kind answered within S seconds (KIND a
//                   fault's word, or any for every fault without its own)
//   energy E        at most E W·h of energy per tonne-kilometre of the train
// Read by the analysis (the report's pass section), the journal, the editor and
// base check; judged on the trip's results.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace files {

// The plan file of a task: "trz.NNN.plan" (UTF-8).
std::string marksfilename(int task);
constexpr const char* kMarksSection = "[marks]";

enum MarkCount { kMarkLimits, kMarkSignals, kMarkBacking, kMarkOverspeed, kMarkTensile, kMarkCompressive, kMarkCounts };
// The words of the counted marks, in MarkCount's order.
extern const char* const kMarkCountWords[kMarkCounts];
constexpr int kMostCount = 9999;
constexpr double kMostReaction = 3600, kLeastReaction = 0.1;   // s
constexpr double kMostEnergy = 1000, kLeastEnergy = 0.1;       // W·h per t·km

struct ReactionMark {
    std::string fault;    // the fault's word, or "any"
    double seconds = 0;
};

struct Marks {
    int most[kMarkCounts] = {-1, -1, -1, -1, -1, -1};   // -1: no mark
    bool braketest = false;
    std::vector<ReactionMark> reactions;
    double energy = -1;   // -1: no mark
    bool any() const;
};

// The fault words a reaction mark may name (the plan's kinds of fault).
extern const char* const kFaultWords[];
extern const int kFaultWordCount;

// One fault of the plan file: its line (1-based) and the message (code page 866).
struct MarkProblem {
    int line = 0;
    std::string message;
};
// Reads the [marks] section of a plan's text; every other line is the faults'
// or the layout's and is left alone. The problems found (none: the marks hold).
std::vector<MarkProblem> parsemarks(std::string_view text, Marks& out);
// The lines of the marks, in the order above (the section's body).
std::string markstext(const Marks& m);
// The plan's text with its [marks] section replaced by the marks' (none when
// there are no marks), everything else kept; a new plan when the text is empty.
std::string withmarks(std::string_view text, const Marks& m);

// Reads the task's plan file; false when there is none. Problems as above.
bool readmarks(int task, Marks& out, std::vector<MarkProblem>& problems);

// What a trip gives the marks to judge.
struct MarkReaction {
    std::string fault;      // the fault's word
    std::string name;       // as the report names it, code page 866
    double seconds = -1;    // the reaction time; < 0 no reaction
};
struct MarkInputs {
    int counts[kMarkCounts] = {};
    bool braketest = false;
    double energy = -1;     // W·h per t·km; < 0 not known
    std::vector<MarkReaction> faults;
};
struct MarkVerdict {
    bool passed = true;
    std::vector<std::string> unmet;   // each unmet mark named, code page 866
};
MarkVerdict judgemarks(const Marks& m, const MarkInputs& in);

// W·h per tonne-kilometre of kWh over a distance in metres with a train of mass
// tonnes; -1 when the distance or the mass is nothing.
double energypertkm(double kwh, int metres, int tonnes);
// The mass of the task's train, t: its consist's cars and its sections; 0 when
// the task or its consist cannot be read.
int trainmass(int task);

}  // namespace files
