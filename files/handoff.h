// The hand-off files from the menu to the simulator: nzad.mis, the chosen task's
// number as decimal text without a line end, and name.mis, the driver's name as a
// 30-byte record (27 characters padded with blanks, then three zero bytes).
#pragma once

#include <cstdint>

namespace files {

constexpr const char* kTaskNumberName = "nzad.mis";
constexpr const char* kDriverName = "name.mis";
constexpr int kNameRecordBytes = 30;
constexpr int kNameKept = 27;         // characters the record keeps
constexpr int kNameEdited = 28;       // characters the menu's name field takes
constexpr int kTaskNumberChars = 8;   // the simulator reads one line of at most 8 characters

// The menu: writes the number with "%d"; false when the file cannot be written.
bool writetasknumber(int16_t number);
// The simulator: false when the file cannot be opened; otherwise the line's long
// conversion (0 when it has no digits), its low 16 bits kept.
bool readtasknumber(int16_t& number);

// The simulator's message for a number it cannot take (none, or 0: the menu
// lists trz.000, but a trip on it never starts).
const char* badtasknumber();

// The record of a name: "%-29s" into 30 bytes, bytes 27 and 28 then cleared.
void namerecord(const char* name, char (&record)[kNameRecordBytes]);
// The menu: writes the record (exactly 30 bytes); false when it cannot.
bool writename(const char* name);
// The menu's name field: the first line of name.mis read as text, at most 29
// characters (the name with its blanks); empty when the file is missing.
void readnametext(char (&buffer)[kNameRecordBytes]);
// The simulator's record header: the first 29 bytes of name.mis as they are
// (zero bytes where the file is missing or shorter), byte 29 zero.
void readnamerecord(char (&field)[kNameRecordBytes]);

// How the last trip ended: the simulator leaves it in trip.end when it ends,
// the menu reads it when it keeps the trip in the journal. Not a file of the
// old system: one word on one line.
constexpr const char* kTripEndName = "trip.end";
enum class TripEnd { unknown, done, esc, backing, collision, disk, recorderror, clock };
// The word of an end, and back (unknown for anything else).
const char* tripendword(TripEnd end);
TripEnd tripendofword(const char* word);
bool writetripend(TripEnd end);
// unknown when the file is missing or says nothing known.
TripEnd readtripend();

}  // namespace files
