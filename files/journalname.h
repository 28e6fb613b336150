// The names of the trips kept in the journal's folder: the trip's start date and
// time, its task, a safe form of the trainee's name and how the trip ended,
// "20270104-080000-task001-Ivanov-done.dat". The name alone tells the trip apart
// and says how it ended, so that the index can be built again from the folder.
#pragma once

#include <string>

#include "files/handoff.h"
#include "files/triprecord.h"

namespace files {

constexpr const char* kJournalFolder = "journal";
constexpr const char* kKeptEnding = ".dat";
constexpr int kSafeNameChars = 24;   // of the trainee's name in a file name

// How a kept trip ended, as the journal tells it: the simulator's ends, and the
// record cut short without its trailer (killed, machine down, fatal error).
enum class KeptEnd { done, esc, backing, collision, disk, recorderror, clock, incomplete, unknown };
const char* keptendword(KeptEnd end);
KeptEnd keptendofword(const std::string& word);
// From the simulator's word for the trip and whether the record has its trailer:
// a record without its trailer is incomplete unless the clock ran out (that end
// writes none).
KeptEnd keptend(TripEnd end, bool trailer);

// The trainee's name (code page 866, as the record's header holds it) as
// letters and digits of the Latin alphabet: Cyrillic transliterated, every other
// character a "_", runs of them one, none at either end; "noname" when nothing
// is left. No path character ever gets through.
std::string safename(const char* cp866name);
// The kept file's name for a header and an end; copy n > 1 gets "-n" before
// the ending (a second trip started in the same second).
std::string keptname(const TripHeader& h, KeptEnd end, int copy = 1);
// The end a kept file's name says; unknown when it says none.
KeptEnd keptendofname(const std::string& name);
// The path of a kept file inside the folder: "journal/NAME".
std::string keptpath(const std::string& name);
// The name of the input log beside a record: its name with ".log" for ".dat" in
// any case ("20270104-080000-task001-Ivanov-done.log", "Train.log"), or with
// ".log" added.
constexpr const char* kKeptLogEnding = ".log";
std::string keptlogname(const std::string& record);

}  // namespace files
