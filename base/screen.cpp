// The editor's frames, boxes and help window on the text console.
#include "base/screen.h"

#include <algorithm>

#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/keys.h"

namespace base {

namespace {

// The frame characters, in the order upper-left, upper-right, lower-right,
// lower-left, horizontal, vertical.
const char* const kDouble = "╔╗╝╚═║"_cp;

void cell(int col, int row, unsigned char ch, unsigned char attr) {
    if (col >= 0 && col < kCols && row >= 0 && row < kRows) putcell(col, row, ch, attr);
}

}  // namespace

void put(int col, int row, const std::string& text, unsigned char attr, int width) {
    const int n = width > 0 ? width : static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        const unsigned char ch = i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i]) : ' ';
        cell(col + i, row, ch, attr);
    }
}

void centre(int left, int right, int row, const std::string& text, unsigned char attr) {
    const int n = static_cast<int>(text.size());
    put(left + std::max(0, (right - left + 1 - n) / 2), row, text, attr);
}

void fill(int left, int top, int right, int bottom, unsigned char attr) {
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) cell(c, r, ' ', attr);
}

void frame(int left, int top, int right, int bottom, unsigned char attr, const std::string& title) {
    auto ch = [](int i) { return static_cast<unsigned char>(kDouble[i]); };
    fill(left, top, right, bottom, attr);
    for (int c = left + 1; c < right; ++c) {
        cell(c, top, ch(4), attr);
        cell(c, bottom, ch(4), attr);
    }
    for (int r = top + 1; r < bottom; ++r) {
        cell(left, r, ch(5), attr);
        cell(right, r, ch(5), attr);
    }
    cell(left, top, ch(0), attr);
    cell(right, top, ch(1), attr);
    cell(right, bottom, ch(2), attr);
    cell(left, bottom, ch(3), attr);
    if (!title.empty()) centre(left, right, top, title, attr);
}

void separator(int left, int right, int row, unsigned char attr) {
    cell(left, row, static_cast<unsigned char>("╟"_cp[0]), attr);
    for (int c = left + 1; c < right; ++c) cell(c, row, static_cast<unsigned char>("─"_cp[0]), attr);
    cell(right, row, static_cast<unsigned char>("╢"_cp[0]), attr);
}

void keyline(const std::string& text) {
    fill(0, kRows - 1, kCols - 1, kRows - 1, kHint);
    centre(0, kCols - 1, kRows - 1, text, kHint);
}

Saved savescreen() {
    Saved s;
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
    int width = std::max(static_cast<int>(title.size()) + 4, static_cast<int>(keys.size()) + 4);
    for (const auto& l : lines) width = std::max(width, static_cast<int>(l.size()) + 4);
    width = std::min(width, kCols - 2);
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

std::string cp(const std::string& utf8) { return cp866::fromutf8(utf8); }

int pick(const std::string& title, const std::vector<std::string>& lines, int current) {
    if (lines.empty()) return -1;
    int row = current, top = 0;
    const Saved under = savescreen();
    constexpr int shown = 15;
    for (;;) {
        row = std::clamp(row, 0, static_cast<int>(lines.size()) - 1);
        if (row < top) top = row;
        if (row >= top + shown) top = row - shown + 1;
        frame(1, 3, kCols - 2, 5 + shown, kFrame, title);
        for (int i = top; i < std::min<int>(static_cast<int>(lines.size()), top + shown); ++i)
            put(3, 4 + i - top, lines[i].substr(0, 74), i == row ? kCellMark : kText, 74);
        centre(2, kCols - 3, 4 + shown, "Enter - выбрать,  Esc - оставить как было"_cp, kHint);
        const int k = readkey();
        if (k == keys::kEsc || k == keys::kEnter) {
            restorescreen(under);
            return k == keys::kEnter ? row : -1;
        }
        if (k == keys::kUp) --row;
        else if (k == keys::kDown) ++row;
        else if (k == keys::kPgUp) row -= shown;
        else if (k == keys::kPgDn) row += shown;
        else if (k == keys::kHome) row = 0;
        else if (k == keys::kEnd) row = static_cast<int>(lines.size()) - 1;
    }
}

}  // namespace base
