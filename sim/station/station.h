// The station: this simulator's place in the classroom. When a broker is named
// (station.cfg in the working folder, or the LADOR_CLASSROOM variable; net/config.h)
// it publishes the trip's state twice a second and its events at once, from a
// thread of its own beside the simulation, and takes the instructor's commands
// as inputs of the next step. The loop never waits for it: what cannot be sent
// is dropped, and the network going away or coming back changes nothing of the
// trip. Without a broker every door returns at once and the trip is exactly as
// it always was. The trip's loop (sim/run) calls these doors and no other room does.
#pragma once

#include <cstdint>


namespace vodim {

constexpr int kMessageLines = 2;        // rows of the instructor's message box
constexpr int kMessageChars = 60;       // code page 866 characters a row holds at most

// What reached the trip from the classroom at one step, taken at the step's
// start in this order: a pause (the trip stands, as under the help window, until
// the instructor resumes it), then a message box the trainee closes with Enter.
// The input log keeps both (through classroomdoor); a trip driven or watched
// again from it meets them at the same steps. A fault the instructor sends is
// no part of it: it goes to the trip's inbox (platform/station.h) in the
// faults' line form, which the trip takes next in the same step and logs as
// every fault sent live; the inbox's answer is the classroom's.
struct ClassroomInput {
    bool pause = false;
    char message[kMessageLines][kMessageChars + 1] = {};  // code page 866; an empty first row: none
};

// Start-up, before the task's screen: reads the settings and starts the link.
void stationopen();
// At the start of every simulation step: the commands that came are taken as this
// step's ClassroomInput and applied; the state and the events are handed over.
void stationstep();
// The loop shows a message box (the trip's end, a burnt-out motor).
void stationbox(const char* first, const char* second);
// The trip ended (the exit routine, the clock running out, a fatal error): the
// last state, the end ("done" … as trip.end words it, or "fatal") and the
// station idle are sent, the link closes cleanly.
void stationclose(const char* how);
// Back to the start values: a link left open is closed.
void resetstation();

// One step's classroom input acting on the trip: the pause (returns when the
// instructor resumes), then the message box (returns when the trainee closes it).
void applyclassroominput(const ClassroomInput& input);
// The instructor's message box with its rows (closed by the trainee).
void showinstructormessage(const char (&rows)[kMessageLines][kMessageChars + 1]);

// How the classroom's inputs reach the trip's input log: the run sets it for a
// trip that writes its log (sim/run/inputs.h), so that the trip driven again
// or watched again meets them at the same steps. Empty: nothing is logged.
struct ClassroomDoor {
    void (*paused)() = nullptr;
    void (*resumed)() = nullptr;
    void (*message)(const char* rows) = nullptr;   // the rows joined by '\n'
};
extern ClassroomDoor classroomdoor;

// Whether a broker is named and the station is publishing.
bool stationon();

}  // namespace vodim
