// The editor's entry: the menu's "base 1", "base 2" and "base 4" on the text
// screen, and the command lines export and import.
#include <cstring>

#include "base/commands.h"
#include "base/editors.h"
#include "platform/conio.h"
#include "platform/display.h"
#include "platform/programs.h"

namespace base {

int base_main(int argc, char** argv) {
    if (argc < 2) return usage();
    const char* what = argv[1];
    if (std::strcmp(what, "export") == 0) return exportfile(argc, argv);
    if (std::strcmp(what, "import") == 0) return importfile(argc, argv);
    const bool screen = argc == 2 && (std::strcmp(what, "1") == 0 || std::strcmp(what, "2") == 0 ||
                                      std::strcmp(what, "4") == 0);
    if (!screen) return usage();
    if (!display::settext()) return 1;
    _setcursortype(_NOCURSOR);
    if (what[0] == '1') editprofile();
    else if (what[0] == '2') consistlist();
    else newconsist();
    // The screen is left as the menu found it: the text console, cleared.
    textattr(7);
    clrscr();
    _setcursortype(_NORMALCURSOR);
    return 0;
}

}  // namespace base
