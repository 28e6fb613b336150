// The shared screen kit: graphics start-up per program, key reading, the block
// copies of video memory, the list window widget and its one-line editor, and
// texts broken into lines that fit a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// The programs differ in their start-up and in their copy of the list widget.
enum class Program { vodim, lador, grafen, itogan };

// The picture toolkit's work buffer size: 20000 in the simulator; in the menu
// the smaller of 30000 and (free memory − 1000), 30000 when that difference is
// negative or above 65535.
unsigned workbuffersize(Program program, long freememory);
// The buffer size the menu chose at start-up (30000 until then).
extern unsigned menubuffersize;

// The two copies of the list widget.
enum class ListCopy { simulator, menu };

}  // namespace kit

// Enters the 640x350 graphics screen with the program's style call and error
// check; on failure prints the adapter error line and ends with exit code 1.
void startgraphics(kit::Program program);
// Releases the picture toolkit's work buffer (the menu's exit).
void stopgraphics();

// Waits for a key: its readkey code (platform/keys.h).
int readkey();

namespace kit {
// Where readkey takes its keys: the keyboard, unless a program gives a source of
// its own (the simulator's input log); keywaiting asks the same source.
struct KeySource {
    bool (*waiting)();
    int (*take)();   // a readkey code
};
void setkeysource(const KeySource* source);   // nullptr: the keyboard
bool keywaiting();
}  // namespace kit

// Byte-column block copies of video memory (columns 0..79, rows 0..349, pages
// 0/1) through the adapter's latches: forward, or backward from the last byte.
void copyblock(int firstcol, int firstrow, int lastcol, int lastrow, int destcol, int destrow, int srcpage,
               int destpage);
void copyblockback(int firstcol, int firstrow, int lastcol, int lastrow, int destcol, int destrow, int srcpage,
                   int destpage);

namespace kit {

// What the list window does: view (rows scroll, nothing is marked), selection
// (a box marks the selected row) or edit (the selected row is edited in place,
// in the window's writable buffer; menu copy only).
enum class ListMode : int16_t { view = 0, select = 1, edit = 2 };

// One list window: its texts, where it lies and how its rows are spaced.
struct ListWindow {
    ListCopy copy = ListCopy::simulator;
    const char* const* titles = nullptr;
    int16_t title_count = 0;  // 0: no title block
    const char* const* rows = nullptr;
    int16_t row_count = 0;
    int16_t left = 0, top = 0;
    int16_t width = 0;         // > 0: the right edge is left + width; else it fits the texts
    int16_t row_height = 0;    // pixels from one row to the next
    int16_t margin = 0;        // above and below the title block and the row block
    int16_t box_above = 0;     // the selection box from this far above a row's text position
    int16_t box_below = 0;     // to this far below it
    int16_t box_widening = 0;  // and this far beyond the text column on both sides
    bool save = false;         // the screen under the window is saved and put back
    int16_t visible = 0;       // rows shown at once
    int16_t max_length = 0;    // of the edited text (edit mode)
    ListMode mode = ListMode::view;
    char* edited = nullptr;    // edit mode: the caller's buffer the selected row shows, changed in place
    int (*takekey)() = nullptr;    // the window takes its keys from this instead of readkey
};

}  // namespace kit

// The framed list window. first and selected are the caller's cursor state, kept
// between calls to reopen a list where it was left. Returns the selected row on
// Enter, −1 on Esc, 0 at once when the screen under it cannot be saved.
int16_t listmenu(const kit::ListWindow& window, int16_t& first, int16_t& selected);

// The one-line field editor: returns the readkey code of the key that ended it
// (Enter, Esc, Up or Down).
// An empty allowed set allows every key; keys of 256 and above are no characters.
int editline(int x, int y, char* text, const char* allowed, int maxlen, int16_t& cursor, int textcolour,
             int cursorcolour, int background);
void drawfield(int x, int y, int textcolour, int cursorcolour, int background, const char* text, int cursor,
               int maxlen);

namespace kit {

// Lines of at most width characters (code page 866 bytes), broken at blanks; a
// word longer than a line is cut.
std::vector<std::string> wrap(const std::string& text, int width);

}  // namespace kit
