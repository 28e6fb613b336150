// The faults' part of the trip record: a trip that met faults (planned or sent
// live) writes, after its trailer, each fault with where and when it came and
// ended and the driver's first answer to it, as the trip found them step by
// step. A trip without faults writes nothing after its trailer: its record is
// what it always was. The readers that stop at the end marker (the graphs, the
// old analysis) never see it; the analysis reads it after the trailer, the
// journal keeps it with the trip.
//
// Layout, little-endian, right after the 24-byte trailer:
//   0   4 bytes   "FLT1"
//   4   uint16    n, the faults (1 .. kMaxTripFaults)
//   6   n × 68    the faults, in the order they reached the trip:
//        0 uint8 kind   1 uint8 start (0 time, 1 place)   2 uint8 end (0 never,
//        1 duration, 2 place)   3 uint8 reaction   4 int16 target   6 int16 detail
//        8 float64 figure   16 float64 start value (s or km)   24 float64 end
//        value (s or km)   32 int32 step taken   36 int32 step started (−1 never)
//        40 float32 head at the start (path m)   44 int32 step ended (−1 at the
//        trip's end)   48 float32 head at the end   52 int32 step noticed (−1)
//        56 int32 step of the reaction (−1 none)   60 float32 head then
//        64 uint8 from (0 the plan, 1 sent live)   65..67 zero
//   6 + 68n   uint32  CRC-32 of the bytes from "FLT1" to here
//   10 + 68n  uint32  the part's length in bytes (18 + 68n)
//   14 + 68n  4 bytes "FLT1"
// The last twelve bytes let a reader of the whole file find the part from the
// file's end (the record's own trailer then ends just before it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/faultplan.h"

namespace files {

constexpr char kFaultsMagic[5] = "FLT1";
constexpr int kFaultBytes = 68;
constexpr int kFaultsHeadBytes = 6;
constexpr int kFaultsTailBytes = 12;

// What the driver did first that answers a fault (see README, "Неисправности").
enum class Reaction : uint8_t {
    none,       // nothing that answers it
    valve,      // the driver's brake valve moved to a lap or braking position (detail: it, 3..6)
    handle,     // the main handle to 0 (detail 1) or to БВ (detail 0)
    lowered,    // the main handle moved down (detail: where to) or the controller lowered
    stop,       // the train stopped
    sanding,    // sanding on
    already,    // nothing to do when it came: the main handle at 0, the controller at 0
    passed,     // the signal passed at danger (where: reacted_at); no answer
    noslip,     // slippery rails that made no wheel slip while they lasted
};

struct FaultOutcome {
    FaultSpec given;
    uint8_t from = 0;          // 0 the plan, 1 sent live (a script, the classroom)
    int32_t taken = 0;         // step at which it reached the trip
    int32_t started = -1;      // first step it acted at; −1: it never came
    float start_at = 0;        // m, the head's path coordinate at that step
    int32_t ended = -1;        // first step it no longer acted at; −1: it lasted to the trip's end
    float end_at = 0;          // m
    int32_t noticed = -1;      // slippery: the step of the first slip while it acted
    Reaction reaction = Reaction::none;
    int16_t detail = 0;        // the valve's or the handle's position, where the reaction has one
    int32_t reacted = -1;      // step of the reaction (of the pass, for a signal passed); −1 none
    float reacted_at = 0;      // m
    bool operator==(const FaultOutcome&) const = default;
};

// The reaction's word for people and programs that read the journal ("valve").
const char* reactionword(Reaction r);
// The seconds from the fault's start (slippery rails: from the slip) to the
// driver's answer or to the signal passed; −1 when there was none.
double reactionseconds(const FaultOutcome& o);

// The part's bytes for the faults (none when the list is empty).
std::string faultsbytes(const std::vector<FaultOutcome>& faults);
// Writes the part after the trailer, flushed; true when written whole (or
// when there is nothing to write).
bool writefaults(std::FILE* f, const std::vector<FaultOutcome>& faults);

enum class FaultsRead { none, read, damaged };
// Reads the part from where the file stands (right after the trailer): none
// when the file ends there, damaged when what follows is not a whole part.
FaultsRead readfaults(std::FILE* f, std::vector<FaultOutcome>& faults);
// In a whole file's bytes: the size of the record before a faults part at its
// end (the whole size when there is none), and the faults.
std::size_t recordsize(const unsigned char* bytes, std::size_t size, std::vector<FaultOutcome>* faults = nullptr);

}  // namespace files
