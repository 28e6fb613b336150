// The graphics library: the EGA 640x350 16-colour mode with two pages, drawing on
// the active page through the viewport, and text in the linked stroked font.
// The calls and their behaviour are those of the DOS graphics library the programs
// were written for; everything draws into vram::memory. The library itself lives
// in platform/graphics/, one file a topic.
#pragma once

#include <cstdint>

// Drivers, modes and results.
enum { DETECT = 0, EGA = 3 };
enum { EGALO = 0, EGAHI = 1 };
enum {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grInvalidMode = -10,
    grError = -11,
    grInvalidFont = -13,
};

// Colours.
enum {
    BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
    DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};

// Fill patterns.
enum {
    EMPTY_FILL, SOLID_FILL, LINE_FILL, LTSLASH_FILL, SLASH_FILL, BKSLASH_FILL, LTBKSLASH_FILL,
    HATCH_FILL, XHATCH_FILL, INTERLEAVE_FILL, WIDE_DOT_FILL, CLOSE_DOT_FILL, USER_FILL
};

// Line styles and widths.
enum { SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE };
enum { NORM_WIDTH = 1, THICK_WIDTH = 3 };

// putimage operations and write modes.
enum { COPY_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT };

// Text.
enum { DEFAULT_FONT, TRIPLEX_FONT, SMALL_FONT, SANS_SERIF_FONT, GOTHIC_FONT };
enum { HORIZ_DIR, VERT_DIR };
enum { USER_CHAR_SIZE = 0 };
enum { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2 };
enum { BOTTOM_TEXT = 0, TOP_TEXT = 2 };

struct viewporttype {
    int left, top, right, bottom;
    int clip;
};
struct linesettingstype {
    int linestyle;
    unsigned upattern;
    int thickness;
};
struct fillsettingstype {
    int pattern;
    int color;
};
struct textsettingstype {
    int font, direction, charsize, horiz, vert;
};

// Start-up and modes. The linked driver and font are registered by these two calls
// (their results are not needed: the driver and the font are always there).
int registerbgidriver(void* driver);
int registerbgifont(void* font);
extern char EGAVGA_driver[];
extern char small_font[];
void initgraph(int* driver, int* mode, const char* path);
int graphresult();
const char* grapherrormsg(int code);
void closegraph();
void restorecrtmode();
int getgraphmode();
void setgraphmode(int mode);
bool ingraphicsmode();

// Pages, viewport, palette.
void setactivepage(int page);
void setvisualpage(int page);
int getactivepage();
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype* vp);
void clearviewport();
void cleardevice();
void setpalette(int index, int colour);
void setbkcolor(int colour);
int getmaxx();
int getmaxy();
int getmaxcolor();
void getaspectratio(int* xasp, int* yasp);

// Drawing state.
void setcolor(int colour);
int getcolor();
void setlinestyle(int style, unsigned pattern, int thickness);
void getlinesettings(linesettingstype* ls);
void setfillstyle(int pattern, int colour);
void setfillpattern(const char* pattern, int colour);
void getfillsettings(fillsettingstype* fs);
void setwritemode(int mode);

// Drawing, in viewport coordinates.
void putpixel(int x, int y, int colour);
unsigned getpixel(int x, int y);
void moveto(int x, int y);
void moverel(int dx, int dy);
int getx();
int gety();
void line(int x1, int y1, int x2, int y2);
// A thick solid line in the edge colour with the thin line over it in the middle
// colour, in one walk: as setlinestyle(SOLID_LINE, 0, THICK_WIDTH), setcolor(edge),
// line, then setlinestyle(SOLID_LINE, 0, NORM_WIDTH), setcolor(middle), line
// leave the screen and the settings.
void edgedline(int x1, int y1, int x2, int y2, int edge, int middle);
void lineto(int x, int y);
void linerel(int dx, int dy);
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);
void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
void drawpoly(int numpoints, const int* points);
void fillpoly(int numpoints, const int* points);
void circle(int x, int y, int radius);
void arc(int x, int y, int stangle, int endangle, int radius);
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
void fillellipse(int x, int y, int xradius, int yradius);
void sector(int x, int y, int stangle, int endangle, int xradius, int yradius);
void pieslice(int x, int y, int stangle, int endangle, int radius);
void floodfill(int x, int y, int border);

// Images: a 4-byte header (width − 1, height − 1 as 16-bit words) then the planes.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

// Text in the stroked font (every font number draws with it).
void settextstyle(int font, int direction, int charsize);
void setusercharsize(int multx, int divx, int multy, int divy);
void settextjustify(int horiz, int vert);
void gettextsettings(textsettingstype* ts);
void outtext(const char* text);
void outtextxy(int x, int y, const char* text);
// bar(left, top, right, bottom) and then outtextxy(x, y, text), as the two leave
// the screen; in one pass over the bar's rows when the text's pixels lie within
// the bar (a readout in its field).
void bartextxy(int left, int top, int right, int bottom, int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

// Resets the library's whole state to the state before initgraph (tests).
void resetgraphics();

// Each program had its own copy of the library. When one program runs another in
// this process (the headless runner), the caller's library state and palette are
// kept aside meanwhile and put back afterwards; the screen stays as the other
// program left it.
struct SavedGraphics;
SavedGraphics* savegraphics();
void restoregraphics(SavedGraphics* saved);  // also frees it
