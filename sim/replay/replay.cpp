// The replay: the passes over the trip, the bar, the keys, the jumps and the
// marks N and P go to.
#include "sim/replay/replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/arith.h"
#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "sim/core/faults.h"
#include "sim/data/fatal.h"
#include "sim/physics/controls.h"
#include "sim/physics/loco.h"
#include "sim/record/record.h"
#include "sim/run/inputs.h"
#include "sim/run/run.h"

namespace vodim {

ReplayState replay;

namespace {

constexpr double kWindowMostMs = 5000;   // a window of the trip stands at most this long at ×1
constexpr double kNoticeMs = 2000;       // a notice stays on the bar
constexpr unsigned kIdleMs = 20;         // between looks at the keys while nothing moves
bool inwindow = false;                   // a window of the trip stands open now

double nowms() { return static_cast<double>(dos::clockms()); }
double stepms() { return 100.0 / kReplaySpeeds[replay.speed]; }
bool active() { return inputs.mode == InputMode::replay && !replay.scanning; }

void drawbar() {
    SavedGraphics* saved = savegraphics();
    setactivepage(0);
    setviewport(0, 0, 639, 349, 1);
    setfillstyle(SOLID_FILL, BLUE);
    bar(kBarLeft, kBarTop, kBarRight, kBarBottom);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    char text[96];
    replaybartext(text, sizeof text);
    setcolor(replay.notice ? YELLOW : WHITE);
    outtextxy(kBarLeft + 3, kBarTop + 3, text);
    restoregraphics(saved);
}

ReplayPlace here() { return {inputs.step, inwindow}; }
bool before(const ReplayPlace& a, const ReplayPlace& b) {
    return a.step != b.step ? a.step < b.step : (!a.window && b.window);
}

void arrive() {
    replay.seeking = false;
    replay.due = nowms();
    drawbar();
}

// Going to a place: forward, the pass goes on there without showing; back, it
// starts again.
void go(ReplayPlace to) {
    to.step = std::clamp<int32_t>(to.step, 0, replay.last);
    if (to.step == replay.last) to.window = false;
    const ReplayPlace now = here();
    if (!before(now, to)) throw ReplaySeek{to};
    if (replay.over) return;
    replay.seeking = true;
    replay.target = to;
}

void gomark(bool next) {
    const ReplayPlace now = here();
    const ReplayMark* found = nullptr;
    for (const auto& m : replay.marks) {
        const ReplayPlace p{m.step, m.window};
        if (next && before(now, p)) {
            found = &m;
            break;
        }
        if (!next && before(p, now)) found = &m;
    }
    if (found) go({found->step, found->window});
}

void say(const char* text) {
    replay.notice = text;
    replay.notice_until = nowms() + kNoticeMs;
    drawbar();
}

bool drivingkey(int key) {
    switch (key) {
        case keys::kEnter: case keys::kF1: case keys::kF3: case keys::kF4: case keys::kF5: case keys::kF6:
        case keys::kF7: case keys::kF8: case keys::kF9: case keys::kF10: case keys::kIns: case keys::kDel:
        case '/': case '*': return true;
        default: return key >= '1' && key <= '6';
    }
}

void onkey(int key) {
    const int32_t step = inputs.step;
    switch (key) {
        case keys::kSpace:
            replay.paused = !replay.paused;
            replay.due = nowms();
            break;
        case '+': case '=': replay.speed = std::min(replay.speed + 1, kReplaySpeedCount - 1); break;
        case '-': case '_': replay.speed = std::max(replay.speed - 1, 0); break;
        case keys::kRight: go({step + kMinuteSteps, false}); break;
        case keys::kLeft: go({step - kMinuteSteps, false}); break;
        case keys::kPgDn: go({step + kTenMinuteSteps, false}); break;
        case keys::kPgUp: go({step - kTenMinuteSteps, false}); break;
        case keys::kHome: go({0, true}); break;
        case keys::kEnd: go({replay.last, false}); break;
        // N and P, and the same keys with the Cyrillic layout (Т, З).
        case 'n': case 'N': case 0xE2: case 0x92: gomark(true); break;
        case 'p': case 'P': case 0xA7: case 0x87: gomark(false); break;
        case keys::kEsc: throw ReplayLeave{};
        default:
            if (drivingkey(key)) say("Управление в повторе не действует"_cp);
            return;
    }
    drawbar();
}

// The keys of the one who watches: the keyboard's own, never the log's.
void lookatkeys() {
    // A jump forward takes the keys after it once it has arrived.
    while (!replay.seeking && kbhit()) onkey(keys::readkeycode(static_cast<uint16_t>(bioskey(0))));
    if (replay.notice && nowms() >= replay.notice_until) {
        replay.notice = nullptr;
        drawbar();
    }
}

// Waits until the clock reaches `until` (ms), looking at the keys; a pause
// holds the time still. False when a jump forward began meanwhile.
bool waituntil(double until) {
    for (;;) {
        lookatkeys();
        if (replay.seeking) return false;
        const double now = nowms();
        if (replay.paused) {
            until += kIdleMs;
            dos::delay(kIdleMs);
            continue;
        }
        if (now >= until) return true;
        dos::delay(static_cast<unsigned>(std::min<double>(kIdleMs, std::ceil(until - now))));
    }
}

void mark(ReplayEvent kind, bool window = false) {
    if (replay.scanning) replay.marks.push_back({inputs.step, kind, window});
}

// A window's key, about to be taken from the log: the window stands as long as
// it stood in the trip (at most kWindowMostMs), at the replay's speed.
void windowkey(const files::InputEvent& e) {
    if (!active()) return;
    if (replay.seeking) {
        if (inputs.step < replay.target.step) return;
        inwindow = true;
        arrive();
    }
    inwindow = true;
    const std::size_t n = inputs.next;
    const int64_t was = n > 0 ? inputs.source.events[n - 1].ms : 0;
    const double stood = std::min<double>(kWindowMostMs, static_cast<double>(std::max<int64_t>(0, e.ms - was)));
    drawbar();
    waituntil(nowms() + stood / kReplaySpeeds[replay.speed]);
    inwindow = false;
}

// The first pass judges each sample as the analysis does: a limit or a signal
// broken anew, a stage of the brake test.
void scansample(const files::TripSample& s) {
    if (!replay.scanning || !replay.haveline) return;
    if (s.coordinate > -1 && s.coordinate < 1) return;  // the analysis stops at such a sample
    const int32_t x = files::trunc32(s.coordinate);
    const double V = s.speed * 3.6;
    const int32_t v = files::trunc32(V);
    const files::TripHeader& h = triprecord.header;
    if (const auto S = results::signalcheck(replay.line, s.aspect, v, x); S && S != replay.last_signal) {
        replay.last_signal = S;
        mark(ReplayEvent::signal);
    }
    if (const auto L = results::limitcheck(replay.line, h.limit_length, v, x); L && L != replay.last_limit) {
        replay.last_limit = L;
        mark(ReplayEvent::limit);
    }
    if (results::braketeststep(h, x, s.pressure / 3000.0, V, replay.judged) >= 0) mark(ReplayEvent::braketest);
}

// One pass of the trip from its start: to its end in the first pass, else to
// the target and on as it is shown. A trip's end leaves its last picture.
void pass(const char* log) {
    resetall();
    openlog(InputMode::replay, log);
    inputs.onwindowkey = windowkey;
    inputs.onsample = scansample;
    inwindow = false;
    replay.over = replay.unfit = false;
    replay.slipping_before = replay.switch_before = 0;
    replay.last_limit = replay.last_signal = std::nullopt;
    replay.judged = results::TripResults{};
    try {
        playtrip();
    } catch (const TripOver&) {
    } catch (const FatalAsEnd&) {
    } catch (const LogEnd& e) {
        replay.unfit = !e.fits;
    }
    if (replay.scanning) {
        replay.last = inputs.step;
        return;
    }
    dos::nosound();
    if (replay.seeking) arrive();
    replay.over = true;
    replay.paused = true;
    drawbar();
    for (;;) {
        lookatkeys();
        dos::delay(kIdleMs);
    }
}

}  // namespace

void replaybartext(char* text, int size) {
    if (replay.notice) {
        std::snprintf(text, size, "%s", replay.notice);
        return;
    }
    const int32_t t = inputs.step;   // tenths of a second
    const char* state = replay.unfit  ? "НЕ СОВПАДАЕТ"_cp
                        : replay.over ? "КОНЕЦ"_cp
                        : replay.paused ? "ПАУЗА"_cp
                                        : "ИДЕТ"_cp;
    std::snprintf(text, size, "ПОВТОР %d:%02d:%02d  x%d  %s"_cp, t / 36000, t / 600 % 60, t / 10 % 60,
                  kReplaySpeeds[replay.speed], state);
}

void replaystep() {
    if (inputs.mode != InputMode::replay) return;
    if (replay.scanning) {
        if (loco.slipping_axles > 0 && replay.slipping_before == 0) mark(ReplayEvent::slip);
        replay.slipping_before = loco.slipping_axles;
        if (controls.main_switch == 0 && replay.switch_before != 0) mark(ReplayEvent::mainswitch);
        replay.switch_before = controls.main_switch;
        // A fault that began or ended at this step.
        for (int i = 0; i < faults.count; ++i)
            if (faults.list[i].started == inputs.step || faults.list[i].ended == inputs.step) {
                mark(ReplayEvent::fault);
                break;
            }
        return;
    }
    if (replay.seeking) {
        if (inputs.step < replay.target.step || (inputs.step == replay.target.step && replay.target.window)) return;
        arrive();
    }
    if (replay.pauseat >= 0 && inputs.step >= replay.pauseat) {
        replay.paused = true;
        replay.pauseat = -1;
    }
    drawbar();
    if (waituntil(replay.due)) replay.due = std::max(replay.due, nowms()) + stepms();
}

void replaypolled() {
    if (inputs.mode != InputMode::replay) return;
    // The driver's own switching at the poll is no trip of the main switch.
    if (replay.scanning) replay.switch_before = controls.main_switch;
    else if (!replay.seeking) drawbar();
}

void replaymessage() {
    if (inputs.mode == InputMode::replay) mark(ReplayEvent::message, true);
}

int replaymain(const char* log, int32_t at, int32_t pauseat) {
    replay = ReplayState{};
    replay.haveline = !results::readline(replay.line);
    replay.scanning = true;
    pass(log);
    replay.scanning = false;
    std::stable_sort(replay.marks.begin(), replay.marks.end(), [](const ReplayMark& a, const ReplayMark& b) {
        return before({a.step, a.window}, {b.step, b.window});
    });
    // From the start the trip opens with its task information; a jump from
    // elsewhere (the graphs' marker) stands still at its step.
    replay.target = at > 0 ? ReplayPlace{std::min(at, replay.last), false} : ReplayPlace{0, true};
    replay.seeking = true;
    replay.paused = at > 0;
    replay.pauseat = pauseat;
    for (;;) {
        try {
            pass(log);
        } catch (const ReplaySeek& s) {
            replay.target = s.to;
            replay.seeking = true;
        } catch (const ReplayLeave&) {
            break;
        }
    }
    dos::nosound();
    closegraph();
    restorecrtmode();
    return 0;
}

}  // namespace vodim
