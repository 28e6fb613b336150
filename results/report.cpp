// The report's text: the shared lines and the printed report, item by item.
#include "results/report.h"

#include "results/texts.h"
#include "files/arith.h"
#include "kit/format.h"

namespace results {

using kit::format;
using namespace texts;

// Splits whole metres, so 12345 becomes 12 km 345 m. Division cuts towards zero, so a negative
// coordinate gives two parts that are negative or zero: -1500 becomes -1 and -500.
KmM kmm(int32_t line) {
    const int km = line / 1000;
    return {km, line - km * 1000};
}

std::string tripline(const TripResults& r) {
    return format(kTripLine, r.name, r.day, r.month, r.year, r.distance_km, r.distance_m, r.task);
}

std::string timeline(const TripResults& r) {
    return format(kTimeLine, r.start_hour, r.start_minute, r.start_second, r.end_hour, r.end_minute,
                  r.end_second);
}

namespace {

std::string figure(double v) {
    // The two fixed decimals guarantee a point in the text, which stops the removal of zeros
    // before it reaches the whole part: 0.50 becomes 0.5, and 100.00 becomes 100, not 1.
    std::string s = format("%.2f", v);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// The trip's time at a step (0.1 s each) as h, m, s.
struct Clock {
    int h, m, s;
};
Clock clockat(int32_t step) {
    // Tenths of a second are dropped and a negative step counts as 0. Hours do not wrap at 24.
    // Step 36615 is 3661 s, which gives 1 h 1 min 1 s.
    const int64_t seconds = step < 0 ? 0 : step / 10;
    return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)};
}

std::string what(const files::FaultOutcome& o, int n, const files::Profile* line, const TripResults& r) {
    using namespace texts::faults;
    const files::FaultSpec& f = o.given;
    switch (f.kind) {
        case files::FaultKind::leak: return format(kLeak, n, f.target, figure(f.figure).c_str());
        case files::FaultKind::rupture: return format(kRupture, n, f.target);
        case files::FaultKind::stuck: return format(kStuck, n, f.target, figure(f.figure).c_str());
        case files::FaultKind::cutout: return format(kCutout, n, f.target);
        case files::FaultKind::traction: return format(kTraction, n, f.target);
        case files::FaultKind::catenary: return format(kCatenary, n);
        case files::FaultKind::signal:
            // The target counts signals from 1. The test against kMaxSignals is needed beside
            // signal_count, since the count comes from the profile and may exceed the table.
            // Without a profile or a matching entry the text names the signal by its number
            // instead of its place.
            if (line && f.target >= 1 && f.target <= line->signal_count && f.target <= files::kMaxSignals) {
                const KmM at = kmm(results::linecoordinate(r, line->signal_at[f.target - 1]));
                return format(kSignal, n, at.km, at.m);
            }
            return format(kSignalNumber, n, f.target);
        case files::FaultKind::slippery: return format(kSlippery, n, figure(f.figure).c_str());
    }
    // Reached only for a kind outside the cases above; faulttexts then has just its ending to
    // show.
    return "";
}

// Reactions that are no action by the driver return a finished sentence from the switch. The
// others only fill act, which the end of the function puts into a sentence with the time and,
// except on slippery rails, the place.
std::string answer(const files::FaultOutcome& o, const TripResults& r, const files::Profile* line) {
    using namespace texts::faults;
    using files::Reaction;
    // A negative time is shown as 0 here, so the text never has a minus sign; the marks take their
    // time from answerseconds instead.
    const double after = files::reactionseconds(o) < 0 ? 0 : files::reactionseconds(o);
    const KmM at = kmm(results::linecoordinate(r, files::trunc32(o.reacted_at)));
    std::string act;
    switch (o.reaction) {
        case Reaction::none: return kNoReaction;
        case Reaction::already: return format(kNotNeeded, kAlready);
        case Reaction::noslip: return format(kNotNeeded, kNoSlip);
        case Reaction::passed: return format(kPassed, after, at.km, at.m);
        // The detail is used as an index, so one outside 1..6 falls back to entry 0 and cannot
        // read past the table.
        case Reaction::valve: act = format(kValve, kValvePositions[o.detail >= 1 && o.detail <= 6 ? o.detail : 0]); break;
        case Reaction::handle: act = o.detail == 0 ? kHandleOff : kHandleZero; break;
        // Here 0 is a valid position, and a detail outside 0..7 falls back to entry 1.
        case Reaction::lowered: act = format(kHandleDown, kHandlePositions[o.detail >= 0 && o.detail <= 7 ? o.detail : 1]); break;
        case Reaction::stop:
            act = kStop;
            // The same guard as in what, as the target indexes the profile's table again. Both
            // values are path coordinates, so their difference is the distance left to the signal:
            // one at 5000 with the stop at 4988 gives 12 m. When the signal cannot be looked up,
            // the plain kStop stays.
            if (o.given.kind == files::FaultKind::signal && line && o.given.target >= 1 &&
                o.given.target <= line->signal_count && o.given.target <= files::kMaxSignals)
                act = format(kStopBefore, static_cast<int>(files::trunc32(
                                              static_cast<double>(line->signal_at[o.given.target - 1]) - o.reacted_at)));
            break;
        case Reaction::sanding: act = kSanding; break;
    }
    if (o.given.kind == files::FaultKind::slippery) return format(kSlipReaction, act.c_str(), after);
    return format(kReaction, act.c_str(), after, at.km, at.m);
}

}  // namespace

// Builds one entry for each fault of the trip, including those markreactions leaves out; asked
// tells them apart. The line may be null, which only makes the texts about signals less exact.
std::vector<FaultText> faulttexts(const TripResults& r, const files::Profile* line) {
    using namespace texts::faults;
    std::vector<FaultText> out;
    for (int i = 0; i < r.fault_count; ++i) {
        const files::FaultOutcome& o = r.faults[i];
        FaultText t;
        t.what = what(o, i + 1, line, r) + (o.from ? kSent : kPlanned);
        t.seconds = answerseconds(o);
        t.asked = answerasked(o);
        // A fault that never came has no start to convert into a time and place. Its answer stays
        // empty, and faultlines then leaves that row out.
        if (o.started < 0) {
            t.when = kNeverCame;
            out.push_back(std::move(t));
            continue;
        }
        const Clock came = clockat(o.started);
        const KmM from = kmm(linecoordinate(r, files::trunc32(o.start_at)));
        t.when = format(kCame, came.h, came.m, came.s, from.km, from.m);
        // A negative end means that the fault still held when the trip ended, so there is no end
        // time or place to print.
        if (o.ended < 0) {
            t.when += kToTheEnd;
        } else {
            const Clock gone = clockat(o.ended);
            const KmM to = kmm(linecoordinate(r, files::trunc32(o.end_at)));
            t.when += format(kUntil, gone.h, gone.m, gone.s, to.km, to.m);
        }
        t.answer = answer(o, r, line);
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<std::string> faultlines(const TripResults& r, const files::Profile* line) {
    std::vector<std::string> out;
    if (!r.hadfaults()) return out;
    out.push_back(texts::faults::kHeading);
    // The loop keeps the returned vector alive and nothing else uses it, so its strings can be
    // moved out. The answer has to be tested before its own move.
    for (FaultText& t : faulttexts(r, line)) {
        out.push_back(std::move(t.what));
        out.push_back(std::move(t.when));
        if (!t.answer.empty()) out.push_back(std::move(t.answer));
    }
    // Stands after the faults that could be read, since analysetrip keeps those even when their
    // part of the record is damaged.
    if (r.faults_damaged) out.push_back(texts::faults::kDamaged);
    return out;
}

std::vector<std::string> passlines(const PassMark& pass) {
    if (!pass.marked) return {};
    // A passed trip gets the heading alone, because judgemarks sets passed only when unmet is
    // empty.
    std::vector<std::string> out{format(paper::kPassHeading, pass.verdict.passed ? kMarkPassed : kMarkFailed)};
    for (const auto& l : pass.verdict.unmet) out.push_back(format(paper::kPassEntry, l.c_str()));
    return out;
}

// Appends the sections in printed order. The results come from r alone; the line serves only the
// faults' texts and pass only the closing section, so a null line or an unmarked pass still gives
// a complete report.
std::string fullreport(const TripResults& r, const files::Profile* line, const PassMark& pass) {
    auto item = [](ItemRow i) { return kItem[i].print; };
    std::string out = paper::kTitle;
    out += paper::kUnderline;
    out += tripline(r);
    out += timeline(r);
    out += paper::kMainResults;
    // int32_t may be int or long depending on the platform; the cast gives the format one fixed
    // type.
    out += format(paper::kEnergy, item(kItemEnergy), static_cast<long>(r.energy), static_cast<long>(r.regenerated));
    out += format(paper::kNumber, item(kItemSlip), r.slip);
    out += format(paper::kNumber, item(kItemMeanHeat), r.overheat_mean);
    out += format(paper::kNumber, item(kItemMaxHeat), r.overheat_max);

    out += format(paper::kText, item(kItemBrakeTest));
    // The values of both stages are printed only after a completed test, as otherwise they may
    // still hold their initial values.
    if (!r.braketested()) {
        out += paper::kNotTested;
    } else {
        out += format(paper::kStage1, r.V1, r.P1, static_cast<long>(r.X1));
        out += format(paper::kStage2, r.V2, r.P2, static_cast<long>(r.X2));
        // Inside this loop line is a row of the legend and hides the profile pointer, which
        // faultlines needs further down.
        for (const char* line : paper::kLegend) out += line;
    }

    // The headings stand also over empty lists.
    out += format(paper::kNumber, item(kItemLimits), r.limit_count);
    out += paper::kLimitHeading;
    // Limits are printed in kilometres, so a stored 12345 goes in as 12.345, while the signals
    // below stay in metres.
    for (int i = 0; i < r.limit_count; ++i) out += format(paper::kLimitEntry, r.limits[i] / 1000.0);
    out += format(paper::kNumber, item(kItemSignals), r.signal_count);
    out += paper::kSignalHeading;
    for (int i = 0; i < r.signal_count; ++i) out += format(paper::kSignalEntry, static_cast<long>(r.signals[i]));

    out += format(paper::kNumber, item(kItemBacking), r.backing);
    out += format(paper::kOverspeed, item(kItemOverspeed), r.max_speed, r.overspeed);
    out += format(paper::kText, item(kItemForces));
    out += format(paper::kForce, item(kItemTension), static_cast<double>(r.max_tension), r.tension_count);
    // The count printed above is also the length of the list, so the heading and its entries
    // agree.
    for (int i = 0; i < r.tension_count; ++i)
        out += format(paper::kForceEntry, static_cast<long>(r.tension[i].at), r.tension[i].car);
    out += format(paper::kForce, item(kItemCompression), static_cast<double>(r.max_compression),
                  r.compression_count);
    for (int i = 0; i < r.compression_count; ++i)
        out += format(paper::kForceEntry, static_cast<long>(r.compression[i].at), r.compression[i].car);
    // The faults' section, the screen's own words, only for a trip that had faults.
    for (const std::string& l : faultlines(r, line)) out += format(texts::faults::kPrinted, l.c_str());
    // These lines already went through the paper's own formats in passlines, so they are added as
    // they are, unlike the faults' lines.
    for (const std::string& l : passlines(pass)) out += l;
    out += paper::kEnd;
    return out;
}

}  // namespace results
