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
// What the command line can say, on standard error; exit code 2.
int usage();

}  // namespace base
