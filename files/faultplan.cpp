// The faults' line, its checks, and the plan file.
#include "files/faultplan.h"

#include <charconv>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/cp866.h"
#include "platform/dos.h"

namespace files {

namespace {

// Turns the text of faults, pass marks and whole plan files into structures and back, and checks a
// fault against a train and its line. readplan fetches the bytes and parseplan splits them into
// lines, giving each to parsefault or parsemark and each fault, when a context is given, to
// checkfault. planbytes goes the other way through faulttext and marklines, so a change to the
// grammar has to be made on both sides. The kKinds table drives reading, writing and the messages
// alike. Problems come back as a PlanProblem whose empty message means success; messages are in
// code page 866, while the plan's own text is UTF-8.
struct KindInfo {
    FaultKind kind;
    const char* word;
    const char* name;        // code page 866
    bool car, figure;
    const char* figureword;  // the word before the figure
};
// info() indexes this table by the enum's value, so the rows must stand in FaultKind's order. The
// words are also what parsefault and the reaction marks accept; changing one makes plans already
// written with it unreadable.
const KindInfo kKinds[kFaultKinds] = {
    {FaultKind::leak, "leak", "утечка из ТМ"_cp, true, true, "rate"},
    {FaultKind::rupture, "rupture", "разрыв ТМ"_cp, true, false, ""},
    {FaultKind::stuck, "stuck", "неотпуск тормоза"_cp, true, true, "pressure"},
    {FaultKind::cutout, "cutout", "выключенный тормоз"_cp, true, false, ""},
    {FaultKind::traction, "traction", "отказ тяги секции"_cp, false, false, ""},
    {FaultKind::catenary, "catenary", "нет напряжения в КС"_cp, false, false, ""},
    {FaultKind::signal, "signal", "закрытый светофор"_cp, false, false, ""},
    {FaultKind::slippery, "slippery", "скользкие рельсы"_cp, false, true, "factor"},
};

// A value outside the enum falls back to row 0, the leak, instead of reading past the table.
const KindInfo& info(FaultKind k) {
    const int i = static_cast<int>(k);
    return kKinds[i >= 0 && i < kFaultKinds ? i : 0];
}

// The words are views into the caller's line, not copies, so they are valid only as long as its
// buffer. Only blanks and tabs separate: a CR would stay part of a word, which is why parseplan
// strips it first.
std::vector<std::string_view> words(std::string_view line) {
    // The comment is cut before splitting, so a "#" ends the text even inside a word: "120#x"
    // gives "120".
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        // Blanks at the end of the line leave i and j both at its end; without this test they
        // would add an empty word, and parseplan takes front() of the first word unchecked.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// A decimal number: digits with at most one point, a minus only where allowed;
// no exponent, no infinity.
bool decimal(std::string_view s, double& v, bool negative = false) {
    // Skips an allowed minus in the scan only; from_chars below still gets it and makes the value
    // negative. A lone "-" fails for want of a digit.
    std::size_t i = negative && !s.empty() && s[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (std::size_t j = i; j < s.size(); ++j) {
        if (s[j] >= '0' && s[j] <= '9') digit = true;
        else if (s[j] == '.' && !point) point = true;
        else return false;
    }
    // ".5" and "5." pass, a lone "." does not. The length limit of 24 characters counts the minus
    // and the point too.
    if (!digit || s.size() > 24) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

// Digits only, with no sign, and at most five of them, so the largest value is 99999 and an int
// cannot overflow. Callers apply their own tighter range afterwards.
bool whole(std::string_view s, int& v) {
    if (s.empty() || s.size() > 5) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

// The shortest plain decimals that read back to the same double.
std::string shortest(double v) {
    // Fixed notation writes out every zero: the largest double takes 309 digits and the smallest
    // ones a little over 320 places, so 400 characters are enough. An exponent could not be used,
    // as decimal() refuses it.
    char b[400];
    auto [end, ec] = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(b, end) : "0";
}

PlanProblem problem(std::string message) { return {0, std::move(message)}; }

std::string number(int v) { return std::to_string(v); }

// The words a kind's line expects after it, for the message of a line that lacks them.
std::string expected(const KindInfo& k) {
    // Built from the same table the parser follows: a leak gives "leak car N rate X", a signal
    // "signal N" with no word before the number.
    std::string e = k.word;
    if (k.car) e += " car N";
    if (k.kind == FaultKind::traction) e += " section N";
    if (k.kind == FaultKind::signal) e += " N";
    if (k.figure) e += std::string(" ") + k.figureword + " X";
    return e;
}

// Both bounds belong to the range. An empty problem, which tests as false, means the value fits.
PlanProblem inrange(const char* what, double v, double lo, double hi, const char* unit) {
    if (v >= lo && v <= hi) return {};
    return problem(std::string(what) + " " + shortest(v) + unit + " вне пределов "_cp + shortest(lo) + "-" + shortest(hi));
}

}  // namespace

const char* faultword(FaultKind k) { return info(k).word; }
const char* faultname(FaultKind k) { return info(k).name; }
bool faulthascar(FaultKind k) { return info(k).car; }
bool faulthasfigure(FaultKind k) { return info(k).figure; }

// Writes the parts in the one order parsefault accepts. A leak on car 12 with figure 0.5, start
// 300 and duration 120 gives "leak car 12 rate 0.5 at 300 for 120". The defaults are written out
// too: a fault read from "now" comes back as "at 0", and one without an end gets "never", both of
// which read to the same spec.
std::string faulttext(const FaultSpec& f) {
    const KindInfo& k = info(f.kind);
    std::string s = k.word;
    if (k.car) s += " car " + std::to_string(f.target);
    if (f.kind == FaultKind::traction) s += " section " + std::to_string(f.target);
    if (f.kind == FaultKind::signal) s += " " + std::to_string(f.target);
    if (k.figure) s += std::string(" ") + k.figureword + " " + shortest(f.figure);
    s += f.start == FaultStart::place ? " at km " + shortest(f.start_at) : " at " + shortest(f.start_at);
    if (f.end == FaultEnd::duration) s += " for " + shortest(f.end_at);
    else if (f.end == FaultEnd::place) s += " until km " + shortest(f.end_at);
    else s += " never";
    return s;
}

// Goes through the words once from left to right, i being the next unread one, so the parts must
// come in grammar order: an "at" after a "for" ends up as a leftover word. On a problem f may be
// partly filled and must not be used.
PlanProblem parsefault(std::string_view line, FaultSpec& f) {
    f = FaultSpec{};
    const auto w = words(line);
    if (w.empty()) return problem("нет вида неисправности"_cp);
    const KindInfo* k = nullptr;
    // The loop variable has to be a reference, since k keeps its address after the loop; a copy
    // would leave k dangling.
    for (const auto& i : kKinds)
        if (w[0] == i.word) k = &i;
    if (!k) {
        std::string kinds;
        for (const auto& i : kKinds) kinds += std::string(kinds.empty() ? "" : ", ") + i.word;
        return problem("неизвестный вид неисправности \""_cp + cp866::fromutf8(std::string(w[0].substr(0, 20))) +
                       "\" (есть: "_cp + kinds + ")");
    }
    f.kind = k->kind;
    std::size_t i = 1;
    // Steps past the word only when it matches, so optional parts can be tried one after another
    // without losing their place.
    auto next = [&](std::string_view word) {
        if (i < w.size() && w[i] == word) {
            ++i;
            return true;
        }
        return false;
    };
    const PlanProblem form = problem("ожидалось: "_cp + expected(*k));
    int n = 0;
    if (k->car || k->kind == FaultKind::traction || k->kind == FaultKind::signal) {
        if (k->car && !next("car")) return form;
        if (k->kind == FaultKind::traction && !next("section")) return form;
        // The upper bound is what int16_t holds, so the cast below cannot change the number.
        // Whether such a car, section or signal exists is left to checkfault.
        if (i >= w.size() || !whole(w[i], n) || n < 1 || n > 32767) return form;
        ++i;
        f.target = static_cast<int16_t>(n);
    }
    if (k->figure) {
        if (!next(k->figureword) || i >= w.size() || !decimal(w[i], f.figure)) return form;
        ++i;
        // The last branch takes whatever is neither leak nor stuck, today only slippery. A new
        // kind with a figure needs its own branch, or it would be judged by the adhesion factor's
        // bounds.
        const PlanProblem r = k->kind == FaultKind::leak    ? inrange("утечка"_cp, f.figure, kMinLeak, kMaxLeak, " атм/мин"_cp)
                              : k->kind == FaultKind::stuck ? inrange("давление"_cp, f.figure, kMinStuck, kMaxStuck, " атм"_cp)
                                                            : inrange("коэффициент"_cp, f.figure, kMinSlippery, kMaxSlippery, "");
        if (r) return r;
    }
    // Kilometres may be negative, unlike times and figures. The word is consumed only when the
    // number is accepted.
    auto km = [&](double& v) {
        return i < w.size() && decimal(w[i], v, true) && std::fabs(v) <= 2147483 && (++i, true);
    };
    // With neither "now" nor "at" the reset at the top leaves time 0, the same as "now". In the
    // same way a missing end stays "never".
    if (next("now")) {
        f.start = FaultStart::time;
        f.start_at = 0;
    } else if (next("at")) {
        // "km" has to be tried before the number, as it alone decides whether the figure is a
        // place or a time.
        if (next("km")) {
            f.start = FaultStart::place;
            if (!km(f.start_at)) return problem("после \"at km\" ожидался километр"_cp);
        } else {
            if (i >= w.size() || !decimal(w[i], f.start_at)) return problem("после \"at\" ожидалось время в секундах или km"_cp);
            ++i;
            if (PlanProblem r = inrange("время начала"_cp, f.start_at, 0, kMaxFaultSeconds, " с"_cp)) return r;
        }
    }
    if (next("never")) {
        f.end = FaultEnd::never;
    } else if (next("for")) {
        f.end = FaultEnd::duration;
        if (i >= w.size() || !decimal(w[i], f.end_at)) return problem("после \"for\" ожидалась длительность в секундах"_cp);
        ++i;
        if (PlanProblem r = inrange("длительность"_cp, f.end_at, kMinDuration, kMaxFaultSeconds, " с"_cp)) return r;
    } else if (next("until")) {
        f.end = FaultEnd::place;
        if (!next("km") || !km(f.end_at)) return problem("после \"until\" ожидалось km и километр"_cp);
    }
    // Words left over mean a misspelt or misplaced part; ignoring them would let a fault run with
    // a default start or end.
    if (i < w.size())
        return problem("лишнее в строке: \""_cp + cp866::fromutf8(std::string(w[i].substr(0, 20))) + "\"");
    return {};
}

// The locomotive fills two places of the first group, so G groups hold 5G − 2 cars. For 12 cars G
// = 14 / 5 = 2 and cars 1-8 are braked; for 50 cars G = 10 and 48 are; for 100 cars G = 20 is cut
// to 19, giving 93.
FaultContext faultcontext(int cars, int sections, int signals, int32_t start_km, int32_t end_km) {
    FaultContext c;
    c.cars = cars;
    int groups = (cars + 2) / 5;
    if (groups > 19) groups = 19;
    if (groups < 0) groups = 0;
    c.braked_cars = cars < 5 * groups - 2 ? cars : 5 * groups - 2;
    // With fewer than three cars there is no whole group and 5 · 0 − 2 is −2, hence the floor at
    // 0.
    if (c.braked_cars < 0) c.braked_cars = 0;
    c.sections = sections;
    c.signals = signals;
    c.start_km = start_km;
    c.end_km = end_km;
    return c;
}

// Relies on parsefault for the form: a target is taken to be at least 1 and only its upper end is
// compared. The first problem found is returned.
PlanProblem checkfault(const FaultSpec& f, const FaultContext& c) {
    if (faulthascar(f.kind)) {
        // The consist is asked before the brake groups, so a car that does not exist gets the
        // plainer message. In a train of 12 cars, car 13 is missing, while car 10 exists but lies
        // outside the groups.
        if (f.target > c.cars)
            return problem("нет вагона "_cp + number(f.target) + " (в составе "_cp + number(c.cars) + " ваг.)"_cp);
        if (f.target > c.braked_cars)
            return problem("вагон "_cp + number(f.target) + " вне тормозных групп модели (в них вагоны 1-"_cp + number(c.braked_cars) + ")");
    }
    if (f.kind == FaultKind::traction && f.target > c.sections)
        return problem("нет секции "_cp + number(f.target) + " (секций "_cp + number(c.sections) + ")");
    if (f.kind == FaultKind::signal && f.target > c.signals)
        return problem("нет светофора "_cp + number(f.target) + " (на линии их "_cp + number(c.signals) + ")");
    // The posts may fall along the line, so they are ordered before the range test.
    const int32_t lo = c.start_km < c.end_km ? c.start_km : c.end_km;
    const int32_t hi = c.start_km < c.end_km ? c.end_km : c.start_km;
    auto online = [&](double km) -> PlanProblem {
        if (km >= lo && km <= hi) return {};
        return problem("км "_cp + shortest(km) + " вне линии (км "_cp + number(lo) + "-" + number(hi) + ")");
    };
    if (f.start == FaultStart::place)
        if (PlanProblem p = online(f.start_at)) return p;
    if (f.end == FaultEnd::place) {
        if (PlanProblem p = online(f.end_at)) return p;
        // Travel runs from start_km to end_km, and dir turns the difference so that ahead is
        // positive. On a line from km 100 to km 50, a fault from km 80 until km 60 gives (60 − 80)
        // · −1 = 20 and passes; an equal end gives 0 and is refused. After a start by time there
        // is no place to compare with.
        const int dir = c.start_km < c.end_km ? 1 : -1;
        if (f.start == FaultStart::place && (f.end_at - f.start_at) * dir <= 0)
            return problem("конец (км "_cp + shortest(f.end_at) + ") не дальше начала (км "_cp + shortest(f.start_at) +
                           ") по ходу поезда"_cp);
    }
    return {};
}

// ---- The pass marks ----------------------------------------------------------------------

const char* const kMarkCountWords[kMarkCounts] = {"limits", "signals", "backing", "overspeed", "tensile",
                                                   "compressive"};

// The counts use −1 for "no mark", so 0 is a real mark that allows no violation.
bool Marks::any() const {
    for (int m : most)
        if (m >= 0) return true;
    return braketest || !reactions.empty() || energy >= 0;
}

// Marks gather in m over several calls, one for each line, so m must start out fresh for a plan. A
// mark is stored only after its form, length and repetition have been checked, so a refused line
// leaves m unchanged.
PlanProblem parsemark(std::string_view line, Marks& m) {
    const auto w = words(line);
    if (w.empty()) return {};
    const PlanProblem twice = problem("норма зачета задана дважды"_cp);
    const PlanProblem extra = problem("лишнее в строке нормы зачета"_cp);
    // Both ends of the range count as inside; the number itself follows decimal()'s rules.
    auto within = [](std::string_view v, double lo, double hi, double& out) {
        return decimal(v, out) && out >= lo && out <= hi;
    };
    for (int i = 0; i < kMarkCounts; ++i) {
        if (w[0] != kMarkCountWords[i]) continue;
        int v = 0;
        if (w.size() < 2 || !whole(w[1], v) || v < 0 || v > kMostCount)
            return problem("норма зачета: число нарушений не целое от 0 до "_cp + number(kMostCount));
        if (w.size() > 2) return extra;
        // Since −1 means unset, a second line for the same count is caught even when the first one
        // set 0.
        if (m.most[i] >= 0) return twice;
        m.most[i] = v;
        return {};
    }
    if (w[0] == "braketest") {
        if (w.size() > 1) return extra;
        if (m.braketest) return twice;
        m.braketest = true;
        return {};
    }
    if (w[0] == "energy") {
        double v = 0;
        if (w.size() < 2 || !within(w[1], kLeastEnergy, kMostEnergy, v))
            return problem("норма зачета: расход энергии не число от 0.1 до 1000 Вт·ч/т·км"_cp);
        if (w.size() > 2) return extra;
        if (m.energy >= 0) return twice;
        m.energy = v;
        return {};
    }
    if (w[0] == "reaction") {
        bool known = w.size() >= 2 && w[1] == kAnyFault;
        for (const KindInfo& k : kKinds) known = known || (w.size() >= 2 && w[1] == k.word);
        if (!known) return problem("норма зачета: неизвестный вид неисправности (leak, rupture, ..., any)"_cp);
        double v = 0;
        if (w.size() < 3 || !within(w[2], kLeastReaction, kMostReaction, v))
            return problem("норма зачета: время реакции не число секунд от 0.1 до 3600"_cp);
        if (w.size() > 3) return extra;
        // Repetition is judged by the word, so "any" may stand beside marks for single kinds, but
        // each word only once.
        for (const auto& r : m.reactions)
            if (r.fault == w[1]) return twice;
        m.reactions.push_back({std::string(w[1]), v});
        return {};
    }
    return problem("неизвестная норма зачета \""_cp + cp866::fromutf8(std::string(w[0].substr(0, 20))) + "\"");
}

// Writes each mark that is set in the form parsemark reads, with reactions in the order they were
// added. The section's heading is added by planbytes.
std::string marklines(const Marks& m) {
    std::string out;
    for (int i = 0; i < kMarkCounts; ++i)
        if (m.most[i] >= 0) out += std::string(kMarkCountWords[i]) + " " + number(m.most[i]) + "\n";
    if (m.braketest) out += "braketest\n";
    for (const auto& r : m.reactions) out += "reaction " + r.fault + " " + shortest(r.seconds) + "\n";
    if (m.energy >= 0) out += "energy " + shortest(m.energy) + "\n";
    return out;
}

// ---- The plan file -----------------------------------------------------------------------

std::string planname(int task) {
    char b[24];
    // Three digits are the least, not the most: task 7 gives "trz.007.plan", task 1234
    // "trz.1234.plan". The buffer has room for any 32-bit int.
    std::snprintf(b, sizeof b, "trz.%03d.plan", task);
    return b;
}

namespace {

// The line of the first byte that is no text: a control byte other than a tab
// or a line end, or a byte sequence that is not UTF-8. 0 when all is text.
int nottext(std::string_view b) {
    // Lines are counted by LF alone, just as parseplan splits them, so both report the same
    // number.
    int line = 1;
    for (std::size_t i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F) return line;
            ++i;
            continue;
        }
        // The number of bytes that must follow this lead byte. Stray continuation bytes, C0, C1
        // and anything above F4 can start no character and give −1.
        const int more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        // A character cut off by the end of the data is refused here, which also keeps the reads
        // of the following bytes inside the buffer.
        if (more < 0 || i + static_cast<std::size_t>(more) >= b.size()) return line;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(b[i + k]) & 0xC0) != 0x80) return line;
        // Overlong three- and four-byte forms and the surrogates.
        const auto d = static_cast<unsigned char>(b[i + 1]);
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90))
            return line;
        i += static_cast<std::size_t>(more) + 1;
    }
    return 0;
}

PlanProblem online(int line, std::string message) { return {line, std::move(message)}; }

}  // namespace

// The plan is cleared first and filled as lines are read, so after a problem it may hold the part
// before the fault; only an empty problem makes it usable. Without a context only form and ranges
// are checked, as when no train is known.
PlanProblem parseplan(std::string_view bytes, Plan& plan, const FaultContext* context) {
    plan = Plan{};
    if (bytes.size() > static_cast<std::size_t>(kMaxPlanBytes))
        return problem("файл больше 64 КБ - это не план неисправностей"_cp);
    if (const int bad = nottext(bytes)) return online(bad, "двоичные данные, а не текст UTF-8"_cp);
    // A byte-order mark some editors put first is no part of the text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::vector<std::string_view> lines;
    // An LF at the very end adds no empty line after it, so "end" with or without a final LF gives
    // the same lines.
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t nl = bytes.find('\n', at);
        if (nl == std::string_view::npos) nl = bytes.size();
        std::string_view l = bytes.substr(at, nl - at);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        at = nl + 1;
    }
    // The first line: the layout's name and version.
    const auto head = lines.empty() ? std::vector<std::string_view>{} : words(lines[0]);
    // The heading must be the very first line, even a blank or a comment may not precede it,
    // though a comment may follow its words.
    int version = 0;
    if (head.size() != 2 || head[0] != kPlanMagic)
        return online(1, "это не план неисправностей: первая строка не \"lador-kest-plan 1\""_cp);
    if (!whole(head[1], version) || version < 1) return online(1, "неверный номер версии плана"_cp);
    if (version > kPlanVersion) return online(1, "план версии "_cp + number(version) + " записан более новой программой"_cp);

    enum class Section { none, faults, marks, skipped } section = Section::none;
    bool ended = false;
    // Index 0 is the heading, so index n is line n + 1 of the file.
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const int line = static_cast<int>(n) + 1;
        const auto w = words(lines[n]);
        // This comes before the test of ended, so blank lines and comments may still follow "end".
        if (w.empty()) continue;
        if (ended) return online(line, "строка после последней строки end"_cp);
        if (w.size() == 1 && w[0] == "end") {
            ended = true;
            continue;
        }
        if (w[0].front() == '[') {
            // At least three characters, so "[]" without a name is refused, as is a name with a
            // blank in it, which splits into two words.
            if (w.size() != 1 || w[0].size() < 3 || w[0].back() != ']')
                return online(line, "раздел пишется в скобках одним словом: [faults]"_cp);
            const std::string_view name = w[0].substr(1, w[0].size() - 2);
            if (name == "faults") {
                // A repeated [faults] or [marks] goes on filling the same list; each unknown
                // heading opens an entry of its own.
                section = Section::faults;
            } else if (name == "marks") {
                section = Section::marks;
            } else {
                // A section of a later version: what it holds is not this version's.
                section = Section::skipped;
                plan.others.push_back({std::string(name), {}});
            }
            continue;
        }
        if (section == Section::skipped) {
            // The line is copied into a string, because the views point into the caller's bytes,
            // and it is taken whole, with its spacing and any comment after the words.
            plan.others.back().lines.emplace_back(lines[n]);
            continue;
        }
        if (section == Section::none) return online(line, "строка вне раздела (раздел неисправностей: [faults])"_cp);
        if (section == Section::marks) {
            if (PlanProblem p = parsemark(lines[n], plan.marks)) return online(line, p.message);
            continue;
        }
        FaultSpec f;
        // parsefault knows no line numbers, so its message is wrapped again with the line of the
        // file.
        if (PlanProblem p = parsefault(lines[n], f)) return online(line, p.message);
        if (context)
            if (PlanProblem p = checkfault(f, *context)) return online(line, p.message);
        // Tested before adding, so 16 faults are accepted and the 17th is reported on its own
        // line.
        if (plan.faults.size() >= static_cast<std::size_t>(kMaxPlanFaults))
            return online(line, "в плане больше "_cp + number(kMaxPlanFaults) + " неисправностей"_cp);
        plan.faults.push_back(f);
    }
    if (!ended)
        return online(static_cast<int>(lines.size()) + 1, "план оборван: нет последней строки end"_cp);
    return {};
}

PlanRead readplan(const char* name, Plan& plan, PlanProblem& problem, const FaultContext* context) {
    plan = Plan{};
    problem = PlanProblem{};
    std::FILE* f = dos::fopen(name, "rb");
    if (!f) return PlanRead::none;
    // At most one byte more than a plan may hold: whatever the file is, no more is read.
    std::string bytes;
    char buf[4096];
    std::size_t n;
    // Reading goes on at exactly the limit, so a longer file grows past it and is refused by
    // parseplan for its size rather than parsed cut short.
    while (bytes.size() <= static_cast<std::size_t>(kMaxPlanBytes) && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    // The error flag has to be taken before the stream is closed. A failed read must not reach
    // parseplan, which would blame the text for it.
    const bool failed = std::ferror(f) != 0;
    dos::fclose(f);
    if (failed) {
        // The parameter hides the helper function problem() here, hence the braces.
        problem = {0, "файл не читается"_cp};
        return PlanRead::bad;
    }
    problem = parseplan(bytes, plan, context);
    return problem ? PlanRead::bad : PlanRead::read;
}

bool planempty(const Plan& plan) { return plan.faults.empty() && !plan.marks.any() && plan.others.empty(); }

// The [faults] heading is written even when there are no faults, [marks] only when one is set. The
// "end" line must come last, or parseplan takes the file for a cut one.
std::string planbytes(const Plan& plan) {
    std::string s = std::string(kPlanMagic) + " " + std::to_string(kPlanVersion) + "\n";
    // A plain literal without _cp, since the file is UTF-8; words() drops it as a comment when the
    // plan is read back.
    s += "# План неисправностей: вид, где, величина, начало, конец (README, «Неисправности»)\n";
    s += "[faults]\n";
    for (const auto& f : plan.faults) s += faulttext(f) + "\n";
    if (plan.marks.any()) s += "[marks]\n" + marklines(plan.marks);
    for (const auto& o : plan.others) {
        s += "[" + o.name + "]\n";
        for (const auto& l : o.lines) s += l + "\n";
    }
    s += "end\n";
    return s;
}

std::string planmessage(const std::string& name, const PlanProblem& p) {
    std::string s = "План неисправностей "_cp + name;
    if (p.line > 0) s += ", строка "_cp + std::to_string(p.line);
    return s + ": " + p.message;
}

}  // namespace files
