// The two windows over the cab screen: the help window (F1) and the message box
// that waits for the driver.
#pragma once

#include "kit/kit.h"

namespace vodim {

// A window of the simulator over the cab in view mode, in the small font, with
// the titles, rows, place and visible rows of w and the spacing all three
// (help, message box, task information) share; returns when it is closed.
void cabwindow(const kit::ListWindow& w);

// Lists the controls and their keys; returns when closed with Enter or Esc.
void showhelp();
// Two lines under the fixed title; returns when the driver closes the box.
void messagebox(const char* first, const char* second);

}  // namespace vodim
