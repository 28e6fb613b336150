// The readable text form of a consist (data/tables/consists/trsost.NNN.txt;
// `base export` and `base import`): UTF-8 lines, "#" comments.
//
//   name Сборный поезд, 48 вагонов     the train's name, kept in the header bytes
//                                      ("header HEX" instead for bytes that are no name)
//   12  0  40  1  2  2                 a group of cars alike, from the locomotive
//                                      back: count, type 0..8, load t, brake in use
//                                      (0 cut out), shoe type, distributor mode
//   3 1 0 1 1 1  7 0 0                 three more numbers: the bytes 0, 2 and 6 of
//                                      each record, which the programs do not read
//   spare 0  1 2 3 4 5 6 7 8           the eight bytes of a record beyond the train
//                                      (record 0, or one past the last car)
//
// Every record the writer can write has a text that reads back to the same bytes.
#pragma once

#include <string>
#include <vector>

#include "files/consist.h"
#include "files/tabletext.h"

namespace files {

// The text line (1-based) of each car (index 1..N; 0 unused), to name them.
struct ConsistTextLines {
    std::vector<int> car;
    int of(const Fault& f) const;
};

std::string consisttext(const Consist& c);
// Reads the text into the record (nothing of the simulator's checks, which the
// caller makes; only what the 150 records cannot hold is refused).
text::TextFault consistfromtext(const std::string& utf8, Consist& c, ConsistTextLines* lines = nullptr);

// Cars alike one after another: a run of records with the same eight bytes.
struct CarGroup {
    int count = 0;
    CarRecord car;
};
std::vector<CarGroup> cargroups(const Consist& c);
// The records 1..N from groups (at most 150 cars); records beyond them are left.
bool setcargroups(Consist& c, const std::vector<CarGroup>& groups);

}  // namespace files
