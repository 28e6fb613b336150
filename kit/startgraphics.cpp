// Graphics start-up per program and key reading.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/pcx.h"

namespace kit {

unsigned menubuffersize = 30000;
// Owned here: startgraphics allocates it, stopgraphics frees it, and null means none is held.
static void* workbuffer = nullptr;

unsigned workbuffersize(Program program, long freememory) {
    if (program == Program::vodim) return 20000;
    if (program != Program::lador) return 0;
    // The size for lador is what memory leaves after 1000 bytes, capped at 30000: 21000 gives
    // 20000, while 400000 leaves 399000, beyond 65535, and gives 30000.
    long d = freememory - 1000;
    if (d < 0 || d > 65535) return 30000;
    return d < 30000 ? static_cast<unsigned>(d) : 30000;
}

// What the DOS memory manager would have left for the program: plenty.
static long freememory() { return 400000; }

}  // namespace kit

static void adaptererror(int code) {
    const char* text = " Ошибка при работе с графическим адаптером"_cp;
    cprintf("%s\t: %s\n", text, grapherrormsg(code));
    // The same line on the terminal, in UTF-8; its tab stays a tab.
    std::fprintf(stderr, "%s\t: %s\n", cp866::toutf8(text).c_str(), grapherrormsg(code));
    dos::exit(1);
}

void startgraphics(kit::Program program) {
    // Registered before initgraph, so that it finds the driver and the font in the program instead
    // of loading files.
    registerbgidriver(EGAVGA_driver);
    registerbgifont(small_font);
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    int result;
    switch (program) {
    case kit::Program::vodim:
        if ((result = graphresult()) != grOk) adaptererror(result);
        setfillstyle(SOLID_FILL, 0);
        break;
    case kit::Program::lador:
        settextstyle(SMALL_FONT, HORIZ_DIR, 4);
        // graphresult clears the error it reports, so it is called once and the code kept; asked
        // after settextstyle, it covers the font as well as initgraph.
        if ((result = graphresult()) != grOk) adaptererror(result);
        break;
    default:
        setfillstyle(SOLID_FILL, 0);
        if ((result = graphresult()) != grOk) adaptererror(result);
        break;
    }
    if (program != kit::Program::vodim && program != kit::Program::lador) return;
    unsigned size = kit::workbuffersize(program, kit::freememory());
    if (program == kit::Program::lador) kit::menubuffersize = size;
    // A repeated start releases the earlier buffer; free accepts the null of the first one.
    std::free(kit::workbuffer);
    kit::workbuffer = std::malloc(size);
    if (!kit::workbuffer) dos::exit(1);
    pcx::setbuffer(kit::workbuffer, size);
    pcx::setdisplay(5);
    pcx::setmode(1);
}

void stopgraphics() {
    std::free(kit::workbuffer);
    kit::workbuffer = nullptr;
}

namespace {
// Null means the real keyboard; the source is borrowed and must outlive its use here.
const kit::KeySource* keysource = nullptr;
}  // namespace

int readkey() {
    if (keysource) return keysource->take();
    return keys::readkeycode(static_cast<uint16_t>(bioskey(0)));
}

void kit::setkeysource(const KeySource* source) { keysource = source; }

// kbhit leaves the key in place for the next readkey.
bool kit::keywaiting() { return keysource ? keysource->waiting() : kbhit() != 0; }
