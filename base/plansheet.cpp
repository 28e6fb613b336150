// The fault plan's table of the task editor.
#include "base/plansheet.h"

#include <cmath>
#include <cstdio>

#include "base/cells.h"
#include "base/screen.h"
#include "base/texts.h"
#include "kit/format.h"
#include "kit/textscreen.h"
#include "platform/cp866.h"

namespace base {

namespace {

using files::FaultEnd;
using files::FaultKind;
using files::FaultSpec;
using files::FaultStart;

// The order must match columns(), since the methods get the column as an index.
enum Col { kNumber, kKind, kWhere, kFigure, kStart, kEnd, kNote };

// Tells whether a kind acts on a numbered car, section or signal. set() and choose() keep the
// target at 1 or more for these kinds and at 0 for the others.
bool hastarget(FaultKind k) {
    return files::faulthascar(k) || k == FaultKind::traction || k == FaultKind::signal;
}

// A number as the cells show it: without trailing zeros.
std::string number(double v) {
    // Three decimals keep a kilometre to the metre: 414.700 is shown as "414.7" and 12.000 as
    // "12".
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    std::string s = b;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

const char* unit(FaultKind k) {
    switch (k) {
        case FaultKind::leak: return texts::kLeakUnit;
        case FaultKind::stuck: return texts::kStuckUnit;
        case FaultKind::slippery: return texts::kSlipperyUnit;
        default: return "";
    }
}

// A typed start or end: seconds, or "км X" (also "km X", "X км").
std::string placeortime(const std::string& typed, bool& place, double& v) {
    // A kilometre word before or after the number makes it a place; without one it is seconds. "км
    // 414,7" becomes "км 414.7", loses the word, and is trimmed to "414.7". When an error is
    // returned, place may already be set, so callers must test the error first.
    std::string t;
    for (char c : typed) t += c == ',' ? '.' : c;
    const std::string km = texts::kKmTyped, KM = texts::kKmCapital;
    place = false;
    for (const std::string& w : {km, KM, std::string("km"), std::string("KM")}) {
        if (t.rfind(w, 0) == 0) {
            place = true;
            t = t.substr(w.size());
        } else if (t.size() >= w.size() && t.compare(t.size() - w.size(), w.size(), w) == 0) {
            place = true;
            t = t.substr(0, t.size() - w.size());
        }
    }
    float x = 0;
    if (std::string e = parsereal(trim(t), x); !e.empty()) return e;
    v = x;
    // The kilometre as typed, not as its float: 414.7 stays 414.7.
    char* end = nullptr;
    const std::string d = trim(t);
    // parsereal has checked the text but gives a float, in which 414.7 is about 414.70001. Reading
    // the same text again as a double keeps faulttext() from getting those stray digits.
    const double exact = std::strtod(d.c_str(), &end);
    if (end && *end == 0 && std::isfinite(exact)) v = exact;
    return "";
}

// The fault's line read back: the form and the figures' ranges.
std::string checked(const FaultSpec& f) {
    // Writes the fault as a line of the plan and parses it again, so a row is accepted by the same
    // rules as the file. The parsed copy is dropped; the message, empty when all is well, is the
    // result.
    FaultSpec back;
    const files::PlanProblem p = files::parsefault(files::faulttext(f), back);
    return p ? p.message : "";
}

}  // namespace

std::string PlanSheet::tab() const { return kit::format(texts::kFaultsTab, static_cast<int>(plan.faults.size())); }

std::vector<Column> PlanSheet::columns() const {
    const auto& t = texts::kFaultColumns;
    return {{t[0], 2}, {t[1], 19, true}, {t[2], 4}, {t[3], 6}, {t[4], 10, true}, {t[5], 10, true}, {t[6], 17, true}};
}

std::string PlanSheet::cell(int r, int c) const {
    const FaultSpec& f = plan.faults[r];
    switch (c) {
        case kNumber: return std::to_string(r + 1);
        case kKind: return files::faultname(f.kind);
        case kWhere: return hastarget(f.kind) ? std::to_string(f.target) : "";
        case kFigure: return files::faulthasfigure(f.kind) ? number(f.figure) : "";
        case kStart:
            if (f.start == FaultStart::place) return kit::format(texts::kAtKm, number(f.start_at).c_str());
            // A start by time at 0 seconds is shown in words; value() gives the plain 0 for
            // editing.
            return f.start_at == 0 ? texts::kAtOnce : kit::format(texts::kSeconds, number(f.start_at).c_str());
        case kEnd:
            if (f.end == FaultEnd::never) return texts::kNever;
            if (f.end == FaultEnd::place) return kit::format(texts::kAtKm, number(f.end_at).c_str());
            return kit::format(texts::kAfter, number(f.end_at).c_str());
        default: break;
    }
    // What the numbers mean: the car, section or signal, the figure's unit.
    std::string note;
    if (files::faulthascar(f.kind)) note = kit::format(texts::kCarNote, f.target);
    if (f.kind == FaultKind::traction) note = kit::format(texts::kSectionNote, f.target);
    // Signals are numbered from 1 and the array from 0. Without a line, or with a number past its
    // last signal, the note leaves the place out.
    if (f.kind == FaultKind::signal && line && f.target >= 1 && f.target <= line->signal_count)
        note = kit::format(texts::kSignalNote,
                           kmtext(line->start_km, files::direction(*line), line->signal_at[f.target - 1]).c_str());
    // The comma is put in when a target note stands before the unit.
    if (files::faulthasfigure(f.kind)) note += std::string(note.empty() ? "" : ", ") + unit(f.kind);
    return note;
}

int PlanSheet::maxlen(int r, int c) const {
    const FaultSpec& f = plan.faults[r];
    switch (c) {
        case kKind: return 1;
        // Four digits match the range 1 to 9999 that set() accepts.
        case kWhere: return hastarget(f.kind) ? 4 : 0;
        case kFigure: return files::faulthasfigure(f.kind) ? 8 : 0;
        case kStart:
        case kEnd: return 11;
        default: return 0;
    }
}

std::string PlanSheet::allowed(int, int c) const {
    if (c == kKind) return "12345678";
    if (c == kWhere) return "0123456789";
    if (c == kFigure) return kRealChars;
    // No list of characters for the start and end, since the kilometre words must be typed there
    // too.
    return "";
}

// The text to edit, as opposed to the text shown: seconds come without their wording, so that
// set() can read them back, and an end of never is empty, which set() takes as never.
std::string PlanSheet::value(int r, int c) const {
    const FaultSpec& f = plan.faults[r];
    if (c == kStart)
        return f.start == FaultStart::place ? kit::format(texts::kAtKm, number(f.start_at).c_str()) : number(f.start_at);
    if (c == kEnd) {
        if (f.end == FaultEnd::never) return "";
        return f.end == FaultEnd::place ? kit::format(texts::kAtKm, number(f.end_at).c_str()) : number(f.end_at);
    }
    return Sheet::value(r, c);
}

// Changes a copy of the row and stores it after checked() accepts the whole fault, so a refused
// value leaves the plan as it was.
std::string PlanSheet::set(int r, int c, const std::string& text) {
    FaultSpec f = plan.faults[r];
    if (c == kKind) {
        // The kinds are shown from 1 and stored from 0: "3" gives index 2.
        const int k = text.empty() ? 0 : text[0] - '1';
        if (k < 0 || k >= files::kFaultKinds) return texts::kKindTyped;
        f.kind = static_cast<FaultKind>(k);
    } else if (c == kWhere) {
        int64_t n = 0;
        // The upper bound also keeps the number within int16_t.
        if (std::string e = parseint(text, 1, 9999, n); !e.empty()) return e;
        f.target = static_cast<int16_t>(n);
    } else if (c == kFigure) {
        float x = 0;
        std::string t = text;
        for (char& ch : t)
            if (ch == ',') ch = '.';
        if (std::string e = parsereal(t, x); !e.empty()) return e;
        // Read again as a double, because the float from parsereal would bring rounding digits
        // into the figure.
        f.figure = std::strtod(t.c_str(), nullptr);
    } else if (c == kStart || c == kEnd) {
        const std::string t = trim(text);
        const std::string never = texts::kNever, no = texts::kNo;
        // An empty text or a word for none means never, but for the end alone; a start must have a
        // figure.
        if (c == kEnd && (t.empty() || t == "-" || t == never || t == no)) {
            f.end = FaultEnd::never;
            f.end_at = 0;
        } else {
            bool place = false;
            double v = 0;
            if (std::string e = placeortime(t, place, v); !e.empty()) return e;
            if (c == kStart) {
                f.start = place ? FaultStart::place : FaultStart::time;
                f.start_at = v;
            } else {
                // Seconds in the end column are counted from the fault's start, hence a duration
                // and not a time.
                f.end = place ? FaultEnd::place : FaultEnd::duration;
                f.end_at = v;
            }
        }
    }
    // A new kind may gain or lose its target: coming from a kind without one, the 0 becomes 1. The
    // figure of a kind that has one is kept, unlike in choose(), and checked() judges it.
    if (!hastarget(f.kind)) f.target = 0;
    else if (f.target < 1) f.target = 1;
    if (!files::faulthasfigure(f.kind)) f.figure = 0;
    if (std::string e = checked(f); !e.empty()) return e;
    plan.faults[r] = f;
    return "";
}

int PlanSheet::choose(int r, int c) {
    if (c != kKind) return -1;
    const int k = pickkind(static_cast<int>(plan.faults[r].kind));
    // Esc or the same kind gives 0, nothing changed, so a figure already typed is not reset to the
    // default.
    if (k < 0 || k == static_cast<int>(plan.faults[r].kind)) return 0;
    FaultSpec f = plan.faults[r];
    f.kind = static_cast<FaultKind>(k);
    f.target = hastarget(f.kind) ? (f.target >= 1 ? f.target : 1) : 0;
    // A figure of the new kind's own range.
    f.figure = f.kind == FaultKind::leak ? 5 : f.kind == FaultKind::stuck ? 1.5 : f.kind == FaultKind::slippery ? 0.5 : 0;
    plan.faults[r] = f;
    return 1;
}

std::string PlanSheet::insert(int after) {
    if (plan.faults.size() >= static_cast<std::size_t>(files::kMaxPlanFaults))
        return texts::kPlanFull;
    FaultSpec f;
    f.kind = FaultKind::leak;
    f.target = 1;
    f.figure = 5;
    // after is −1 for a place before the first row, which makes the index 0.
    plan.faults.insert(plan.faults.begin() + (after + 1), f);
    return "";
}

// r must be an existing row, as erase does not check it.
std::string PlanSheet::remove(int r) {
    plan.faults.erase(plan.faults.begin() + r);
    return "";
}

int PlanSheet::rowofline(int line) {
    // planbytes: the layout's line, a comment, "[faults]", then one fault a line.
    return line >= 4 ? line - 4 : -1;
}

// The list follows the enum's order, so the index picked is the kind itself, and the number shown,
// one higher, is the digit that set() accepts.
int pickkind(int current) {
    std::vector<std::string> lines;
    for (int k = 0; k < files::kFaultKinds; ++k)
        lines.push_back(std::to_string(k + 1) + "  " + files::faultname(static_cast<FaultKind>(k)));
    return kit::pick(texts::kPickKind, lines, current, texts::kPickKeys);
}

}  // namespace base
