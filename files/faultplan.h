// The instructor's faults: what one fault is (its kind, where it acts, its
// figure, how it starts and ends), its one-line text form, and the fault plan of
// a task, "trz.NNN.plan" beside "trz.NNN". The same line stands in the plan, in
// a headless key script ("AT fault LINE"), in the input log and in a command a
// classroom sends to a station, so every way a fault reaches a trip reads it by
// one rule, and every check answers with one message.
//
// The line, words separated by blanks:
//
//   KIND [WHERE] [FIGURE] [START] [END]
//
//   leak car N rate R        the pipe of the group that holds car N loses R atm a minute
//   rupture car N            that group's pipe is vented to 0
//   stuck car N pressure P   that group's cylinders hold P atm
//   cutout car N             that group's distributor is off, its cylinders empty
//   traction section K       section K gives no force and draws no current
//   catenary                 no voltage at the locomotive (a substation tripped)
//   signal N                 signal N of the line shows red
//   slippery factor F        the task's adhesion factor multiplied by F
//
//   START: "at T" (T seconds of the trip), "at km X" (the head passes
//          kilometre X of the line), or "now" (the default: at once)
//   END:   "for D" (D seconds after it started), "until km X" (the head passes
//          kilometre X), or "never" (the default)
//
// The plan file (UTF-8 text, LF or CR LF line ends):
//
//   lador-kest-plan 1               the layout and its version
//   # a comment                     anywhere, also after a line's words
//   [faults]                        a section: one fault a line
//   leak car 12 rate 0.5 at 300 for 120
//   [marks]                         the pass marks: one mark a line (below)
//   braketest
//   [lessons]                       a section this version does not know: kept
//   end                             the last line: a file without it was cut
//
// Cars are counted from the locomotive (car 1 is the first behind it), sections
// from the head (1 the cab's), signals along the line as the profile lists them
// (1 the first).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace files {

constexpr const char* kPlanMagic = "lador-kest-plan";
constexpr int kPlanVersion = 1;
constexpr int kMaxPlanFaults = 16;         // faults of one plan
constexpr int kMaxTripFaults = 32;         // faults of one trip: the plan's and those sent live
constexpr int kMaxPlanBytes = 65536;       // a longer file is no plan

enum class FaultKind : int8_t { leak, rupture, stuck, cutout, traction, catenary, signal, slippery };
constexpr int kFaultKinds = 8;
enum class FaultStart : int8_t { time, place };
enum class FaultEnd : int8_t { never, duration, place };

// The ranges of the figures, bounds included.
constexpr double kMinLeak = 0.1, kMaxLeak = 30;          // atm a minute
constexpr double kMinStuck = 0.1, kMaxStuck = 4.0;       // atm
constexpr double kMinSlippery = 0.3, kMaxSlippery = 1;   // on the task's adhesion factor
constexpr double kMaxFaultSeconds = 90000;               // 25 hours: the trip's clock
constexpr double kMinDuration = 0.1;                     // s: one step

struct FaultSpec {
    FaultKind kind = FaultKind::leak;
    int16_t target = 0;                    // car, section or signal (1-based); 0 where the kind has none
    double figure = 0;                     // atm/min, atm or factor; 0 where the kind has none
    FaultStart start = FaultStart::time;
    double start_at = 0;                   // s of the trip, or km of the line
    FaultEnd end = FaultEnd::never;
    double end_at = 0;                     // s after the start, or km of the line
    bool operator==(const FaultSpec&) const = default;
};

// The kind's word in the text form ("leak"), and its name for people (code
// page 866, "утечка из ТМ").
const char* faultword(FaultKind k);
const char* faultname(FaultKind k);
// Whether the kind acts on a car, a section or a signal, and has a figure.
bool faulthascar(FaultKind k);
bool faulthasfigure(FaultKind k);

// The line of a fault: canonical, every number in its shortest form that reads
// back to the same double, so that a fault read from its line is the same.
std::string faulttext(const FaultSpec& f);
// What is wrong with a text, code page 866; empty when nothing.
struct PlanProblem {
    int line = 0;              // 1-based line of the file; 0: the file as a whole, or a single line
    std::string message;       // code page 866
    explicit operator bool() const { return !message.empty(); }
};
// Reads one fault line (its words; a "#" begins a comment). Only the form and
// the figures' ranges are checked here.
PlanProblem parsefault(std::string_view line, FaultSpec& f);

// What a fault must fit: the train of the task and its line.
struct FaultContext {
    int cars = 0;            // cars of the consist
    int braked_cars = 0;     // cars in the brake model's groups: 1 .. min(N, 5·G − 2)
    int sections = 0;        // locomotive sections of the task
    int signals = 0;         // signals of the profile
    int32_t start_km = 0, end_km = 0;   // the profile's posts
};
// The context of a train of N cars and S sections on a line with its signals and
// posts: the brake model's groups of five vehicles (the locomotive two, then the
// cars) hold at most 19 groups, so min(N, 5·G − 2) cars with G = (N + 2) / 5.
FaultContext faultcontext(int cars, int sections, int signals, int32_t start_km, int32_t end_km);
// The faults against the train and the line: cars, sections and signals that
// exist, kilometres on the line, an end beyond its start.
PlanProblem checkfault(const FaultSpec& f, const FaultContext& c);

// ---- The pass marks ---------------------------------------------------------------------
// What a trip of the task must keep to count as passed, one mark a line of the
// [marks] section, "WHAT [VALUE]":
//   limits N        at most N violations at speed limits (the report's item 6)
//   signals N       at signals (7)               backing N     backings (8)
//   overspeed N     above the task's speed (9)
//   tensile N       tensile forces beyond the permitted (10)   compressive N
//   braketest       the brake test must be done (5)
//   reaction KIND S every fault of the kind answered within S seconds (KIND a
//                   fault's word, or any for every fault without a mark of its own)
//   energy E        at most E W·h of energy per tonne-kilometre of the train
// The analysis judges them (results/pass.h); a plan without them marks nothing.
enum MarkCount { kMarkLimits, kMarkSignals, kMarkBacking, kMarkOverspeed, kMarkTensile, kMarkCompressive, kMarkCounts };
// The words of the counted marks, in MarkCount's order.
extern const char* const kMarkCountWords[kMarkCounts];
constexpr int kMostCount = 9999;
constexpr double kMostReaction = 3600, kLeastReaction = 0.1;   // s
constexpr double kMostEnergy = 1000, kLeastEnergy = 0.1;       // W·h per t·km
constexpr const char* kAnyFault = "any";

struct ReactionMark {
    std::string fault;    // the fault kind's word, or kAnyFault
    double seconds = 0;
    bool operator==(const ReactionMark&) const = default;
};
struct Marks {
    int most[kMarkCounts] = {-1, -1, -1, -1, -1, -1};   // -1: no mark
    bool braketest = false;
    std::vector<ReactionMark> reactions;
    double energy = -1;   // -1: no mark
    bool any() const;
    bool operator==(const Marks&) const = default;
};
// Reads one mark's line into the marks (a "#" begins a comment); a mark given
// twice, an unknown one or a value out of its range is the problem.
PlanProblem parsemark(std::string_view line, Marks& m);
// The marks' lines in the order above, each ending in LF.
std::string marklines(const Marks& m);

// ---- The plan file ---------------------------------------------------------------------
// A section of a later version (pass marks, …): kept as it stands, so that an
// editor of this version writes it back untouched.
struct PlanSection {
    std::string name;                    // without the brackets
    std::vector<std::string> lines;      // UTF-8, as in the file
};
struct Plan {
    std::vector<FaultSpec> faults;       // in the file's order
    Marks marks;                         // the [marks] section's
    std::vector<PlanSection> others;     // the sections this version does not know
};
// The plan's file name beside the task: "trz.NNN.plan".
std::string planname(int task);
// The file's bytes into a plan: the layout (magic, version, sections, the end
// line, UTF-8 without control bytes) and each fault's form and ranges; with a
// context, each fault against it too.
PlanProblem parseplan(std::string_view bytes, Plan& plan, const FaultContext* context = nullptr);
// A plan's file: nothing when there is none (the task runs without faults), a
// problem when it cannot be read or does not read.
enum class PlanRead { none, read, bad };
PlanRead readplan(const char* name, Plan& plan, PlanProblem& problem, const FaultContext* context = nullptr);
// Whether the plan holds anything to write: no faults, no marks and no other
// section is no plan (its file is removed).
bool planempty(const Plan& plan);
// The file's bytes, UTF-8 with LF: the faults, the marks, then the other sections as read.
std::string planbytes(const Plan& plan);

// The full message of a problem as the simulator and `base check` show it
// (code page 866): "План неисправностей trz.001.plan, строка 3: нет вагона 57 ...".
std::string planmessage(const std::string& name, const PlanProblem& p);

}  // namespace files
