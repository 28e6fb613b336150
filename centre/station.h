// The station's side of the centre's journal: every kept trip the centre has not
// got yet waits in the station's own journal (journal.db, centre_sent) and is
// sent, in the order the trips were kept, when the centre answers; a trip is
// marked sent only after the centre has committed it, so a server that is down
// or goes away in the middle loses nothing and, sent again, stores nothing twice.
// The menu sends after keeping each trip, within a few seconds; `journal --push`
// sends everything that waits; `journal --pull` fetches a trip's files from the
// centre on the instructor's machine.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "centre/config.h"
#include "centre/pg.h"
#include "centre/send.h"
#include "centre/trip.h"
#include "keeping/index.h"

namespace centre {

struct PushReport {
    bool configured = false;   // a centre's journal is set up for this station
    bool reached = false;      // the server answered and its journal can be used
    int sent = 0;              // trips stored now
    int already = 0;           // trips the centre had already (their marks set now)
    int waiting = 0;           // trips still waiting afterwards
    Fault fault = Fault::none;   // why it stopped, when it did
    std::string problem;       // "" or what stopped the sending (UTF-8, one line)
    std::vector<std::string> skipped;   // trips that cannot be sent, with why
};

// Sends the waiting trips, oldest first, while the time allows (seconds ≤ 0:
// until none waits). hook: see sendtrip (tests).
PushReport pushwaiting(double seconds, const SendHook& hook = {});

// The trip as the centre stores it: its row, the station's order of keeping,
// the printed report, and its files (the kept record, its input log, the task,
// its plan, the train, the line and the supply of the working folder). "" or
// why it cannot be sent (its kept record is gone or changed).
std::string outgoing(const keeping::JournalTrip& row, Trip& out);

// Fetches the trip (its number in the centre or its record's SHA-256) into the
// folder ("" : pulled/ and the kept file's name); what came and what is missing
// or damaged is said in lines. False when the record did not come.
bool pulltrip(const std::string& key, const std::string& folder, std::vector<std::string>& said);

}  // namespace centre
