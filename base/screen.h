// The editor's text screen: the frames, colours and boxes of the system's text
// programs (double frames, white on blue, green hints), drawn cell by cell on the
// 80x25 console, and the boxes that tell, ask and help.
#pragma once

#include <string>
#include <vector>

#include "kit/kit.h"

namespace base {

constexpr int kCols = 80, kRows = 25;

// Attributes: background << 4 | colour.
constexpr unsigned char kFrame = 31;        // white on blue
constexpr unsigned char kText = 0x17;       // light grey on blue
constexpr unsigned char kBright = 0x1F;     // white on blue
constexpr unsigned char kHint = 0x12;       // green on blue
constexpr unsigned char kWarn = 0x1E;       // yellow on blue
constexpr unsigned char kRowMark = 0x1B;    // light cyan on blue: the cursor's row
constexpr unsigned char kCellMark = 0x30;   // black on cyan: the cursor's cell
constexpr unsigned char kTabMark = 0x3F;    // white on cyan: the shown table's tab
constexpr unsigned char kField = 0x70;      // black on light grey: a cell being edited
constexpr unsigned char kCaret = 0x4F;      // white on red: the edit position
constexpr unsigned char kAlarm = 0x4F;      // white on red: a refusal's box
constexpr unsigned char kAlarmText = 0x4E;  // yellow on red

// Text at a 0-based cell, cut at the screen's edge or at width (padded with
// blanks to width when width > 0). Texts are code page 866.
void put(int col, int row, const std::string& text, unsigned char attr, int width = 0);
// The same, centred between two columns.
void centre(int left, int right, int row, const std::string& text, unsigned char attr);
void fill(int left, int top, int right, int bottom, unsigned char attr);
// A double frame filled with the attribute, its title centred in the top edge.
void frame(int left, int top, int right, int bottom, unsigned char attr, const std::string& title = "");
// A separator line "╟──╢" across a frame.
void separator(int left, int right, int row, unsigned char attr);
// The key line at the foot of the screen.
void keyline(const std::string& text);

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
// A list to choose one line from, in a frame across the screen: Enter gives
// the line's index, Esc −1; the screen is put back.
int pick(const std::string& title, const std::vector<std::string>& lines, int current);
// A box that any key closes.
void tell(const std::string& title, const std::vector<std::string>& lines, bool alarm = false);
// The help window: rows of "key", "what it does".
void help(const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows);

// Code page 866 text helpers.
std::string cp(const std::string& utf8);   // run-time conversion of UTF-8
// Lines of at most width characters, broken at blanks.
using kit::wrap;

}  // namespace base
