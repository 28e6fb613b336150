// The trip's outside inputs: the keys the cab and its windows take, the mouse
// presses of the control polls, the free-space answers, the classroom's pauses
// and messages, the trainee's name, the task number and the date and time at the
// start and the end. In a trip they come
// from the trainee and the machine and go to the input log train.log as they are
// taken; in a trip driven again from a log (a check of its record) and in a
// replay they come from the log, at the steps at which the trip took them.
// The main loop, the controls, the record and the fatal error call these; the
// replay reads where the log stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/faultplan.h"
#include "files/inputlog.h"
#include "platform/dos.h"

namespace vodim {

// The build identity of the simulator's arithmetic: a digest of the sources
// that make the trip's numbers, so that it changes whenever they may.
extern const char* const kSimulatorBuild;

enum class InputMode {
    live,     // a trip: the trainee drives, the log is written
    drive,    // the trip of a log driven again: train.dat written, no log, no pauses
    replay,   // the trip of a log shown again: nothing written
};

struct InputsState {
    InputMode mode = InputMode::live;
    int32_t step = 0;               // simulation steps since the trip began
    std::string logname;            // drive, replay: the log's file
    files::InputLog source;         // drive, replay: the log
    std::size_t next = 0;           // its next input
    int32_t freekb = 0;             // the free-space answer in force (−1: the query fails)
    bool freeknown = false;         // an answer has been given
    int32_t samples = 0;            // samples of train.dat taken so far
    int32_t differs = -1;           // drive, replay: the first sample unlike the log's, −1 none
    uint64_t startms = 0;           // the backend's clock when the log began
    files::InputLogWriter log;      // live
    bool polled = false;            // a control poll found the log's key waiting
    // A replay's ears: a window's key (not a poll's) about to be taken, a sample taken.
    void (*onwindowkey)(const files::InputEvent& e) = nullptr;
    void (*onsample)(const files::TripSample& s) = nullptr;
    files::Plan plan;               // live: the task's fault plan, taken at the first step
};
extern InputsState inputs;

// The end of what a log holds: the trip went past its last whole step, or took
// an input that the log does not have there (fits false).
struct LogEnd {
    bool fits = true;
    int32_t step = 0;
};

// In a replay, the trip's own end (its exit routine, a fatal error it met):
// nothing is written, the picture stands.
struct TripOver {};

// Back to the start values; a log being written is closed.
void resetinputs();
// Drive and replay: reads the log and checks it and the files it names against
// the working folder; a bad log or a changed file ends through fatalerror.
void openlog(InputMode mode, const char* name);
bool fromlog();

// The task number: nzad.mis in a trip, the log's otherwise.
bool tasknumber(int16_t& number);
// The cab set-up: the name field of the record's header and the date and time
// of the set-up; a trip begins its log here (nothing is written in a replay).
void tripstart(char (&name)[files::kNameBytes], dos::date& d, dos::time& t);
// The trailer's time of day; a trip writes its log's end.
void tripend(dos::time& t);
// The end of a trip that writes no trailer: the clock ran out, or a fatal error.
void tripstop(files::TripClose how);

// A trip's fault plan (live): the task's plan file read and checked against the
// train and the line; a bad one ends through fatalerror, before the trip starts.
// A trip from a log takes its faults from the log instead.
void readtaskplan();
// The faults a step takes, first in the step: at the first step the plan's,
// then every command posted to the station (each answered: taken, or refused
// with why); from a log, those it holds for the step. Each taken is logged.
struct FaultOrders;
void takefaults(FaultOrders& orders);

// The keys of the cab and its windows go through these (kit's key source).
void takekeysfrominputs();
// A mouse press of a control poll: +1 right, −1 left, 0 none, with its position.
int takepress(int& x, int& y);
// The free-space answer, KB, −1 when the query fails.
int32_t takefreekb();
// A sample of train.dat is about to be written: from a log, the log must hold
// it (it is compared with the log's) and says whether the trip could write it;
// and it has been written or not: a trip logs which.
bool samplecheck(const files::TripSample& s);
// The same for the header: whether the trip could write it, and which it was.
bool headercheck();
void headertaken(bool written);
void sampletaken(const files::TripSample& s, bool written);

// At the start of a step of a trip driven or watched again: the classroom's
// inputs the log holds there (an instructor's pause, and the keys it took and
// dropped; a message box, which takes its keys from the log as it did).
void classroomfromlog();

// The milliseconds of the trip's wall clock since its log began, as the log holds
// them for the input about to be taken (replay: how long a window stood open).
int64_t logms();
// The next input of the log, nullptr when none is left.
const files::InputEvent* nextinput();

}  // namespace vodim
