// The driver's input at a control poll: the keys and the console's mouse areas
// turned into the positions of the controls and the poll's command.
#pragma once

#include "sim/core/core.h"

namespace vodim {

// Applies at most one mouse press and one key to the positions c (the core's
// as they stand, copied into the step's input record), and steps the
// controller by the main handle; F1 shows the help window. Gives the poll's
// command: Esc ends the trip.
Command readcontrols(ControlState& c);

}  // namespace vodim
