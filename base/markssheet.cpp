// The pass marks' table of the task editor.
#include "base/markssheet.h"

#include <cstdio>

#include "base/cells.h"
#include "base/texts.h"
#include "kit/format.h"

namespace base {

namespace {

// The rows: the counted marks in the report's order, the brake test, the
// energy, then a reaction mark for each kind of fault and one for any other.
constexpr int kBrakeRow = files::kMarkCounts;
constexpr int kEnergyRow = kBrakeRow + 1;
constexpr int kFirstReaction = kEnergyRow + 1;
// The last + 1 is the row for any other fault, whose number is kFirstReaction +
// files::kFaultKinds.
constexpr int kRows = kFirstReaction + files::kFaultKinds + 1;

// The order must match columns(), since cell() and set() get the column as an index.
enum Col { kNumber, kWhat, kValue, kNote };

// The fault word of a reaction row ("any" for the last).
std::string faultofrow(int r) {
    const int k = r - kFirstReaction;
    return k < files::kFaultKinds ? files::faultword(static_cast<files::FaultKind>(k)) : files::kAnyFault;
}

// Gives a pointer into m.reactions, valid until that vector changes, or null when the row has no
// mark.
const files::ReactionMark* reactionof(const files::Marks& m, int r) {
    for (const auto& x : m.reactions)
        if (x.fault == faultofrow(r)) return &x;
    return nullptr;
}

// A number as the cells show it: without trailing zeros.
std::string number(double v) {
    // Two decimals always print a point, so the stripping of zeros stops there: 2.50 gives "2.5",
    // and 100.00 gives "100." and then "100".
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    std::string s = b;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// The marks without the row's own.
files::Marks without(const files::Marks& m, int r) {
    // Works on a copy, so set() can try a new value without touching the marks in use. A count or
    // an energy is absent at −1, because 0 is a mark of its own.
    files::Marks out = m;
    if (r < files::kMarkCounts) out.most[r] = -1;
    else if (r == kBrakeRow) out.braketest = false;
    else if (r == kEnergyRow) out.energy = -1;
    else std::erase_if(out.reactions, [&](const files::ReactionMark& x) { return x.fault == faultofrow(r); });
    return out;
}

}  // namespace

int MarksSheet::rows() const { return kRows; }

std::string MarksSheet::tab() const {
    // Counts the marks that are set, not the rows, which are fixed.
    int n = static_cast<int>(marks.reactions.size()) + (marks.braketest ? 1 : 0) + (marks.energy >= 0 ? 1 : 0);
    for (int m : marks.most) n += m >= 0 ? 1 : 0;
    return kit::format(texts::kMarksTab, n);
}

std::vector<Column> MarksSheet::columns() const {
    const auto& t = texts::kMarkColumns;
    return {{t[0], 2}, {t[1], 45, true}, {t[2], 8}, {t[3], 17, true}};
}

std::string MarksSheet::cell(int r, int c) const {
    if (c == kNumber) return std::to_string(r + 1);
    if (c == kWhat) {
        if (r < kFirstReaction) return texts::kMarkRows[r];
        const int k = r - kFirstReaction;
        return k < files::kFaultKinds ? kit::format(texts::kReactionRow, files::faultname(static_cast<files::FaultKind>(k)))
                                      : texts::kReactionAnyRow;
    }
    if (c == kValue) {
        if (r < files::kMarkCounts) return marks.most[r] >= 0 ? std::to_string(marks.most[r]) : "";
        if (r == kBrakeRow) return marks.braketest ? texts::kYes : "";
        if (r == kEnergyRow) return marks.energy >= 0 ? number(marks.energy) : "";
        const files::ReactionMark* x = reactionof(marks, r);
        return x ? number(x->seconds) : "";
    }
    // What the value means.
    if (r < files::kMarkCounts) return kit::format(texts::kMarkItem, texts::kMarkItems[r]);
    if (r == kBrakeRow) return texts::kMarkBrakeNote;
    if (r == kEnergyRow) return texts::kMarkEnergyNote;
    return texts::kMarkSecondsNote;
}

int MarksSheet::maxlen(int r, int c) const {
    if (c != kValue) return 0;
    // Three characters are enough for "нет", which set() takes as no mark.
    return r == kBrakeRow ? 3 : 8;
}

std::string MarksSheet::allowed(int r, int c) const {
    if (c != kValue) return "";
    if (r < files::kMarkCounts) return "0123456789";
    if (r == kBrakeRow) return "";
    return kRealChars;
}

// The typed value becomes a line of the plan file and goes through the plan's own parser. The
// result is built in next and copied to marks after the parser accepts it, so a refused value
// leaves the old mark in place.
std::string MarksSheet::set(int r, int c, const std::string& typed) {
    if (c != kValue) return "";
    std::string t = trim(typed);
    for (char& ch : t)
        if (ch == ',') ch = '.';
    // The row's old mark is taken out first, so the parser does not meet an earlier reaction to
    // the same fault.
    files::Marks next = without(marks, r);
    // Nothing, or "-" / "нет": no mark.
    if (t.empty() || t == "-" || t == texts::kNo) {
        marks = next;
        return "";
    }
    std::string line;
    if (r < files::kMarkCounts) line = std::string(files::kMarkCountWords[r]) + " " + t;
    else if (r == kBrakeRow) {
        // The brake test has no figure: the word for yes or a plus sets it, and other text is
        // refused.
        if (t != texts::kYes && t != "+") return texts::kBrakeTyped;
        line = "braketest";
    } else if (r == kEnergyRow) line = "energy " + t;
    else line = "reaction " + faultofrow(r) + " " + t;
    if (const files::PlanProblem p = files::parsemark(line, next)) return p.message;
    marks = next;
    return "";
}

// Gives 1 after a change and −1 for a cell that has nothing to choose.
int MarksSheet::choose(int r, int c) {
    if (r != kBrakeRow || c != kValue) return -1;
    marks.braketest = !marks.braketest;
    return 1;
}

std::string MarksSheet::insert(int) { return texts::kMarkRowsFixed; }

// The row itself stays in the table; clearing one that has no mark changes nothing.
std::string MarksSheet::remove(int r) {
    marks = without(marks, r);
    return "";
}

}  // namespace base
