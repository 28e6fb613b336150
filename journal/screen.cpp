// The journal screen: drawing the list and the history into the console's
// cells, the keys of each page, and the trip's report, graphs and replay
// started from them.
#include "journal/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/journalname.h"
#include "journal/texts.h"
#include "keeping/keep.h"
#include "kit/format.h"
#include "kit/kit.h"
#include "kit/textscreen.h"
#include "platform/conio.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/keys.h"

namespace journal {

ScreenState screen;

void resetscreen() { screen = ScreenState{}; }

namespace {

// Attributes of the kit's look: the frames' white on blue, green for headings
// and hints, grey for the ordinary, white for what stands out, yellow for a
// count of violations, light red for a trip cut short, the marked row, the
// filter being typed and the one not.
using kit::kCols, kit::kRows, kit::kFrame, kit::kMarked, kit::put;
constexpr unsigned char kGreen = kit::kHint, kGrey = kit::kText, kWhite = kit::kBright, kYellow = kit::kWarn,
                        kRed = kit::kCut, kTyping = kit::kField, kField = kit::kIdle;
constexpr int kFirstListRow = 4;                 // 0-based row of the first trip
constexpr int kDetailsRow = kFirstListRow + kListRows + 1;

using kit::format;

// A text cut or padded to exactly n characters.
std::string fit(const std::string& s, int n) {
    std::string out = s.substr(0, static_cast<std::size_t>(n));
    out.resize(static_cast<std::size_t>(n), ' ');
    return out;
}

// The double frame over the whole screen but the key line, blue inside, the
// title centred in its upper edge; the separators under the filter line and
// above the details.
void frame(const std::string& title) {
    kit::fill(0, 0, kCols - 1, kRows - 1, kFrame);
    kit::frame(0, 0, kCols - 1, kRows - 2, kFrame, title);
    for (int r : {2, kDetailsRow - 1}) kit::separator(0, kCols - 1, r, kFrame);
}

// "2027-01-04 08:00:00" as "04.01.27" and "08:00".
std::string dayof(const std::string& s) {
    if (s.size() < 16) return fit(s, 8);
    return s.substr(8, 2) + "." + s.substr(5, 2) + "." + s.substr(2, 2);
}
std::string timeof(const std::string& s) { return s.size() < 16 ? fit("", 5) : s.substr(11, 5); }

const Entry* selectedentry() {
    const View& v = screen.view;
    if (screen.page == Page::history) {
        if (v.history.empty()) return nullptr;
        return &v.all[v.history[v.past.selected]];
    }
    if (v.shown.empty()) return nullptr;
    return &v.all[v.shown[v.list.selected]];
}

// A count of violations: yellow when there were any, "-" without results.
void count(int col, int row, const keeping::JournalTrip& t, int n, bool marked) {
    const unsigned char attr = marked ? kMarked : n > 0 ? kYellow : kGrey;
    put(col, row, t.results ? format("%3d", n) : "  -", attr);
}

void ending(int col, int row, const keeping::JournalTrip& t, int width, bool marked) {
    const files::KeptEnd e = files::keptendofword(t.ending);
    const unsigned char attr = marked ? kMarked : e == files::KeptEnd::incomplete ? kRed : kGrey;
    put(col, row, fit(endingtext(e), width), attr);
}

// The mark of a trip's proof: a record that differs, or whose log is spoilt, in
// light red; one that cannot be judged (another version, files changed) in
// yellow.
void proofmark(int col, int row, const keeping::JournalTrip& t, int width, bool marked) {
    using keeping::Proof;
    const Proof p = t.proof;
    const unsigned char attr = marked                                       ? kMarked
                               : p == Proof::differs || p == Proof::badlog ? kRed
                               : p == Proof::version || p == Proof::files  ? kYellow
                               : p == Proof::verified                      ? kWhite
                                                                           : kGrey;
    put(col, row, fit(prooftext(t, &ProofTexts::mark), width), attr);
}

std::string distance(const keeping::JournalTrip& t, int width) {
    return t.results ? format("%*.1f", width, t.distance / 1000.0) : format("%*s", width, "-");
}

// The counts of violations of a row, six columns of four from col.
void counts(int col, int row, const keeping::JournalTrip& t, bool marked) {
    const int n[] = {t.limits, t.signals, t.backing, t.overspeed, t.tensile, t.compressive};
    for (int i = 0; i < 6; ++i) {
        put(col + 4 * i, row, " ", marked ? kMarked : kGrey);
        count(col + 4 * i + 1, row, t, n[i], marked);
    }
}

int violations(const keeping::JournalTrip& t) {
    return t.limits + t.signals + t.backing + t.overspeed + t.tensile + t.compressive;
}

// The three lines under the list: the selected trip's task and train, its
// results in words (or the message of the last key), and its proof.
void details() {
    const Entry* e = selectedentry();
    if (!e) return;
    const keeping::JournalTrip& t = e->trip;
    // The short name of a task names it as a rule ("Задание 1. ..."); without
    // the task file, its number.
    std::string task = e->task_name->shown.empty() ? format(kTaskLine, t.task) : e->task_name->shown;
    std::string train = t.sections ? format(kTrainLine, t.sections, t.consist) : "";
    put(2, kDetailsRow, fit(task, 75 - static_cast<int>(train.size())), kWhite);
    put(78 - static_cast<int>(train.size()), kDetailsRow, train, kGrey);
    std::string second;
    if (screen.message) second = screen.message;
    else if (!t.results) second = files::keptendofword(t.ending) == files::KeptEnd::incomplete ? kNoResultsCut : kNoResults;
    // A trainee's history shows the results in its rows: under them, the faults.
    else if (screen.page == Page::history && !t.faults.empty()) second = faultsummary(t);
    else {
        second = format(kResultsLine, t.energy, t.regenerated, t.slip, t.heat_mean, t.heat_max);
        second += t.brake_done ? format(kBrakeDone, t.brake_v1, t.brake_p1, t.brake_v2, t.brake_p2) : kBrakeNotDone;
    }
    put(2, kDetailsRow + 1, fit(second, 76), screen.message ? kYellow : kGrey);
    screen.message = nullptr;
    put(2, kDetailsRow + 2, fit(prooftext(t, &ProofTexts::line), 76),
        t.proof == keeping::Proof::differs || t.proof == keeping::Proof::badlog ? kRed : kGrey);
}

void filterfield(int col, const char* label, const std::string& text, int width, bool typing) {
    put(col, 1, label, kWhite);
    col += static_cast<int>(std::strlen(label));
    put(col, 1, fit(text, width), typing ? kTyping : kField);
}

// Starts a program of the system on the command line and brings the screen
// back after it.
void start(const std::string& commandline) {
    dos::system(commandline.c_str());
    display::settext();
    _setcursortype(_NOCURSOR);
}

// Opens the selected trip's kept file in a program of the system: the report
// ("itogan FILE") or the graphs ("grafen FILE").
void open(const char* program) {
    const Entry* e = selectedentry();
    if (!e) return;
    const std::string path = files::keptpath(e->trip.file);
    if (dos::access(path.c_str(), 0) != 0) {
        screen.message = kFileGone;
        return;
    }
    start(std::string(program) + " " + path);
}

// The selected trip watched again in the cab from its kept input log
// ("vodim --replay journal/NAME.log").
void replaytrip() {
    const Entry* e = selectedentry();
    if (!e) return;
    const std::string log = files::keptpath(e->trip.input_log);
    if (e->trip.input_log.empty() || dos::access(log.c_str(), 0) != 0) {
        screen.message = kNoLog;
        return;
    }
    start("vodim --replay " + log);
}

}  // namespace

void drawlist() {
    View& v = screen.view;
    kit::keepinside(v.list, static_cast<int>(v.shown.size()), kListRows);
    frame(kListTitle);
    filterfield(2, kNameLabel, v.name_filter, kNameFilterChars, screen.field == Field::name);
    filterfield(36, kTaskLabel, v.task_filter, kTaskFilterChars, screen.field == Field::task);
    const std::string shown = format(kShownCount, static_cast<int>(v.shown.size()), static_cast<int>(v.all.size()));
    put(78 - static_cast<int>(shown.size()), 1, shown, kGrey);
    put(1, 3, kListHeading, kGreen);
    if (v.shown.empty()) put(3, kFirstListRow + 1, v.all.empty() ? kEmptyJournal : kNothingPasses, kWhite);
    for (int r = 0; r < kListRows; ++r) {
        const int i = v.list.first + r;
        if (i >= static_cast<int>(v.shown.size())) break;
        const Entry& e = v.all[v.shown[i]];
        const keeping::JournalTrip& t = e.trip;
        const bool marked = i == v.list.selected;
        const int row = kFirstListRow + r;
        const std::string left = " " + dayof(t.started) + " " + timeof(t.started) + " " + fit(e.name->shown, 11) + " " +
                                 format("%3d", t.task) + " " + distance(t, 5) + " ";
        const int col = 1 + static_cast<int>(left.size());
        put(1, row, left, marked ? kMarked : kGrey);
        ending(col, row, t, 10, marked);
        proofmark(col + 10, row, t, 6, marked);
        counts(col + 16, row, t, marked);
    }
    details();
    kit::keyline(kListHints, kListHintCount);
}

void drawhistory() {
    View& v = screen.view;
    kit::keepinside(v.past, static_cast<int>(v.history.size()), kListRows);
    const Entry* any = v.history.empty() ? nullptr : &v.all[v.history.front()];
    frame(format(kHistoryTitle, any ? any->name->shown.c_str() : ""));
    // Progress: violations a trip at the beginning and lately.
    std::vector<int> judged;
    for (int i : v.history)
        if (v.all[i].trip.results) judged.push_back(violations(v.all[i].trip));
    const int n = static_cast<int>(judged.size()), k = std::min(3, n / 2);
    std::string progress = format(kTripCount, static_cast<int>(v.history.size()));
    if (k > 0) {
        double early = 0, late = 0;
        for (int i = 0; i < k; ++i) early += judged[i], late += judged[n - 1 - i];
        progress += format(kProgress, k, early / k, k, late / k);
    }
    put(2, 1, progress, kWhite);
    put(1, 3, kHistoryHeading, kGreen);
    for (int r = 0; r < kListRows; ++r) {
        const int i = v.past.first + r;
        if (i >= static_cast<int>(v.history.size())) break;
        const keeping::JournalTrip& t = v.all[v.history[i]].trip;
        const bool marked = i == v.past.selected;
        const unsigned char a = marked ? kMarked : kGrey;
        const int row = kFirstListRow + r;
        const std::string left = " " + dayof(t.started) + (t.faults.empty() ? " " : kFaultMark) + format("%3d", t.task) +
                                 " " + distance(t, 5) + " ";
        put(1, row, left, a);
        int col = 1 + static_cast<int>(left.size());
        ending(col, row, t, 9, marked);
        col += 9;
        const std::string mid = t.results ? format(" %5d %3d %3d %3d %-4s", t.energy, t.slip, t.heat_mean, t.heat_max,
                                                   t.brake_done ? kYes : kNo)
                                          : format(" %5s %3s %3s %3s %-4s", "-", "-", "-", "-", "-");
        put(col, row, mid, a);
        counts(col + static_cast<int>(mid.size()), row, t, marked);
    }
    details();
    kit::keyline(kHistoryHints, kHistoryHintCount);
}

bool indexerror(keeping::JournalState state) {
    frame(kListTitle);
    put(1, 3, "", kFrame);
    const char* what = state == keeping::JournalState::damaged  ? kDamaged
                       : state == keeping::JournalState::locked ? kLocked
                       : state == keeping::JournalState::newer  ? kNewer
                                                              : kCannotOpen;
    auto centred = [](int row, const char* text, unsigned char attr) { kit::centre(0, kCols - 1, row, text, attr); };
    centred(6, kErrorTitle, kWhite);
    centred(10, what, kWhite);
    const bool rebuildable = state == keeping::JournalState::damaged;
    if (rebuildable) {
        centred(12, kRebuildOffer1, kWhite);
        centred(13, kRebuildOffer2, kWhite);
    }
    kit::keyline(rebuildable ? kErrorHints : kErrorHints + 1, rebuildable ? kErrorHintCount : kErrorHintCount - 1);
    for (;;) {
        const int key = readkey();
        if (key == keys::kEsc) return false;
        if (rebuildable && key == keys::kEnter) {
            keeping::rebuild();  // opened again: a rebuild that failed shows the error again
            return true;
        }
    }
}

bool screenkey(int key) {
    View& v = screen.view;
    if (screen.page == Page::history) {
        switch (key) {
            case keys::kEsc: screen.page = Page::list; return true;
            case keys::kEnter: open("itogan"); return true;
            case keys::kF5: open("grafen"); return true;
            case keys::kF6: replaytrip(); return true;
            default: kit::movecursor(v.past, key, static_cast<int>(v.history.size()), kListRows, kit::Paging::window); return true;
        }
    }
    std::string& typed = screen.field == Field::name ? v.name_filter : v.task_filter;
    const std::size_t room = screen.field == Field::name ? kNameFilterChars : kTaskFilterChars;
    switch (key) {
        case keys::kEsc: return false;
        case keys::kEnter: open("itogan"); return true;
        case keys::kF5: open("grafen"); return true;
        case keys::kF6: replaytrip(); return true;
        case keys::kF4:
            if (!v.shown.empty()) {
                showhistory(v, v.shown[v.list.selected]);
                screen.page = Page::history;
            }
            return true;
        case keys::kTab: screen.field = screen.field == Field::name ? Field::task : Field::name; return true;
        case keys::kBackspace:
            if (!typed.empty()) typed.pop_back();
            applyfilters(v);
            return true;
        case keys::kDel:
            typed.clear();
            applyfilters(v);
            return true;
        default: break;
    }
    // A character typed: Latin, digits, Cyrillic (code page 866), blanks.
    if (key >= ' ' && key < 256 && key != 127) {
        if (typed.size() < room) typed += static_cast<char>(key);
        applyfilters(v);
        return true;
    }
    kit::movecursor(v.list, key, static_cast<int>(v.shown.size()), kListRows, kit::Paging::window);
    return true;
}

keeping::JournalState loadjournal() {
    keeping::JournalDb db;
    // The screen reads every trip: a broken page of them shows as it reads.
    keeping::JournalState state = keeping::openjournal(db, false);
    std::vector<keeping::JournalTrip> trips;
    if (state == keeping::JournalState::ok) state = db.trips(trips);
    if (state == keeping::JournalState::ok) loadview(screen.view, std::move(trips));
    return state;
}

int runscreen() {
    if (!display::settext()) {
        std::fputs("journal: the screen cannot be opened\n", stderr);
        return 1;
    }
    _setcursortype(_NOCURSOR);
    for (keeping::JournalState state; (state = loadjournal()) != keeping::JournalState::ok;)
        if (!indexerror(state)) return 1;
    for (;;) {
        if (screen.page == Page::list) drawlist();
        else drawhistory();
        if (!screenkey(readkey())) break;
    }
    return 0;
}

}  // namespace journal
