// The simulator's one way to stop on bad input or environment: the readers,
// the start-up and the free-space query end the program through it.
#pragma once

namespace vodim {

// Leaves graphics, shows the title line and the message on the console, waits
// for a key and ends the program with exit code 255.
[[noreturn]] void fatalerror(const char* message);
// The message of the last fatalerror of this process (tests), or "".
const char* lastfatalmessage();

// How a fatal error ends a trip taken from its log: as always (the message, a
// key, exit code 255); without the key (a trip driven again: nobody reads it);
// or, in a replay, as the trip's own end: fatalerror throws FatalAsEnd.
enum class FatalWay { wait, nowait, asend };
struct FatalAsEnd {};
void setfatalway(FatalWay way);

}  // namespace vodim
