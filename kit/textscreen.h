// The text screen kit: the look the system's text programs share on the 80x25
// console (double frames, white on blue, green hints), drawn cell by cell: the
// attributes, text put and centred, frames and separators, the key line, the
// boxes that tell, ask and help, and the cursor of a scrolling list. The
// analysis, the editor and the journal draw their screens with it; the menu's
// list window keeps its cursor inside with it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kit {

constexpr int kCols = 80, kRows = 25;

// Attributes: background << 4 | colour.
constexpr unsigned char kFrame = 31;        // white on blue: frames and bright text
constexpr unsigned char kBright = kFrame;
constexpr unsigned char kText = 0x17;       // light grey on blue
constexpr unsigned char kHint = 0x12;       // green on blue: headings and hints
constexpr unsigned char kWarn = 0x1E;       // yellow on blue
constexpr unsigned char kCut = 0x1C;        // light red on blue: something cut short
constexpr unsigned char kRowMark = 0x1B;    // light cyan on blue: the cursor's row
constexpr unsigned char kCellMark = 0x30;   // black on cyan: the cursor's cell
constexpr unsigned char kTabMark = 0x3F;    // white on cyan: the shown table's tab
constexpr unsigned char kField = 0x70;      // black on light grey: a field being typed in
constexpr unsigned char kMarked = 0x71;     // blue on light grey: the marked row of a list
constexpr unsigned char kIdle = 0x07;       // light grey on black: a field not typed in
constexpr unsigned char kCaret = 0x4F;      // white on red: the edit position
constexpr unsigned char kAlarm = 0x4F;      // white on red: a refusal's box
constexpr unsigned char kAlarmText = 0x4E;  // yellow on red

// The double frame's characters, code page 866: upper-left, upper-right,
// lower-right, lower-left, horizontal, vertical; and a separator's left end,
// line and right end.
enum FrameChar { kUpperLeft, kUpperRight, kLowerRight, kLowerLeft, kHorizontal, kVertical };
extern const char* const kFrameChars;
extern const char* const kSeparatorChars;

// Where a text centred in an odd room puts the odd blank: on its right (the
// editor's and the journal's screens) or on its left (the analysis's).
enum class Odd { right, left };
// The 0-based column at which a text of n characters stands centred between
// two columns (both included); never left of left.
int centred(int left, int right, int n, Odd odd = Odd::right);

// Text at a 0-based cell, cut at the screen's edge or at width (padded with
// blanks to width when width > 0). Texts are code page 866.
void put(int col, int row, const std::string& text, unsigned char attr, int width = 0);
// The same, centred between two columns.
void centre(int left, int right, int row, const std::string& text, unsigned char attr, Odd odd = Odd::right);
void fill(int left, int top, int right, int bottom, unsigned char attr);
// A double frame filled with the attribute, its title centred in the top edge.
void frame(int left, int top, int right, int bottom, unsigned char attr, const std::string& title = "",
           Odd odd = Odd::right);
// A separator line "╟──╢" across a frame.
void separator(int left, int right, int row, unsigned char attr);

// The key line at the foot of the screen: one text centred in green; or keys in
// white each followed by what it does in green, from the left (two blanks
// between them where the line has room, else one).
void keyline(const std::string& text);
struct KeyHint {
    const char* key;
    const char* what;
};
void keyline(const KeyHint* hints, int n);

// The screen as it is, to put back after a box.
struct Saved {
    std::vector<unsigned char> cells;
};
Saved savescreen();
void restorescreen(const Saved& s);

// A box in the middle of the screen with lines of text and a key line; waits
// for one of the keys (readkey codes) and gives it; the screen is put back.
int box(const std::string& title, const std::vector<std::string>& lines, const std::string& keys,
        const std::vector<int>& accepted, bool alarm = false);
// A box that any key closes.
void tell(const std::string& title, const std::vector<std::string>& lines, bool alarm = false);
// The help window: rows of "key", "what it does".
void help(const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows);

// A scrolling list's cursor: the first row shown and the selected one, as
// indexes into its rows.
struct ListCursor {
    int first = 0, selected = 0;
};
// How PgUp and PgDn move a list: the selection alone, a page, with the shown
// rows following it; or the shown rows with it, a page at a time.
enum class Paging { selection, window };
// Moves the cursor by a key (Up, Down, PgUp, PgDn, Home, End; any other key
// only keeps it inside) over n rows of which visible are shown at once.
void movecursor(ListCursor& c, int key, int n, int visible, Paging paging);
// The selected row within the list, the shown rows over it and within the list.
void keepinside(ListCursor& c, int n, int visible);

// A list to choose one line from, in a frame across the screen with the keys'
// hint under it: Enter gives the line's index, Esc −1; the screen is put back.
int pick(const std::string& title, const std::vector<std::string>& lines, int current, const std::string& hint);

}  // namespace kit
