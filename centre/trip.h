// A trip as the centre's journal holds it: the station journal's row (when, who,
// the task and train, how it ended, the ten results), what the centre adds (the
// station, the station's order of keeping, the train's mass and the energy per
// tonne-kilometre, the faults and reactions, the pass mark, the printed report)
// and its files. The one list of the columns both the sending and the reading go by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "centre/pg.h"
#include "keeping/index.h"

namespace centre {

// A file of a trip, under the name it gets when the trip is pulled.
struct TripFile {
    std::string name;      // "train.dat", "train.log", "trz.001", "trsost.003" …
    std::string bytes;
    std::string sha256;    // of the bytes
};
constexpr const char* kRecordFile = "train.dat";
constexpr const char* kLogFile = "train.log";

// A fault that came during the trip, with the driver's reaction (UTF-8 words).
struct FaultReaction {
    std::string what;       // the fault as the report names it
    std::string where;      // when and where it came
    double seconds = -1;    // the reaction time; < 0: no reaction
    std::string reaction;   // what the driver did
    bool asked = true;      // the fault asked for an answer (it came, and was no slip-free rails or unreached signal)
};

struct Trip : keeping::JournalTrip {
    std::string station;      // the station's login (set by the centre from it)
    int64_t kept = 0;         // the station's own number of the trip: its order of keeping
    std::string received;     // when the centre got it
    std::vector<FaultReaction> reactions;   // the faults it met, each with the driver's answer
    std::string report;       // the printed report, UTF-8 with LF line ends
    std::vector<TripFile> files;      // the record first
};

// The columns a station sends, in the order of tripparams.
extern const char* const kSentColumns;
std::vector<Param> tripparams(const Trip& t);

// The columns the lists read, and a row of them into a trip (no files, no report).
extern const char* const kListColumns;
void readlistrow(const Result& r, int row, Trip& t);

// The faults and the unmet marks as JSON texts, and back.
std::string faultsjson(const std::vector<FaultReaction>& f);
std::vector<FaultReaction> faultsofjson(const std::string& text);
std::string unmetjson(const std::vector<std::string>& unmet);
std::vector<std::string> unmetofjson(const std::string& text);

}  // namespace centre
