// The simulator's ways to end: the fatal error routine and the free-space query.
#include <cstdio>
#include <string>

#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "sim/run/fatal.h"
#include "sim/run/inputs.h"

namespace vodim {

static std::string lastfatal;

const char* lastfatalmessage() { return lastfatal.c_str(); }

void fatalerror(const char* message) {
    lastfatal = message;
    // A replay meets the trip's own fatal error as the trip's end.
    if (inputs.mode == InputMode::replay && inputs.tripping) throw TripOver{};
    closegraph();
    cputs("ЛАДОР КЕСТ - ТРЕНАЖЕР ДЛЯ ОБУЧЕНИЯ МАШИНИСТОВ \n\r"_cp);
    cputs(message);
    // A person who started the program from a terminal sees the message there too.
    std::fprintf(stderr, "%s\n", cp866::toutf8(message).c_str());
    std::fflush(stderr);
    // A trip driven again from its log has nobody to read the message.
    if (inputs.mode != InputMode::drive) getch();
    dos::exit(255);
}

int32_t freediskkb() {
    const int32_t kb = takefreekb();
    if (kb < 0) {
        tripstop(files::TripClose::fatal);
        fatalerror("Ошибка при определении свободной памяти "_cp);
    }
    return kb;
}

}  // namespace vodim
