// The trip's outside inputs, from the trainee and the machine into the input
// log, or from an input log.
#include "sim/run/inputs.h"

#include <cstring>

#include "files/consist.h"
#include "files/digest.h"
#include "files/handoff.h"
#include "files/profile.h"
#include "files/supply.h"
#include "files/task.h"
#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/keys.h"
#include "sim/cab/mouse.h"
#include "sim/data/task.h"
#include "platform/station.h"
#include "sim/core/core.h"
#include "sim/data/fatal.h"
#include "sim/record/record.h"
#include "sim/replay/replay.h"
#include "sim/run/run.h"
#include "sim/station/station.h"

namespace vodim {

// Gives the trip its keys, mouse presses, free space, faults, record samples and start and end
// times from one of two sources. In live mode they come from the machine and are written to
// inputs.log; otherwise they come from inputs.source, whose events are used up in order through
// inputs.next. Most log readers look at the next event and demand the kind and step they expect;
// where the log must hold one and does not, logends throws LogEnd. The mode decides the source, so
// resetinputs comes first, then openlog for a logged trip, then takekeysfrominputs, which installs
// the hooks for that mode.
InputsState inputs;

namespace {

const files::InputEvent* at(files::InputKind kind) {
    // Only looks: a caller that uses the event must advance inputs.next itself. An event of
    // another kind standing first hides later ones of the same step.
    const files::InputEvent* e = nextinput();
    return e && e->kind == kind && e->step == inputs.step ? e : nullptr;
}

// The log has nothing more at this point of the trip: it ends here (a trip cut
// short), or it holds something else (it does not fit this trip).
[[noreturn]] void logends() {
    // True only when the events have run out and the log carries no end. The replay turns false
    // into its "unfit" state.
    const bool fits = nextinput() == nullptr && !inputs.source.ended;
    throw LogEnd{fits, inputs.step};
}

std::string fatalof(const char* format, const std::string& a, int n = 0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a.c_str(), n);
    return text;
}

// The SHA-256 of a file as the readers open it; 64 zeros when it cannot be read.
std::string digestof(const char* name) {
    // The same fallback is used when the log is written and when it is checked, so a file
    // unreadable both times still compares equal.
    const std::string d = files::sha256file(dos::hostname(name));
    return d.empty() ? std::string(64, '0') : d;
}

bool logwaiting() {
    // Remembers that this key was found by a poll, so that logtake can tell it from a key a window
    // waits for.
    inputs.polled = at(files::InputKind::key) != nullptr;
    return inputs.polled;
}

int logtake() {
    const files::InputEvent* e = at(files::InputKind::key);
    if (!e) logends();
    // A key taken without a poll before it belongs to a window. The hook runs before inputs.next
    // moves, because the replay measures the wait from the event before: with events at 12000 and
    // 15000 ms the window stands 3000 ms at ×1.
    if (!inputs.polled && inputs.onwindowkey) inputs.onwindowkey(*e);
    inputs.polled = false;
    ++inputs.next;
    return e->key;
}

bool livewaiting() { return kbhit() != 0; }

int livetake() {
    const int code = keys::readkeycode(static_cast<uint16_t>(bioskey(0)));
    // The code is logged after translation, so logtake can return it unchanged.
    inputs.log.key(inputs.step, logms(), code);
    return code;
}

const kit::KeySource kLogKeys{logwaiting, logtake};
const kit::KeySource kLiveKeys{livewaiting, livetake};

}  // namespace

void resetinputs() {
    // Everything returns to live mode with no hooks. Since the mode, the source and both replay
    // hooks are wiped here, they have to be set after this call.
    inputs.log.close();
    inputs.mode = InputMode::live;
    inputs.step = 0;
    inputs.logname.clear();
    inputs.source = files::InputLog{};
    inputs.next = 0;
    inputs.freekb = 0;
    inputs.freeknown = false;
    inputs.samples = 0;
    // -1 means that no sample has differed so far; samplecheck puts the number of the first one
    // here.
    inputs.differs = -1;
    inputs.startms = dos::clockms();
    inputs.polled = false;
    inputs.onwindowkey = nullptr;
    inputs.onsample = nullptr;
    inputs.plan = files::Plan{};
    kit::setkeysource(nullptr);
    setpresssource(nullptr);
    recorddoor = RecordDoor{};
    classroomdoor = ClassroomDoor{};
    setfatalway(FatalWay::wait);
}

bool fromlog() { return inputs.mode != InputMode::live; }

const files::InputEvent* nextinput() {
    return inputs.next < inputs.source.events.size() ? &inputs.source.events[inputs.next] : nullptr;
}

int64_t logms() {
    // In a logged trip the time is that of the next unused event, or 0 when none is left; the real
    // clock plays no part.
    if (fromlog()) {
        const files::InputEvent* e = nextinput();
        return e ? e->ms : 0;
    }
    return static_cast<int64_t>(dos::clockms() - inputs.startms);
}

void openlog(InputMode mode, const char* name) {
    // The mode is set before the log is read, so that an error found in reading already meets the
    // right mode.
    inputs.mode = mode;
    // A trip driven again has nobody to read a message of its log's faults.
    if (mode == InputMode::drive) setfatalway(FatalWay::nowait);
    inputs.logname = name;
    const files::LogCheck c = files::readinputlog(name, inputs.source);
    // The messages are in code page 866, so the name is converted before it is put into them.
    const std::string shown = cp866::fromutf8(name);
    // The failing cases need no break, as fatalerror does not return.
    switch (c.fault) {
        case files::LogFault::none: break;
        case files::LogFault::missing:
            fatalerror(fatalof("Не удается прочитать журнал ввода поездки %s."_cp, shown).c_str());
        case files::LogFault::foreign:
            fatalerror(fatalof("Файл %s - не журнал ввода поездки."_cp, shown).c_str());
        case files::LogFault::newer:
            fatalerror(fatalof("Журнал ввода %s записан более новой версией тренажера."_cp, shown).c_str());
        case files::LogFault::damaged:
            fatalerror(fatalof("Журнал ввода %s испорчен (строка %d)."_cp, shown, c.line).c_str());
        case files::LogFault::cut:
            fatalerror(fatalof("Журнал ввода %s оборван (строка %d)."_cp, shown, c.line).c_str());
    }
    // The log holds inputs and not their results, so the builds must be equal: an older one is
    // refused as well as a newer one.
    if (inputs.source.header.simulator != kSimulatorBuild)
        fatalerror("Поездка записана другой версией тренажера: точно повторить ее нельзя."_cp);
    // These are the digests tripstart took when the trip was driven.
    for (const auto& f : inputs.source.header.files)
        if (digestof(f.name.c_str()) != f.sha256)
            fatalerror(fatalof("Файл %s изменен после поездки: точно повторить ее нельзя."_cp, f.name).c_str());
    // Set here already, so that keys asked for before takekeysfrominputs come from the log too.
    kit::setkeysource(&kLogKeys);
}

namespace {
// A null sample stands for the record's header, here and in doorwritten.
bool doorwritable(const files::TripSample* s) { return s ? samplecheck(*s) : headercheck(); }
void classroompaused() { inputs.log.pause(inputs.step, logms()); }
void classroomresumed() { inputs.log.resume(inputs.step, logms()); }
void classroommessage(const char* rows) { inputs.log.message(inputs.step, logms(), rows); }
void doorwritten(const files::TripSample* s, bool whole) {
    if (s) sampletaken(*s, whole);
    else headertaken(whole);
}
}  // namespace

void takekeysfrominputs() {
    kit::setkeysource(fromlog() ? &kLogKeys : &kLiveKeys);
    setpresssource(takepress);
    recorddoor.start = tripstart;
    recorddoor.end = tripend;
    recorddoor.writable = doorwritable;
    recorddoor.written = doorwritten;
    // In a logged trip the pauses and messages come through classroomfromlog instead.
    if (!fromlog()) classroomdoor = ClassroomDoor{classroompaused, classroomresumed, classroommessage};
    triprecord.discard = inputs.mode == InputMode::replay;
    // In a replay a fatal error arrives as FatalAsEnd, which the pass catches as the end of the
    // trip.
    setfatalway(inputs.mode == InputMode::drive    ? FatalWay::nowait
                : inputs.mode == InputMode::replay ? FatalWay::asend
                                                   : FatalWay::wait);
}

bool tasknumber(int16_t& number) {
    if (!fromlog()) return files::readtasknumber(number);
    // The logged number, so the trip keeps its own task whatever is chosen now.
    number = inputs.source.header.task;
    return true;
}

void tripstart(char (&name)[files::kNameBytes], dos::date& d, dos::time& t) {
    if (fromlog()) {
        // The start is the logged one, so the caller gets the same name, date and time as in the
        // trip itself.
        const files::InputLogHeader& h = inputs.source.header;
        std::memcpy(name, h.name, sizeof name);
        d.da_year = h.year;
        d.da_mon = static_cast<char>(h.month);
        d.da_day = static_cast<char>(h.day);
        t.ti_hour = h.hours;
        t.ti_min = h.minutes;
        t.ti_sec = h.seconds;
        t.ti_hund = h.hundredths;
        return;
    }
    files::readnamerecord(name);
    dos::getdate(&d);
    dos::gettime(&t);
    files::InputLogHeader h;
    h.simulator = kSimulatorBuild;
    h.year = static_cast<int16_t>(d.da_year);
    h.month = static_cast<uint8_t>(d.da_mon);
    h.day = static_cast<uint8_t>(d.da_day);
    h.hours = t.ti_hour;
    h.minutes = t.ti_min;
    h.seconds = t.ti_sec;
    h.hundredths = t.ti_hund;
    h.task = core.task_number;
    std::memcpy(h.name, name, sizeof h.name);
    // Ends only the log's copy of the name; the caller's copy is left whole.
    h.name[files::kNameLogged] = 0;
    char taskfile[16], consistfile[16];
    files::taskname(taskfile, core.task_number);
    files::consistname(consistfile, task.consist_number);
    for (const char* f : {static_cast<const char*>(taskfile), static_cast<const char*>(consistfile),
                          files::kProfileName, files::kSupplyName})
        h.files.push_back({f, digestof(f)});
    // Event times count from here, not from resetinputs.
    inputs.startms = dos::clockms();
    // A log that cannot be written leaves the trip as it is: its record is kept.
    inputs.log.open(files::kInputLogName, h);
    // Free space may have been asked for before the log was opened. takefreekb later logs only a
    // changed figure, so this one is written now, at step 0.
    if (inputs.freeknown) inputs.log.freekb(0, 0, inputs.freekb);
}

void tripend(dos::time& t) {
    if (fromlog()) {
        const files::InputEvent* e = nextinput();
        // The trip ends here only where its log says so.
        if (!e || e->kind != files::InputKind::end || e->close != files::TripClose::trailer) logends();
        ++inputs.next;
        t.ti_hour = e->hours;
        t.ti_min = e->minutes;
        t.ti_sec = e->seconds;
        t.ti_hund = e->hundredths;
        return;
    }
    dos::gettime(&t);
    files::InputEvent how;
    how.hours = t.ti_hour;
    how.minutes = t.ti_min;
    how.seconds = t.ti_sec;
    how.hundredths = t.ti_hund;
    inputs.log.end(inputs.step, logms(), how);
    inputs.log.close();
}

void tripstop(files::TripClose how) {
    // A logged trip writes no end. In a live one this has to come before a call that ends the
    // process, as freediskkb does before fatalerror.
    if (fromlog()) return;
    files::InputEvent e;
    e.close = how;
    inputs.log.end(inputs.step, logms(), e);
    inputs.log.close();
}

void readtaskplan() {
    const std::string name = files::planname(core.task_number);
    // The plan is checked against the state of the moment, and its name comes from the task
    // number, so both must be set before. Only a bad plan is fatal.
    const files::FaultContext context = faultcontext();
    files::PlanProblem problem;
    if (files::readplan(name.c_str(), inputs.plan, problem, &context) == files::PlanRead::bad)
        fatalerror(files::planmessage(name, problem).c_str());
}

namespace {

void takeone(FaultOrders& orders, const files::FaultSpec& f, uint8_t from) {
    // The origin is 0 for the task's plan and 1 for a station command. It is logged with the
    // fault, and takefaults hands it back when the log is read.
    orders.add(f, from);
    inputs.log.fault(inputs.step, logms(), f, from);
}

// A command posted to the station: taken into the step, or refused with why.
void command(FaultOrders& orders, const station::Command& c) {
    station::Answer a;
    a.number = c.number;
    a.step = inputs.step;
    std::string_view text = c.text;
    files::FaultSpec f;
    files::PlanProblem why;
    // The word needs a space or tab after it: a bare "fault" has five characters, matches neither
    // form and is refused as unknown.
    if (text.substr(0, 6) != "fault " && text.substr(0, 6) != "fault\t") {
        why.message = "неизвестная команда"_cp;
    } else if (!(why = files::parsefault(text.substr(6), f))) {
        const files::FaultContext context = faultcontext();
        why = files::checkfault(f, context);
        // Two limits hold: the faults of the whole trip together with those ordered in this step,
        // and the orders of this step alone. Checking first keeps a fault without room out of the
        // log.
        if (!why && (faults.count + orders.count >= files::kMaxTripFaults || orders.count >= files::kMaxPlanFaults))
            why.message = "у поездки больше нет места для неисправностей"_cp;
    }
    if (why) {
        // The reason is in code page 866, while the answer carries UTF-8.
        a.why = cp866::toutf8(why.message);
    } else {
        takeone(orders, f, 1);
        a.taken = true;
    }
    station::answer(a);
}

}  // namespace

void takefaults(FaultOrders& orders) {
    if (fromlog()) {
        // The faults the log holds for this step; one that does not fit the trip
        // means the log is not this trip's.
        while (const files::InputEvent* e = at(files::InputKind::fault)) {
            // The fault is checked again against the present state, as a command was when it was
            // taken.
            if (files::checkfault(e->fault, faultcontext()) || !orders.add(e->fault, e->from)) logends();
            ++inputs.next;
        }
        return;
    }
    // The plan's faults enter once, at step 1, ahead of any command taken in that step.
    if (inputs.step == 1)
        for (const auto& f : inputs.plan.faults) takeone(orders, f, 0);
    station::Command c;
    while (station::take(c)) command(orders, c);
}

int takepress(int& x, int& y) {
    if (fromlog()) {
        const files::InputEvent* e = at(files::InputKind::click);
        if (!e) return 0;
        // One press is used per call; a second one logged at the same step waits for the next
        // call.
        ++inputs.next;
        x = e->x;
        y = e->y;
        return e->press;
    }
    const int v = driverpress(x, y);
    // Calls without a press are not logged, which is why a missing event reads back as 0.
    if (v != 0) inputs.log.click(inputs.step, logms(), v, x, y);
    return v;
}

int32_t takefreekb() {
    if (fromlog()) {
        // The log holds a figure only when it is the first or has changed, so no event here means
        // the last one still stands. With none known yet, the log does not fit.
        if (const files::InputEvent* e = at(files::InputKind::freekb)) {
            ++inputs.next;
            inputs.freekb = e->kb;
            inputs.freeknown = true;
        }
        if (!inputs.freeknown) logends();
        return inputs.freekb;
    }
    dos::dfree d;
    dos::getdfree(static_cast<unsigned char>(dos::getdisk() + 1), &d);
    // -1 stands for a failed query, which DOS marks with 0xFFFF sectors per cluster. It is logged
    // like any figure, so the failure is repeated from the log.
    int32_t kb = -1;
    if (d.df_sclus != 0xFFFF) {
        // Today's disks hold more than 32 bits of bytes: count in 64 bits and cap.
        const uint64_t bytes = static_cast<uint64_t>(d.df_avail) * d.df_bsec * d.df_sclus / 1024;
        // For example, 1000 clusters of 8 sectors of 512 bytes give 4000 KB, while 4 TB would be
        // 4294967296 KB and is capped at 2147483647.
        kb = bytes > 2147483647u ? 2147483647 : static_cast<int32_t>(bytes);
    }
    if (!inputs.freeknown || kb != inputs.freekb) inputs.log.freekb(inputs.step, logms(), kb);
    inputs.freekb = kb;
    inputs.freeknown = true;
    return kb;
}

namespace {
uint32_t samplecrc(const files::TripSample& s) {
    unsigned char b[files::kSampleBytes];
    // The sum is taken over the encoded bytes, so the struct's layout in memory does not matter.
    files::encodesample(s, b);
    return files::crc32(std::string_view(reinterpret_cast<const char*>(b), sizeof b));
}
}  // namespace

bool samplecheck(const files::TripSample& s) {
    if (!fromlog()) return true;
    // The event is only looked at; sampletaken moves past it, so each sample let through here
    // needs that call.
    const files::InputEvent* e = nextinput();
    if (!e || e->step != inputs.step || (e->kind != files::InputKind::sample && e->kind != files::InputKind::unwritten))
        logends();
    // The write failed in the trip, so it is reported as failing again.
    if (e->kind == files::InputKind::unwritten) return false;
    // A difference does not stop the trip, and only the first is kept: if samples 41 and 57
    // differ, this stays 41.
    if (inputs.differs < 0 && e->sample_crc != samplecrc(s)) inputs.differs = inputs.samples;
    return true;
}

bool headercheck() {
    const files::InputEvent* e = fromlog() ? at(files::InputKind::unwritten) : nullptr;
    // The header's failure is logged with sample -1. A number from 0 up belongs to a sample and is
    // left for samplecheck.
    if (!e || e->sample >= 0) return true;
    // Used up here, because headertaken does not move through the log.
    ++inputs.next;
    return false;
}

void headertaken(bool written) {
    if (!fromlog() && !written) inputs.log.unwritten(inputs.step, logms(), -1);
}

void sampletaken(const files::TripSample& s, bool written) {
    // The hook runs before the count moves on, and for unwritten samples too.
    if (inputs.onsample) inputs.onsample(s);
    if (fromlog()) ++inputs.next;
    else if (written) inputs.log.sample(inputs.step, logms(), inputs.samples, samplecrc(s));
    else inputs.log.unwritten(inputs.step, logms(), inputs.samples);
    // Only written samples count, so an unwritten one bears the number the next written one will
    // get.
    if (written) ++inputs.samples;
}

namespace {

// A logged message box shown as it was: its rows, its keys from the log.
void loggedmessage(const std::string& text) {
    // All rows start empty and the text fills the first two; a longer line is cut to
    // kMessageChars.
    char rows[kMessageLines][kMessageChars + 1] = {};
    const std::size_t cut = text.find('\n');
    // The split is at the first line break; without one the second row stays empty.
    const std::string first = text.substr(0, cut), second = cut == std::string::npos ? "" : text.substr(cut + 1);
    std::snprintf(rows[0], sizeof rows[0], "%s", first.c_str());
    std::snprintf(rows[1], sizeof rows[1], "%s", second.c_str());
    // Comes before the box, so that the first pass marks the step before the box takes its keys.
    replaymessage();
    showinstructormessage(rows);
}

}  // namespace

void classroomfromlog() {
    // The next event is fetched anew each round, because a message uses up its own keys while it
    // is shown.
    for (const files::InputEvent* e = nextinput(); e && e->step == inputs.step; e = nextinput()) {
        if (e->kind == files::InputKind::message) {
            // The text is copied and its event passed before the box opens, since the box's keys
            // are the events after it.
            const std::string text = e->text;
            ++inputs.next;
            loggedmessage(text);
        } else if (e->kind == files::InputKind::pause) {
            ++inputs.next;
            // The keys of the pause went nowhere; a message may have come meanwhile.
            for (;;) {
                const files::InputEvent* k = nextinput();
                // The step stands still during a pause, so its resume must carry the same step;
                // running out of events or meeting a later step ends the trip.
                if (!k || k->step != inputs.step) logends();
                const files::InputKind kind = k->kind;
                const std::string text = k->text;
                if (kind != files::InputKind::key && kind != files::InputKind::message &&
                    kind != files::InputKind::resume)
                    logends();
                ++inputs.next;
                if (kind == files::InputKind::resume) break;
                if (kind == files::InputKind::message) loggedmessage(text);
            }
        } else {
            // Any other kind belongs to another reader and is left in place.
            break;
        }
    }
}

}  // namespace vodim
