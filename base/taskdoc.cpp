// The task editor: the short name and the description as the menu shows them,
// the 21 data values each on its labelled row with its range and where on the
// line a position falls, the train chosen from the trains there are; the
// simulator's own checks before saving.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "base/cells.h"
#include "base/check.h"
#include "base/editors.h"
#include "base/markssheet.h"
#include "base/plansheet.h"
#include "base/saving.h"
#include "base/screen.h"
#include "base/sheet.h"
#include "base/texts.h"
#include "files/consist.h"
#include "files/faultplan.h"
#include "files/profile.h"
#include "files/task.h"
#include "files/tasktext.h"
#include "files/wholefile.h"
#include "kit/format.h"
#include "platform/dos.h"
#include "platform/keys.h"

namespace base {

namespace {

using files::TaskLines;

// Chooses the characters and the parser for a value: integers go through parseint, the other two
// through parsereal. A position also gets its place on the line shown.
enum class Kind { integer, real, position };

// What each data line holds, in the file's order.
const Kind kKinds[files::kTaskDataLines] = {
    Kind::integer, Kind::integer, Kind::position, Kind::position, Kind::real,     Kind::position, Kind::real,
    Kind::integer, Kind::integer, Kind::position, Kind::real,     Kind::real,     Kind::real,     Kind::real,
    Kind::position, Kind::position, Kind::real,   Kind::position, Kind::position, Kind::position, Kind::real,
};
// Each data line needs its range text, as DataSheet looks both up with the same index.
static_assert(std::size(texts::kRanges) == files::kTaskDataLines);

// Data lines named by the fields alone, without their ranges (they have a column).
std::string fieldname(int i) {
    std::string n = files::kTaskFieldNames[i];
    const auto bracket = n.find(" (");
    // Cuts at the blank before the bracket: "Length (1 to 9)" gives "Length". A name without one
    // is kept whole.
    return bracket == std::string::npos ? n : n.substr(0, bracket);
}

// What the editor knows of the files around the task. The profile is read once by load, while a
// train's file is opened anew at each question, so its answer follows the file.
struct Folder {
    std::unique_ptr<files::Profile> profile;   // null when trprof.001 does not read
    void load() {
        // Dropped first, so that a failed read leaves null and not the former line.
        profile.reset();
        std::FILE* f = dos::fopen(files::kProfileName, "rb");
        if (!f) return;
        auto p = std::make_unique<files::Profile>();
        // The new profile is handed over only when the reader reports no fault; a partly filled
        // one is thrown away.
        if (!files::readprofile(f, *p)) profile = std::move(p);
        dos::fclose(f);
    }
    // Where a kilometre falls: the station within a kilometre, or the km after one.
    std::string where(const std::string& value) const {
        // Without a line or with an unreadable number the answer is blank, as this is only a hint
        // beside the value.
        if (!profile) return "";
        float km;
        if (!parsereal(value, km).empty()) return "";
        const files::Profile& p = *profile;
        // The kilometres may run down along the line, so the two ends are put in order before
        // comparing.
        const int32_t lo = std::min(p.start_km, p.end_km), hi = std::max(p.start_km, p.end_km);
        if (km < lo || km > hi) return texts::kOutsideProfile;
        // Metres from the line's start, counted in its direction. With the start at km 100 and a
        // direction of -1, km 97.5 gives (97.5 - 100) * -1 * 1000 = 2500.
        const double x = (km - p.start_km) * files::direction(p) * 1000.0;
        int before = -1;
        for (int i = 0; i < p.station_count; ++i) {
            // A zero ends the list, except in the first entry, where a station may stand at the
            // very start.
            if (i > 0 && p.station[i] == 0) break;
            // The length is bounded because a name may fill its field with no closing zero.
            const std::string name(p.station_name[i], strnlen(p.station_name[i], files::kStationNameChars));
            if (std::abs(p.station[i] - x) <= 1000) return kit::format(texts::kAtStation, name.c_str());
            // Keeps the last station passed. With stations at 0 and 12000 and x = 5500, the loop
            // ends with the first one, and the text is its name and " +5.5".
            if (p.station[i] < x) before = i;
        }
        if (before < 0) return texts::kBeforeFirstStation;
        char b[16];
        std::snprintf(b, sizeof b, " +%.1f", (x - p.station[before]) / 1000.0);
        return std::string(p.station_name[before], strnlen(p.station_name[before], files::kStationNameChars)) + b;
    }
    // Blank for a number that does not parse within range; otherwise a missing file, a damaged
    // one, or the cars and mass of the train.
    std::string train(const std::string& value) const {
        int64_t n;
        if (!parseint(value, 0, files::kConsistNumbers - 1, n).empty()) return "";
        char name[16];
        files::consistname(name, static_cast<int>(n));
        std::FILE* f = dos::fopen(name, "rb");
        if (!f) return texts::kNoTrainFile;
        files::Consist c;
        const files::Fault fault = files::readconsist(f, c);
        // Closed before the fault is looked at, so both ways out leave no file open.
        dos::fclose(f);
        if (fault) return texts::kTrainDamaged;
        const files::ConsistTotals t = files::consisttotals(c, 2);
        return kit::format(texts::kTrainCars, t.cars, grouped(t.total_mass).c_str());
    }
};

// ---- The short name ---------------------------------------------------------------

class HeadSheet : public Sheet {
public:
    // Holds a reference to the document's own lines, so a text taken here is at once part of what
    // gets checked and saved.
    explicit HeadSheet(TaskLines& t) : t(t) {}
    std::string tab() const override { return texts::kTaskTab; }
    std::vector<Column> columns() const override { return {{texts::kWhat, 12, true}, {texts::kValue, 60, true}}; }
    int rows() const override { return 1; }
    std::string cell(int, int c) const override { return c == 0 ? texts::kName : t.title; }
    // The label has length 0, which makes it unreachable for the cursor; only the value can be
    // edited.
    int maxlen(int, int c) const override { return c == 1 ? files::kTaskTitleChars : 0; }
    std::string allowed(int, int) const override { return ""; }
    std::string set(int, int, const std::string& text) override {
        t.title = text;
        return "";
    }
    // The table is always one row, so both adding and removing answer with a reason.
    std::string insert(int) override { return texts::kDescriptionElsewhere; }
    std::string remove(int) override { return texts::kNoRowRemoved; }

private:
    TaskLines& t;
};

// ---- The description ------------------------------------------------------------

class TextSheet : public Sheet {
public:
    explicit TextSheet(TaskLines& t) : t(t) {}
    std::string tab() const override { return kit::format(texts::kTextTab, t.text.size()); }
    std::vector<Column> columns() const override {
        return {{texts::kRowNumber, 2}, {texts::kTextColumn, files::kTaskTextChars, true}};
    }
    int rows() const override { return static_cast<int>(t.text.size()); }
    std::string cell(int r, int c) const override { return c == 0 ? std::to_string(r + 1) : t.text[r]; }
    int maxlen(int, int c) const override { return c == 1 ? files::kTaskTextChars : 0; }
    std::string allowed(int, int) const override { return ""; }
    // The line goes to the field as it is; the default would trim it and lose blanks at its start.
    std::string value(int r, int) const override { return t.text[r]; }
    std::string set(int r, int, const std::string& text) override {
        t.text[r] = text;
        return "";
    }
    std::string insert(int after) override {
        if (t.text.size() >= static_cast<std::size_t>(files::kTaskTextLines))
            return kit::format(texts::kMostTextLines, files::kTaskTextLines);
        // The new line goes behind the given one: after 2 it gets index 3, and -1 puts it first.
        t.text.insert(t.text.begin() + (after + 1), std::string());
        return "";
    }
    std::string remove(int r) override {
        t.text.erase(t.text.begin() + r);
        return "";
    }

private:
    TaskLines& t;
};

// ---- The data -------------------------------------------------------------------

class DataSheet : public Sheet {
public:
    // Works on the document's texts by reference. They stay texts while being edited and are
    // joined to the task's lines only in TaskDoc::bytes.
    DataSheet(std::vector<std::string>& v, const Folder& folder) : v(v), folder(folder) {}
    std::string tab() const override { return texts::kDataTab; }
    std::vector<Column> columns() const override {
        return {{texts::kRowNumber, 2}, {texts::kField, 31, true}, {texts::kValue, 8}, {texts::kRange, 11, true},
                {texts::kWhere, 20, true}};
    }
    int rows() const override { return files::kTaskDataLines; }
    std::string cell(int r, int c) const override {
        switch (c) {
            case 0: return std::to_string(r + 1);
            case 1: return fieldname(r);
            case 2: return v[r];
            case 3: return range(r);
            default:
                // Tested before the kind, because the train's line shows what its file holds and
                // not a place on the line.
                if (r == files::kConsistLine) return folder.train(v[r]);
                return kKinds[r] == Kind::position ? folder.where(v[r]) : "";
        }
    }
    int maxlen(int, int c) const override { return c == 2 ? files::kTaskValueChars : 0; }
    std::string allowed(int r, int) const override { return kKinds[r] == Kind::integer ? kDigits : kRealChars; }
    std::string set(int r, int, const std::string& typed) override {
        // A decimal comma is accepted and stored as a point: "1,5" becomes "1.5". The change is
        // made before parsing, so the text that was checked is the one kept.
        std::string text = typed;
        for (char& ch : text)
            if (ch == ',') ch = '.';
        if (kKinds[r] == Kind::integer) {
            int64_t n;
            // Only the bounds of a 16-bit number are kept here: 40000 is refused at once. The
            // field's own range is judged by the task check in summary and save.
            if (std::string e = parseint(text, -32768, 32767, n); !e.empty()) return e;
        } else {
            float x;
            if (std::string e = parsereal(text, x); !e.empty()) return e;
        }
        // Stored as text and not written anew from the number, so the digits stay as the user
        // typed them.
        v[r] = text;
        return "";
    }
    int choose(int r, int) override {
        // The other lines answer -1, which makes run open the field for typing.
        if (r != files::kConsistLine) return -1;
        int64_t now = -1;
        parseint(v[r], 0, files::kConsistNumbers - 1, now);
        const int picked = picktrain(static_cast<int>(now));
        // No choice, or the train already set, gives 0, so the document does not count as changed.
        if (picked < 0 || picked == now) return 0;
        v[r] = std::to_string(picked);
        return 1;
    }
    std::string insert(int) override { return texts::kDataLinesFixed; }
    std::string remove(int) override { return texts::kDataLinesFixed; }

private:
    std::string range(int r) const {
        // Only rows marked as lying in the profile get its real kilometres, the smaller first;
        // without a profile the fixed text stays.
        if (std::string_view(texts::kRanges[r]) != texts::kInProfile || !folder.profile) return texts::kRanges[r];
        const files::Profile& p = *folder.profile;
        return kit::format(texts::kProfileKms, static_cast<int>(std::min(p.start_km, p.end_km)),
                           static_cast<int>(std::max(p.start_km, p.end_km)));
    }
    std::vector<std::string>& v;
    const Folder& folder;
};

// ---- The document ---------------------------------------------------------------

class TaskDoc : public Document {
public:
    // Copies the lines and the plan, so edits stay inside the document until they are saved. The
    // sheets refer to members of this object, so it must not be copied or moved while they are in
    // use.
    TaskDoc(int number, const TaskLines& lines, const files::Plan& faults)
        : number(number), t(lines), plan(faults), head(t), text(t), data(values, folder), faultsheet(plan, line),
          markssheet(plan.marks) {
        files::taskname(name, number);
        folder.load();
        line = folder.profile.get();
        // Gives each row a text even if the file had too few lines; the rest start empty.
        values.resize(files::kTaskDataLines);
        for (int i = 0; i < files::kTaskDataLines && i < static_cast<int>(t.data.size()); ++i)
            values[i] = files::datavalue(t.data[i]);
    }
    std::string title() const override { return kit::format(texts::kTaskTitle, name); }
    // The order is fixed: save points the cursor at a refused value by index, 2 for the data and 3
    // for the faults.
    std::vector<Sheet*> sheets() override { return {&head, &text, &data, &faultsheet, &markssheet}; }

    // The plan's file: none while it holds nothing (no faults, no marks).
    std::string planfile() const { return files::planempty(plan) ? std::string() : files::planbytes(plan); }

    // Puts the file together from a copy. The data lines in t are those first read; the current
    // ones are in values, so anything that needs the task as edited must come through here.
    std::string bytes() const {
        TaskLines out = t;
        out.mark = "$";
        out.data.clear();
        for (int i = 0; i < files::kTaskDataLines; ++i) out.data.push_back(files::dataline(values[i], i));
        return files::taskbytes(out);
    }

    std::vector<SummaryLine> summary() const override {
        std::vector<SummaryLine> s;
        s.push_back({kit::format(texts::kTrip, values[files::kStartLine].c_str(), values[files::kEndLine].c_str(),
                                 values[files::kSectionsLine].c_str(), values[files::kConsistLine].c_str(),
                                 folder.train(values[files::kConsistLine]).c_str()),
                     kit::kBright});
        // The plan as edited is handed to the check along with the task, so the verdict is on the
        // unsaved state of both.
        const std::string planned = planfile();
        const auto found = checktaskbytes(number, bytes(), &planned);
        if (!found) {
            s.push_back({texts::kTaskTaken, kit::kText});
        } else {
            const std::string head = found->where.empty() ? "" : found->where + ": ";
            // One line is already used by the trip, so of a long message only the first two
            // wrapped lines are shown.
            for (const auto& l : wrap(texts::kTaskRefused + head + found->message, 76))
                if (s.size() < 3) s.push_back({l, kit::kWarn});
        }
        return s;
    }

    // Layout first, then the full check, then the question about warnings, and only then the
    // files, the task before its plan. A refusal in either check leaves both files as they were.
    bool save() override {
        const std::string b = bytes();
        TaskLines lines;
        // The bytes are split into lines again, so the layout check sees what the file will hold
        // and not the editor's own state.
        files::tasklines(b, lines);
        std::vector<std::string> warnings;
        if (auto f = files::checktasklayout(lines, &warnings)) {
            refuse(texts::kTask, cp(f.message), kit::format(texts::kFileLine, f.line));
            return false;
        }
        const std::string planned = planfile();
        const std::string planname = files::planname(number);
        if (auto found = checktaskbytes(number, b, &planned)) {
            // A finding names its place by text, so the row is found by comparing that with each
            // field's name.
            for (int i = 0; i < files::kTaskDataLines; ++i)
                if (!found->where.empty() && found->where == fieldof(i)) {
                    focus_sheet = 2;
                    focus_row = i;
                }
            if (found->file == planname) {
                focus_sheet = 3;
                // The plan's line is turned into a row and kept within the table. With no faults,
                // rows() - 1 is -1 and the outer max makes it 0.
                focus_row = std::max(0, std::min(PlanSheet::rowofline(planlineof(*found)), faultsheet.rows() - 1));
            }
            refuse(texts::kTask, found->message, found->where);
            return false;
        }
        std::vector<Advice> advice;
        for (const auto& w : warnings) advice.push_back({cp(w)});
        // False when the user declined or the write failed; the plan is then left alone as well.
        if (!savechecked(texts::kTask, name, b, advice)) return false;
        // The plan beside the task; a task without faults and marks has none.
        if (planned.empty()) {
            // Removed only if it exists; having no file already is just what is wanted.
            if (dos::access(planname.c_str(), 0) == 0 && dos::remove(planname.c_str()) != 0) {
                kit::tell(texts::kPlanNotRemoved, {kit::format(texts::kCannotRemove, planname.c_str())}, true);
                // The task itself is already written here. False keeps the document marked as
                // changed, so the user can save again and leaving still asks.
                return false;
            }
        } else if (const std::string failed = files::savefile(planname.c_str(), planned); !failed.empty()) {
            kit::tell(texts::kPlanNotWritten, wrap(failed, 70), true);
            // As above, the task is on disk but the plan is not, so the save as a whole counts as
            // failed.
            return false;
        }
        return true;
    }

private:
    int number;
    char name[16];
    // The line of the plan's file that a finding names ("строка N").
    static int planlineof(const Finding& f) {
        const std::string word = texts::kPlanLine;
        // The word must stand at the very start, and the number is read from behind it: the word
        // followed by " 7" gives 7. Any other place gives 0.
        return f.where.rfind(word, 0) == 0 ? std::atoi(f.where.c_str() + word.size()) : 0;
    }

    // Members are built in the order they stand here, so what the sheets refer to must stay above
    // them.
    TaskLines t;
    files::Plan plan;
    std::vector<std::string> values;
    Folder folder;
    // Points into the profile that folder owns and is null without one; loading the folder again
    // would leave it stale.
    const files::Profile* line = nullptr;
    HeadSheet head;
    TextSheet text;
    DataSheet data;
    PlanSheet faultsheet;
    MarksSheet markssheet;
};

// A new task on the line there is: a trip of about 15 km from its start.
TaskLines newtask(int number) {
    TaskLines t;
    t.title = kit::format(texts::kNewTaskName, number);
    Folder f;
    f.load();
    // Without a readable profile the trip counts upwards from kilometre 0.
    double start = 0;
    int dir = 1;
    if (f.profile) {
        start = f.profile->start_km;
        dir = files::direction(*f.profile);
    }
    char b[16];
    auto km = [&](double ahead) {
        // Distances are laid along the line: with a start at 100 and a direction of -1, km(16)
        // gives "84.000". The text is returned as a copy, since the buffer is used again by the
        // next call.
        std::snprintf(b, sizeof b, "%.3f", start + dir * ahead);
        return std::string(b);
    };
    int train = 1;
    for (int n = 1; n < files::kConsistNumbers; ++n) {
        char name[16];
        files::consistname(name, n);
        // Takes the lowest number whose file exists, without reading it; if there is none, train 1
        // is entered all the same.
        if (dos::access(name, 0) == 0) {
            train = n;
            break;
        }
    }
    // One text for each data line in the file's order, matching kKinds. The trip runs from km(1)
    // to km(16), which makes the 15 km.
    const std::string values[files::kTaskDataLines] = {
        "2",     "" + std::to_string(train), km(1), km(16), "1.0",   km(20), "60", "100", "100", km(2.5), "5.0",
        "80",    "25000",  "1000", km(0), km(0), "0", km(0), km(0), km(0), "0"};
    for (int i = 0; i < files::kTaskDataLines; ++i) t.data.push_back(files::dataline(values[i], i));
    return t;
}

}  // namespace

// Gives the lowest free number from 1 up, or -1 when each has a file. With tasks 1, 2 and 4
// present the answer is 3.
int firsttask() {
    for (int n = 1; n < files::kTaskNumbers; ++n) {
        char name[16];
        files::taskname(name, n);
        if (dos::access(name, 0) != 0) return n;
    }
    return -1;
}

void edittask(int number) {
    char name[16];
    files::taskname(name, number);
    TaskLines t;
    const auto bytes = files::readwhole(name, files::Whole::text);
    // A file that gives no bytes starts a new task in memory; nothing is written until the user
    // saves.
    if (!bytes) {
        t = newtask(number);
    } else {
        // Too few data lines count as damage even when the text could be split, since the table
        // needs a value for each row.
        if (!files::tasklines(*bytes, t) || t.data.size() < static_cast<std::size_t>(files::kTaskDataLines)) {
            const auto found = checkstart(number);
            // The check may find nothing to say, and then the box gets null and shows no message.
            // found must live until the box closes, as only a pointer to its text is passed.
            const Damaged k = damagedbox(texts::kTask.damaged(name), found ? found->message.c_str() : nullptr,
                                         texts::kTaskFresh, texts::kComplete);
            if (k == Damaged::quit) return;
            // Replaces the whole of t, so nothing of the damaged file's text is mixed into the new
            // task.
            if (k == Damaged::fresh) t = newtask(number);
            // Keeps what was read and brings the list to its full length; the added lines are
            // empty for the user to fill in.
            if (k == Damaged::repair) t.data.resize(files::kTaskDataLines);
        }
    }
    // The task's fault plan: a damaged one is told, and F2 writes the table anew.
    files::Plan plan;
    files::PlanProblem problem;
    const std::string planname = files::planname(number);
    // Only a bad plan is reported, and it does not stop the editor: the document opens with
    // whatever plan holds after the read.
    if (files::readplan(planname.c_str(), plan, problem) == files::PlanRead::bad) {
        std::vector<std::string> lines = wrap(files::planmessage(planname, problem), 70);
        lines.push_back("");
        lines.push_back(texts::kPlanFromRead);
        kit::tell(texts::kPlanDamaged, lines, true);
    }
    TaskDoc doc(number, t, plan);
    runeditor(doc, 0);
}

}  // namespace base
