// Keeping's door to the results: the same computation of the ten results that
// the analysis shows, so that the journal stores what itogan shows for the file.
#include "keeping/judge.h"

#include <memory>
#include <new>

#include "files/arith.h"
#include "platform/cp866.h"
#include "results/report.h"
#include "results/results.h"

namespace keeping {

// Mass and energy are copied even when the task has no marks; only the mark then stays empty. The
// unmet list is cleared first, so filling the same row twice does not double it, and its lines are
// turned from code page 866 into the UTF-8 the index holds.
void fillmark(JournalTrip& t, const results::PassMark& pass) {
    t.mass = pass.mass;
    t.energy_tkm = pass.energy;
    t.mark = !pass.marked ? "" : pass.verdict.passed ? "pass" : "fail";
    t.unmet.clear();
    for (const auto& line : pass.verdict.unmet) t.unmet.push_back(cp866::toutf8(line));
}

// The results are reset before anything can fail, so every verdict but judged leaves them at their
// defaults, and the judgement, if asked for, untouched.
Verdict tripresults(const std::string& name, Results& out, Judgement* more) {
    out = Results{};
    std::unique_ptr<files::Profile> line(new (std::nothrow) files::Profile);
    // A failed allocation gives the same verdict as a profile that cannot be read.
    if (!line || results::readline(*line)) return Verdict::noprofile;
    auto r = std::make_unique<results::TripResults>();
    switch (results::analyserecord(name.c_str(), *line, *r)) {
        case results::RecordState::complete: break;
        case results::RecordState::incomplete: return Verdict::incomplete;
        case results::RecordState::missing: return Verdict::unreadable;
    }
    // Kilometres and metres are joined into metres: 12 km and 345 m give 12345.
    out.distance = r->distance_km * 1000 + r->distance_m;
    out.energy = r->energy;
    out.regenerated = r->regenerated;
    out.slip = r->slip;
    out.heat_mean = r->overheat_mean;
    out.heat_max = r->overheat_max;
    out.brake_done = r->braketested();
    out.brake_v1 = r->V1;
    out.brake_p1 = r->P1;
    out.brake_x1 = r->X1;
    out.brake_v2 = r->V2;
    out.brake_p2 = r->P2;
    out.brake_x2 = r->X2;
    out.limits = r->limit_count;
    out.signals = r->signal_count;
    out.backing = r->backing;
    out.overspeed = r->overspeed;
    out.tensile = r->tension_count;
    out.compressive = r->compression_count;
    for (int i = 0; i < r->fault_count; ++i) {
        const files::FaultOutcome& o = r->faults[i];
        JournalFault f;
        f.line = files::faulttext(o.given);
        f.planned = o.from == 0;
        // Times are kept in tenths of a second, so 125 becomes 12.5 s. A negative start leaves
        // came at −1 and came_at at 0.
        if (o.started >= 0) {
            f.came = o.started / 10.0;
            f.came_at = results::linecoordinate(*r, files::trunc32(o.start_at));
        }
        if (o.ended >= 0) f.gone = o.ended / 10.0;
        f.reaction = files::reactionword(o.reaction);
        f.after = files::reactionseconds(o);
        out.faults.push_back(f);
    }
    if (more) {
        // The pass mark is judged first because the full report takes it as input.
        more->pass = results::judgetrip(*r);
        more->report = results::fullreport(*r, line.get(), more->pass);
        more->faults = results::faulttexts(*r, line.get());
    }
    return Verdict::judged;
}

}  // namespace keeping
