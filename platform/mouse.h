// The mouse driver's services (interrupt 0x33) that the cab uses, in screen
// pixel coordinates: reset and presence, pointer hide, position and buttons,
// set position, press counts per button, horizontal and vertical ranges.
#pragma once

namespace mousedrv {

enum { LEFT = 0, RIGHT = 1 };

// Resets the driver: returns the number of buttons, 0 when no mouse is present.
// The pointer is then hidden, at the screen's centre, ranges the whole screen.
int reset();
void hide();  // the driver's own pointer (the host's pointer over the window)
void show();
// Position and buttons held (bit 0 left, bit 1 right).
void getposition(int* x, int* y, int* buttons);
void setposition(int x, int y);
// Presses of the button since the last call of this service for it, and the
// position of the last of them; the count is cleared.
int presses(int button, int* x, int* y);
void xrange(int lo, int hi);
void yrange(int lo, int hi);

}  // namespace mousedrv
