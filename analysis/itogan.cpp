// the trip analysis: not written yet; it says so and ends.
#include "platform/conio.h"
#include "platform/display.h"
#include "platform/programs.h"

namespace itogan {

int itogan_main(int, char**) {
    display::settext();
    cputs("itogan: not built yet.\r\n");
    return 0;
}

}  // namespace itogan
