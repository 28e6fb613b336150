// The adapter's mode: text console or graphics pages.
#include "platform/display.h"

#include "platform/backend.h"
#include "platform/conio.h"
#include "platform/vram.h"

namespace display {

// Holds the mode in force; a switch opens the screen first, so a failure leaves both the mode and
// the old contents alone, while restore sets the mode without touching the backend.
static Mode current = Mode::text;

Mode mode() { return current; }

bool settext() {
    if (!backend::current().openscreen()) return false;
    current = Mode::text;
    console::reset();
    return true;
}

bool setgraphics() {
    if (!backend::current().openscreen()) return false;
    current = Mode::graphics;
    vram::clear();
    return true;
}

void restore(Mode m) { current = m; }

}  // namespace display
