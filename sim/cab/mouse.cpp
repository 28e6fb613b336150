// The program-drawn mouse pointer of the cab.
#include "sim/cab/mouse.h"

#include <cstring>

#include "platform/graphics.h"
#include "platform/mouse.h"

namespace vodim {

MouseState mouse;

namespace {

// The pointer picture: '.' keeps the background, K black, M magenta.
constexpr const char* kPicture[16] = {
    ".KK.............", ".KMK............", ".KMMK...........", ".KMMMK..........",
    ".KMMMMK.........", ".KMMMMMK........", ".KMMMMMMK.......", ".KMMMMMMMK......",
    ".KMMMMMMMMK.....", ".KMMMMMMMMMK....", ".KMMMMMK........", ".KMK.KMMK.......",
    ".KK..KMMK.......", "......KMMK......", "......KMMK......", ".......K........",
};

// The AND mask (white where the background stays, black elsewhere) and the
// arrow (magenta at M, black elsewhere), in the graphics library's image form.
struct Images {
    unsigned char mask[512];
    unsigned char arrow[512];
};

const Images& images() {
    static Images im = [] {
        Images r{};
        // Draw both on page 1's last rows and take them with getimage, so their
        // layout is the library's own; the rows are put back afterwards.
        int page = getactivepage();
        setactivepage(1);
        viewporttype vp;
        getviewsettings(&vp);
        setviewport(0, 0, 639, 349, 1);
        unsigned char keep[512];
        getimage(0, 334, 15, 349, keep);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) putpixel(x, 334 + y, kPicture[y][x] == '.' ? 15 : 0);
        getimage(0, 334, 15, 349, r.mask);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) putpixel(x, 334 + y, kPicture[y][x] == 'M' ? MAGENTA : 0);
        getimage(0, 334, 15, 349, r.arrow);
        putimage(0, 334, keep, COPY_PUT);
        setviewport(vp.left, vp.top, vp.right, vp.bottom, vp.clip);
        setactivepage(page);
        return r;
    }();
    return im;
}

void draw(int x, int y) {
    getimage(x, y, x + 15, y + 15, mouse.saved);
    putimage(x, y, images().mask, AND_PUT);
    putimage(x, y, images().arrow, OR_PUT);
    mouse.x = x, mouse.y = y;
    mouse.drawn = true;
}

// Left of x 550 the pointer cannot rise above the console's lower strip.
void confine(int& x, int& y) {
    if (x < 550 && y < 290) {
        mousedrv::setposition(x, 290);
        y = 290;
    }
}

void position(int& x, int& y) {
    int buttons;
    mousedrv::getposition(&x, &y, &buttons);
}

}  // namespace

void resetmouse() { mouse = MouseState{}; }

int mousestart() {
    if (mouse.started) return mouse.buttons;
    mouse.started = 1;
    int buttons = mousedrv::reset();
    if (buttons == 0xFFFF) buttons = 2;
    mouse.present = buttons > 0 ? 1 : 0;
    mouse.buttons = mouse.present ? buttons : 0;
    if (!mouse.present) return 0;
    mousedrv::hide();
    mousedrv::xrange(210, 620);
    mousedrv::yrange(215, 335);
    int x, y;
    position(x, y);
    confine(x, y);
    draw(x, y);
    return buttons;
}

void mousetrack(int restore) {
    if (!mouse.present) return;
    int x, y;
    position(x, y);
    confine(x, y);
    if (mouse.drawn && x == mouse.x && y == mouse.y) return;
    if (restore && mouse.drawn) putimage(mouse.x, mouse.y, mouse.saved, COPY_PUT);
    draw(x, y);
}

void mousehide() {
    if (!mouse.present || !mouse.drawn) return;
    putimage(mouse.x, mouse.y, mouse.saved, COPY_PUT);
    mouse.drawn = false;
}

void mouseshow() {
    if (!mouse.present) return;
    int x, y;
    position(x, y);
    confine(x, y);
    draw(x, y);
}

namespace {
int (*presssource)(int&, int&) = nullptr;
}  // namespace

void setpresssource(int (*source)(int& x, int& y)) { presssource = source; }

int mousepress(int& x, int& y) { return presssource ? presssource(x, y) : driverpress(x, y); }

int driverpress(int& x, int& y) {
    if (!mouse.present) return 0;
    mousetrack(1);
    if (mousedrv::presses(mousedrv::RIGHT, &x, &y) > 0) return 1;
    if (mousedrv::presses(mousedrv::LEFT, &x, &y) > 0) return -1;
    return 0;
}

int inrect(int x, int y, int x1, int y1, int x2, int y2) { return x1 <= x && x <= x2 && y1 <= y && y <= y2 ? 1 : 0; }

}  // namespace vodim
