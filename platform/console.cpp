// The 80x25 text console and the direct console output of the C library.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/conio.h"
#include "platform/display.h"

namespace console {

// Keeps the text screen as an array of cells and moves a cursor through a window of it. Text from
// cputs, cprintf and putch goes through output, which writes a cell, wraps and scrolls; puttext
// and putcell write cells directly and leave the cursor alone. Whatever alters cells here also
// bumps changes. The key calls go to the backend, which is told to present the screen first, so a
// prompt is seen before the wait for its answer.
uint16_t cells[kRows][kCols];
int cursorx = 0, cursory = 0;
int cursortype = _NORMALCURSOR;
uint32_t changes = 0;

// The text window, 0-based inclusive screen cells, and the attribute in use.
static int wl = 0, wt = 0, wr = kCols - 1, wb = kRows - 1;
static unsigned char attribute = 7;

void reset() {
    ++changes;
    // 0x0720 is a space (0x20) under attribute 7, in the layout ch | attr << 8.
    for (auto& row : cells)
        for (auto& c : row) c = 0x0720;
    wl = 0, wt = 0, wr = kCols - 1, wb = kRows - 1;
    attribute = 7;
    cursorx = 0, cursory = 0;
    cursortype = _NORMALCURSOR;
}

// Moves only the window's own cells, so text outside it stays. Rows are copied from the top down,
// which reads each one before it is overwritten. The freed bottom row takes the attribute in use
// now; in a window of one row nothing is copied and that row is just blanked.
static void scrollup() {
    ++changes;
    for (int r = wt; r < wb; ++r)
        for (int c = wl; c <= wr; ++c) cells[r][c] = cells[r + 1][c];
    for (int c = wl; c <= wr; ++c) cells[wb][c] = static_cast<uint16_t>(' ' | attribute << 8);
}

static void linefeed() {
    if (cursory < wb)
        ++cursory;
    else
        scrollup();
}

static void output(unsigned char ch) {
    switch (ch) {
    case '\n': linefeed(); return;
    case '\r': cursorx = wl; return;
    case '\a': return;
    case '\b':
        if (cursorx > wl) --cursorx;
        return;
    default: break;
    }
    cells[cursory][cursorx] = static_cast<uint16_t>(ch | attribute << 8);
    ++changes;
    // The wrap comes as soon as the last column is written, not with the next character. A
    // character put in the window's bottom right cell therefore scrolls the window at once;
    // putcell and puttext can fill that cell without scrolling.
    if (++cursorx > wr) {
        cursorx = wl;
        linefeed();
    }
}

}  // namespace console

using namespace console;

// output indexes cells by the cursor without a check, and the cursor can be set from outside
// through conio.h, so cputs and putch call this first. Column and row are mended separately.
static void keepinside() {
    if (cursorx < wl || cursorx > wr) cursorx = wl;
    if (cursory < wt || cursory > wb) cursory = wt;
}

void clrscr() {
    ++changes;
    for (int r = wt; r <= wb; ++r)
        for (int c = wl; c <= wr; ++c) cells[r][c] = static_cast<uint16_t>(' ' | attribute << 8);
    cursorx = wl, cursory = wt;
}

void clreol() {
    ++changes;
    for (int c = cursorx; c <= wr; ++c) cells[cursory][c] = static_cast<uint16_t>(' ' | attribute << 8);
}

void gotoxy(int x, int y) {
    // In a window whose left edge is screen column 10, wl is 9, so x = 1 gives the 0-based column
    // 9.
    int cx = wl + x - 1, cy = wt + y - 1;
    if (x < 1 || y < 1 || cx > wr || cy > wb) return;  // outside the window: ignored
    cursorx = cx, cursory = cy;
}

int wherex() { return cursorx - wl + 1; }
int wherey() { return cursory - wt + 1; }

// Bounds that do not fit the screen leave the old window and cursor as they were; good ones also
// send the cursor to the new top left cell.
void window(int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > kCols || bottom > kRows || left > right || top > bottom) return;
    wl = left - 1, wt = top - 1, wr = right - 1, wb = bottom - 1;
    cursorx = wl, cursory = wt;
}

// Replaces bits 0 to 3 and bit 7 and keeps the background: 0x17 with colour 14 becomes 0x1E.
void textcolor(int colour) { attribute = static_cast<unsigned char>((attribute & 0x70) | (colour & 0x8F)); }
// The background sits in bits 4 to 6: 0x07 with colour 1 becomes 0x17.
void textbackground(int colour) { attribute = static_cast<unsigned char>((attribute & 0x8F) | ((colour & 7) << 4)); }
void textattr(int a) { attribute = static_cast<unsigned char>(a); }
void normvideo() { attribute = 7; }

void gettextinfo(text_info* ti) {
    ti->winleft = static_cast<unsigned char>(wl + 1);
    ti->wintop = static_cast<unsigned char>(wt + 1);
    ti->winright = static_cast<unsigned char>(wr + 1);
    ti->winbottom = static_cast<unsigned char>(wb + 1);
    ti->attribute = attribute;
    ti->normattr = 7;
    ti->currmode = 3;
    ti->screenheight = kRows;
    ti->screenwidth = kCols;
    ti->curx = static_cast<unsigned char>(wherex());
    ti->cury = static_cast<unsigned char>(wherey());
}

void _setcursortype(int type) { cursortype = type; }

// Returns the last character written, or 0 for an empty text.
int cputs(const char* text) {
    keepinside();
    unsigned char last = 0;
    for (const char* p = text; *p; ++p) output(last = static_cast<unsigned char>(*p));
    return last;
}

int cprintf(const char* format, ...) {
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    cputs(buf);
    // vsnprintf returns the length the whole text would have had, so the result is capped at the
    // 4095 characters that fit in buf.
    return n < 0 ? 0 : n > static_cast<int>(sizeof buf) - 1 ? static_cast<int>(sizeof buf) - 1 : n;
}

int putch(int c) {
    keepinside();
    output(static_cast<unsigned char>(c));
    return c & 0xFF;
}

static bool validarea(int l, int t, int r, int b) {
    return l >= 1 && t >= 1 && r <= kCols && b <= kRows && l <= r && t <= b;
}

// dest must hold two bytes for each cell of the area: 4000 for the full screen. puttext reads the
// same layout, row by row, so a saved area can be put back.
int gettext(int left, int top, int right, int bottom, void* dest) {
    if (!validarea(left, top, right, bottom)) return 0;
    auto* out = static_cast<unsigned char*>(dest);
    for (int r = top - 1; r < bottom; ++r)
        for (int c = left - 1; c < right; ++c) {
            *out++ = static_cast<unsigned char>(cells[r][c] & 0xFF);
            *out++ = static_cast<unsigned char>(cells[r][c] >> 8);
        }
    return 1;
}

int puttext(int left, int top, int right, int bottom, const void* source) {
    if (!validarea(left, top, right, bottom)) return 0;
    ++changes;
    auto* in = static_cast<const unsigned char*>(source);
    for (int r = top - 1; r < bottom; ++r)
        for (int c = left - 1; c < right; ++c) {
            cells[r][c] = static_cast<uint16_t>(in[0] | in[1] << 8);
            in += 2;
        }
    return 1;
}

void putcell(int col, int row, unsigned char ch, unsigned char attr) {
    if (col < 0 || col >= kCols || row < 0 || row >= kRows) return;
    cells[row][col] = static_cast<uint16_t>(ch | attr << 8);
    ++changes;
}

int bioskey(int cmd) {
    auto& b = backend::current();
    if (cmd == 0) {
        b.present();
        return b.takekey();
    }
    if (cmd == 1) {
        b.present();
        if (!b.keywaiting()) return 0;
        return 1;
    }
    return 0;
}

int kbhit() { return bioskey(1) ? 1 : 0; }

// getch gives the character, or 0 and then the scan code for keys without one.
static int pendingscan = -1;
void resetgetch() { pendingscan = -1; }
// Up arrow arrives as 0x4800: its low byte is 0, so this call returns 0 and the next one returns
// 0x48 without asking the backend.
int getch() {
    if (pendingscan >= 0) {
        int s = pendingscan;
        pendingscan = -1;
        return s;
    }
    int k = bioskey(0);
    if ((k & 0xFF) == 0) {
        pendingscan = (k >> 8) & 0xFF;
        return 0;
    }
    return k & 0xFF;
}

namespace {
// Static cells start as zeros, not spaces; this constructor clears the console before main runs.
struct ConsoleStart {
    ConsoleStart() { console::reset(); }
} consolestart;
}  // namespace
