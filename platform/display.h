// Which of the two screens the adapter shows: the text console or the graphics
// pages. Setting a mode clears what that mode shows, as a video mode set does.
#pragma once

namespace display {

enum class Mode { text, graphics };

Mode mode();
// Switches to the text console (cleared, cursor home) or to the graphics pages
// (cleared); the screen is opened on first use. False when it cannot be opened.
bool settext();
bool setgraphics();
// Puts a mode back as it was, clearing nothing (after a program run aside).
void restore(Mode m);

}  // namespace display
