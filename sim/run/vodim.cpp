// The simulator's entry: start-up in its fixed order, then the trip.
#include "platform/programs.h"
#include "sim/run/run.h"

namespace vodim {

int vodim_main(int, char**) {
    run = RunState{};
    return 0;
}

}  // namespace vodim
