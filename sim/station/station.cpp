// The station on the trip's side: the doors the loop calls, the state and the
// events taken from the simulator's records, the instructor's commands as the
// inputs of a step, the pause window and the instructor's message box.
#include "sim/station/station.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/handoff.h"
#include "files/task.h"
#include "kit/kit.h"
#include "net/config.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/station.h"
#include "sim/cab/messagebox.h"
#include "sim/core/core.h"
#include "sim/core/faults.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/task.h"
#include "sim/physics/brakes.h"
#include "sim/physics/controls.h"
#include "sim/physics/fixed.h"
#include "sim/physics/leader.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"
#include "sim/station/publisher.h"

namespace vodim {

ClassroomDoor classroomdoor;

namespace {

constexpr int64_t kStateSteps = 5;     // a state every 0.5 s of the trip
constexpr int kPauseTickMs = 100;      // the paused trip looks for the instructor ten times a second
constexpr int kPauseStates = 5;        // and tells the classroom twice a second
constexpr double kForcePerTonne = 2500000;
constexpr int kSentFaults = 16;        // faults in the trip's inbox waiting for its answer

// The instructor's message box: wider than the trip's own, at the same height.
constexpr int16_t kMessageLeft = 150, kMessageTop = 105, kMessageWidth = 340;
// The pause window stands where the message box does.
constexpr int16_t kPauseLeft = 200, kPauseTop = 105, kPauseWidth = 235;

struct StationRun {
    std::unique_ptr<Publisher> publisher;  // made at the start-up, none without a broker
    int64_t steps = 0;                     // steps begun
    int64_t offered = 0;                   // states handed over
    bool paused = false;
    char pauseid[net::kMaxCommandId + 1] = {};
    // The faults posted to the trip's inbox and not yet answered: the inbox's
    // number and the command's id (number 0: a free place).
    struct Sent {
        uint64_t number = 0;
        char id[net::kMaxCommandId + 1] = {};
    };
    Sent sent[kSentFaults];
    bool told[files::kMaxTripFaults] = {};  // the fault's start was told
    // What the last step's start saw, for the events.
    int16_t mainswitch = 0, disabled = 0, signal = 0, aspect = 0;
    ~StationRun();
};
StationRun st;

Exchange& exchange() { return st.publisher->exchange(); }

// The trip's end: the last of it sent, the link closed. At the program's exit
// (a trip left without its end) the inbox may be gone already: left alone.
void finish(const char* how, bool exiting = false);
StationRun::~StationRun() { finish("fatal", true); }

// The line coordinate of the head in kilometres and metres, as the cab shows it.
void headplace(int32_t& km, int32_t& m) {
    const int32_t total =
        add32(mul32(profile.start_km, 1000), mul32(profile.direction, trunc32(train.path_coordinate)));
    km = div32(total, 1000);
    m = sub32(total, mul32(km, 1000));
}

Snapshot snapshot(RunCode code) {
    Snapshot s;
    s.seq = ++st.offered;
    s.wall = net::wallms();
    s.run = code;
    s.time = core.trip_time;
    s.coordinate = train.path_coordinate;
    headplace(s.km, s.m);
    s.speed = train.speed * 3.6;
    s.aspect = leader.signal_aspect;
    const ControlState& c = controls;
    s.controller = c.controller_position;
    s.handle = c.main_handle;
    s.reverser = c.reverser;
    s.valve = c.driver_valve;
    s.direct = c.direct_valve;
    s.mainswitch = c.main_switch;
    s.sanding = c.sanding;
    s.tm = brakes.p[NOW][0];
    s.ur = brakes.E;
    s.tc = brakes.PL;
    s.current = loco.I[SLIPPING];
    s.voltage = loco.catenary_voltage / 1000;
    s.force = core.largest_force / kForcePerTonne;
    s.slip = loco.slipping_axles;
    // The force at the head and at each coupling, and every vehicle's cylinders
    // (the locomotive's two its own), as the cab's two graphs show them.
    const int groups = std::clamp<int>(consist.group_count, 1, kMaxGroups);
    s.couplers = static_cast<int16_t>(std::min<int>(groups, net::kMaxCouplers));
    for (int k = 0; k < s.couplers; ++k) s.coupler[k] = static_cast<float>(train.C[k] / kForcePerTonne);
    s.cylinders = static_cast<int16_t>(std::clamp<int>(consist.cars + kLocoVehicles, 0, net::kMaxCylinders));
    for (int i = 1; i <= s.cylinders; ++i)
        s.cylinder[i - 1] = i <= kLocoVehicles ? static_cast<float>(brakes.PL) : brakes.P[i];
    if (faults.acting > 0)
        for (int i = 0; i < faults.count && s.faults < static_cast<int>(net::kMaxFaults); ++i)
            if (faults.list[i].acting) s.fault[s.faults++] = faults.list[i].given;
    return s;
}

void offer(RunCode code) {
    if (st.publisher && exchange().offer(snapshot(code))) st.publisher->wake();
}

template <std::size_t N>
void copytext(char (&to)[N], const char* from) {
    std::strncpy(to, from, N - 1);
    to[N - 1] = 0;
}

void event(EventCode kind, const char* what = "", const char* first = "", const char* second = "",
           const files::FaultSpec* fault = nullptr) {
    if (!st.publisher) return;
    EventItem e;
    e.wall = net::wallms();
    e.time = core.trip_time;
    headplace(e.km, e.m);
    e.kind = kind;
    copytext(e.what, what);
    copytext(e.lines[0], first);
    copytext(e.lines[1], second);
    if (fault) e.fault = *fault;
    if (exchange().events.put(e)) st.publisher->wake();
}

// A UTF-8 text cut to what fits, never inside a character.
template <std::size_t N>
void copyutf8(char (&to)[N], const std::string& from) {
    std::size_t n = std::min(from.size(), N - 1);
    if (n < from.size())
        while (n > 0 && (static_cast<unsigned char>(from[n]) & 0xC0) == 0x80) --n;
    std::memcpy(to, from.data(), n);
    to[n] = 0;
}

void answer(const char* id, const char* refusal, const std::string& why = "") {
    if (!st.publisher) return;
    ReplyItem r;
    copytext(r.id, id);
    r.done = refusal == nullptr;
    copytext(r.reason, refusal ? refusal : "");
    copyutf8(r.why, why);
    if (exchange().replies.put(r)) st.publisher->wake();
}

// The faults' door: a fault sent live goes to the trip's inbox as its line, so
// that the trip takes it first in this step (or, under a pause, in the step
// the resume lets run) and logs it as every fault sent to it; the trip's answer
// comes back through inboxanswer. False: no room (the caller says busy).
bool faultcommand(const CommandItem& c) {
    StationRun::Sent* free = nullptr;
    for (auto& s : st.sent)
        if (s.number == 0) {
            free = &s;
            break;
        }
    if (!free) return false;
    const uint64_t number = station::post("fault " + files::faulttext(c.fault));
    if (number == 0) return false;
    free->number = number;
    static_assert(sizeof free->id == sizeof c.id);
    std::memcpy(free->id, c.id, sizeof free->id);
    return true;
}

// The trip's answer to a command in its inbox: ours is told to the classroom
// (done, or refused with the simulator's words); another sender's is not ours.
bool inboxanswer(const station::Answer& a) {
    for (auto& s : st.sent)
        if (s.number != 0 && s.number == a.number) {
            answer(s.id, a.taken ? nullptr : "not-taken", a.why);
            s = StationRun::Sent{};
            return true;
        }
    return false;
}

// The instructor's text in the box's rows: its own line breaks kept, words
// wrapped to the box's width in the cab's font, a word longer than a row
// broken; what does not fit in the two rows ends in "..". Each row begins
// with a blank, as the trip's own boxes do.
void wrapmessage(const char* text, char (&rows)[kMessageLines][kMessageChars + 1]) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    // The text column of a list window of this width (kit/listmenu.cpp's geometry).
    const int room = kMessageWidth - 10 - 3 * textwidth(" ") - textwidth("\x1e");
    auto fits = [&](const std::string& s) {
        return static_cast<int>(s.size()) < kMessageChars && textwidth((" " + s).c_str()) <= room;
    };
    std::string t(text);
    for (char& ch : t)
        if (static_cast<unsigned char>(ch) < 32 && ch != '\n') ch = ' ';
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= t.size()) {
        std::size_t end = t.find('\n', start);
        if (end == std::string::npos) end = t.size();
        std::string line;
        std::size_t w = start;
        while (w < end) {
            if (t[w] == ' ') {
                ++w;
                continue;
            }
            std::size_t we = t.find(' ', w);
            if (we == std::string::npos || we > end) we = end;
            std::string word = t.substr(w, we - w);
            w = we;
            const std::string joined = line.empty() ? word : line + " " + word;
            if (fits(joined)) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line = word;
            while (!fits(line)) {
                std::size_t k = line.size() - 1;
                while (k > 1 && !fits(line.substr(0, k))) --k;
                lines.push_back(line.substr(0, k));
                line = line.substr(k);
            }
        }
        if (!line.empty() || end < t.size()) lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.size() > kMessageLines) {
        lines.resize(kMessageLines);
        std::string& last = lines.back();
        while (!last.empty() && !fits(last + "..")) last.pop_back();
        last += "..";
    }
    for (int i = 0; i < kMessageLines; ++i)
        copytext(rows[i], i < static_cast<int>(lines.size()) ? (" " + lines[i]).c_str() : "");
}

// Commands that came take their place in this step's input; what cannot act
// now is answered at once.
void takecommands(ClassroomInput& in) {
    CommandItem c;
    while (exchange().commands.take(c)) {
        switch (c.kind) {
        case CommandCode::pause:
            if (in.pause || st.paused) {
                answer(c.id, "already-paused");
            } else {
                in.pause = true;
                copytext(st.pauseid, c.id);
            }
            break;
        case CommandCode::resume:
            if (st.paused) {
                st.paused = false;
                answer(c.id, nullptr);
            } else {
                answer(c.id, "not-paused");
            }
            break;
        case CommandCode::message:
            if (in.message[0][0]) {
                answer(c.id, "busy");
            } else {
                wrapmessage(c.text, in.message);
                if (!in.message[0][0]) copytext(in.message[0], " ");
                answer(c.id, nullptr);
            }
            break;
        case CommandCode::fault:
            if (!faultcommand(c)) answer(c.id, "busy");
            break;
        }
    }
}

void showmessage(const char (&rows)[kMessageLines][kMessageChars + 1]) {
    if (classroomdoor.message) classroomdoor.message((std::string(rows[0]) + "\n" + rows[1]).c_str());
    event(EventCode::box, "", rows[0], rows[1]);
    showinstructormessage(rows);
    event(EventCode::read);
}

// The paused trip's keys: none reaches the controls; the window closes when the
// instructor resumes. Meanwhile the station keeps telling the classroom, and a
// message from the instructor shows over the pause.
int pausekeys() {
    for (int tick = 0;; ++tick) {
        while (kit::keywaiting()) readkey();
        if (tick % kPauseStates == 0) offer(RunCode::paused);
        ClassroomInput in;
        takecommands(in);
        if (in.message[0][0]) showmessage(in.message);
        if (!st.paused) return keys::kEnter;
        dos::delay(kPauseTickMs);
    }
}

void pausetrip() {
    st.paused = true;
    if (classroomdoor.paused) classroomdoor.paused();
    answer(st.pauseid, nullptr);
    event(EventCode::pause);
    const char* titles[] = {" ПОЕЗДКА ОСТАНОВЛЕНА ИНСТРУКТОРОМ"_cp, ""};
    const char* rows[] = {"  Время поездки остановлено."_cp, "  Ждите команды инструктора."_cp};
    cabwindow({.titles = titles, .title_count = 1, .rows = rows, .row_count = 2, .left = kPauseLeft,
               .top = kPauseTop, .width = kPauseWidth, .visible = 2, .takekey = pausekeys});
    st.paused = false;
    if (classroomdoor.resumed) classroomdoor.resumed();
    event(EventCode::resume);
    offer(RunCode::driving);
}

// The events the records show between two steps' starts.
void watch() {
    const int16_t sw = controls.main_switch, disabled = controls.loco_disabled;
    if (st.mainswitch && !sw) {
        // The relay opened it within a step (no control poll since the last
        // look), at its current, or a motor burnt out; else the driver did.
        const bool polled = (st.steps - 1) % 6 == 0;
        const bool overcurrent = loco.I[ADHERING] >= kOvercurrent || loco.I[SLIPPING] >= kOvercurrent ||
                                 loco.I[ADHERING] < 0 || loco.I[SLIPPING] < 0;
        if (disabled && !st.disabled) event(EventCode::trip, "burnout");
        else if (!polled || overcurrent) event(EventCode::trip, "overcurrent");
    }
    if (leader.train_signal > st.signal && (st.aspect == ASPECT_RED || st.aspect == ASPECT_REDYELLOW))
        event(EventCode::signal, st.aspect == ASPECT_RED ? "red" : "redyellow");
    // A fault that started since (planned or sent live).
    for (int i = 0; i < faults.count && i < files::kMaxTripFaults; ++i)
        if (faults.list[i].started >= 0 && !st.told[i]) {
            st.told[i] = true;
            event(EventCode::fault, "", "", "", &faults.list[i].given);
        }
    st.mainswitch = sw;
    st.disabled = disabled;
    st.signal = leader.train_signal;
    st.aspect = leader.signal_aspect;
}

void finish(const char* how, bool exiting) {
    if (!st.publisher) return;
    // A fault the trip never came to answer (it ended first).
    for (auto& s : st.sent)
        if (s.number != 0) {
            answer(s.id, "ended");
            s = StationRun::Sent{};
        }
    if (!exiting) station::onanswer(nullptr);
    event(EventCode::end, how);
    {
        std::lock_guard<std::mutex> hold(exchange().slotlock);
        exchange().slot = snapshot(RunCode::ended);
    }
    st.publisher->stop(1000);
    st.publisher.reset();
}

// The task's short name, its first line, as UTF-8 without its blanks at the ends.
std::string tasktitle(int16_t number) {
    char name[16];
    files::taskname(name, number);
    std::FILE* f = dos::fopen(name, "r");
    if (!f) return "";
    char line[files::kTaskTitleChars + 2] = {};
    if (!dos::fgets(line, sizeof line, f)) line[0] = 0;
    dos::fclose(f);
    line[std::strcspn(line, "\r\n")] = 0;
    return utf8text(line);
}

}  // namespace

bool stationon() { return st.publisher != nullptr; }

void stationopen() {
    net::StationConfig config;
    const std::string fault = net::readstationconfig(config);
    if (!fault.empty()) stationlog("no classroom: " + fault);
    if (!config.enabled()) return;
    Trip trip;
    char name[files::kNameRecordBytes] = {};
    files::readnametext(name);
    trip.trainee = utf8text(name);
    trip.title = tasktitle(core.task_number);
    trip.task = core.task_number;
    trip.from = task.start_km;
    trip.to = task.end_km;
    trip.record = dos::hostname(files::kTripRecordName);
    trip.profile = dos::hostname(files::kProfileName);
    st.publisher = std::make_unique<Publisher>(config, trip);
    st.mainswitch = controls.main_switch;
    st.disabled = controls.loco_disabled;
    st.signal = leader.train_signal;
    st.aspect = leader.signal_aspect;
    station::onanswer(inboxanswer);
    st.publisher->start();
    offer(RunCode::start);
}

void stationstep() {
    if (!st.publisher) return;
    ++st.steps;
    if (st.steps == 1) event(EventCode::start);
    watch();
    ClassroomInput in;
    takecommands(in);
    applyclassroominput(in);
    if (st.steps % kStateSteps == 0) offer(RunCode::driving);
}

void applyclassroominput(const ClassroomInput& in) {
    if (in.pause && st.publisher) pausetrip();
    if (in.message[0][0]) showmessage(in.message);
}

void showinstructormessage(const char (&rows)[kMessageLines][kMessageChars + 1]) {
    const char* titles[] = {" СООБЩЕНИЕ ИНСТРУКТОРА"_cp, ""};
    const char* texts[] = {rows[0], rows[1]};
    cabwindow({.titles = titles, .title_count = 1, .rows = texts, .row_count = 2, .left = kMessageLeft,
               .top = kMessageTop, .width = kMessageWidth, .visible = 2});
}

void stationbox(const char* first, const char* second) { event(EventCode::box, "", first, second); }

void stationclose(const char* how) { finish(how); }

void resetstation() {
    finish("fatal");
    st.steps = st.offered = 0;
    st.paused = false;
    st.pauseid[0] = 0;
    for (auto& s : st.sent) s = StationRun::Sent{};
    for (bool& t : st.told) t = false;
}

}  // namespace vodim
