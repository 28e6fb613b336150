// Start-up and modes: initgraph and its results, closing, mode switches, and
// the library state kept aside while another program runs.
#include "platform/graphics/library.h"

#include <cstdio>
#include <cstring>

#include "platform/display.h"

using namespace graphicslib;

namespace {

// Switches the screen between text and graphics mode and puts the drawing state back to its
// defaults. Two flags steer this: installed lets setgraphmode and getgraphmode work, shown records
// that the screen is in graphics. initgraph sets both, restorecrtmode drops only shown so that
// setgraphmode can return, and closegraph drops both. Failures pass through fail into g.result.
// savegraphics and restoregraphics carry the state and palette, but not the pixels.
const char* const kErrorTexts[] = {
    "No error",                                     // 0
    "(BGI) graphics not installed",                 // -1
    "Graphics hardware not detected",               // -2
    "Device driver file not found",                 // -3
    "Invalid device driver file",                   // -4
    "Not enough memory to load driver",             // -5
    "Out of memory in scan fill",                   // -6
    "Out of memory in flood fill",                  // -7
    "Font file not found",                          // -8
    "Not enough memory to load font",               // -9
    "Invalid graphics mode for selected driver",    // -10
    "Graphics error",                               // -11
    "Graphics I/O error",                           // -12
    "Invalid font file",                            // -13
    "Invalid font number",                          // -14
    "Invalid device number",                        // -15
    "Graphics error (-16)",                         // -16
    "Graphics error (-17)",                         // -17
    "Invalid version number",                       // -18
};

// The drawing state initgraph and setgraphmode start from; the mode flags and
// the result are kept.
void graphdefaults() {
    // Taken before the assignment, which would set both flags to false; initgraph relies on this,
    // having set them just before the call.
    const bool installed = g.installed, shown = g.shown;
    g = State{};
    g.installed = installed;
    g.shown = shown;
    vram::resetpalette();
    vram::visualpage = 0;
}

}  // namespace

namespace graphicslib {

State g;

void fail(int code) { g.result = code; }

}  // namespace graphicslib

// The linked driver and font are always there; these only give the programs'
// registration calls something to point at.
char EGAVGA_driver[8] = "EGAVGA";
char small_font[8] = "LITT";

int registerbgidriver(void*) { return EGA; }
int registerbgifont(void*) { return SMALL_FONT; }

void initgraph(int* driver, int* mode, const char*) {
    int d = driver ? *driver : DETECT;
    int m = mode ? *mode : EGAHI;
    // Detection overrides whatever *mode holds; a null driver counts as DETECT.
    if (d == DETECT) {
        d = EGA;
        m = EGAHI;
    }
    int code = grOk;
    // The display is switched last, so a bad driver or mode number leaves the screen untouched.
    if (d != EGA)
        code = grInvalidDriver;
    else if (m != EGAHI)
        code = grInvalidMode;
    else if (!display::setgraphics())
        code = grNotDetected;
    if (code != grOk) {
        if (driver) *driver = code;
        fail(code);
        return;
    }
    if (driver) *driver = EGA;
    if (mode) *mode = EGAHI;
    g.installed = g.shown = true;
    graphdefaults();
    vram::clear();
}

// Reading clears the result: a second call gives grOk until something fails again.
int graphresult() {
    const int r = g.result;
    g.result = grOk;
    return r;
}

const char* grapherrormsg(int code) {
    constexpr int n = static_cast<int>(sizeof kErrorTexts / sizeof kErrorTexts[0]);
    // Codes are zero or negative, so -3 picks entry 3 and, with 19 entries, -18 is the last.
    if (code <= 0 && code > -n) return kErrorTexts[-code];
    // Shared by later calls, which overwrite the text. The longest code, -2147483648, needs 29
    // bytes with the terminator.
    static char other[32];
    std::snprintf(other, sizeof other, "Graphics error (%d)", code);
    return other;
}

void closegraph() {
    if (!g.installed) return;
    display::settext();
    g.installed = g.shown = false;
}

void restorecrtmode() {
    if (!g.shown) return;
    display::settext();
    g.shown = false;
}

int getgraphmode() {
    if (!g.installed) {
        fail(grNoInitGraph);
        return grNoInitGraph;
    }
    return EGAHI;
}

void setgraphmode(int mode) {
    if (!g.installed) return fail(grNoInitGraph);
    if (mode != EGAHI) return fail(grInvalidMode);
    // On failure installed stays set, so the call can be tried again.
    if (!display::setgraphics()) {
        g.shown = false;
        return fail(grNotDetected);
    }
    g.shown = true;
    graphdefaults();
    vram::clear();
}

bool ingraphicsmode() { return g.shown; }

struct SavedGraphics {
    State state;
    uint8_t palette[16];
};

// The caller owns the copy until restoregraphics deletes it, so each copy can be restored only
// once.
SavedGraphics* savegraphics() {
    auto* s = new SavedGraphics{g, {}};
    std::memcpy(s->palette, vram::palette, sizeof s->palette);
    return s;
}

void restoregraphics(SavedGraphics* saved) {
    if (!saved) return;
    // The mode flags come back too, without a display switch here.
    g = saved->state;
    std::memcpy(vram::palette, saved->palette, sizeof saved->palette);
    delete saved;
}

// Unlike graphdefaults, this also clears both mode flags.
void resetgraphics() {
    g = State{};
    vram::resetpalette();
    vram::visualpage = 0;
    vram::clear();
}
