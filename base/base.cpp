// the editor: not written yet; it says so and ends.
#include "platform/conio.h"
#include "platform/display.h"
#include "platform/programs.h"

namespace base {

int base_main(int, char**) {
    display::settext();
    cputs("base: not built yet.\r\n");
    return 0;
}

}  // namespace base
