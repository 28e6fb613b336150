// The readable text form of the profile (data/tables/line.txt; `base export`
// and `base import`): UTF-8 lines, "#" comments, positions in metres of the
// profile's own path coordinates.
//
//   name Ольховка - Каменогорск     the line's name, kept in the header bytes
//                                   ("header HEX" instead for bytes that are no name)
//   km 412 494                      start and end kilometre posts
//   [grades]   length m, gradient ‰ (a gradient reads back to the same float)
//   [curves]   start m, end m, parameter (> 0 drawn above the track line)
//   [stations] position m, name (quoted "..." when it has blanks at its ends or # " \)
//   [signals]  positions m, any number a line
//   [limits]   start m, end m, speed km/h
//
// Every record the writer can write has a text that reads back to the same bytes.
#pragma once

#include <string>
#include <vector>

#include "files/profile.h"
#include "files/tabletext.h"

namespace files {

// The text lines (1-based) where each table's rows were read, to name them.
struct ProfileTextLines {
    int km = 0;
    std::vector<int> grades, curves, stations, signals, limits;
    // The line of a row named by a profile fault (Fault::code, Fault::row); 0 when none.
    int of(const Fault& f) const;
};

std::string profiletext(const Profile& p);
// Reads the text into the record (every value as written; nothing of the
// simulator's checks, which the caller makes).
text::TextFault profilefromtext(const std::string& utf8, Profile& p, ProfileTextLines* lines = nullptr);

}  // namespace files
