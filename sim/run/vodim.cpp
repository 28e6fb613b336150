// The simulator's entry: start-up in its fixed order, the main loop that steps
// the core and lets the cab draw and read the driver, the answers to the core's
// reports, the end-of-trip boxes and exittrip.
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
#include "sim/cab/input.h"
#include "sim/cab/messagebox.h"
#include "sim/cab/mouse.h"
#include "sim/cab/track.h"
#include "sim/core/core.h"
#include "sim/data/fatal.h"
#include "sim/physics/brakes.h"
#include "sim/physics/fixed.h"
#include "sim/record/record.h"
#include "sim/replay/replay.h"
#include "sim/run/inputs.h"
#include "sim/run/run.h"
#include "sim/station/station.h"

namespace vodim {

RunState run;

namespace {

void (*steplistener)(const StepInput&) = nullptr;

constexpr int kPacingMs = 100;
constexpr int kLogEnded = 2;         // exit code: a trip driven again to where its log ends

constexpr const char* kDone = "       ПОЕЗДКА ОКОНЧЕНА "_cp;

// The ends that show a message box before exittrip: how trip.end names them
// and the box's two lines.
struct EndBox {
    End end;
    files::TripEnd kept;
    const char* first;
    const char* second;
};
constexpr EndBox kEndBoxes[] = {
    {End::collision, files::TripEnd::collision, " ВЫ СТОЛКНУЛИСЬ С ПОЕЗДОМ-ЛИДЕРОМ "_cp, "        ПОЕЗДКА ОКОНЧЕНА "_cp},
    {End::backing, files::TripEnd::backing, " ВЫ ПРОЕХАЛИ НАЗАД БОЛЕЕ 50 МЕТРОВ "_cp, "        ПОЕЗДКА ОКОНЧЕНА "_cp},
    {End::done, files::TripEnd::done, "      ВЫ  ВЫПОЛНИЛИ  ЗАДАНИЕ       "_cp, kDone},
    // A record that can no longer be written ends the trip as a full disk does.
    {End::recorderror, files::TripEnd::recorderror, " НЕ УДАЕТСЯ ЗАПИСАТЬ ФАЙЛ ПОЕЗДКИ "_cp, kDone},
};

// The task number from the menu's hand-off file (or the trip's log); none, or
// 0, is refused.
int16_t readtasknumber() {
    int16_t number = 0;
    if (!tasknumber(number) || number == 0) fatalerror(files::badtasknumber());
    return number;
}

// A message box of the trip, told to the classroom too.
void showbox(const char* first, const char* second) {
    replaymessage();
    stationbox(first, second);
    messagebox(first, second);
}

[[noreturn]] void endtrip(files::TripEnd end, const char* first, const char* second) {
    run.end = end;
    showbox(first, second);
    exittrip();
}

void minuteduty() {
    drawpressurepanel();
    if (freediskkb() < 25) endtrip(files::TripEnd::disk, " НА ДИСКЕ НЕТ СВОБОДНОГО МЕСТА "_cp, kDone);
}

// The control poll's screen: the driver's keys and mouse into the positions,
// then the two train graphs, the pointer followed after each.
void poll(StepInput& in) {
    in.command = readcontrols(in.controls);
    // Esc ends the trip at once: nothing more is drawn.
    if (in.command != Command::none) return;
    mousetrack(1);
    drawforcepanel();
    mousetrack(1);
    if (brakes.cars_braked || lococylinderpressure() > 0.03) drawpressurepanel();
    mousetrack(1);
    replaypolled();
}

// One 0.1 s step of the trip: false when the simulated clock ran out.
bool step() {
    ++inputs.step;
    // The classroom's inputs of this step: the instructor's, or the log's.
    if (fromlog()) classroomfromlog();
    else stationstep();
    StepInput in;
    in.next_signal = track.next_signal;
    takefaults(in.faults);
    StepReport report = corebegin(in);
    in.controls = controls;
    if (report.end == End::none) {
        mousetrack(1);
        // A trip driven again from its log runs as fast as it can; a replay
        // keeps its own time.
        if (inputs.mode == InputMode::live) pacing();
        updateconsole();
        if (run.mouse_present) mousetrack(1);
        replaystep();
        if (report.poll) poll(in);
    }
    if (steplistener) steplistener(in);
    if (report.end == End::none) report = corefinish(in);
    answer(report);
    return report.end != End::clock;
}

}  // namespace

void listensteps(void (*listener)(const StepInput&)) { steplistener = listener; }

// Pacing: a step lasts about 100 ms of the wall clock. The DOS clock has whole
// seconds, so the first step of each new second does not pause.
void pacing() {
    double t = static_cast<double>(dos::seconds());
    double d = 1000 * t - 1000 * run.previous_second;
    int16_t wait = d > 65534 ? static_cast<int16_t>(static_cast<uint16_t>(65534)) : trunc16(d);
    run.previous_second = t;
    if (static_cast<uint16_t>(wait) < kPacingMs) dos::delay(static_cast<unsigned>(kPacingMs - static_cast<uint16_t>(wait)));
}

void answer(const StepReport& report) {
    // A burnt-out motor is no end of the trip: the box waits, the trip goes on.
    for (int i = 0; i < report.burnouts; ++i)
        showbox(" ДВИГАТЕЛЬ ЛОКОМОТИВА СГОРЕЛ       "_cp, "   ЛОКОМОТИВ  НЕРАБОТОСПОСОБЕН"_cp);
    if (report.end == End::esc) exittrip();
    for (const EndBox& box : kEndBoxes)
        if (report.end == box.end) endtrip(box.kept, box.first, box.second);
    if (report.interval) scrolltrack();
    if (report.minute) minuteduty();
}

void resetall() {
    resetcore();
    run = RunState{};
    resetmouse();
    resettrack();
    resetconsole();
    resetinputs();
    resetstation();
}

void exittrip() {
    dos::nosound();
    // A replay's trip ends here: nothing is written, its last picture stands.
    if (inputs.mode == InputMode::replay) throw TripOver{};
    // The profile's and the track display's tables are fixed arrays: nothing to release.
    coreend();
    files::writetripend(run.end);
    inputs.log.close();
    stationclose(files::tripendword(run.end));
    closegraph();
    restorecrtmode();
    dos::exit(1);
}

int32_t freediskkb() {
    // The answer as the trip took it (and logged it), or its log's.
    const int32_t kb = takefreekb();
    if (kb < 0) {
        tripstop(files::TripClose::fatal);
        fatalerror("Ошибка при определении свободной памяти "_cp);
    }
    return kb;
}

namespace {

// The trip from its start-up to its end.
int runtrip() {
    takekeysfrominputs();
    // Start-up, each step complete before the next; a failure ends it through
    // fatalerror with the step's own message.
    const int16_t number = readtasknumber();
    // The last trip's record goes, and how it ended, and its input log, unless
    // that is the log this trip comes from; a replay leaves everything as it is.
    if (inputs.mode != InputMode::replay) {
        dos::remove(files::kTripRecordName);
        dos::remove(files::kTripEndName);
    }
    if (inputs.mode == InputMode::live) dos::remove(files::kInputLogName);
    if (freediskkb() < 50)
        fatalerror("Для работы ЛАДОР КЕСТ необходимо не менее 100 Кб свободной памяти на диске."_cp);
    starttrain(number);
    startgraphics(kit::Program::vodim);
    startline();
    // The task's fault plan: a bad one ends the start-up here, before the trip.
    if (inputs.mode == InputMode::live) readtaskplan();
    drawtrack();
    // The cab: the trip record's header, then the console picture and dials.
    // A record that cannot be written ends the start-up: no trip goes unrecorded.
    if (!startrecord()) {
        tripstop(files::TripClose::fatal);
        fatalerror("Не удается записать файл поездки train.dat на диск."_cp);
    }
    drawconsole();
    startsupply();
    setactivepage(0);
    setvisualpage(0);
    // A trip taken from its log has its presses there: no pointer is drawn.
    run.mouse_present = static_cast<int16_t>(!fromlog() && mousestart() > 0);
    updateconsole();
    // However the trip ends, the classroom hears it (a fatal error's end: here).
    struct Classroom {
        ~Classroom() { stationclose("fatal"); }
    } classroom;
    if (!fromlog()) stationopen();  // the classroom, when a broker is named
    taskinfo();               // the trip starts when the driver closes it
    run.previous_second = static_cast<double>(dos::seconds());

    while (step()) {
    }
    // The clock ran out after 25 hours: no trailer, graphics left as they are.
    tripstop(files::TripClose::clock);
    if (inputs.mode != InputMode::replay) files::writetripend(files::TripEnd::clock);
    stationclose(files::tripendword(files::TripEnd::clock));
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
    // written anew; "vodim --replay LOG [--at STEP] [--pause-at STEP]": shown
    // again. Any other word is ignored, as it always was.
    const char* drive = nullptr;
    const char* replayed = nullptr;
    int32_t at = 0, pauseat = -1;
    auto step = [](const char* text) { return static_cast<int32_t>(std::clamp(std::atol(text), 0L, 2147483647L)); };
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--drive") == 0) drive = argv[i + 1];
        if (std::strcmp(argv[i], "--replay") == 0) replayed = argv[i + 1];
        if (std::strcmp(argv[i], "--at") == 0) at = step(argv[i + 1]);
        if (std::strcmp(argv[i], "--pause-at") == 0) pauseat = step(argv[i + 1]);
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
