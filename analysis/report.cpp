// The report's text: the shared lines and the printed report, item by item.
#include "analysis/report.h"

#include <cstdarg>
#include <cstdio>

#include "analysis/texts.h"

namespace itogan {

using namespace texts;

// Turns one trip's results into the text of the report as strings, so nothing here touches the
// screen or the printer. Lines with values go through format(), and fullreport appends the pieces
// in the order they stand on paper, beginning with tripline and timeline. kmm splits a coordinate
// in metres: 12345 becomes 12 km 345 m, and -1500 becomes -1 and -500.
KmM kmm(int32_t line) {
    const int km = line / 1000;
    return {km, line - km * 1000};
}

// The first vsnprintf only measures and uses up ap, so the second needs its own copy of the
// arguments. An empty result or a formatting error (n of 0 or less) gives an empty string.
std::string format(const char* fmt, ...) {
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    // The size passed counts the terminating zero, which lands on the string's own terminator;
    // without the + 1 the last character would be cut off.
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, again);
    va_end(again);
    return out;
}

std::string tripline(const results::TripResults& r) {
    return format(kTripLine, r.name, r.day, r.month, r.year, r.distance_km, r.distance_m, r.task);
}

std::string timeline(const results::TripResults& r) {
    return format(kTimeLine, r.start_hour, r.start_minute, r.start_second, r.end_hour, r.end_minute,
                  r.end_second);
}

std::string fullreport(const results::TripResults& r) {
    auto item = [](ItemRow i) { return kItem[i].print; };
    std::string out = paper::kTitle;
    out += paper::kUnderline;
    out += tripline(r);
    out += timeline(r);
    out += paper::kMainResults;
    out += format(paper::kEnergy, item(kItemEnergy), static_cast<long>(r.energy), static_cast<long>(r.regenerated));
    out += format(paper::kNumber, item(kItemSlip), r.slip);
    out += format(paper::kNumber, item(kItemMeanHeat), r.overheat_mean);
    out += format(paper::kNumber, item(kItemMaxHeat), r.overheat_max);

    out += format(paper::kText, item(kItemBrakeTest));
    // Without a brake test kNotTested replaces both stages and the legend, and V1 to X2 are not
    // read.
    if (!r.braketested()) {
        out += paper::kNotTested;
    } else {
        out += format(paper::kStage1, r.V1, r.P1, static_cast<long>(r.X1));
        out += format(paper::kStage2, r.V2, r.P2, static_cast<long>(r.X2));
        for (const char* line : paper::kLegend) out += line;
    }

    // The headings stand also over empty lists.
    out += format(paper::kNumber, item(kItemLimits), r.limit_count);
    out += paper::kLimitHeading;
    // Dividing by 1000.0 keeps the metres: 12500 is passed as 12.5, where integer division would
    // give 12.
    for (int i = 0; i < r.limit_count; ++i) out += format(paper::kLimitEntry, r.limits[i] / 1000.0);
    out += format(paper::kNumber, item(kItemSignals), r.signal_count);
    out += paper::kSignalHeading;
    for (int i = 0; i < r.signal_count; ++i) out += format(paper::kSignalEntry, static_cast<long>(r.signals[i]));

    out += format(paper::kNumber, item(kItemBacking), r.backing);
    out += format(paper::kOverspeed, item(kItemOverspeed), r.max_speed, r.overspeed);
    out += format(paper::kText, item(kItemForces));
    out += format(paper::kForce, item(kItemTension), static_cast<double>(r.max_tension), r.tension_count);
    for (int i = 0; i < r.tension_count; ++i)
        out += format(paper::kForceEntry, static_cast<long>(r.tension[i].at), r.tension[i].car);
    out += format(paper::kForce, item(kItemCompression), static_cast<double>(r.max_compression),
                  r.compression_count);
    for (int i = 0; i < r.compression_count; ++i)
        out += format(paper::kForceEntry, static_cast<long>(r.compression[i].at), r.compression[i].car);
    out += paper::kEnd;
    return out;
}

}  // namespace itogan
