// The simulator's fatal error routine.
#include "sim/data/fatal.h"

#include <cstdio>
#include <string>

#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graphics.h"

namespace vodim {

static std::string lastfatal;
static FatalWay way = FatalWay::wait;

void setfatalway(FatalWay w) { way = w; }

const char* lastfatalmessage() { return lastfatal.c_str(); }

void fatalerror(const char* message) {
    lastfatal = message;
    if (way == FatalWay::asend) throw FatalAsEnd{};
    closegraph();
    cputs("ЛАДОР КЕСТ - ТРЕНАЖЕР ДЛЯ ОБУЧЕНИЯ МАШИНИСТОВ \n\r"_cp);
    cputs(message);
    // A person who started the program from a terminal sees the message there too.
    std::fprintf(stderr, "%s\n", cp866::toutf8(message).c_str());
    std::fflush(stderr);
    if (way == FatalWay::wait) getch();
    dos::exit(255);
}

}  // namespace vodim
