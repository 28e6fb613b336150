// The editor's command lines for instructors who keep their lines and trains in
// version control: the binary files to their readable UTF-8 text and back.
#pragma once

namespace base {

// base export FILE [TEXT]: trprof.NNN or trsost.NNN as text, to TEXT or the
// standard output. Exit code 0, or 2 with the reason on standard error.
int exportfile(int argc, char** argv);
// base import TEXT [FILE]: the text through the simulator's checks into the
// binary file (the profile's trprof.001; a train's name from TEXT's own,
// trsost.NNN.txt, unless FILE is given), saved whole or not at all.
int importfile(int argc, char** argv);
// base task export N [TEXT]: trz.NNN as UTF-8 text; base task import TEXT [N]:
// the text, its layout checked, into trz.NNN (N from TEXT's name trz.NNN.txt
// unless given). Exit codes as export and import.
int exporttask(int argc, char** argv);
int importtask(int argc, char** argv);
// The task number of a command line's word: 0..59, else −1.
int tasknumber(const char* word);
// base check: every file of the folder read as the programs read it, one line a
// problem; exit code 0 when every task would start, else 1.
int checkfolder();
// What the command line can say, on standard error; exit code 2.
int usage();

}  // namespace base
