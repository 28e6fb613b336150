// The shared screen kit: graphics start-up per program, key reading, the block
// copies of video memory, the list window widget and its one-line editor.
#pragma once

#include <cstdint>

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

// Waits for a key: its character 1..255, or 256 + scan code for keys without one.
int readkey();

// Byte-column block copies of video memory (columns 0..79, rows 0..349, pages
// 0/1) through the adapter's latches: forward, or backward from the last byte.
void copyblock(int firstcol, int firstrow, int lastcol, int lastrow, int destcol, int destrow, int srcpage,
               int destpage);
void copyblockback(int firstcol, int firstrow, int lastcol, int lastrow, int destcol, int destrow, int srcpage,
                   int destpage);


// A framed window of titles and rows: view (mode 0), selection (1) or edit (2,
// menu copy only; the selected row must then be a writable buffer). Returns the
// selected row on Enter, −1 on Esc, 0 at once when the screen under it cannot be
// saved. first and selected are the caller's cursor state.
int16_t listmenu(kit::ListCopy copy, const char* const* titles, int16_t nt, const char* const* rows, int16_t ni,
                 int16_t x, int16_t y, int16_t width, int16_t rh, int16_t g, int16_t a, int16_t b, int16_t w,
                 int16_t save, int16_t vis, int16_t maxlen, int16_t& first, int16_t& selected, int16_t mode);

// The one-line field editor: returns the key that ended it (13, 27, 328, 336).
// An empty allowed set allows every key; keys of 256 and above are no characters.
int editline(int x, int y, char* text, const char* allowed, int maxlen, int16_t& cursor, int textcolour,
             int cursorcolour, int background);
void drawfield(int x, int y, int textcolour, int cursorcolour, int background, const char* text, int cursor,
               int maxlen);
