// The trip's pass mark from its results and its task's marks.
#include "results/pass.h"

namespace results {

PassMark judgetrip(const TripResults& r, const std::vector<files::MarkReaction>& faults) {
    PassMark p;
    p.mass = files::trainmass(r.task);
    p.energy = files::energypertkm(r.energy, r.distance_km * 1000 + r.distance_m, p.mass);
    files::Marks marks;
    std::vector<files::MarkProblem> problems;
    if (!files::readmarks(r.task, marks, problems) || !problems.empty() || !marks.any()) return p;
    files::MarkInputs in;
    in.counts[files::kMarkLimits] = r.limit_count;
    in.counts[files::kMarkSignals] = r.signal_count;
    in.counts[files::kMarkBacking] = r.backing;
    in.counts[files::kMarkOverspeed] = r.overspeed;
    in.counts[files::kMarkTensile] = r.tension_count;
    in.counts[files::kMarkCompressive] = r.compression_count;
    in.braketest = r.braketested();
    in.energy = p.energy;
    in.faults = faults;
    p.marked = true;
    p.verdict = files::judgemarks(marks, in);
    return p;
}

}  // namespace results
