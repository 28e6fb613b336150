// The trip's columns in the centre's journal, to and from a trip.
#include "centre/trip.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace centre {

using nlohmann::json;

// Moves a trip between its struct and the centre's table by position, so each column list and the
// code that fills or reads it must keep one order. Sending pairs kSentColumns with tripparams,
// which gives no value for numbers that do not apply. Reading pairs kListColumns with readlistrow,
// which puts a row back into a trip. The faults and the unmet marks each travel in one column as a
// JSON array, and text that cannot be parsed comes back as an empty list, not as an exception.
const char* const kSentColumns =
    "sha256, kept, file, started, ended, name, task, task_name, sections, consist, mass, ending, results, "
    "distance, energy, regenerated, slip, heat_mean, heat_max, brake_done, brake_v1, brake_p1, brake_x1, "
    "brake_v2, brake_p2, brake_x2, limits, signals, backing, overspeed, tensile, compressive, energy_tkm, "
    "faults, mark, unmet, report";

// The server formats the times itself, so their text does not depend on the session's date style.
// A column added here needs its read at the same place in readlistrow, or every later field takes
// its neighbour's value.
const char* const kListColumns =
    "id, sha256, station, kept, to_char(received, 'YYYY-MM-DD HH24:MI:SS'), file, "
    "to_char(started, 'YYYY-MM-DD HH24:MI:SS'), to_char(ended, 'YYYY-MM-DD HH24:MI:SS'), name, task, task_name, "
    "sections, consist, mass, ending, results, distance, energy, regenerated, slip, heat_mean, heat_max, "
    "brake_done, brake_v1, brake_p1, brake_x1, brake_v2, brake_p2, brake_x2, limits, signals, backing, "
    "overspeed, tensile, compressive, energy_tkm, faults, mark, unmet";

namespace {

// 17 significant digits bring a finite double back unchanged: 0.1 goes out as 0.10000000000000001.
std::string real(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// Sending no value keeps a measured 0 apart from a number that does not exist.
Param opt(int v, bool has) { return has ? Param::of(static_cast<int64_t>(v)) : Param::none(); }
Param optreal(double v, bool has) { return has ? Param::of(real(v)) : Param::none(); }
Param flag(bool v) { return Param::of(std::string(v ? "true" : "false")); }

}  // namespace

// The order is that of kSentColumns, 37 values in all. Sections of 0 leave out consist as well,
// mass goes only when above 0, and energy_tkm goes from 0 up because a negative one means there is
// none.
std::vector<Param> tripparams(const Trip& t) {
    // Without results none of the measured numbers go; the brake figures also need a brake test
    // that was done, so a trip with results but no test sends brake_done as false and its six
    // figures as no value.
    const bool r = t.results, b = r && t.brake_done;
    return {Param::of(t.sha256),
            Param::of(t.kept),
            Param::of(t.file),
            Param::of(t.started),
            t.ended.empty() ? Param::none() : Param::of(t.ended),
            Param::of(t.name),
            Param::of(static_cast<int64_t>(t.task)),
            Param::of(t.task_name),
            opt(t.sections, t.sections != 0),
            opt(t.consist, t.sections != 0),
            opt(t.mass, t.mass > 0),
            Param::of(t.ending),
            flag(r),
            opt(t.distance, r), opt(t.energy, r), opt(t.regenerated, r), opt(t.slip, r),
            opt(t.heat_mean, r), opt(t.heat_max, r),
            r ? flag(t.brake_done) : Param::none(),
            optreal(t.brake_v1, b), optreal(t.brake_p1, b), opt(t.brake_x1, b),
            optreal(t.brake_v2, b), optreal(t.brake_p2, b), opt(t.brake_x2, b),
            opt(t.limits, r), opt(t.signals, r), opt(t.backing, r), opt(t.overspeed, r),
            opt(t.tensile, r), opt(t.compressive, r),
            optreal(t.energy_tkm, t.energy_tkm >= 0),
            Param::of(faultsjson(t.reactions)),
            t.mark.empty() ? Param::none() : Param::of(t.mark),
            Param::of(unmetjson(t.unmet)),
            t.report.empty() ? Param::none() : Param::of(t.report)};
}

void readlistrow(const Result& q, int i, Trip& t) {
    int c = 0;
    // Each call takes one column, so the statements below must stay in the order of kListColumns
    // and none may call it twice.
    auto next = [&] { return c++; };
    t.id = q.integer(i, next());
    t.sha256 = q.text(i, next());
    t.station = q.text(i, next());
    t.kept = q.integer(i, next());
    t.received = q.text(i, next());
    t.file = q.text(i, next());
    t.started = q.text(i, next());
    t.ended = q.text(i, next());
    t.name = q.text(i, next());
    t.task = static_cast<int>(q.integer(i, next()));
    t.task_name = q.text(i, next());
    t.sections = static_cast<int>(q.integer(i, next()));
    t.consist = static_cast<int>(q.integer(i, next()));
    t.mass = static_cast<int>(q.integer(i, next()));
    t.ending = q.text(i, next());
    t.results = q.boolean(i, next());
    auto n = [&] { return static_cast<int>(q.integer(i, next())); };
    t.distance = n();
    t.energy = n();
    t.regenerated = n();
    t.slip = n();
    t.heat_mean = n();
    t.heat_max = n();
    t.brake_done = q.boolean(i, next());
    t.brake_v1 = q.real(i, next());
    t.brake_p1 = q.real(i, next());
    t.brake_x1 = n();
    t.brake_v2 = q.real(i, next());
    t.brake_p2 = q.real(i, next());
    t.brake_x2 = n();
    t.limits = n();
    t.signals = n();
    t.backing = n();
    t.overspeed = n();
    t.tensile = n();
    t.compressive = n();
    // The index is kept because the column is looked at twice. No value becomes -1, which
    // tripparams would again send as no value.
    const int e = next();
    t.energy_tkm = q.isnull(i, e) ? -1 : q.real(i, e);
    t.reactions = faultsofjson(q.text(i, next()));
    t.mark = q.text(i, next());
    t.unmet = unmetofjson(q.text(i, next()));
}

std::string faultsjson(const std::vector<FaultReaction>& f) {
    json a = json::array();
    for (const auto& x : f) {
        json o{{"what", x.what}, {"where", x.where}, {"reaction", x.reaction}, {"asked", x.asked}};
        // A negative reaction time is written as null: 2.5 stays 2.5, -1 becomes null.
        o["seconds"] = x.seconds >= 0 ? json(x.seconds) : json(nullptr);
        a.push_back(o);
    }
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw and the trip
    // could not be sent.
    return a.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::vector<FaultReaction> faultsofjson(const std::string& text) {
    std::vector<FaultReaction> out;
    // With exceptions off, bad or empty text gives a discarded value, which is no array and so
    // ends in the empty list.
    const json a = json::parse(text, nullptr, false);
    if (!a.is_array()) return out;
    for (const auto& o : a) {
        if (!o.is_object()) continue;
        FaultReaction f;
        if (o.contains("what") && o["what"].is_string()) f.what = o["what"];
        if (o.contains("where") && o["where"].is_string()) f.where = o["where"];
        if (o.contains("reaction") && o["reaction"].is_string()) f.reaction = o["reaction"];
        // A null written for "no reaction" is not a number, so seconds keeps its default of -1.
        if (o.contains("seconds") && o["seconds"].is_number()) f.seconds = o["seconds"];
        // Rows sent before the field: every fault asked for an answer.
        if (o.contains("asked") && o["asked"].is_boolean()) f.asked = o["asked"];
        out.push_back(f);
    }
    return out;
}

std::string unmetjson(const std::vector<std::string>& unmet) {
    return json(unmet).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::vector<std::string> unmetofjson(const std::string& text) {
    std::vector<std::string> out;
    // Reads as tolerantly as faultsofjson: entries that are not strings are passed over and the
    // others kept.
    const json a = json::parse(text, nullptr, false);
    if (!a.is_array()) return out;
    for (const auto& s : a)
        if (s.is_string()) out.push_back(s);
    return out;
}

}  // namespace centre
