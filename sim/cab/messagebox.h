// The two windows over the cab screen: the help window (F1) and the message box
// that waits for the driver.
#pragma once

#include "kit/kit.h"

namespace vodim {

// The simulator's list windows (help, message box, task information) share
// their spacing: rows 11 pixels apart, a margin of 4, the selection box from 3
// above to 10 below a row and 5 beyond the text, the screen under the window
// saved, texts of at most 52 characters. The window w with that spacing.
constexpr kit::ListWindow cabwindow(kit::ListWindow w) {
    w.row_height = 11;
    w.margin = 4;
    w.box_above = 3;
    w.box_below = 10;
    w.box_widening = 5;
    w.save = true;
    w.max_length = 52;
    return w;
}

// Lists the controls and their keys; returns when closed with Enter or Esc.
void showhelp();
// Two lines under the fixed title; returns when the driver closes the box.
void messagebox(const char* first, const char* second);

}  // namespace vodim
