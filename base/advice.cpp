// The warnings before saving a line or a train.
#include "base/advice.h"

#include <algorithm>

#include "base/texts.h"
#include "kit/format.h"

namespace base {

namespace {

// Gathers warnings about a line or a train as a list and changes nothing in the data.
// profileadvice runs independent checks and reports just the first offending row of each kind.
// consistadvice turns the runs found by nobrakecars into warnings, then looks for a light mass
// group under each given number of sections.
constexpr int kGradeCellLength = 75;      // m: the simulator's gradient table passes one element a cell
constexpr int32_t kGradeTableEnd = 200100;   // m: beyond it the table holds no gradient

}  // namespace

std::vector<Advice> profileadvice(const files::Profile& p) {
    std::vector<Advice> a;
    // The last element is left out of this check. The text counts from 1 and the row from 0: i = 4
    // is named as element 5 and points at row 4.
    for (int i = 0; i < p.grade_count - 1; ++i)
        if (p.grade_length[i] < kGradeCellLength) {
            a.push_back({kit::format(texts::kShortGrade, i + 1), i, 1});
            break;
        }
    if (files::length(p) > kGradeTableEnd)
        a.push_back({texts::kLongLine, 1, 0});
    // Each signal is compared with the one before it, hence the start at 1; two at the same place
    // pass.
    for (int i = 1; i < p.signal_count; ++i)
        if (p.signal_at[i] < p.signal_at[i - 1]) {
            a.push_back({kit::format(texts::kSignalOrder, i + 1), i, 4});
            break;
        }
    for (int i = 0; i < p.limit_count; ++i)
        if (p.limit_end[i] < p.limit_start[i]) {
            a.push_back({kit::format(texts::kLimitOrder, i + 1), i, 5});
            break;
        }
    return a;
}

std::string NoBrakeCars::cars(bool capital) const {
    if (first == last) return kit::format(capital ? texts::kOneCarCapital : texts::kOneCar, first);
    return kit::format(capital ? texts::kCarsCapital : texts::kCars, first, last);
}

std::string NoBrakeCars::reason() const {
    const char* brakes = first == last ? texts::kCarBrakesNot : texts::kCarsBrakeNot;
    if (why == files::NoBrake::cutout) return kit::format(texts::kBrakeCutOut, brakes);
    return kit::format(texts::kModeBrakesNot, mode, brakes);
}

std::vector<NoBrakeCars> nobrakecars(const files::Consist& c) {
    std::vector<NoBrakeCars> runs;
    const int n = std::clamp<int>(c.count, 0, files::kMaxCars);
    for (int i = 1; i <= n; ++i) {
        const files::NoBrake why = files::nobrake(c.car[i]);
        if (why == files::NoBrake::brakes) continue;
        // The mode is kept only where it is the reason. Otherwise it stays 0, so neighbours with
        // the same other reason join one run even if their modes differ.
        const int mode = why == files::NoBrake::mode ? c.car[i].mode : 0;
        // A braking car or a change of reason ends a run: cars 5, 6 and 8 with one reason give 5-6
        // and 8-8.
        if (!runs.empty() && runs.back().last == i - 1 && runs.back().why == why && runs.back().mode == mode)
            runs.back().last = i;
        else
            runs.push_back({i, i, why, mode});
    }
    return runs;
}

std::vector<Advice> consistadvice(const files::Consist& c, const std::vector<int>& sections) {
    std::vector<Advice> a;
    // A consist that checkconsist finds a fault in gets no advice at all.
    if (files::checkconsist(c)) return a;
    for (const NoBrakeCars& r : nobrakecars(c)) {
        if (r.why != files::NoBrake::mode) continue;
        a.push_back({r.cars(true) + ": " + r.reason() + ".", r.first, -1});
    }
    for (int s : sections) {
        const files::ConsistTotals t = files::consisttotals(c, static_cast<float>(s));
        for (int k = 1; k <= t.group_count; ++k) {
            if (t.group_mass[k] >= kLightGroupMass) continue;
            // Group k holds units 5k-4 .. 5k; the first s units are the sections.
            const int first = std::max(1, 5 * k - 4 - s), last = std::min<int>(c.count, 5 * k - s);
            a.push_back({kit::format(texts::kLightGroup, k, first, last, s, static_cast<int>(t.group_mass[k]),
                                     kLightGroupMass),
                         first, -1});
            // One light group is enough: later groups and section counts are not examined.
            return a;
        }
    }
    return a;
}

}  // namespace base
