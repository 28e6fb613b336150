// Writing and reading the hand-off files.
#include "files/handoff.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/cp866.h"
#include "platform/dos.h"

namespace files {

// Stores the task number, the driver's name and the trip's ending in small files and reads them
// back. A writer succeeds only if the close succeeds too, because stdio may hold the text in its
// buffer until then. Of the readers only readtasknumber reports a file it cannot open; the others
// fall back to an empty name or to unknown. Trip endings pass through one word table that serves
// both directions.
const char* badtasknumber() { return " Внутренняя ошибка : неверный номер задания."_cp; }

bool writetasknumber(int16_t number) {
    std::FILE* f = dos::fopen(kTaskNumberName, "w");
    if (!f) return false;
    const bool written = std::fprintf(f, "%d", number) > 0;
    return dos::fclose(f) == 0 && written;
}

bool readtasknumber(int16_t& number) {
    std::FILE* f = dos::fopen(kTaskNumberName, "r");
    if (!f) return false;
    char line[kTaskNumberChars + 1] = {};
    if (!dos::fgets(line, sizeof line, f)) line[0] = 0;
    dos::fclose(f);
    // The C library's long conversion, of which the low 16 bits are kept.
    const long n = std::strtol(line, nullptr, 10);
    // Larger numbers wrap: 70000 becomes 70000 − 65536 = 4464, and 40000 becomes −25536.
    number = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(n) & 0xFFFF));
    return true;
}

void namerecord(const char* name, char (&record)[kNameRecordBytes]) {
    // "%-29s" pads the name to 29 characters and ends it with a zero byte; the
    // bytes 27 and 28 cleared leave at most 27 characters and three zero bytes.
    std::snprintf(record, sizeof record, "%-29s", name);
    record[kNameKept] = record[kNameKept + 1] = 0;
}

bool writename(const char* name) {
    char record[kNameRecordBytes];
    namerecord(name, record);
    std::FILE* f = dos::fopen(kDriverName, "wb");
    if (!f) return false;
    const bool whole = std::fwrite(record, 1, sizeof record, f) == sizeof record;
    return dos::fclose(f) == 0 && whole;
}

void readnametext(char (&buffer)[kNameRecordBytes]) {
    std::memset(buffer, 0, sizeof buffer);
    if (std::FILE* f = dos::fopen(kDriverName, "r")) {
        if (!dos::fgets(buffer, kNameRecordBytes, f)) buffer[0] = 0;
        dos::fclose(f);
    }
    buffer[kNameRecordBytes - 1] = 0;
}

// Unlike readnametext this does not stop at a line end, so the field gets the record's bytes
// unchanged.
void readnamerecord(char (&field)[kNameRecordBytes]) {
    std::memset(field, 0, sizeof field);
    if (std::FILE* f = dos::fopen(kDriverName, "r+b")) {
        const std::size_t got = std::fread(field, 1, kNameRecordBytes - 1, f);
        (void)got;  // a short file leaves zero bytes for what it lacks
        dos::fclose(f);
    }
    field[kNameRecordBytes - 1] = 0;
}

namespace {
// The index is the TripEnd value, so the words must stand in the enum's order: backing is 3 and
// comes fourth. A new ending needs its word at the same place.
const char* const kTripEndWords[] = {"unknown", "done", "esc", "backing", "collision", "disk", "recorderror",
                                     "clock"};
}  // namespace

const char* tripendword(TripEnd end) {
    const auto i = static_cast<std::size_t>(end);
    // A value beyond the table is written as "unknown" instead of reading past its end.
    return i < std::size(kTripEndWords) ? kTripEndWords[i] : kTripEndWords[0];
}

TripEnd tripendofword(const char* word) {
    for (std::size_t i = 0; i < std::size(kTripEndWords); ++i)
        if (std::strcmp(word, kTripEndWords[i]) == 0) return static_cast<TripEnd>(i);
    return TripEnd::unknown;
}

bool writetripend(TripEnd end) {
    std::FILE* f = dos::fopen(kTripEndName, "w");
    if (!f) return false;
    const bool written = std::fprintf(f, "%s\n", tripendword(end)) > 0;
    return dos::fclose(f) == 0 && written;
}

TripEnd readtripend() {
    char line[32] = {};
    std::FILE* f = dos::fopen(kTripEndName, "r");
    if (!f) return TripEnd::unknown;
    if (!dos::fgets(line, sizeof line, f)) line[0] = 0;
    dos::fclose(f);
    // The line end must go first, since tripendofword compares the whole word and "done\n" would
    // give unknown.
    line[std::strcspn(line, "\r\n")] = 0;
    return tripendofword(line);
}

}  // namespace files
