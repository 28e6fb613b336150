// The two windows over the cab screen: the help window (F1) and the message box
// that waits for the driver.
#pragma once

namespace vodim {

// Lists the controls and their keys; returns when closed with Enter or Esc.
void showhelp();
// Two lines under the fixed title; returns when the driver closes the box.
void messagebox(const char* first, const char* second);

}  // namespace vodim
