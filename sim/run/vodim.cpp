// The simulator's entry (being assembled).
#include "platform/programs.h"
#include "sim/run/run.h"

namespace vodim {

void exittrip() { throw 1; }

int vodim_main(int, char**) { return 0; }

}  // namespace vodim
