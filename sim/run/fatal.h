// The simulator's two ways to end: the fatal error on bad input or environment,
// and the normal end of a trip. Every room may call them; only the trip's loop
// and the start-up do.
#pragma once

#include <cstdint>

namespace vodim {

// Leaves graphics, shows the title line and the message on the console, waits
// for a key and ends the program with exit code 255.
[[noreturn]] void fatalerror(const char* message);
// The message of the last fatalerror of this process (tests), or "".
const char* lastfatalmessage();
// Ends a trip normally: trailer written, text mode back, exit code 1.
[[noreturn]] void exittrip();
// Free space of the current drive in KB; fatalerror when the query fails.
int32_t freediskkb();

}  // namespace vodim
