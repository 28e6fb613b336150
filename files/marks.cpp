// The pass marks: their lines in the plan file, their checks and their judging.
#include "files/marks.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "files/consist.h"
#include "files/task.h"
#include "platform/cp866.h"
#include "platform/dos.h"

namespace files {

// Reads the [marks] section of a plan file into a Marks record, writes such a record back as text,
// and judges a trip's results against it. readmarks loads the file and hands its text to
// parsemarks; withmarks goes the other way, fitting the lines from markstext into a plan while
// keeping the other sections. judgemarks compares a Marks with a MarkInputs and collects a message
// for each mark not met. The counted marks share one index, so the words, the messages,
// Marks::most and MarkInputs::counts must stay in MarkCount's order.
const char* const kMarkCountWords[kMarkCounts] = {"limits", "signals", "backing", "overspeed", "tensile",
                                                   "compressive"};
// The word "any" is left out on purpose: faultword accepts it separately, as it stands for no
// single kind.
const char* const kFaultWords[] = {"leak", "rupture", "stuck", "cutout", "traction", "catenary", "signal",
                                   "slippery"};
const int kFaultWordCount = static_cast<int>(sizeof kFaultWords / sizeof *kFaultWords);

namespace {

// First line of a plan that withmarks starts from empty text; a plan that already has text keeps
// its own.
constexpr const char* kPlanHead = "lador-kest-plan 1";

// What an unmet mark says, in the report's words.
const char* const kCountUnmet[kMarkCounts] = {
    "нарушений при проезде ограничений скорости: %d (допускается не более %d)"_cp,
    "нарушений при проезде светофоров: %d (допускается не более %d)"_cp,
    "осаживаний состава назад: %d (допускается не более %d)"_cp,
    "превышений максимально допустимой скорости: %d (допускается не более %d)"_cp,
    "превышений допустимой растягивающей силы: %d (допускается не более %d)"_cp,
    "превышений допустимой сжимающей силы: %d (допускается не более %d)"_cp,
};
constexpr const char* kBrakeUnmet = "проверка действия тормозов не проведена"_cp;
// Takes the fault's name, the reaction time and the permitted time, in that order.
constexpr const char* kSlowUnmet = "реакция на \"%s\": %.1f с (допускается не более %.1f с)"_cp;
constexpr const char* kNoReaction = "нет реакции на \"%s\""_cp;
constexpr const char* kEnergyUnmet = "расход энергии %.1f Вт·ч/т·км (допускается не более %.1f)"_cp;
constexpr const char* kEnergyUnknown = "расход энергии на т·км не известен (нет состава задания или пути)"_cp;

// The problems, code page 866.
constexpr const char* kUnknownMark = "Нормы зачета: неизвестная норма"_cp;
// The range is spelled out in the text, so it must change together with kMostCount; the reaction
// and energy messages depend on their constants in the same way.
constexpr const char* kBadCount = "Нормы зачета: число нарушений не целое от 0 до 9999"_cp;
constexpr const char* kBadReaction = "Нормы зачета: время реакции не число секунд от 0.1 до 3600"_cp;
constexpr const char* kBadFault = "Нормы зачета: неизвестный вид неисправности"_cp;
constexpr const char* kBadEnergy = "Нормы зачета: расход энергии не число от 0.1 до 1000 Вт·ч/т·км"_cp;
constexpr const char* kTwice = "Нормы зачета: норма задана дважды"_cp;
constexpr const char* kExtra = "Нормы зачета: лишнее в строке нормы"_cp;

// The attribute lets the compiler check the arguments against the format: the format is parameter
// 1, its values begin at 2.
std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
    // A longer message is cut to 511 characters; vsnprintf still ends it with a zero.
    char b[512];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(b, sizeof b, f, ap);
    va_end(ap);
    return b;
}

// Splits at white space, so a carriage return at the line's end vanishes too. A word that begins
// with # starts a comment: "limits 3 # note" gives two words, but "limits 3#note" keeps "3#note",
// which is then refused as a number.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        if (w[0] == '#') break;
        out.push_back(w);
    }
    return out;
}

// Digits alone are accepted, so a sign or a point is refused. The limit of four characters keeps v
// from overflowing: "0003" gives 3, "00003" is refused. v may be changed even when the result is
// false.
bool wholenumber(const std::string& s, int most, int& v) {
    if (s.empty() || s.size() > 4) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return v <= most;
}

// The whole word must be used up: "5s" stops strtod at the s and is refused. The empty word needs
// its own test, because there too strtod stops at a zero byte. The decimal sign is the one of the
// current C locale.
bool realnumber(const std::string& s, double least, double most, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == 0 && std::isfinite(v) && v >= least && v <= most;
}

bool faultword(const std::string& w) {
    if (w == "any") return true;
    for (int i = 0; i < kFaultWordCount; ++i)
        if (w == kFaultWords[i]) return true;
    return false;
}

// A section's heading "[name]", or the plan's last line.
bool isheading(const std::vector<std::string>& w) { return w.size() == 1 && w[0].size() > 2 && w[0].front() == '[' && w[0].back() == ']'; }
bool isend(const std::vector<std::string>& w) { return w.size() == 1 && w[0] == "end"; }

// Six significant digits without trailing zeros: 12.50 is written as "12.5", 1234.567 as
// "1234.57".
std::string number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

}  // namespace

// The number is padded to three digits: task 7 gives "trz.007.plan".
std::string marksfilename(int task) {
    char b[32];
    std::snprintf(b, sizeof b, "trz.%03d.plan", task);
    return b;
}

bool Marks::any() const {
    // A limit of 0 is a mark as well (no violation permitted), hence the comparison with >= 0; -1
    // alone means none.
    for (int m : most)
        if (m >= 0) return true;
    return braketest || !reactions.empty() || energy >= 0;
}

// Each faulty line adds one problem and leaves out as it was, and reading goes on, so out holds
// the good marks even when problems are returned.
std::vector<MarkProblem> parsemarks(std::string_view text, Marks& out) {
    out = Marks{};
    std::vector<MarkProblem> problems;
    std::istringstream in{std::string(text)};
    int number = 0;
    // One slot for each counted mark, then one for braketest and one for energy. Being outside the
    // loop, they also catch a repeat in a second [marks] section. Reactions are compared with the
    // list instead.
    bool seen[kMarkCounts + 2] = {};
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        if (isheading(w) || isend(w)) {
            // Another heading or the line "end" closes the section; the lines there belong to
            // others.
            inside = w[0] == kMarksSection;
            continue;
        }
        if (!inside) continue;
        // Shifts the words by one, so that the mark's word is w[1] and its first value w[2]:
        // "limits 3" becomes "mark", "limits", "3", and a size above 3 means something extra.
        w.insert(w.begin(), "mark");
        auto problem = [&](const char* m) { problems.push_back({number, m}); };
        const std::string& what = w[1];
        int count = -1;
        for (int i = 0; i < kMarkCounts; ++i)
            if (what == kMarkCountWords[i]) count = i;
        if (count >= 0) {
            int v = 0;
            // The value is checked first, then extra words, then a repeat; with two lines for one
            // mark the first valid one stands.
            if (w.size() < 3 || !wholenumber(w[2], kMostCount, v)) problem(kBadCount);
            else if (w.size() > 3) problem(kExtra);
            else if (seen[count]) problem(kTwice);
            else out.most[count] = v, seen[count] = true;
        } else if (what == "braketest") {
            if (w.size() > 2) problem(kExtra);
            else if (seen[kMarkCounts]) problem(kTwice);
            else out.braketest = seen[kMarkCounts] = true;
        } else if (what == "energy") {
            double v = 0;
            if (w.size() < 3 || !realnumber(w[2], kLeastEnergy, kMostEnergy, v)) problem(kBadEnergy);
            else if (w.size() > 3) problem(kExtra);
            else if (seen[kMarkCounts + 1]) problem(kTwice);
            else out.energy = v, seen[kMarkCounts + 1] = true;
        } else if (what == "reaction") {
            double v = 0;
            if (w.size() < 3 || !faultword(w[2])) {
                problem(kBadFault);
            } else if (w.size() < 4 || !realnumber(w[3], kLeastReaction, kMostReaction, v)) {
                problem(kBadReaction);
            } else if (w.size() > 4) {
                problem(kExtra);
            } else {
                bool twice = false;
                // A repeat is judged by the fault's word, so "any" may stand beside "leak", but
                // neither may come twice.
                for (auto& r : out.reactions) twice = twice || r.fault == w[2];
                if (twice) problem(kTwice);
                else out.reactions.push_back({w[2], v});
            }
        } else {
            problem(kUnknownMark);
        }
    }
    return problems;
}

std::string markstext(const Marks& m) {
    std::string out;
    for (int i = 0; i < kMarkCounts; ++i)
        if (m.most[i] >= 0) out += std::string(kMarkCountWords[i]) + " " + std::to_string(m.most[i]) + "\n";
    if (m.braketest) out += "braketest\n";
    for (const auto& r : m.reactions) out += "reaction " + r.fault + " " + number(r.seconds) + "\n";
    if (m.energy >= 0) out += "energy " + number(m.energy) + "\n";
    return out;
}

// The old section is dropped from its heading up to the next heading or "end", its comments
// included, and the new text takes its place.
std::string withmarks(std::string_view text, const Marks& m) {
    const std::string section = m.any() ? std::string(kMarksSection) + "\n" + markstext(m) : "";
    if (text.empty()) return section.empty() ? "" : std::string(kPlanHead) + "\n" + section + "end\n";
    std::string out;
    std::istringstream in{std::string(text)};
    bool inside = false, placed = false;
    for (std::string line; std::getline(in, line);) {
        // Lines are written back with a plain line feed, whatever ending they had.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> w = words(line);
        if (isheading(w) || isend(w)) {
            inside = w[0] == kMarksSection;
            // A plan without a [marks] heading gets the section just before its "end" line, which
            // is then copied as usual.
            if (inside || (isend(w) && !placed)) {
                out += section;
                placed = true;
            }
            // The old heading is skipped because section brings its own.
            if (inside) continue;
        }
        if (!inside) out += line + "\n";
    }
    // Reached with neither a [marks] heading nor an "end" line: the section goes last.
    if (!placed) out += section;
    return out;
}

// True means that the file was opened, not that its marks hold; the caller must look at problems
// as well.
bool readmarks(int task, Marks& out, std::vector<MarkProblem>& problems) {
    out = Marks{};
    problems.clear();
    std::FILE* f = dos::fopen(marksfilename(task).c_str(), "rb");
    if (!f) return false;
    std::string text;
    // No more text is added once it has reached 1 MiB; what follows is not parsed.
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 20)) text.append(buf, n);
    dos::fclose(f);
    problems = parsemarks(text, out);
    return true;
}

MarkVerdict judgemarks(const Marks& m, const MarkInputs& in) {
    MarkVerdict v;
    for (int i = 0; i < kMarkCounts; ++i)
        if (m.most[i] >= 0 && in.counts[i] > m.most[i]) v.unmet.push_back(format(kCountUnmet[i], in.counts[i], m.most[i]));
    if (m.braketest && !in.braketest) v.unmet.push_back(kBrakeUnmet);
    // The fallback for faults without a mark of their own. With "any 10" and "leak 5", a leak
    // answered in 7 s is unmet, while a stuck answered in 7 s is met. A fault with neither mark is
    // not judged.
    const ReactionMark* any = nullptr;
    for (auto& r : m.reactions)
        if (r.fault == "any") any = &r;
    for (const auto& f : in.faults) {
        const ReactionMark* mark = any;
        for (auto& r : m.reactions)
            if (r.fault == f.fault) mark = &r;
        if (!mark) continue;
        // Tested first, since a negative time would otherwise pass as a quick reaction.
        if (f.seconds < 0) v.unmet.push_back(format(kNoReaction, f.name.c_str()));
        else if (f.seconds > mark->seconds) v.unmet.push_back(format(kSlowUnmet, f.name.c_str(), f.seconds, mark->seconds));
    }
    if (m.energy >= 0) {
        // An unknown energy counts as unmet when the mark is set; a value equal to the limit
        // passes.
        if (in.energy < 0) v.unmet.push_back(kEnergyUnknown);
        else if (in.energy > m.energy) v.unmet.push_back(format(kEnergyUnmet, in.energy, m.energy));
    }
    v.passed = v.unmet.empty();
    return v;
}

double energypertkm(double kwh, int metres, int tonnes) {
    if (metres <= 0 || tonnes <= 0) return -1;
    // 500 kWh over 20000 m with 1000 t is 500000 W·h over 20000 t·km, that is 25. The test above
    // keeps the divisor from being zero.
    return kwh * 1000.0 / (tonnes * (metres / 1000.0));
}

// Goes from the task to the consist it names. Any failure gives 0, which energypertkm turns into
// -1 and judgemarks takes as unknown.
int trainmass(int task) {
    if (task < 0 || task > 999) return 0;
    char name[16];
    taskname(name, task);
    std::FILE* f = dos::fopen(name, "r");
    if (!f) return 0;
    Task t;
    // readtask gives a false value on success, as readconsist does below, hence the negation. The
    // file is closed before the result is looked at, so both outcomes close it.
    const bool read = !readtask(f, t);
    dos::fclose(f);
    if (!read) return 0;
    char cname[16];
    consistname(cname, t.consist_number);
    std::FILE* c = dos::fopen(cname, "rb");
    if (!c) return 0;
    Consist consist;
    const bool ok = !readconsist(c, consist);
    dos::fclose(c);
    if (!ok) return 0;
    const ConsistTotals totals = consisttotals(consist, t.sections);
    return totals.total_mass + static_cast<int>(t.sections) * kSectionMass;
}

}  // namespace files
