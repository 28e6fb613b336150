// The drawing state: pages, viewport, palette, colours, line and fill styles.
#include "platform/graphics/library.h"

#include <cstring>

using namespace graphicslib;

// Keeps the drawing state that later drawing calls read: most of it in `g`, the palette and the
// visual page in `vram`. Setters that check their arguments do so before storing anything, so a
// refused call goes to `fail` and leaves the old state whole. Colours for drawing and filling are
// cut to four bits instead of being refused. Getters that write through a pointer do nothing for a
// null one. Setting or clearing the viewport, and clearing the page, also send the current
// position back to (0, 0).
void setactivepage(int page) {
    if (page < 0 || page >= vram::kPages) return fail(grError);
    g.page = page;
}

void setvisualpage(int page) {
    if (page < 0 || page >= vram::kPages) return fail(grError);
    vram::visualpage = page;
}

int getactivepage() { return g.page; }

void setviewport(int left, int top, int right, int bottom, int clip) {
    if (left < 0 || top < 0 || right > kMaxX || bottom > kMaxY || left > right || top > bottom)
        return fail(grError);
    // The edges are screen coordinates and belong to the viewport: with left 10 and right 19 it is
    // ten pixels wide.
    g.vp = {left, top, right, bottom, clip};
    g.cpx = g.cpy = 0;
}

void getviewsettings(viewporttype* vp) {
    if (vp) *vp = g.vp;
}

void clearviewport() {
    static constexpr uint8_t kBlack[4] = {0, 0, 0, 0};
    for (int y = g.vp.top; y <= g.vp.bottom; ++y) span(y, g.vp.left, g.vp.right, kBlack, false);
    g.cpx = g.cpy = 0;
}

void cleardevice() {
    // Works on the whole active page, whatever the viewport is; the visual page number plays no
    // part.
    pagechanged();
    for (auto& plane : vram::memory.plane)
        std::memset(plane + g.page * vram::kPageBytes, 0,
                    static_cast<size_t>(vram::kHeight * vram::kRowBytes));
    g.cpx = g.cpy = 0;
}

void setpalette(int index, int colour) {
    if (index < 0 || index > 15 || colour < 0 || colour > 63) return fail(grError);
    vram::palette[index] = static_cast<uint8_t>(colour);
}

// The background is palette entry 0: it takes the EGA colour that colour number
// `colour` has in the standard palette.
void setbkcolor(int colour) {
    if (colour < 0 || colour > 15) return fail(grError);
    vram::palette[0] = vram::kStandardPalette[colour];
}

int getmaxx() { return kMaxX; }
int getmaxy() { return kMaxY; }
int getmaxcolor() { return 15; }

void getaspectratio(int* xasp, int* yasp) {
    if (xasp) *xasp = kXAspect;
    if (yasp) *yasp = kYAspect;
}

// Only the low four bits count: 17 becomes 1.
void setcolor(int colour) { g.colour = colour & 15; }
int getcolor() { return g.colour; }

void setlinestyle(int style, unsigned pattern, int thickness) {
    if (style < SOLID_LINE || style > USERBIT_LINE ||
        (thickness != NORM_WIDTH && thickness != THICK_WIDTH))
        return fail(grError);
    g.linestyle = style;
    g.upattern = pattern & 0xFFFF;
    g.thickness = thickness;
}

void getlinesettings(linesettingstype* ls) {
    if (ls) *ls = {g.linestyle, g.upattern, g.thickness};
}

void setfillstyle(int pattern, int colour) {
    if (pattern < EMPTY_FILL || pattern > USER_FILL) return fail(grError);
    // USER_FILL chosen here uses the pattern last copied by setfillpattern.
    g.fillpattern = pattern;
    g.fillcolour = colour & 15;
}

void setfillpattern(const char* pattern, int colour) {
    if (!pattern) return fail(grError);
    // A fixed number of bytes is copied, zeros included, so the caller must supply a full pattern,
    // not a terminated string.
    std::memcpy(g.userfill, pattern, sizeof g.userfill);
    g.fillpattern = USER_FILL;
    g.fillcolour = colour & 15;
}

void getfillsettings(fillsettingstype* fs) {
    if (fs) *fs = {g.fillpattern, g.fillcolour};
}

void setwritemode(int mode) {
    // Any other mode is ignored without a call to `fail`.
    if (mode == COPY_PUT || mode == XOR_PUT) g.writemode = mode;
}
