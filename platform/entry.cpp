// Running a program's main and catching the DOS-style program end.
#include "platform/entry.h"

#include <csignal>

#include "platform/conio.h"
#include "platform/dos.h"

namespace platform {

int callprogram(ProgramMain main, int argc, char** argv) {
    // The files it opens are its own; whatever way it ends, those it left open
    // are closed.
    struct Closer {
        std::size_t mark = dos::openfiles();
        std::size_t outer = dos::ownfilesfrom(mark);
        ~Closer() {
            dos::closefilesfrom(mark);
            dos::ownfilesfrom(outer);
        }
    } closer;
    resetgetch();
    // A file that may grow no more fails its write, as a full disk does, rather
    // than ending the program unannounced.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return main(argc, argv);
    } catch (const dos::ProgramEnd& end) {
        return end.code;
    }
}

}  // namespace platform
