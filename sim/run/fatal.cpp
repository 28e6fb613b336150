// The simulator's ways to end: the fatal error routine and the free-space query.
#include <cstdio>
#include <string>

#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "sim/run/fatal.h"
#include "sim/station/station.h"

namespace vodim {

static std::string lastfatal;

const char* lastfatalmessage() { return lastfatal.c_str(); }

void fatalerror(const char* message) {
    lastfatal = message;
    stationclose("fatal");
    closegraph();
    cputs("ЛАДОР КЕСТ - ТРЕНАЖЕР ДЛЯ ОБУЧЕНИЯ МАШИНИСТОВ \n\r"_cp);
    cputs(message);
    // A person who started the program from a terminal sees the message there too.
    std::fprintf(stderr, "%s\n", cp866::toutf8(message).c_str());
    std::fflush(stderr);
    getch();
    dos::exit(255);
}

int32_t freediskkb() {
    dos::dfree d;
    dos::getdfree(static_cast<unsigned char>(dos::getdisk() + 1), &d);
    if (d.df_sclus == 0xFFFF) fatalerror("Ошибка при определении свободной памяти "_cp);
    // Today's disks hold more than 32 bits of bytes: count in 64 bits and cap.
    uint64_t kb = static_cast<uint64_t>(d.df_avail) * d.df_bsec * d.df_sclus / 1024;
    return kb > 2147483647u ? 2147483647 : static_cast<int32_t>(kb);
}

}  // namespace vodim
