// the menu: not written yet; it says so and ends.
#include "platform/conio.h"
#include "platform/display.h"
#include "platform/programs.h"

namespace lador {

int lador_main(int, char**) {
    display::settext();
    cputs("lador: not built yet.\r\n");
    return 0;
}

}  // namespace lador
