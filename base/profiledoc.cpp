// The profile editor: the line's name and kilometre posts, its gradients,
// curves, stations, signals and speed limits, with the length and heights at
// the foot.
#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

#include "base/advice.h"
#include "base/cells.h"
#include "base/editors.h"
#include "base/saving.h"
#include "base/screen.h"
#include "base/sheet.h"
#include "base/texts.h"
#include "files/profile.h"
#include "kit/format.h"
#include "platform/dos.h"
#include "platform/keys.h"

namespace base {

namespace {

using files::Profile;

// The tables hold positions as int32_t, so a larger value could not be stored.
constexpr int64_t kPos = INT32_MAX;   // m, the largest position a table holds

// Row operations on a table kept as parallel arrays: a copy of row `after`
// put after it (or a zero row first), and a row taken out.
template <typename T>
void assign(T& to, const T& from) {
    // C++ arrays cannot be assigned whole, and a row of station_name is one; it is copied element
    // by element.
    if constexpr (std::is_array_v<T>) std::copy(std::begin(from), std::end(from), std::begin(to));
    else to = from;
}
template <typename T>
void clear(T& v) {
    if constexpr (std::is_array_v<T>) std::fill(std::begin(v), std::end(v), 0);
    else v = T{};
}
// All the arrays of one table must be passed in one call: they share count, and an array left out
// would no longer line up with the others. count is raised after the last array has been shifted,
// because shift reads the old value.
template <typename... A>
std::string insertrow(int16_t& count, int limit, int after, A*... arrays) {
    if (count >= limit) return kit::format(texts::kMostRows, limit);
    const int at = after + 1;
    auto shift = [&](auto* a) {
        // Goes from the end down, so that no row is overwritten before it has moved. With 3 rows
        // and after 0, row 2 goes to 3, row 1 to 2, and then row 0 is copied to 1. The limit test
        // above guarantees that a[count] exists.
        for (int i = count; i > at; --i) assign(a[i], a[i - 1]);
        if (after >= 0) assign(a[at], a[after]);
        else clear(a[at]);
    };
    (shift(arrays), ...);
    ++count;
    return "";
}
// Closes the gap in each array passed, and lowers count once at the end. A row outside the table
// is ignored without a message. As in insertrow, the arrays must be the table's full set.
template <typename... A>
std::string removerow(int16_t& count, int row, A*... arrays) {
    if (row < 0 || row >= count) return "";
    auto shift = [&](auto* a) {
        for (int i = row; i + 1 < count; ++i) assign(a[i], a[i + 1]);
        // The last row is now a duplicate of the one before it, or the removed row itself; zeroing
        // it leaves no old data past the new count.
        clear(a[count - 1]);
    };
    (shift(arrays), ...);
    --count;
    return "";
}

std::string number(int64_t v) { return std::to_string(v); }

class Base : public Sheet {
public:
    // The sheets keep a reference, not a copy, so the profile must outlive them.
    explicit Base(Profile& p) : p(p) {}
    // Positions are stored as metres from the start of the line; the kilometre is worked out at
    // each drawing. A new start kilometre in the line's sheet therefore shows in the other tables
    // without any update.
    std::string km(double metres) const { return kmtext(p.start_km, files::direction(p), metres); }

protected:
    Profile& p;
    // Sets a whole-number cell.
    static std::string setint(const std::string& t, int64_t lo, int64_t hi, int32_t& to) {
        // to is written after parseint accepts the text, so a refused value leaves the old one.
        // The bounds must fit int32_t, since the result is narrowed to it.
        int64_t v;
        std::string e = parseint(t, lo, hi, v);
        if (e.empty()) to = static_cast<int32_t>(v);
        return e;
    }
};

// ---- The line: its name and kilometre posts -----------------------------------

class LineSheet : public Base {
public:
    using Base::Base;
    std::string tab() const override { return texts::kLineTab; }
    std::vector<Column> columns() const override {
        return {{texts::kWhat, 22, true}, {texts::kValue, files::kProfileHeaderBytes, true}};
    }
    int rows() const override { return 3; }
    std::string cell(int r, int c) const override {
        const auto* labels = texts::kLineLabels;
        if (c == 0) return labels[r];
        if (r == 0) return name();
        return number(r == 1 ? p.start_km : p.end_km);
    }
    // The name may take the whole header, with no room kept for a closing zero.
    int maxlen(int r, int c) const override { return c == 0 ? 0 : r == 0 ? files::kProfileHeaderBytes : 8; }
    std::string allowed(int r, int) const override { return r == 0 ? "" : kDigits; }
    std::string set(int r, int, const std::string& t) override {
        if (r == 0) {
            // The header is zeroed first, or a shorter name would keep the tail of the old one.
            // The copy has no bound of its own: t must not be longer than maxlen() allows.
            std::fill(std::begin(p.header), std::end(p.header), 0);
            std::copy(t.begin(), t.end(), p.header);
            return "";
        }
        return setint(t, -files::kMaxKm, files::kMaxKm, r == 1 ? p.start_km : p.end_km);
    }
    std::string insert(int) override { return texts::kNoRowAdded; }
    std::string remove(int) override { return texts::kNoRowRemoved; }

private:
    // strnlen stops at the header's end, because a name of full length has no zero after it.
    std::string name() const { return std::string(p.header, strnlen(p.header, files::kProfileHeaderBytes)); }
};

// ---- Gradients ------------------------------------------------------------------

class GradeSheet : public Base {
public:
    using Base::Base;
    std::string tab() const override { return kit::format(texts::kGradesTab, p.grade_count); }
    std::vector<Column> columns() const override {
        return {{texts::kRowNumber, 4}, {texts::kGradeLength, 9}, {texts::kGrade, 9},
                {texts::kStartKm, 11},  {texts::kEndKm, 11},      {texts::kHeight, 10}};
    }
    int rows() const override { return p.grade_count; }
    // The table stores lengths and grades, so where an element begins is the sum of the lengths
    // before it, and changing one length moves all the later rows. The height is taken at the
    // row's end, relative to the start of the line. With 1000 m at 5 and 500 m at −4, row 2 starts
    // at 1000 m and shows 5.0 − 2.0 = +3.0.
    std::string cell(int r, int c) const override {
        int64_t from = 0;
        double height = 0;
        for (int i = 0; i < r; ++i) {
            from += p.grade_length[i];
            // The grade is in thousandths, metres of rise per kilometre: 500 m at 8 rise by 4 m.
            height += p.grade_length[i] * static_cast<double>(p.grade[i]) / 1000.0;
        }
        // The row's own rise is added after the loop, because from must stay at the row's start.
        height += p.grade_length[r] * static_cast<double>(p.grade[r]) / 1000.0;
        char b[32];
        switch (c) {
            case 0: return number(r + 1);
            case 1: return number(p.grade_length[r]);
            case 2: return realtext(p.grade[r]);
            case 3: return km(static_cast<double>(from));
            case 4: return km(static_cast<double>(from + p.grade_length[r]));
            default: std::snprintf(b, sizeof b, "%+.1f", height); return b;
        }
    }
    // Nine digits of length stay below the largest int32_t.
    int maxlen(int, int c) const override { return c == 1 || c == 2 ? 9 : 0; }
    std::string allowed(int, int c) const override { return c == 2 ? kRealChars : kDigits; }
    std::string set(int r, int c, const std::string& t) override {
        // A typed element must be at least 1 m long, though a row added to an empty table starts
        // with zero length.
        if (c == 1) return setint(t, 1, kPos, p.grade_length[r]);
        return parsereal(t, p.grade[r]);
    }
    std::string insert(int after) override {
        return insertrow(p.grade_count, files::kMaxGrades, after, p.grade_length, p.grade);
    }
    std::string remove(int r) override { return removerow(p.grade_count, r, p.grade_length, p.grade); }
};

// ---- Curves ---------------------------------------------------------------------

class CurveSheet : public Base {
public:
    using Base::Base;
    std::string tab() const override { return kit::format(texts::kCurvesTab, p.curve_count); }
    std::vector<Column> columns() const override {
        return {{texts::kRowNumber, 4}, {texts::kStartMetres, 10}, {texts::kEndMetres, 10},
                {texts::kCurveParameter, 10}, {texts::kStartKm, 11}, {texts::kEndKm, 11}, {texts::kCurveSign, 7, true}};
    }
    int rows() const override { return p.curve_count; }
    std::string cell(int r, int c) const override {
        switch (c) {
            case 0: return number(r + 1);
            case 1: return number(p.curve_start[r]);
            case 2: return number(p.curve_end[r]);
            case 3: return number(p.curve_side[r]);
            case 4: return km(p.curve_start[r]);
            case 5: return km(p.curve_end[r]);
            // A parameter of 0 gets the same text as a negative one.
            default: return p.curve_side[r] > 0 ? texts::kCurveAbove : texts::kCurveBelow;
        }
    }
    int maxlen(int, int c) const override { return c >= 1 && c <= 3 ? 10 : 0; }
    std::string set(int r, int c, const std::string& t) override {
        if (c == 1) return setint(t, 0, kPos, p.curve_start[r]);
        if (c == 2) return setint(t, 0, kPos, p.curve_end[r]);
        // The parameter may be negative, so the full int32_t range is taken.
        return setint(t, INT32_MIN, INT32_MAX, p.curve_side[r]);
    }
    std::string insert(int after) override {
        return insertrow(p.curve_count, files::kMaxCurves, after, p.curve_start, p.curve_end, p.curve_side);
    }
    std::string remove(int r) override { return removerow(p.curve_count, r, p.curve_start, p.curve_end, p.curve_side); }
};

// ---- Stations -------------------------------------------------------------------

class StationSheet : public Base {
public:
    using Base::Base;
    std::string tab() const override { return kit::format(texts::kStationsTab, p.station_count); }
    std::vector<Column> columns() const override {
        return {{texts::kRowNumber, 4}, {texts::kPosition, 12}, {texts::kName, files::kStationNameChars, true},
                {texts::kKm, 11}};
    }
    int rows() const override { return p.station_count; }
    std::string cell(int r, int c) const override {
        switch (c) {
            case 0: return number(r + 1);
            case 1: return number(p.station[r]);
            // A name that fills its row has no closing zero, so the length is bounded here.
            case 2: return std::string(p.station_name[r], strnlen(p.station_name[r], files::kStationNameChars));
            // Position 0 is a real place for the first station; in a later row it marks an entry
            // without a station, shown in words and not as a kilometre.
            default: return r > 0 && p.station[r] == 0 ? texts::kNoStation : km(p.station[r]);
        }
    }
    int maxlen(int, int c) const override { return c == 1 ? 10 : c == 2 ? files::kStationNameChars : 0; }
    std::string allowed(int, int c) const override { return c == 2 ? "" : kDigits; }
    std::string set(int r, int c, const std::string& t) override {
        if (c == 1) return setint(t, 0, kPos, p.station[r]);
        // Cleared first, so that a shorter name leaves nothing of the longer one behind it.
        std::fill(std::begin(p.station_name[r]), std::end(p.station_name[r]), 0);
        std::copy(t.begin(), t.end(), p.station_name[r]);
        return "";
    }
    std::string insert(int after) override {
        return insertrow(p.station_count, files::kMaxStations, after, p.station, p.station_name);
    }
    std::string remove(int r) override { return removerow(p.station_count, r, p.station, p.station_name); }
};

// ---- Signals --------------------------------------------------------------------

class SignalSheet : public Base {
public:
    using Base::Base;
    std::string tab() const override { return kit::format(texts::kSignalsTab, p.signal_count); }
    std::vector<Column> columns() const override {
        return {{texts::kRowNumber, 4}, {texts::kPosition, 12}, {texts::kKm, 11}, {texts::kFromPrevious, 18}};
    }
    int rows() const override { return p.signal_count; }
    std::string cell(int r, int c) const override {
        switch (c) {
            case 0: return number(r + 1);
            case 1: return number(p.signal_at[r]);
            case 2: return km(p.signal_at[r]);
            // The distance from the signal before, in metres: 1200 and 2700 give 1500. It comes
            // out negative when the two are out of order. The subtraction is done in 64 bits, so
            // it cannot overflow.
            default: return r == 0 ? "" : number(static_cast<int64_t>(p.signal_at[r]) - p.signal_at[r - 1]);
        }
    }
    int maxlen(int, int c) const override { return c == 1 ? 10 : 0; }
    std::string set(int r, int, const std::string& t) override { return setint(t, 0, kPos, p.signal_at[r]); }
    std::string insert(int after) override { return insertrow(p.signal_count, files::kMaxSignals, after, p.signal_at); }
    std::string remove(int r) override { return removerow(p.signal_count, r, p.signal_at); }
};

// ---- Speed limits ---------------------------------------------------------------

class LimitSheet : public Base {
public:
    using Base::Base;
    std::string tab() const override { return kit::format(texts::kLimitsTab, p.limit_count); }
    std::vector<Column> columns() const override {
        return {{texts::kRowNumber, 4}, {texts::kStartMetres, 10}, {texts::kEndMetres, 10},
                {texts::kSpeed, 14},     {texts::kStartKm, 11},     {texts::kEndKm, 11}};
    }
    int rows() const override { return p.limit_count; }
    std::string cell(int r, int c) const override {
        switch (c) {
            case 0: return number(r + 1);
            case 1: return number(p.limit_start[r]);
            case 2: return number(p.limit_end[r]);
            case 3: return number(p.limit_speed[r]);
            case 4: return km(p.limit_start[r]);
            default: return km(p.limit_end[r]);
        }
    }
    int maxlen(int, int c) const override { return c >= 1 && c <= 3 ? 10 : 0; }
    std::string set(int r, int c, const std::string& t) override {
        if (c == 1) return setint(t, 0, kPos, p.limit_start[r]);
        if (c == 2) return setint(t, 0, kPos, p.limit_end[r]);
        // The speed has a range of its own, 0 to 300; the two positions above take any metre that
        // the table can hold.
        return setint(t, 0, 300, p.limit_speed[r]);
    }
    std::string insert(int after) override {
        return insertrow(p.limit_count, files::kMaxLimits, after, p.limit_start, p.limit_end, p.limit_speed);
    }
    std::string remove(int r) override {
        return removerow(p.limit_count, r, p.limit_start, p.limit_end, p.limit_speed);
    }
};

// ---- The document ---------------------------------------------------------------

class ProfileDoc : public Document {
public:
    // Takes the profile over. The six sheets refer to the same object, so what one of them changes
    // is what summary() and save() read.
    explicit ProfileDoc(std::unique_ptr<Profile> profile)
        : p(std::move(profile)), line(*p), grades(*p), curves(*p), stations(*p), signals(*p), limits(*p) {}
    std::string title() const override { return kit::format(texts::kProfileTitle, files::kProfileName); }
    // The order is a contract: place() and the advice give sheets by their index here, with the
    // line at 0, the gradients at 1 and the stations at 3.
    std::vector<Sheet*> sheets() override { return {&line, &grades, &curves, &stations, &signals, &limits}; }

    std::vector<SummaryLine> summary() const override {
        const int32_t L = files::length(*p);
        // butlast leaves out the last gradient, which is not counted against the line's length;
        // all includes it and gives the position of each element's end.
        int64_t all = 0, butlast = 0;
        double height = 0, high = 0, low = 0;
        int64_t highat = 0, lowat = 0;
        for (int i = 0; i < p->grade_count; ++i) {
            if (i + 1 < p->grade_count) butlast += p->grade_length[i];
            height += p->grade_length[i] * static_cast<double>(p->grade[i]) / 1000.0;
            all += p->grade_length[i];
            // Height changes evenly along an element, so comparing the ends is enough to find the
            // extremes. Both begin at 0 at the start of the line: a track that goes down all the
            // way has its highest point there.
            if (height > high) high = height, highat = all;
            if (height < low) low = height, lowat = all;
        }
        std::vector<SummaryLine> s{{kit::format(texts::kLineTotals, static_cast<int>(p->start_km), static_cast<int>(p->end_km),
                                                kmtext(0, 1, L).c_str(), line.km(static_cast<double>(butlast)).c_str()),
                                    kit::kBright}};
        // When the counted gradients do not reach the end of the line, the missing length is shown
        // in place of the heights, which would not describe the whole line. With 20000 m of line
        // and 18500 m of gradients, 1500 m are missing.
        if (butlast < L)
            s.push_back({kit::format(texts::kGradesShort, kmtext(0, 1, static_cast<double>(L - butlast)).c_str()),
                         kit::kWarn});
        else
            s.push_back({kit::format(texts::kHeights, low, kmof(lowat), high, kmof(highat), height), kit::kText});
        return s;
    }

    // The kilometre as a number for the heights' format, where km() gives text. From kilometre 100
    // with direction −1, 1500 m is 98.5.
    double kmof(int64_t metres) const { return p->start_km + files::direction(*p) * static_cast<double>(metres) / 1000.0; }

    // A fault of the reader's checks stops the save and gives false with the file untouched.
    // Advice does not stop it here, but is handed to savechecked(). In both cases the focus is set
    // to the row concerned.
    bool save() override {
        if (files::Fault f = files::checkprofile(*p)) {
            const auto [sheet, row] = place(f);
            focus_sheet = sheet;
            focus_row = row;
            std::string where;
            // The line's own sheet is not a numbered table, so no row is named for it.
            if (sheet > 0)
                where = kit::format(texts::kTableRow, sheets()[sheet]->tab().c_str(), row + 1);
            refuse(texts::kProfile, f.message, where);
            return false;
        }
        const auto advice = profileadvice(*p);
        if (!advice.empty()) {
            focus_sheet = advice[0].sheet;
            focus_row = advice[0].row;
        }
        // Kept in a variable because the string_view below points into it and does not own the
        // bytes.
        const auto bytes = files::profilebytes(*p);
        return savechecked(texts::kProfile, files::kProfileName,
                           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), advice);
    }

private:
    // The sheet and row of a fault of the reader's checks.
    std::pair<int, int> place(const files::Fault& f) const {
        switch (f.code) {
            // For a wrong count, f.row is the number of the table, not a row: 0 is the gradients,
            // which is sheet 1.
            case files::kProfileCounts: return {f.row + 1, 0};
            // A wrong sum belongs to no single element, so the last one is shown; max keeps the
            // row at 0 when the table is empty.
            case files::kProfileGradeSum: return {1, std::max(0, p->grade_count - 1)};
            case files::kProfileGradeValue: return {1, f.row};
            case files::kProfileStationOrder: return {3, f.row};
            // Other faults lead to the start kilometre in the line's sheet.
            default: return {0, 1};
        }
    }
    // Must stay declared before the sheets: members are built in the order of declaration, and
    // each sheet takes *p in its constructor. For the same reason the pointer must not be replaced
    // while the document lives.
    std::unique_ptr<Profile> p;
    LineSheet line;
    GradeSheet grades;
    CurveSheet curves;
    StationSheet stations;
    SignalSheet signals;
    LimitSheet limits;
};

// A new line: 20 km of level track, so that it can be saved at once.
std::unique_ptr<Profile> newprofile() {
    auto p = std::make_unique<Profile>();
    p->start_km = 0;
    p->end_km = 20;
    p->grade_count = 2;
    // From kilometre 0 to 20 is 20000 m, which this element covers alone; the second is needed
    // because the last one does not count.
    p->grade_length[0] = 20000;
    p->grade_length[1] = 1000;   // the last element is not counted against the length
    return p;
}

}  // namespace

// Gets a profile from the file, or a new one, and hands it to the editor. A new line exists in
// memory alone until it is saved.
void editprofile() {
    auto p = std::make_unique<Profile>();
    std::FILE* f = dos::fopen(files::kProfileName, "rb");
    if (!f) {
        kit::tell(texts::kNewProfile, {kit::format(texts::kNoProfileFile, files::kProfileName), texts::kSavedByF2});
        p = newprofile();
    } else {
        const files::Fault fault = files::readprofile(f, *p);
        files::Fault readable{};
        // A second, less strict reading finds out whether the contents can be used in spite of the
        // fault. It must come before fclose, and it leaves in *p what will be edited if the user
        // chooses to mend.
        if (fault) readable = files::readprofile(f, *p, false);
        dos::fclose(f);
        if (fault) {
            // readable holds a fault too, so when it is set the second reading failed as well, and
            // mending is not offered.
            const Damaged k = damagedbox(texts::kProfile.damaged(files::kProfileName), fault.message,
                                         texts::kProfileFresh, readable ? nullptr : texts::kMend);
            if (k == Damaged::quit) return;
            if (k == Damaged::fresh) p = newprofile();
        }
    }
    // The document now owns the profile, and p is empty from here on.
    ProfileDoc doc(std::move(p));
    runeditor(doc);
}

}  // namespace base
