// The classroom's messages, version 1: the topics on the broker, what a station
// publishes (its state twice a second, its events at once, its presence), the
// instructor's commands and the stations' answers. The station encodes what it
// sends and decodes the commands; the classroom service decodes what the
// stations send and encodes the commands. Each message is one JSON object in
// UTF-8 with "v": 1; docs/classroom.md describes every field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace net {

constexpr int kVersion = 1;
constexpr std::size_t kMaxPayload = 16384;   // bytes; a longer message is refused unread
constexpr std::size_t kMaxStationId = 16;    // letters a-z, digits, '-' and '_'
constexpr std::size_t kMaxName = 120;        // bytes of UTF-8: the trainee, the task's title
constexpr std::size_t kMaxText = 200;        // bytes of UTF-8: an instructor's message
constexpr std::size_t kMaxCommandId = 40;
constexpr std::size_t kMaxCouplers = 20;     // forces from the head: the locomotive's and 19 couplings
constexpr std::size_t kMaxCylinders = 160;   // vehicles from the head
constexpr std::size_t kMaxFaults = 16;       // faults in force at once

// The topics: lador/station/<id>/<channel>.
enum class Channel { state, event, status, command, reply };
constexpr const char* kTopicRoot = "lador/station/";

// A station's name on the broker (its user name there too).
bool validstationid(std::string_view id);
std::string topic(std::string_view station, Channel channel);
// The station and the channel of a topic; false for any other topic.
bool parsetopic(std::string_view topic, std::string& station, Channel& channel);
// Every station's topic of a channel, for a subscription: lador/station/+/<channel>.
std::string everytopic(Channel channel);

// ---- What the messages hold ---------------------------------------------------------

// A fault as the faults know it (files/faultplan.h), starting when the station
// takes it; `type` one of kFaultTypes, the figures in the faults' ranges.
struct Fault {
    std::string type;
    int car = 0;          // leak, rupture, stuck, cutout: the car, 1..150
    int section = 0;      // traction: the locomotive's section, 1..4
    int signal = 0;       // signal: the line's signal, 1..199
    double rate = 0;      // leak: atm a minute, 0.1..30
    double pressure = 0;  // stuck: atm held in the cylinders, 0.1..4
    double factor = 0;    // slippery: on the adhesion, 0.3..1
    double duration = 0;  // s it lasts from its start, 0.1..90000; 0: until its kilometre, or for ever
    bool has_until = false;
    double until_km = 0;  // the head's kilometre at which it ends (not with a duration)
};
constexpr const char* kFaultTypes[] = {"leak", "rupture", "stuck", "cutout", "traction", "catenary", "signal",
                                       "slippery"};

// The trip's violations so far, counted as the analysis counts them.
struct Counts {
    int limit = 0, signal = 0, overspeed = 0, backing = 0, tension = 0, compression = 0;
    bool operator==(const Counts&) const = default;
};

// What a station is doing: before the trip (the task's screen), driving, paused
// by the instructor, standing in a window (help, a message box), or the trip ended.
constexpr const char* kRunStates[] = {"start", "driving", "paused", "window", "ended"};
// The cab signal.
constexpr const char* kAspects[] = {"none", "green", "yellow", "redyellow", "red"};

struct State {
    std::string station;
    int64_t seq = 0;            // one more with every state of this run of the simulator
    int64_t wall = 0;           // ms since 1970 on the station's clock at the step
    std::string run = "start";
    std::string trainee, title; // the driver's name, the task's short name
    int task = 0;
    double time = 0;            // s of trip time
    int km = 0, m = 0;          // the head, on the line's kilometre posts
    double from = 0, to = 0;    // km: where the task starts and ends
    double speed = 0;           // km/h
    double limit = 0;           // km/h permitted at the head
    std::string signal = "none";
    int controller = 0;         // 0..33
    int handle = 0;             // main handle 0..7
    int reverser = 0;           // 0..5
    int valve = 0, direct = 0;  // the driver's and the direct-acting brake valves, 1..6
    bool mainswitch = false, sanding = false;
    double tm = 0, ur = 0, tc = 0;   // atm: brake pipe at the head, equalizing reservoir, loco cylinders
    double current = 0;         // A, traction motor
    double voltage = 0;         // kV, catenary at the pantograph
    double force = 0;           // tf, the largest coupler force of the last 3 s, tension positive
    int slip = 0;               // slipping axles 0..4
    std::vector<Fault> faults;  // in force
    Counts counts;
    std::vector<double> couplers;   // tf, from the head
    std::vector<double> cylinders;  // atm, each vehicle from the head
};

// Events: a message box shown in the cab, a violation, the main switch tripped,
// a signal passed at danger, a fault starting, the trip started, paused, resumed
// or ended, the instructor's message read.
constexpr const char* kEventKinds[] = {"box", "violation", "trip", "signal", "fault", "start", "pause", "resume",
                                       "read", "end"};
// What a violation broke.
constexpr const char* kViolationKinds[] = {"limit", "signal", "overspeed", "backing", "tension", "compression"};
// How a trip ended (as trip.end names it).
constexpr const char* kEndKinds[] = {"done", "esc", "backing", "collision", "disk", "recorderror", "clock", "fatal"};

struct Event {
    std::string station;
    int64_t seq = 0;            // one more with every event of this run
    int64_t wall = 0;
    double time = 0;            // s of trip time
    int km = 0, m = 0;
    std::string kind;
    std::string lines[2];       // box: its two lines
    std::string what;           // violation: kViolationKinds; trip: "overcurrent" or "burnout";
                                // signal: the aspect passed; end: kEndKinds
    int count = 0;              // violation: the count of its kind so far
    int at_km = 0, at_m = 0;    // violation: where the broken limit starts or the signal stands
    Fault fault;                // fault
};

constexpr const char* kPresence[] = {"online", "idle", "offline"};
struct Status {
    std::string station;
    std::string status;         // kPresence
    int64_t wall = 0;
};

constexpr const char* kCommandKinds[] = {"pause", "resume", "message", "fault"};
struct Command {
    std::string id;             // the sender's, echoed in the answer
    std::string command;        // kCommandKinds
    std::string text;           // message
    Fault fault;                // fault
};

// Why a station refuses a command. "not-taken": the trip did not take the
// fault (a car, section or signal its train or line lacks, a kilometre off the
// line, no room for more faults); `why` says it in the simulator's words.
constexpr const char* kRefusals[] = {"not-available", "not-started", "ended", "already-paused", "not-paused",
                                     "busy", "bad-command", "not-taken"};
struct Reply {
    std::string station;
    std::string id;
    std::string result;         // "done" or "refused"
    std::string reason;         // refused: kRefusals
    std::string why;            // refused: the station's own words, UTF-8, ≤ kMaxText bytes; may be empty
};

// ---- Encoding and decoding -----------------------------------------------------------
// Each encoder gives the message's JSON text. Each decoder takes a payload as it
// came from the broker and gives "" when it is a sound message of this version,
// else why it is refused: "oversized", "malformed", "version", "kind" (another
// message's kind), or "field NAME" (missing, of the wrong type or out of range).
// Fields a decoder does not know are ignored, so a station of a later 1.x may add some.

std::string encode(const State& s);
std::string encode(const Event& e);
std::string encode(const Status& s);
std::string encode(const Command& c);
std::string encode(const Reply& r);

std::string decode(std::string_view payload, State& s);
std::string decode(std::string_view payload, Event& e);
std::string decode(std::string_view payload, Status& s);
std::string decode(std::string_view payload, Command& c);
std::string decode(std::string_view payload, Reply& r);

// "" when the fault's figures are in their ranges, else the field that is not.
std::string checkfault(const Fault& f);

}  // namespace net
