// The consist editor: the train's name and its groups of cars alike, with the
// totals the task information screen shows and the mass groups at the foot;
// the list of the trains, and a new train.
#include <algorithm>
#include <cstring>
#include <set>

#include "base/advice.h"
#include "base/cells.h"
#include "base/editors.h"
#include "base/lineedit.h"
#include "base/saving.h"
#include "base/screen.h"
#include "base/sheet.h"
#include "base/texts.h"
#include "files/consist.h"
#include "files/consisttext.h"
#include "files/task.h"
#include "kit/format.h"
#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/keys.h"

namespace base {

namespace {

using files::CarGroup;
using files::Consist;

// Edits a train as groups of like cars, while its file holds a record for each car. opentrain or
// newtrain supplies a Consist, ConsistDoc splits it into groups, and the two sheets change the
// document's name and groups in place. record() joins the groups into a Consist again whenever the
// summary or save needs one, and only save writes to disk, after checkconsist has passed. The list
// of trains is read from the folder anew on each round, so it shows what the editor has just
// saved.
static_assert(std::size(texts::kCarTypeNames) == files::kCarTypes);

// Only the upper end is tested, so type must not be negative; the callers pass an unsigned byte. A
// file may hold a type beyond the table, shown as "?".
std::string typename_(int type) { return type < files::kCarTypes ? texts::kCarTypeNames[type] : "?"; }
// Any value but 0 is named as on, and the number in front shows what the file really holds.
std::string brakename(int v) { return std::to_string(v) + (v ? texts::kBrakeOn : texts::kBrakeOff); }
std::string shoename(int v) { return std::to_string(v) + (v == 2 ? texts::kCastIronShoes : texts::kCompositeShoes); }
// Modes 1 to 3 have names of their own; any other, such as 0 or 7, takes entry 0, which keeps the
// index inside the table.
std::string modename(int v) { return std::to_string(v) + texts::kModeNames[v >= 1 && v <= 3 ? v : 0]; }

// The sections of the tasks that drive this train (2..4 when none does).
std::vector<int> sectionsfor(int number) {
    // A set drops repeats and keeps the numbers ascending, so the first of the result is the
    // smallest.
    std::set<int> s;
    for (int n = 0; n < files::kTaskNumbers; ++n) {
        char name[16];
        files::taskname(name, n);
        std::FILE* f = dos::fopen(name, "r");
        if (!f) continue;
        files::Task t;
        const bool read = !files::readtask(f, t);
        dos::fclose(f);
        // The range is tested before the cast, so only 2, 3 or 4 can enter. A task that does not
        // read has no say.
        if (read && t.consist_number == number && t.sections >= 2 && t.sections <= 4)
            s.insert(static_cast<int>(t.sections));
    }
    // The result is never empty, which summary() relies on when it takes the first number.
    if (s.empty()) return {2, 3, 4};
    return {s.begin(), s.end()};
}

// ---- The train's name -----------------------------------------------------------

class TrainSheet : public Sheet {
public:
    // Keeps a reference, so edits land straight in the caller's Consist, which must outlive the
    // sheet.
    explicit TrainSheet(Consist& c) : c(c) {}
    std::string tab() const override { return texts::kTrainTab; }
    std::vector<Column> columns() const override {
        return {{texts::kWhat, 16, true}, {texts::kValue, files::kConsistHeaderBytes, true}};
    }
    int rows() const override { return 1; }
    std::string cell(int, int col) const override {
        if (col == 0) return texts::kTrainName;
        // A name that fills the whole header has no closing zero, so the length is bounded by the
        // header's size.
        return std::string(c.header, strnlen(c.header, files::kConsistHeaderBytes));
    }
    int maxlen(int, int col) const override { return col == 1 ? files::kConsistHeaderBytes : 0; }
    std::string allowed(int, int) const override { return ""; }
    // The whole header is zeroed first, or a shorter name would leave the tail of the old one. The
    // copy has no bound of its own: t must be no longer than maxlen gives for this column.
    std::string set(int, int, const std::string& t) override {
        std::fill(std::begin(c.header), std::end(c.header), 0);
        std::copy(t.begin(), t.end(), c.header);
        return "";
    }
    std::string insert(int) override { return texts::kNoRowAdded; }
    std::string remove(int) override { return texts::kNoRowRemoved; }

private:
    Consist& c;
};

// ---- The cars -------------------------------------------------------------------

class CarSheet : public Sheet {
public:
    // Works on the document's own vector, so record() sees each edit at once.
    explicit CarSheet(std::vector<CarGroup>& g) : g(g) {}
    std::string tab() const override {
        // The tab shows the number of cars, not of rows: groups of 40 and 10 give 50.
        int n = 0;
        for (const auto& x : g) n += x.count;
        return kit::format(texts::kCarsTab, n);
    }
    std::vector<Column> columns() const override {
        const auto* t = texts::kCarColumns;
        return {{t[0], 3},        {t[1], 4},        {t[2], 3},        {t[3], 12, true}, {t[4], 3},  {t[5], 4},
                {t[6], 4},        {t[7], 4},        {t[8], 6, true},  {t[9], 8, true},  {t[10], 9, true}, {t[11], 5}};
    }
    int rows() const override { return static_cast<int>(g.size()); }
    std::string cell(int r, int col) const override {
        const files::CarRecord& car = g[r].car;
        const bool known = car.type < files::kCarTypes;
        // For an unknown type entry 0 only gives the reference something valid to point to; known
        // then makes each column taken from the table show "?".
        const files::CarType& t = files::kCarTypeTable[known ? car.type : 0];
        switch (col) {
            case 0: return std::to_string(r + 1);
            case 1: return std::to_string(g[r].count);
            case 2: return std::to_string(car.type);
            case 3: return typename_(car.type);
            case 4: return known ? std::to_string(t.axles) : "?";
            case 5: return known ? std::to_string(t.length) : "?";
            case 6: return known ? std::to_string(t.tare) : "?";
            case 7: return std::to_string(car.load);
            case 8: return brakename(car.brake);
            case 9: return shoename(car.shoe);
            case 10: return modename(car.mode);
            // The mass of the whole group: 3 cars of tare 20 and load 40 give 3 * (20 + 40) = 180.
            default: return known ? std::to_string(g[r].count * (t.tare + car.load)) : "?";
        }
    }
    // The columns that set() can store take three digits, enough for the largest byte, 255, and
    // for the most cars. The row number and the figures from the type table give 0.
    int maxlen(int, int col) const override { return col == 1 || col == 2 || col == 7 || (col >= 8 && col <= 10) ? 3 : 0; }
    std::string allowed(int, int) const override { return "0123456789"; }
    // These three cells show a word after the number, so the bare digits are given here; set()
    // would not parse the word.
    std::string value(int r, int col) const override {
        const files::CarRecord& car = g[r].car;
        switch (col) {
            case 8: return std::to_string(car.brake);
            case 9: return std::to_string(car.shoe);
            case 10: return std::to_string(car.mode);
            default: return cell(r, col);
        }
    }
    // Returns an empty string once the value is stored, else the reason, with the group left as it
    // was.
    std::string set(int r, int col, const std::string& t) override {
        int64_t v;
        files::CarRecord& car = g[r].car;
        if (col == 1) {
            int others = 0;
            for (int i = 0; i < rows(); ++i)
                if (i != r) others += g[i].count;
            // The other groups set the limit: with 110 cars elsewhere and room for 150, this one
            // may have 1 to 40. When the others fill the train the range would be 1 to 0, which no
            // number meets, so the message says that the train is full.
            if (std::string e = parseint(t, 1, files::kMaxCars - others, v); !e.empty())
                return others >= files::kMaxCars ? kit::format(texts::kTrainFull, files::kMaxCars) : e;
            g[r].count = static_cast<int>(v);
            return "";
        }
        // Any other mode makes a car that never brakes: a file may hold one (it is
        // shown and warned about), but none is typed.
        if (col == 10 && (!parseint(t, files::kMinMode, files::kMaxMode, v).empty()))
            return texts::kModesThatBrake;
        // A type must have an entry in the table; the other fields may have any value of a byte,
        // so the cast below loses nothing.
        const int64_t hi = col == 2 ? files::kCarTypes - 1 : 255;
        if (std::string e = parseint(t, 0, hi, v); !e.empty()) return e;
        // Whatever is not column 2, 7, 8 or 9 ends up in mode, so set() must be called only for
        // columns that maxlen gives a length.
        uint8_t& field = col == 2 ? car.type : col == 7 ? car.load : col == 8 ? car.brake : col == 9 ? car.shoe : car.mode;
        field = static_cast<uint8_t>(v);
        return "";
    }
    std::string insert(int after) override {
        int n = 0;
        for (const auto& x : g) n += x.count;
        if (n >= files::kMaxCars) return kit::format(texts::kMostCars, files::kMaxCars);
        // A new row repeats the one it follows; −1 puts a single car of the new train's kind at
        // the top, which is also how an empty sheet gets its first row.
        CarGroup next = after >= 0 ? g[after] : CarGroup{1, files::CarRecord{0, 0, 0, 40, 1, 2, 0, 2}};
        // The copy is cut to the room left: after a group of 40 in a train of 130 cars, with 150
        // the most, the new group has 20.
        next.count = std::min(next.count, files::kMaxCars - n);
        g.insert(g.begin() + (after + 1), next);
        return "";
    }
    // The last group may go as well. The train then has no cars, which summary() shows and save()
    // refuses, and insert must be given −1.
    std::string remove(int r) override {
        g.erase(g.begin() + r);
        return "";
    }

private:
    std::vector<CarGroup>& g;
};

// ---- The document ---------------------------------------------------------------

class ConsistDoc : public Document {
public:
    // The parameter hides the member of the same name, so this->c is needed: the sheet must refer
    // to the document's copy, not to the caller's Consist.
    ConsistDoc(int number, const Consist& c) : c(c), groups(files::cargroups(c)), train(this->c), cars(groups) {
        files::consistname(name, number);
        sections = sectionsfor(number);
    }
    std::string title() const override { return kit::format(texts::kConsistTitle, name); }
    // The order matters: the cars are sheet 1, the index that save() puts into focus_sheet.
    std::vector<Sheet*> sheets() override { return {&train, &cars}; }

    // Starts from a copy of c, which carries the name, and puts the groups in place of its cars.
    // Cars are numbered from 1 in the record, so the last one is car[count].
    Consist record() const {
        Consist r = c;
        files::setcargroups(r, groups);
        // Records beyond the train are no part of it any more.
        for (int i = r.count + 1; i <= files::kMaxCars; ++i) r.car[i] = files::CarRecord{};
        return r;
    }

    std::vector<SummaryLine> summary() const override {
        const Consist r = record();
        // The totals are worked out only for a record that passes the check; until then the foot
        // tells what is wrong with the count or the types.
        if (files::checkconsist(r))
            return {{kit::format(texts::kCarCountOff, r.count, files::kMinCars, files::kMaxCars, files::kCarTypes - 1),
                     kit::kWarn}};
        // The smallest number of sections stands for all: with tasks of 2 and 4 the totals are
        // those for 2. The advice below gets the full list.
        const int s = sections.front();
        const files::ConsistTotals t = files::consisttotals(r, static_cast<float>(s));
        std::vector<SummaryLine> out{{kit::format(texts::kConsistTotals, t.cars, t.total_axles,
                                                  grouped(t.total_mass).c_str(), t.train_length, s),
                                      kit::kBright}};
        const auto advice = consistadvice(r, sections);
        if (!advice.empty()) {
            // Only the first piece of advice is shown, in two lines at most; save() passes on the
            // whole list.
            const auto lines = wrap(advice[0].text, 76);
            for (std::size_t i = 0; i < lines.size() && i < 2; ++i) out.push_back({lines[i], kit::kWarn});
        } else {
            int lightest = 1;
            // Mass groups count from 1. The strict comparison keeps the earliest of equals: for
            // 900, 850 and 850 the lightest is group 2.
            for (int k = 2; k <= t.group_count; ++k)
                if (t.group_mass[k] < t.group_mass[lightest]) lightest = k;
            out.push_back({kit::format(texts::kMassGroups, t.group_count, lightest,
                                       static_cast<int>(t.group_mass[lightest])),
                           kit::kText});
        }
        return out;
    }

    // Checks first, then gathers advice, then writes. False means that nothing was taken over into
    // c, and the groups stay as edited.
    bool save() override {
        const Consist r = record();
        if (files::Fault f = files::checkconsist(r)) {
            std::string where;
            if (f.row >= 1) {
                focus_sheet = 1;
                // A fault names a car, while the sheet has a row for each group, so the car's
                // number is turned into a row.
                focus_row = grouprow(f.row);
                where = kit::format(texts::kCarTypeHigh, f.row, files::kCarTypes - 1);
            } else {
                // Without a car the count is at fault, so the cursor goes to the first row of the
                // cars.
                focus_sheet = 1;
                focus_row = 0;
                where = kit::format(texts::kCarCountWanted, r.count, files::kMinCars, files::kMaxCars);
            }
            refuse(texts::kConsist, f.message, where);
            return false;
        }
        const auto advice = consistadvice(r, sections);
        if (!advice.empty()) {
            // Set before savechecked, so the cursor is already on the first group concerned if the
            // save is called off there.
            focus_sheet = 1;
            focus_row = grouprow(advice[0].row);
        }
        // The view passed below points into bytes, which therefore has to live through the call.
        const auto bytes = files::consistbytes(r);
        if (!savechecked(texts::kConsist, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         advice))
            return false;
        // Only after a successful save does c take over the written record, with its new count and
        // the cleared records beyond it.
        c = r;
        return true;
    }

private:
    // The group row that holds car i.
    int grouprow(int car) const {
        // Adds up the groups until the sum reaches the car: with groups of 40 and 10, car 41 is
        // past 40 but within 50, so it is in row 1.
        int n = 0;
        for (std::size_t k = 0; k < groups.size(); ++k) {
            n += groups[k].count;
            if (car <= n) return static_cast<int>(k);
        }
        // A car beyond the last group gives the last row, and a train without groups gives 0.
        return std::max(0, static_cast<int>(groups.size()) - 1);
    }
    char name[16];
    // c and groups must stay declared ahead of the sheets, which refer to them: members are made
    // in this order and destroyed in reverse. Copying a document would leave the copy's sheets
    // tied to the original.
    Consist c;
    std::vector<CarGroup> groups;
    std::vector<int> sections;
    TrainSheet train;
    CarSheet cars;
};

// A new train: forty boxcars half loaded, every brake in use.
Consist newtrain() {
    Consist c;
    // The same car that insert gives when it has no row to repeat.
    files::setcargroups(c, {CarGroup{40, files::CarRecord{0, 0, 0, 40, 1, 2, 0, 2}}});
    return c;
}

// Opens trsost.NNN: the record to edit, or false when the user leaves.
bool opentrain(int number, Consist& c) {
    char name[16];
    files::consistname(name, number);
    std::FILE* f = dos::fopen(name, "rb");
    // A missing file is no fault: the user gets a new train under that number, and no file appears
    // until it is saved.
    if (!f) {
        c = newtrain();
        return true;
    }
    const files::Fault fault = files::readconsist(f, c);
    files::Fault readable{};
    if (fault) {
        // The first read has moved the file's position, so it goes back to the start. The second
        // read leaves out the checks and shows whether the record can be had at all; if so, c now
        // holds it for mending.
        std::rewind(f);
        readable = files::readconsist(f, c, false);
    }
    dos::fclose(f);
    if (!fault) return true;
    // Mending is offered only when the unchecked read succeeded; otherwise there is no whole
    // record to mend.
    const Damaged k = damagedbox(texts::kConsist.damaged(name), fault.message, texts::kConsistFresh,
                                 readable ? nullptr : texts::kMend);
    if (k == Damaged::quit) return false;
    if (k == Damaged::fresh) c = newtrain();
    // A count of 200 becomes 150 and −3 becomes 0. Other faults stay for the user to put right,
    // since save() checks again.
    if (k == Damaged::repair) {
        // Only what the groups can hold: 0..150 cars.
        c.count = static_cast<int16_t>(std::clamp<int>(c.count, 0, files::kMaxCars));
    }
    return true;
}

// Starts at 1, so number 0 is never suggested, though it may be typed. −1 means that all the
// others are taken.
int firstfree() {
    for (int n = 1; n < files::kConsistNumbers; ++n) {
        char name[16];
        files::consistname(name, n);
        if (dos::access(name, 0) != 0) return n;
    }
    return -1;
}

// Asks for a train's number; −1 when the user leaves.
int asknumber(int suggested) {
    // Kept outside the loop, so after a refusal the user finds the number typed and can correct
    // it. A negative suggestion leaves the field empty.
    std::string text = suggested >= 0 ? std::to_string(suggested) : "";
    for (;;) {
        const kit::Saved under = kit::savescreen();
        kit::frame(20, 8, 59, 14, kit::kFrame, texts::kNewConsist);
        kit::put(22, 10, kit::format(texts::kConsistNumber, files::kConsistNumbers - 1), kit::kBright);
        kit::centre(21, 58, 13, texts::kCreateKeys, kit::kHint);
        const int k = editfield(46, 10, 5, text, 3, "0123456789");
        // The screen is put back before any message appears, so each round begins from the same
        // picture.
        kit::restorescreen(under);
        if (k == keys::kEsc) return -1;
        int64_t v;
        if (std::string e = parseint(text, 0, files::kConsistNumbers - 1, v); !e.empty()) {
            kit::tell(texts::kNumberRefused, {e}, true);
            continue;
        }
        char name[16];
        files::consistname(name, static_cast<int>(v));
        // A number in use is allowed: Enter goes on with the existing train, and Esc asks for
        // another number.
        if (dos::access(name, 0) == 0) {
            const int a = kit::box(texts::kConsistThere, {kit::format(texts::kFileThere, name), texts::kThereKeys}, "",
                                   {keys::kEnter, keys::kEsc});
            if (a == keys::kEsc) continue;
        }
        return static_cast<int>(v);
    }
}

// ---- The list of trains ---------------------------------------------------------

struct Entry {
    // Stored apart from the position in the list, as numbers without a file leave gaps.
    int number;
    std::string line;
};

std::vector<Entry> trains() {
    std::vector<Entry> v;
    for (int n = 0; n < files::kConsistNumbers; ++n) {
        char name[16];
        files::consistname(name, n);
        std::FILE* f = dos::fopen(name, "rb");
        if (!f) continue;
        Consist c;
        const files::Fault fault = files::readconsist(f, c);
        dos::fclose(f);
        if (fault) {
            // A damaged train stays in the list, so it can still be opened and mended or begun
            // afresh.
            v.push_back({n, kit::format(texts::kListedDamaged, name, fault.message)});
        } else {
            const files::ConsistTotals t = files::consisttotals(c, 2);
            // The name goes with its length, 40 at most, because a full header has no closing zero
            // to end it.
            v.push_back({n, kit::format(texts::kListedTrain, name, t.cars, grouped(t.total_mass).c_str(),
                                        static_cast<int>(strnlen(c.header, 40)), c.header)});
        }
    }
    return v;
}

}  // namespace

// Opens on the cars, sheet 1, whereas newconsist opens on the name, sheet 0.
void editconsist(int number) {
    Consist c;
    if (!opentrain(number, c)) return;
    ConsistDoc doc(number, c);
    runeditor(doc, 1);
}

void newconsist() {
    const int number = asknumber(firstfree());
    if (number < 0) return;
    Consist c;
    char name[16];
    files::consistname(name, number);
    // The user may have agreed to a number already in use; its file is then opened as it is, not
    // replaced by a new train.
    if (dos::access(name, 0) == 0) {
        if (!opentrain(number, c)) return;
    } else {
        c = newtrain();
    }
    ConsistDoc doc(number, c);
    runeditor(doc, 0);
}

// Gives the train's number, not its row, or −1 when there is none or the user leaves. If current
// is not in the list, the cursor starts on the first row.
int picktrain(int current) {
    const auto list = trains();
    if (list.empty()) {
        kit::tell(texts::kNoConsists, {texts::kNoConsistFiles, texts::kMakeConsist}, true);
        return -1;
    }
    std::vector<std::string> lines;
    int row = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].number == current) row = static_cast<int>(i);
        lines.push_back(list[i].line);
    }
    const int picked = kit::pick(texts::kPickConsist, lines, row, texts::kPickKeys);
    return picked < 0 ? -1 : list[picked].number;
}

void consistlist() {
    kit::ListCursor c;
    // The list takes screen rows 3 to 21, between the separator on row 2 and the frame's bottom on
    // row 23.
    constexpr int kShown = 19;
    for (;;) {
        const auto list = trains();
        const int n = static_cast<int>(list.size());
        // The list may be shorter or longer than on the last round, so the cursor is brought
        // inside it before anything is drawn or opened by it.
        kit::keepinside(c, n, kShown);
        kit::frame(0, 0, kit::kCols - 1, 23, kit::kFrame, texts::kConsistList);
        kit::put(2, 1, texts::kConsistHeading, kit::kHint);
        kit::separator(0, kit::kCols - 1, 2, kit::kFrame);
        if (list.empty()) kit::put(2, 3, texts::kConsistListEmpty, kit::kText);
        for (int i = c.first; i < std::min(n, c.first + kShown); ++i)
            kit::put(2, 3 + i - c.first, list[i].line.substr(0, 76), i == c.selected ? kit::kCellMark : kit::kText, 76);
        kit::keyline(texts::kConsistListKeys);
        const int k = readkey();
        if (k == keys::kEsc) return;
        // With an empty list there is no entry to index, hence the test of n.
        if (k == keys::kEnter && n > 0) editconsist(list[c.selected].number);
        else if (k == keys::kIns) newconsist();
        else if (k == keys::kF1)
            kit::help(texts::kConsistListHelp,
                      {std::begin(texts::kConsistListHelpRows), std::end(texts::kConsistListHelpRows)});
        else kit::movecursor(c, k, n, kShown, kit::Paging::selection);
    }
}

}  // namespace base
