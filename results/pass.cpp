// The trip's pass mark from its results and its task's marks.
#include "results/pass.h"

#include <cstdio>

#include "files/consist.h"
#include "files/task.h"
#include "kit/format.h"
#include "platform/cp866.h"
#include "platform/dos.h"

namespace results {

namespace {

using kit::format;

// What an unmet mark says, in the report's words.
const char* const kCountUnmet[files::kMarkCounts] = {
    "нарушений при проезде ограничений скорости: %d (допускается не более %d)"_cp,
    "нарушений при проезде светофоров: %d (допускается не более %d)"_cp,
    "осаживаний состава назад: %d (допускается не более %d)"_cp,
    "превышений максимально допустимой скорости: %d (допускается не более %d)"_cp,
    "превышений допустимой растягивающей силы: %d (допускается не более %d)"_cp,
    "превышений допустимой сжимающей силы: %d (допускается не более %d)"_cp,
};
constexpr const char* kBrakeUnmet = "проверка действия тормозов не проведена"_cp;
// judgemarks passes the fault's number, its name, the answer's time and the mark's limit in this
// order, so the conversions must keep to it.
constexpr const char* kSlowUnmet = "реакция на неисправность %d (%s): %.1f с (допускается не более %.1f с)"_cp;
constexpr const char* kNoReaction = "нет реакции на неисправность %d (%s)"_cp;
constexpr const char* kEnergyUnmet = "расход энергии %.1f Вт·ч/т·км (допускается не более %.1f)"_cp;
constexpr const char* kEnergyUnknown = "расход энергии на т·км не известен (нет состава задания или пути)"_cp;

}  // namespace

// Takes the marks in a fixed order (counts, brake test, faults, energy) and adds a text for each
// failure. passlines prints the texts in that same order.
MarkVerdict judgemarks(const files::Marks& m, const MarkInputs& in) {
    MarkVerdict v;
    // A negative most means that the mark is not set. The bound itself still passes: with most 2 a
    // count of 2 is accepted and 3 is listed, and with most 0 a single event is listed.
    for (int i = 0; i < files::kMarkCounts; ++i)
        if (m.most[i] >= 0 && in.counts[i] > m.most[i]) v.unmet.push_back(format(kCountUnmet[i], in.counts[i], m.most[i]));
    if (m.braketest && !in.braketest) v.unmet.push_back(kBrakeUnmet);
    const files::ReactionMark* any = nullptr;
    for (auto& r : m.reactions)
        if (r.fault == files::kAnyFault) any = &r;
    for (const auto& f : in.faults) {
        // A mark for the fault's own kind replaces the one for any fault, wherever the two stand
        // in the list; of several for one kind the last wins.
        const files::ReactionMark* mark = any;
        for (auto& r : m.reactions)
            if (r.fault == files::faultword(f.fault)) mark = &r;
        if (!mark) continue;
        const char* name = files::faultname(f.fault);
        // The negative time must be tested first: -1 is below a mark's limit and would otherwise
        // count as a quick answer.
        if (f.seconds < 0) v.unmet.push_back(format(kNoReaction, f.number, name));
        else if (f.seconds > mark->seconds) v.unmet.push_back(format(kSlowUnmet, f.number, name, f.seconds, mark->seconds));
    }
    if (m.energy >= 0) {
        // A mark on energy that cannot be checked counts as unmet, so a train of unknown mass
        // fails it.
        if (in.energy < 0) v.unmet.push_back(kEnergyUnknown);
        else if (in.energy > m.energy) v.unmet.push_back(format(kEnergyUnmet, in.energy, m.energy));
    }
    v.passed = v.unmet.empty();
    return v;
}

double answerseconds(const files::FaultOutcome& o) {
    if (o.reaction == files::Reaction::none || o.reaction == files::Reaction::passed) return -1;
    return files::reactionseconds(o);
}

bool answerasked(const files::FaultOutcome& o) {
    if (o.started < 0 || o.reaction == files::Reaction::noslip) return false;
    // Only for a closed signal does no reaction mean that nothing was asked. Another fault that
    // came and got no reaction stays in the list and counts as unanswered.
    return !(o.given.kind == files::FaultKind::signal && o.reaction == files::Reaction::none);
}

std::vector<MarkReaction> markreactions(const TripResults& r) {
    std::vector<MarkReaction> out;
    for (int i = 0; i < r.fault_count && i < files::kMaxTripFaults; ++i) {
        const files::FaultOutcome& o = r.faults[i];
        if (!answerasked(o)) continue;
        // The number is the place in the whole list, not in out: when the first fault is skipped,
        // the second is still number 2, as in faulttexts.
        out.push_back({o.given.kind, i + 1, answerseconds(o)});
    }
    return out;
}

double energypertkm(double kwh, int metres, int tonnes) {
    if (metres <= 0 || tonnes <= 0) return -1;
    // For example, 50 kWh over 10000 m with 1000 t is 50000 / (1000 * 10) = 5 W·h per t·km.
    return kwh * 1000.0 / (tonnes * (metres / 1000.0));
}

int trainmass(int task) {
    if (task < 0 || task > 999) return 0;
    char name[16];
    files::taskname(name, task);
    std::FILE* f = dos::fopen(name, "r");
    if (!f) return 0;
    files::Task t;
    const bool read = !files::readtask(f, t);
    dos::fclose(f);
    if (!read) return 0;
    char cname[16];
    files::consistname(cname, t.consist_number);
    std::FILE* c = dos::fopen(cname, "rb");
    if (!c) return 0;
    files::Consist consist;
    const bool ok = !files::readconsist(c, consist);
    dos::fclose(c);
    if (!ok) return 0;
    const files::ConsistTotals totals = files::consisttotals(consist, t.sections);
    return totals.total_mass + static_cast<int>(t.sections) * files::kSectionMass;
}

PassMark judgetrip(const TripResults& r) {
    PassMark p;
    p.mass = trainmass(r.task);
    // Set before the plan is read, so an unmarked trip still carries its mass and energy. A
    // distance of 12 km 345 m goes in as 12345; a mass of 0 gives -1.
    p.energy = energypertkm(r.energy, r.distance_km * 1000 + r.distance_m, p.mass);
    files::Plan plan;
    files::PlanProblem problem;
    if (files::readplan(files::planname(r.task).c_str(), plan, problem) != files::PlanRead::read || !plan.marks.any())
        return p;
    MarkInputs in;
    // The limit, signal and force counts are lengths of lists and stop at kListRoom. Successive
    // samples that break the same limit or signal count once, while each sample beyond a permitted
    // force counts.
    in.counts[files::kMarkLimits] = r.limit_count;
    in.counts[files::kMarkSignals] = r.signal_count;
    in.counts[files::kMarkBacking] = r.backing;
    in.counts[files::kMarkOverspeed] = r.overspeed;
    in.counts[files::kMarkTensile] = r.tension_count;
    in.counts[files::kMarkCompressive] = r.compression_count;
    in.braketest = r.braketested();
    in.energy = p.energy;
    in.faults = markreactions(r);
    p.marked = true;
    p.verdict = judgemarks(plan.marks, in);
    return p;
}

}  // namespace results
