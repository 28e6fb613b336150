// The cab's mouse pointer, drawn by the program over the console: a magenta
// arrow with a black outline, confined to the console's lower part.
#pragma once

#include <cstdint>

namespace vodim {

struct MouseState {
    int16_t present = 0;          // a mouse driver with buttons was found
    int16_t started = 0;          // the driver is reset only once per run
    int buttons = 0;              // what the start-up found, given again on later calls
    int x = -1, y = -1;           // last drawn pointer position (block's top-left)
    bool drawn = false;           // the pointer is on the screen
    unsigned char saved[512] = {};  // background under the pointer
};
extern MouseState mouse;

// Starts the driver once; gives the number of buttons (0: no mouse). With a
// mouse: driver pointer hidden, ranges x 210..620, y 215..335, pointer drawn.
int mousestart();
// Follows the mouse: confines, and redraws the pointer when it moved (restoring
// the old background first when restore is non-zero).
void mousetrack(int restore);
// Takes the pointer off the screen (its background back).
void mousehide();
// Draws the pointer where the mouse is, without comparing or restoring.
void mouseshow();
// The step of a press since the last call: +1 right, −1 left, 0 none; with its
// position.
int mousepress(int& x, int& y);
// Where mousepress takes its presses: the driver (nullptr), or the trip's loop
// (its input log); the driver's own presses either way through driverpress.
void setpresssource(int (*source)(int& x, int& y));
int driverpress(int& x, int& y);
int inrect(int x, int y, int x1, int y1, int x2, int y2);

void resetmouse();

}  // namespace vodim
