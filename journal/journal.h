// The trip journal's program: the journal screen, the list as CSV, the index
// made anew from the kept files, every kept trip proved by its input log.
//
//   journal               the journal screen
//   journal --csv [FILE]  the list as CSV into FILE (standard output without it)
//   journal --rebuild     journal.db made anew from the files in journal/
//   journal --verify      every kept trip driven again from its log, the proofs
//                         into journal.db
#pragma once

namespace journal {

int journal_main(int argc, char** argv);

}  // namespace journal
