// The simulator's entry: start-up in its fixed order, the main loop at its three
// rates with the minute duty, the interlocks, the end-of-trip rules and exittrip.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/handoff.h"
#include "files/triprecord.h"
#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "sim/cab/console.h"
#include "sim/cab/controls.h"
#include "sim/cab/messagebox.h"
#include "sim/cab/mouse.h"
#include "sim/cab/track.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/supply.h"
#include "sim/data/task.h"
#include "sim/physics/brakes.h"
#include "sim/physics/catenary.h"
#include "sim/physics/fixed.h"
#include "sim/physics/leader.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"
#include "sim/record/record.h"
#include "sim/replay/replay.h"
#include "sim/run/fatal.h"
#include "sim/run/inputs.h"
#include "sim/run/run.h"

namespace vodim {

RunState run;

namespace {

constexpr double kStep = 0.1;        // s of simulated time per step
constexpr int kPacingMs = 100;
constexpr int kLogEnded = 2;         // exit code: a trip driven again to where its log ends

const char* const kDone = "       ПОЕЗДКА ОКОНЧЕНА "_cp;


// The task number from the menu's hand-off file (or the trip's log); none, or
// 0, is refused.
int16_t readtasknumber() {
    int16_t number = 0;
    if (!tasknumber(number) || number == 0) fatalerror(files::badtasknumber());
    return number;
}

}  // namespace

// Interlocks of one step; P and C are read afresh at each test.
void interlocks() {
    RunState& r = run;
    ControlState& c = controls;
    auto P = [] { return pipepressure(); };
    auto C = [] { return lococylinderpressure(); };
    if (P() < 2.7 || C() > 0.5) r.brake_command_pending = 0;
    if (c.driver_valve == 6 || (c.driver_valve == 5 && P() > 2.7 && C() < 0.5)) {
        r.brake_command_pending = 1;
        r.traction_cut = 1;
    }
    if (r.brake_command_pending == 0 && c.main_handle == 1) r.traction_cut = 0;
    if (c.brake_handle > 1 && c.main_switch && r.electric_brake_block == 0 && c.driver_valve > 2 && P() > 2.7)
        setlococylinderpressure(0);
    if (c.brake_handle > 1 && !c.main_switch) setlococylinderpressure(1.8);
    if (C() > 1.3) {
        r.loco_brake_latch = 1;
        r.electric_brake_block = 1;
    }
    if (P() > 4.5 && C() < 0.5) r.loco_brake_latch = 0;
    if (r.loco_brake_latch == 0 && c.brake_handle <= 1) r.electric_brake_block = 0;
}

// The load of one section, in extended precision, rounded to single: n the
// sections, M1 the head group's mass (t), F the locomotive force of the last
// step and F1 coupling 1 (force units, 250 000 a kN); m the mass of a section.
float sectionload() {
    const long double n = static_cast<long double>(task.sections);
    const long double m = static_cast<long double>(kSectionMass);
    const long double M1 = static_cast<long double>(train.M[1]);
    const long double F = static_cast<long double>(run.locomotive_force);
    const long double F1 = static_cast<long double>(train.C[1]);
    return static_cast<float>(((M1 - m * n) * F / 250000.0L + F1 * m * n / 250000.0L) / (M1 * n));
}

// Pacing: a step lasts about 100 ms of the wall clock. The DOS clock has whole
// seconds, so the first step of each new second does not pause.
void pacing() {
    double t = static_cast<double>(dos::seconds());
    double d = 1000 * t - 1000 * run.previous_second;
    int16_t wait = d > 65534 ? static_cast<int16_t>(static_cast<uint16_t>(65534)) : trunc16(d);
    run.previous_second = t;
    if (static_cast<uint16_t>(wait) < kPacingMs) dos::delay(static_cast<unsigned>(kPacingMs - static_cast<uint16_t>(wait)));
}

// Every coupling's accumulator takes its force ÷ 5 (32-bit, toward zero): over
// an interval it holds the mean of the five polls.
void forcesampling() {
    for (int k = 1; k <= consist.group_count - 1; ++k)
        run.force_accum[k] = add32(run.force_accum[k], div32(train.C[k], 5));
}

// The farthest coordinate is a float, the head's a double: the comparisons
// widen the float.
bool backingcheck() {
    const double head = train.path_coordinate;
    if (run.farthest < head)
        run.farthest = static_cast<float>(head);
    else if (head + 50 < run.farthest)
        return true;
    return false;
}

// The end point in path metres, worked as the kilometres are held: the end km
// a float, so the product and the difference are floats; the profile's start
// km an int32, its metres a wrapping 32-bit product.
bool taskdone() {
    return (task.end_km * 1000 - mul32(profile.start_km, 1000)) * profile.direction < train.path_coordinate;
}

void largestforce() {
    run.largest_force = 0;
    run.largest_index = 1;
    for (int k = 1; k <= consist.group_count - 1; ++k) {
        if (abs32(run.force_accum[k]) > abs32(run.largest_force)) {
            run.largest_force = run.force_accum[k];
            run.largest_index = static_cast<int16_t>(k);
        }
        run.force_accum[k] = 0;
    }
}

namespace {

void simulationstep() {
    run.trip_time += kStep;
    ++inputs.step;
    interlocks();
    float a = sectionload();
    double force = locostep(trunc16(task.sections), train.speed, static_cast<double>(a), train.head_grade,
                            brakes.loco_shoe_force, static_cast<double>(task.adhesion), run.traction_cut,
                            run.electric_brake_block);
    run.locomotive_force = trunc32(force * 500000);
    mousetrack(1);
    trainstep();
    mousetrack(1);
    airbrakestep();
    mousetrack(1);
    // A trip driven again from its log runs as fast as it can; a replay keeps
    // its own time.
    if (inputs.mode == InputMode::live) pacing();
    updateconsole();
    if (run.mouse_present) mousetrack(1);
    replaystep();
}

void pollduty() {
    readcontrols();
    mousetrack(1);
    drawforcepanel();
    mousetrack(1);
    if (brakes.cars_braked || lococylinderpressure() > 0.03) drawpressurepanel();
    mousetrack(1);
    forcesampling();
}

void endtrip(files::TripEnd end, const char* first, const char* second) {
    run.end = end;
    replaymessage();
    messagebox(first, second);
    exittrip();
}

void recordinterval() {
    if (leaderstep() == LeaderEvent::collision)
        endtrip(files::TripEnd::collision, " ВЫ СТОЛКНУЛИСЬ С ПОЕЗДОМ-ЛИДЕРОМ "_cp, "        ПОЕЗДКА ОКОНЧЕНА "_cp);
    profileforces();
    for (int p = 1; p <= 5; ++p) {
        for (int s = 1; s <= 6; ++s) simulationstep();
        pollduty();
        replaypolled();
    }
    recordtheinterval();
    if (backingcheck()) endtrip(files::TripEnd::backing, " ВЫ ПРОЕХАЛИ НАЗАД БОЛЕЕ 50 МЕТРОВ "_cp, "        ПОЕЗДКА ОКОНЧЕНА "_cp);
    if (taskdone()) endtrip(files::TripEnd::done, "      ВЫ  ВЫПОЛНИЛИ  ЗАДАНИЕ       "_cp, kDone);
    largestforce();
    scrolltrack();
}

void minuteduty() {
    drawpressurepanel();
    if (freediskkb() < 25) endtrip(files::TripEnd::disk, " НА ДИСКЕ НЕТ СВОБОДНОГО МЕСТА "_cp, kDone);
}

}  // namespace

void recordtheinterval() {
    energystep();
    const RecordReport report = writerecord();
    // A burnt-out motor is no end of the trip: the box waits, the trip goes on.
    for (int i = 0; i < report.burnouts; ++i) {
        replaymessage();
        messagebox(" ДВИГАТЕЛЬ ЛОКОМОТИВА СГОРЕЛ       "_cp, "   ЛОКОМОТИВ  НЕРАБОТОСПОСОБЕН"_cp);
    }
    // A record that can no longer be written ends the trip as a full disk does.
    if (!report.written) endtrip(files::TripEnd::recorderror, " НЕ УДАЕТСЯ ЗАПИСАТЬ ФАЙЛ ПОЕЗДКИ "_cp, kDone);
}

void resetall() {
    run = RunState{};
    resettask();
    resetconsist();
    resetprofile();
    resetsupply();
    resettrain();
    resetbrakes();
    resetloco();
    resetcatenary();
    resetleader();
    resetcontrols();
    resetmouse();
    resettrack();
    resetconsole();
    resetrecord();
    resetinputs();
}

void exittrip() {
    dos::nosound();
    if (inputs.mode == InputMode::replay) throw TripOver{};
    energystep();
    // The profile's and the track display's tables are fixed arrays: nothing to release.
    closerecord();
    files::writetripend(run.end);
    inputs.log.close();
    closegraph();
    restorecrtmode();
    dos::exit(1);
}

namespace {

// The trip from its start-up to its end.
int runtrip() {
    takekeysfrominputs();
    inputs.tripping = true;
    // Start-up, each step complete before the next; a failure ends it through
    // fatalerror with the step's own message.
    run.task_number = readtasknumber();
    // The last trip's record goes, and how it ended, and its input log, unless
    // that is the log this trip comes from; a replay leaves everything as it is.
    if (inputs.mode != InputMode::replay) {
        dos::remove(files::kTripRecordName);
        dos::remove(files::kTripEndName);
    }
    if (inputs.mode == InputMode::live) dos::remove(files::kInputLogName);
    if (freediskkb() < 50)
        fatalerror("Для работы ЛАДОР КЕСТ необходимо не менее 100 Кб свободной памяти на диске."_cp);
    readtask(run.task_number);
    readconsist();
    resetbrakes();
    startgraphics(kit::Program::vodim);
    readprofile();
    checktask();              // also puts the head at the start point
    drawtrack();
    // The cab: the trip record's header, then the console picture and dials.
    // A record that cannot be written ends the start-up: no trip goes unrecorded.
    if (!openrecord()) {
        tripstop(files::TripClose::fatal);
        fatalerror("Не удается записать файл поездки train.dat на диск."_cp);
    }
    drawconsole();
    readsupply();             // also places the zones, the leader and the first aspect
    catenarystart();
    setactivepage(0);
    setvisualpage(0);
    // The force accumulators and the farthest point start afresh.
    for (int k = 1; k <= consist.group_count - 1; ++k) run.force_accum[k] = 0;
    run.largest_index = 1;
    run.farthest = static_cast<float>(train.path_coordinate);
    run.mouse_present = static_cast<int16_t>(mousestart() > 0);
    run.trip_time = 0;
    updateconsole();
    taskinfo();               // the trip starts when the driver closes it
    run.previous_second = static_cast<double>(dos::seconds());

    while (run.hours <= 24) {
        while (run.minutes <= 59) {
            while (run.seconds <= 59) {
                recordinterval();
                run.seconds = static_cast<int16_t>(run.seconds + 3);
            }
            run.seconds = static_cast<int16_t>(run.seconds - 60);
            minuteduty();
            run.minutes = static_cast<int16_t>(run.minutes + 1);
        }
        run.minutes = static_cast<int16_t>(run.minutes - 60);
        run.hours = static_cast<int16_t>(run.hours + 1);
    }
    // The clock ran out after 25 hours: no trailer, graphics left as they are.
    tripstop(files::TripClose::clock);
    if (inputs.mode != InputMode::replay) files::writetripend(files::TripEnd::clock);
    return 0;
}

}  // namespace

int playtrip() { return runtrip(); }

int vodim_main(int argc, char** argv) {
    resetall();
    // However the program ends, the keys are the keyboard's again and the log is
    // closed: a program started after this one in the same process takes neither.
    struct Leave {
        ~Leave() { resetinputs(); }
    } leave;
    // "vodim --drive LOG": the trip of an input log driven again, its record
    // written anew; any other word is ignored, as it always was.
    // "vodim --replay LOG [--at STEP] [--pause-at STEP]": the trip shown again.
    const char* drive = nullptr;
    const char* replayed = nullptr;
    int32_t at = 0, pauseat = -1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--drive") == 0) drive = argv[i + 1];
        if (std::strcmp(argv[i], "--replay") == 0) replayed = argv[i + 1];
        if (std::strcmp(argv[i], "--at") == 0) at = static_cast<int32_t>(std::clamp(std::atol(argv[i + 1]), 0L, 2147483647L));
        if (std::strcmp(argv[i], "--pause-at") == 0)
            pauseat = static_cast<int32_t>(std::clamp(std::atol(argv[i + 1]), 0L, 2147483647L));
    }
    if (replayed) return replaymain(replayed, at, pauseat);
    if (drive) openlog(InputMode::drive, drive);
    try {
        return runtrip();
    } catch (const LogEnd& end) {
        if (!end.fits) {
            char text[128];
            std::snprintf(text, sizeof text, "Журнал ввода не соответствует поездке (шаг %d)."_cp,
                          static_cast<int>(end.step));
            fatalerror(text);
        }
        // The log of a trip cut short ends here: the record holds what the trip had.
        return kLogEnded;
    }
}

}  // namespace vodim
