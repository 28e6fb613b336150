// The editor's entry: the menu's "base 1", "base 2" and "base 4" and the task
// editor on the text screen; the command lines export, import and check.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/commands.h"
#include "base/editors.h"
#include "base/texts.h"
#include "platform/conio.h"
#include "platform/display.h"
#include "platform/programs.h"

namespace base {

int base_main(int argc, char** argv) {
    if (argc < 2) return usage();
    const char* what = argv[1];
    if (std::strcmp(what, "export") == 0) return exportfile(argc, argv);
    if (std::strcmp(what, "import") == 0) return importfile(argc, argv);
    if (std::strcmp(what, "check") == 0) return argc == 2 ? checkfolder() : usage();
    int task = -1;
    if (std::strcmp(what, "task") == 0) {
        if (argc >= 3 && std::strcmp(argv[2], "export") == 0) return exporttask(argc, argv);
        if (argc >= 3 && std::strcmp(argv[2], "import") == 0) return importtask(argc, argv);
        if (argc > 3) return usage();
        task = argc == 3 ? tasknumber(argv[2]) : firsttask();
        if (task < 0) {
            // The command line takes task numbers 0..59, as the menu lists them.
            if (argc == 3) std::fprintf(stderr, texts::line::kFailed, (std::string(argv[2]) + texts::line::kTaskNumber).c_str());
            else std::fputs(texts::line::kNoFreeTask, stderr);
            return 2;
        }
    }
    const bool screen = task >= 0 || (argc == 2 && (std::strcmp(what, "1") == 0 || std::strcmp(what, "2") == 0 ||
                                                    std::strcmp(what, "4") == 0));
    if (!screen) return usage();
    if (!display::settext()) return 1;
    _setcursortype(_NOCURSOR);
    if (task >= 0) edittask(task);
    else if (what[0] == '1') editprofile();
    else if (what[0] == '2') consistlist();
    else newconsist();
    // The screen is left as the menu found it: the text console, cleared.
    textattr(7);
    clrscr();
    _setcursortype(_NORMALCURSOR);
    return 0;
}

}  // namespace base
