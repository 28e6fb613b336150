// The mouse driver: reads the backend's mouse and keeps the press counts and
// ranges as the DOS driver did.
#include "platform/mouse.h"

#include <algorithm>

#include "platform/backend.h"

namespace mousedrv {

namespace {
struct Driver {
    bool present = false;
    int xlo = 0, xhi = 639, ylo = 0, yhi = 349;
    int x = 320, y = 175;
    bool held[2] = {false, false};
    int count[2] = {0, 0};
    int lastx[2] = {0, 0}, lasty[2] = {0, 0};
};
Driver d;

// Takes in what the mouse did since the last call: presses in order, then the
// current position.
void update() {
    auto& b = backend::current();
    if (!d.present) return;
    backend::MouseReading at;
    int button;
    bool pressed;
    while (b.mouseevent(at, button, pressed)) {
        int px = std::clamp(at.x, d.xlo, d.xhi), py = std::clamp(at.y, d.ylo, d.yhi);
        if (button < 0 || button > 1) continue;
        if (pressed) {
            ++d.count[button];
            d.lastx[button] = px;
            d.lasty[button] = py;
        }
        d.held[button] = pressed;
    }
    backend::MouseReading now = b.mouse();
    d.x = std::clamp(now.x, d.xlo, d.xhi);
    d.y = std::clamp(now.y, d.ylo, d.yhi);
}
}  // namespace

int reset() {
    auto& b = backend::current();
    d = Driver{};
    d.present = b.mousepresent();
    if (!d.present) return 0;
    while (true) {  // forget what happened before the reset
        backend::MouseReading at;
        int button;
        bool pressed;
        if (!b.mouseevent(at, button, pressed)) break;
    }
    b.setmouse(d.x, d.y);
    b.showhostpointer(false);
    return 2;
}

void hide() { backend::current().showhostpointer(false); }
void show() {
    if (d.present) backend::current().showhostpointer(true);
}

void getposition(int* x, int* y, int* buttons) {
    update();
    *x = d.x;
    *y = d.y;
    *buttons = (d.held[0] ? 1 : 0) | (d.held[1] ? 2 : 0);
}

void setposition(int x, int y) {
    if (!d.present) return;
    d.x = std::clamp(x, d.xlo, d.xhi);
    d.y = std::clamp(y, d.ylo, d.yhi);
    backend::current().setmouse(d.x, d.y);
}

int presses(int button, int* x, int* y) {
    update();
    if (button < 0 || button > 1) return 0;
    int n = d.count[button];
    *x = d.lastx[button];
    *y = d.lasty[button];
    d.count[button] = 0;
    return n;
}

void xrange(int lo, int hi) {
    d.xlo = std::min(lo, hi), d.xhi = std::max(lo, hi);
    setposition(d.x, d.y);
}

void yrange(int lo, int hi) {
    d.ylo = std::min(lo, hi), d.yhi = std::max(lo, hi);
    setposition(d.x, d.y);
}

}  // namespace mousedrv
