// The 80x25 text console: cells of a character and an attribute, a window,
// a cursor, and the direct console output the programs use. Shown with the
// code page 866 8x14 glyphs, which fill the 640x350 screen exactly.
#pragma once

#include <cstdint>

enum { _NOCURSOR = 0, _SOLIDCURSOR = 1, _NORMALCURSOR = 2 };

struct text_info {
    unsigned char winleft, wintop, winright, winbottom;
    unsigned char attribute, normattr;
    unsigned char currmode, screenheight, screenwidth;
    unsigned char curx, cury;
};

void clrscr();
void clreol();
void gotoxy(int x, int y);  // 1-based, inside the window
int wherex();
int wherey();
void window(int left, int top, int right, int bottom);  // 1-based screen cells
void textcolor(int colour);
void textbackground(int colour);
void textattr(int attribute);
void normvideo();
void gettextinfo(text_info* ti);
void _setcursortype(int type);
// Direct console output: "\n" moves down (scrolling the window at its bottom),
// "\r" to the window's left edge, "\a" beeps, "\b" back one cell.
int cputs(const char* text);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int putch(int c);
// Screen areas, 2 bytes a cell (character, attribute), 1-based inclusive.
int gettext(int left, int top, int right, int bottom, void* dest);
int puttext(int left, int top, int right, int bottom, const void* source);
// Direct cell write, 0-based column and row, no cursor movement, no scrolling.
void putcell(int col, int row, unsigned char ch, unsigned char attribute);

// Keyboard, as the C library's console calls give it.
int kbhit();
int getch();
// Forgets a scan code getch still holds (a program's start: DOS programs did not
// share it).
void resetgetch();

// The console's cells, for the backends and tests: [row][col] = ch | attr << 8.
namespace console {
constexpr int kCols = 80, kRows = 25;
extern uint16_t cells[kRows][kCols];
extern int cursorx, cursory;  // 0-based screen cell of the cursor
extern int cursortype;
extern uint32_t changes;  // bumped by every write to the cells
void reset();  // cleared, full-screen window, attribute 7, cursor home
}  // namespace console

// The BIOS keyboard service: command 0 waits for and removes a key, 1 tells
// whether one is waiting (its code, or 0), 2 the shift state.
int bioskey(int cmd);
