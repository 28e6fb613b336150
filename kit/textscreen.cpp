// The text screen kit: cells, frames, the key line, the boxes and the list cursor.
#include "kit/textscreen.h"

#include <algorithm>
#include <cstring>

#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/keys.h"

namespace kit {

// Indexed by FrameChar, so the order must match that enum; in code page 866 each character is one
// byte.
const char* const kFrameChars = "╔╗╝╚═║"_cp;
const char* const kSeparatorChars = "╟─╢"_cp;

namespace {

// Drops cells off the screen, so put, fill, frame and separator need no edge checks of their own.
void cell(int col, int row, unsigned char ch, unsigned char attr) {
    if (col >= 0 && col < kCols && row >= 0 && row < kRows) putcell(col, row, ch, attr);
}

// The cast keeps codes above 127 from turning negative where char is signed.
unsigned char framechar(const char* chars, int i) { return static_cast<unsigned char>(chars[i]); }

}  // namespace

int centred(int left, int right, int n, Odd odd) {
    // For columns 0 to 79, 11 characters leave a room of 69: Odd::right starts at 34, Odd::left at
    // 35. A text too long makes the room negative and starts at left.
    const int room = right - left + 1 - n;
    return left + std::max(0, odd == Odd::right ? room / 2 : (room + 1) / 2);
}

void put(int col, int row, const std::string& text, unsigned char attr, int width) {
    const int n = width > 0 ? width : static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        const unsigned char ch = i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i]) : ' ';
        cell(col + i, row, ch, attr);
    }
}

void centre(int left, int right, int row, const std::string& text, unsigned char attr, Odd odd) {
    put(centred(left, right, static_cast<int>(text.size()), odd), row, text, attr);
}

void fill(int left, int top, int right, int bottom, unsigned char attr) {
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) cell(c, r, ' ', attr);
}

void frame(int left, int top, int right, int bottom, unsigned char attr, const std::string& title, Odd odd) {
    auto ch = [](int i) { return framechar(kFrameChars, i); };
    // The fill comes first because it blanks the whole rectangle, edges included; the title goes
    // last, over the top edge.
    fill(left, top, right, bottom, attr);
    for (int c = left + 1; c < right; ++c) {
        cell(c, top, ch(kHorizontal), attr);
        cell(c, bottom, ch(kHorizontal), attr);
    }
    for (int r = top + 1; r < bottom; ++r) {
        cell(left, r, ch(kVertical), attr);
        cell(right, r, ch(kVertical), attr);
    }
    cell(left, top, ch(kUpperLeft), attr);
    cell(right, top, ch(kUpperRight), attr);
    cell(right, bottom, ch(kLowerRight), attr);
    cell(left, bottom, ch(kLowerLeft), attr);
    if (!title.empty()) centre(left, right, top, title, attr, odd);
}

void separator(int left, int right, int row, unsigned char attr) {
    cell(left, row, framechar(kSeparatorChars, 0), attr);
    for (int c = left + 1; c < right; ++c) cell(c, row, framechar(kSeparatorChars, 1), attr);
    cell(right, row, framechar(kSeparatorChars, 2), attr);
}

void keyline(const std::string& text) {
    // Clears the row first, so that nothing of a longer earlier text remains beside the new one.
    fill(0, kRows - 1, kCols - 1, kRows - 1, kHint);
    centre(0, kCols - 1, kRows - 1, text, kHint);
}

void keyline(const KeyHint* hints, int n) {
    // Two blanks between the hints where the line has room for them, else one.
    int width = 0;
    for (int i = 0; i < n; ++i) width += static_cast<int>(std::strlen(hints[i].key) + 1 + std::strlen(hints[i].what));
    // The leading 1 is the start column. Three hints with a width of 74 need 1 + 74 + 4 = 79
    // columns and get two blanks; a width of 75 makes 80 and leaves one. The gaps are stepped
    // over, not drawn, so they keep what the row held.
    const int gap = 1 + width + 2 * (n - 1) < kCols ? 2 : 1;
    int col = 1;
    for (int i = 0; i < n; ++i) {
        put(col, kRows - 1, hints[i].key, kBright);
        col += static_cast<int>(std::strlen(hints[i].key)) + 1;
        put(col, kRows - 1, hints[i].what, kHint);
        col += static_cast<int>(std::strlen(hints[i].what)) + gap;
    }
}

Saved savescreen() {
    Saved s;
    // Two bytes a cell, character and attribute: 4000 in all. gettext and puttext count columns
    // and rows from 1, unlike the cells elsewhere here.
    s.cells.resize(kCols * kRows * 2);
    gettext(1, 1, kCols, kRows, s.cells.data());
    return s;
}

void restorescreen(const Saved& s) { puttext(1, 1, kCols, kRows, s.cells.data()); }

int box(const std::string& title, const std::vector<std::string>& all, const std::string& keys,
        const std::vector<int>& accepted, bool alarm) {
    const Saved under = savescreen();
    // What the screen can hold; the rest is said to be there.
    constexpr std::size_t kMostLines = 18;
    std::vector<std::string> lines = all;
    if (lines.size() > kMostLines) {
        lines.resize(kMostLines - 1);
        lines.push_back(std::string("... и ещё строк: "_cp) + std::to_string(all.size() - kMostLines + 1));
    }
    // The 4 covers both frame sides and a blank inside each.
    int width = std::max(static_cast<int>(title.size()) + 4, static_cast<int>(keys.size()) + 4);
    for (const auto& l : lines) width = std::max(width, static_cast<int>(l.size()) + 4);
    width = std::min(width, kCols - 2);
    // Two rows for the edges, two more for a blank row and the key row. With 18 lines and keys the
    // height is 22 and the box takes rows 1 to 22, clear of the key line at the foot.
    const int height = static_cast<int>(lines.size()) + (keys.empty() ? 2 : 4);
    const int left = (kCols - width) / 2, top = std::max(1, (kRows - 1 - height) / 2);
    const unsigned char attr = alarm ? kAlarm : kFrame;
    frame(left, top, left + width - 1, top + height - 1, attr, title.empty() ? "" : " " + title + " ");
    for (std::size_t i = 0; i < lines.size() && top + 1 + static_cast<int>(i) < kRows - 1; ++i)
        put(left + 2, top + 1 + static_cast<int>(i), lines[i].substr(0, width - 4), attr);
    if (!keys.empty()) centre(left + 1, left + width - 2, top + height - 2, keys, alarm ? kAlarmText : kHint);
    int k;
    for (;;) {
        k = readkey();
        // An empty list accepts any key, which tell relies on; otherwise keys not listed are read
        // and dropped.
        if (accepted.empty() || std::find(accepted.begin(), accepted.end(), k) != accepted.end()) break;
    }
    restorescreen(under);
    return k;
}

void tell(const std::string& title, const std::vector<std::string>& lines, bool alarm) {
    box(title, lines, "Для продолжения нажмите любую клавишу"_cp, {}, alarm);
}

void help(const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows) {
    const Saved under = savescreen();
    // Five rows go to the two edges, a blank above and below the rows, and the closing hint: 10
    // rows give top 5 and bottom 19, with the hint on row 18.
    const int top = std::max(0, (kRows - static_cast<int>(rows.size()) - 5) / 2);
    const int bottom = std::min(kRows - 1, top + static_cast<int>(rows.size()) + 4);
    frame(4, top, 75, bottom, kFrame, " " + title + " ");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = top + 2 + static_cast<int>(i);
        put(7, r, rows[i].first, kBright);
        put(23, r, rows[i].second, kText);
    }
    centre(5, 74, bottom - 1, "Для возврата нажмите любую клавишу"_cp, kHint);
    readkey();
    restorescreen(under);
}

void movecursor(ListCursor& c, int key, int n, int visible, Paging paging) {
    // With Paging::window the shown rows move too, so the selection keeps its place on the screen.
    // From first 0, selected 3, with 15 of 100 rows visible, PgDn selects 18 either way, but first
    // becomes 15 with window and 4 with selection, where keepinside moves it just far enough.
    const int page = paging == Paging::window ? visible : 0;
    switch (key) {
        case keys::kUp: --c.selected; break;
        case keys::kDown: ++c.selected; break;
        case keys::kPgUp: c.selected -= visible, c.first -= page; break;
        case keys::kPgDn: c.selected += visible, c.first += page; break;
        case keys::kHome: c.selected = 0; break;
        case keys::kEnd: c.selected = n - 1; break;
        default: break;
    }
    // The steps above may overshoot either end; this stops them there, without wrapping round.
    keepinside(c, n, visible);
}

void keepinside(ListCursor& c, int n, int visible) {
    // The selection is settled first because the bounds of first depend on it. An empty list ends
    // with both at 0. visible must be at least 1, or the lower bound of the next clamp could pass
    // the upper.
    c.selected = std::clamp(c.selected, 0, std::max(0, n - 1));
    c.first = std::clamp(c.first, std::max(0, c.selected - visible + 1), c.selected);
    // Leaves no empty rows below a list that could fill them: 12 rows, 10 visible, first and
    // selected 8 give first 2. A list shorter than the window starts at 0.
    c.first = std::max(0, std::min(c.first, n - visible));
}

int pick(const std::string& title, const std::vector<std::string>& lines, int current, const std::string& hint) {
    const int n = static_cast<int>(lines.size());
    // An empty list gives the same −1 as Esc, before anything is drawn or a key awaited.
    if (n == 0) return -1;
    ListCursor c;
    c.selected = current;
    const Saved under = savescreen();
    constexpr int kShown = 15;
    for (;;) {
        // Also brings a current outside the list into range and scrolls to it before the first
        // drawing.
        keepinside(c, n, kShown);
        // Rows 4 to 18 hold the list and row 19 the hint. The frame is redrawn on each pass, which
        // wipes the previous rows.
        frame(1, 3, kCols - 2, 5 + kShown, kFrame, title);
        for (int i = c.first; i < std::min(n, c.first + kShown); ++i)
            put(3, 4 + i - c.first, lines[i].substr(0, 74), i == c.selected ? kCellMark : kText, 74);
        centre(2, kCols - 3, 4 + kShown, hint, kHint);
        const int k = readkey();
        if (k == keys::kEsc || k == keys::kEnter) {
            restorescreen(under);
            return k == keys::kEnter ? c.selected : -1;
        }
        movecursor(c, k, n, kShown, Paging::selection);
    }
}

}  // namespace kit
