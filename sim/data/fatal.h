// The simulator's one way to stop on bad input or environment: the readers,
// the start-up and the free-space query end the program through it.
#pragma once

namespace vodim {

// Leaves graphics, shows the title line and the message on the console, waits
// for a key and ends the program with exit code 255.
[[noreturn]] void fatalerror(const char* message);
// Whether fatalerror waits for the key (a trip driven again from its log has
// nobody to read the message); it does unless told otherwise.
void fatalwaits(bool wait);
// The message of the last fatalerror of this process (tests), or "".
const char* lastfatalmessage();

}  // namespace vodim
