// Keeping trips: the last trip's record copied into the journal's folder under a
// name of its own (never over another file, through a temporary file renamed
// into place), its input log beside it, and its row added to the index with the
// proof of the record by its log; the rows of kept files the index
// lacks; the index made anew from the folder. The menu keeps each trip when the
// simulator returns; the journal program reads, catches up and rebuilds.
#pragma once

#include <functional>
#include <string>

#include "files/journalname.h"
#include "keeping/index.h"
#include "keeping/proof.h"

namespace keeping {

// The index of the working folder, an older one upgraded from its kept files;
// check: all its pages checked first (for a program that writes to it).
JournalState openjournal(JournalDb& db, bool check = true);

// The row of a kept file from its bytes: the record's header and trailer, the
// task file of its task, the analysis's results, the end given, and the input
// log kept beside it with what driving the trip again from it says.
JournalTrip describe(const std::string& file, const std::string& bytes, files::KeptEnd end);

enum class Kept {
    none,      // no trip record to keep (none there, or not even its header)
    kept,      // copied into the folder now
    already,   // the journal holds these bytes
    notkept,   // the copy could not be made: the record stays where it is
};
struct KeepReport {
    Kept kept = Kept::none;
    std::string file;                                  // the kept file's name
    JournalState index = JournalState::ok;   // what became of its row
};

// Keeps train.dat, the record of the last trip, ended as trip.end says (a record
// without its trailer is kept as incomplete), unless the journal holds its bytes;
// train.log beside it when it is this trip's log.
KeepReport keeplasttrip();

// Adds the rows of the kept files the index lacks (kept while it could not be
// written). The state of the index.
JournalState catchup();

// Proves every kept file again by its input log and puts the proofs into the
// index (where it can be written); each proof is given to report as it comes.
// The state of the index.
JournalState verifyall(const std::function<void(const std::string& file, const ProofReport& r)>& report);

// Makes the index anew from every kept file: built as a new file first, then the
// old index (damaged or not) is renamed aside, never deleted, and the new one
// takes its place.
struct RebuildReport {
    JournalState state = JournalState::ok;
    int trips = 0;
    std::string aside;   // the old index's new name, "" when there was none
};
RebuildReport rebuild();

}  // namespace keeping
