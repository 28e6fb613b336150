// the graphs viewer: not written yet; it says so and ends.
#include "platform/conio.h"
#include "platform/display.h"
#include "platform/programs.h"

namespace grafen {

int grafen_main(int, char**) {
    display::settext();
    cputs("grafen: not built yet.\r\n");
    return 0;
}

}  // namespace grafen
