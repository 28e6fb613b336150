// The editor's table screen: tabs, the table with its cursor, the totals, the keys.
#include "base/sheet.h"

#include <algorithm>

#include "base/cells.h"
#include "base/lineedit.h"
#include "base/screen.h"
#include "base/texts.h"
#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/keys.h"

namespace base {

namespace {

// Rows of the screen: the frame's top, the tabs, the column titles, the table,
// the totals, the frame's foot, the key line.
constexpr int kTabsRow = 1, kTitlesRow = 3, kFirstRow = 4, kVisible = 15;
// 4 + 15 + 1 = 20: the table fills rows 4 to 18, a separator row 19, the summary rows 20 to 22,
// and the frame's foot is row 23. Changing kVisible moves the summary, but not the foot.
constexpr int kSummaryRow = kFirstRow + kVisible + 1;   // three lines
constexpr int kFootRow = 23;
constexpr int kLeftCol = 2;

// The state of one editing session: run reads the keys, edit and move act on the cursor, and draw
// brings the cursor back into range before showing it. The document is only referred to and must
// outlive the view.
struct View {
    explicit View(Document& d) : doc(d) {}
    Document& doc;
    int sheet = 0, row = 0, col = 0, top = 0;
    bool dirty = false, saved = false;
    std::string status;              // a line under the table until the next key
    unsigned char status_attr = kit::kWarn;

    // Asks the document again each time, so sheet must be a valid index into its list whenever
    // this is called.
    Sheet& s() { return *doc.sheets()[sheet]; }

    // Column positions of the shown sheet.
    std::vector<int> lefts() {
        // Two blanks between the columns where the table has room for them.
        const auto cols = s().columns();
        int total = 0;
        for (const Column& c : cols) total += c.width;
        // The columns' widths plus two blanks between neighbours must fit between the margins.
        // Five columns of 72 cells in all need 72 + 2 * 4 = 80; if kCols - 4 is less than that,
        // the gap is 1.
        const int gap = total + 2 * (static_cast<int>(cols.size()) - 1) <= kit::kCols - 2 * kLeftCol ? 2 : 1;
        std::vector<int> x;
        int at = kLeftCol;
        for (const Column& c : cols) {
            x.push_back(at);
            at += c.width + gap;
        }
        return x;
    }
    // The empty table is ruled out first, as its last row would be -1. A row past the end is
    // judged by the last row.
    bool editable(int c) { return s().rows() > 0 && s().maxlen(std::min(row, s().rows() - 1), c) > 0; }
    // Other code may leave row and col out of range or on a cell that is only shown; this puts
    // them right. If no cell of the row can be edited, the column stays where it is. An empty
    // table gets row 0.
    void fitcursor() {
        const int n = s().rows();
        row = std::clamp(row, 0, std::max(0, n - 1));
        const int cols = static_cast<int>(s().columns().size());
        col = std::clamp(col, 0, cols - 1);
        if (!editable(col))
            for (int c = 0; c < cols; ++c)
                if (editable(c)) {
                    col = c;
                    break;
                }
        // The cursor is settled before the window, since the first shown row follows from the
        // selected one.
        kit::ListCursor c{top, row};
        kit::keepinside(c, n, kVisible);
        top = c.first;
    }

    void draw() {
        // Must come first: everything below uses row, col and top as they are.
        fitcursor();
        std::string t = " " + doc.title() + (dirty ? texts::kChanged : "") + " ";
        kit::frame(0, 0, kit::kCols - 1, kFootRow, kit::kFrame, t);
        // The tabs of the document's tables.
        int x = kLeftCol;
        const auto sheets = doc.sheets();
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            const std::string name = " " + sheets[i]->tab() + " ";
            kit::put(x, kTabsRow, name, static_cast<int>(i) == sheet ? kit::kTabMark : kit::kText);
            x += static_cast<int>(name.size()) + 1;
        }
        kit::separator(0, kit::kCols - 1, kTabsRow + 1, kit::kFrame);
        const auto cols = s().columns();
        const auto xs = lefts();
        auto aligned = [&](const std::string& text, const Column& c) {
            // Cut before padding, so the count of blanks below cannot go negative: "12" in a width
            // of 5 becomes three blanks and "12", while a longer text loses its tail.
            std::string v = text.substr(0, c.width);
            return c.left ? v : std::string(c.width - v.size(), ' ') + v;
        };
        for (std::size_t c = 0; c < cols.size(); ++c) kit::put(xs[c], kTitlesRow, aligned(cols[c].title, cols[c]), kit::kHint);
        const int n = s().rows();
        if (n == 0) kit::put(kLeftCol, kFirstRow, texts::kEmptyTable, kit::kText);
        for (int r = top; r < std::min(n, top + kVisible); ++r) {
            const int y = kFirstRow + r - top;
            // The whole row is filled first, so that the gaps between the columns carry the mark
            // too.
            if (r == row) kit::fill(1, y, kit::kCols - 2, y, kit::kRowMark);
            for (std::size_t c = 0; c < cols.size(); ++c) {
                unsigned char a = r == row ? kit::kRowMark : kit::kText;
                if (r == row && static_cast<int>(c) == col) a = kit::kCellMark;
                kit::put(xs[c], y, aligned(s().cell(r, static_cast<int>(c)), cols[c]), a);
            }
        }
        // Where the table stands, when it is longer than the screen.
        if (n > kVisible) {
            const std::string where = std::to_string(row + 1) + "/" + std::to_string(n);
            kit::put(kit::kCols - 2 - static_cast<int>(where.size()), kTitlesRow, where, kit::kText);
        }
        kit::separator(0, kit::kCols - 1, kSummaryRow - 1, kit::kFrame);
        const auto lines = doc.summary();
        // Lines beyond the third are dropped, so they cannot run over the frame's foot.
        for (int i = 0; i < 3; ++i) {
            const int y = kSummaryRow + i;
            if (i < static_cast<int>(lines.size())) kit::put(kLeftCol, y, lines[i].text.substr(0, kit::kCols - 4), lines[i].attr);
        }
        // Takes the place of the third summary line for as long as it is shown.
        if (!status.empty()) kit::put(kLeftCol, kSummaryRow + 2, status.substr(0, kit::kCols - 4), status_attr, kit::kCols - 4);
        kit::keyline(texts::kTableKeys);
    }

    // Edits the cursor's cell; firstkey a typed character that starts it afresh.
    int edit(int firstkey) {
        // 0 says that no field was opened; it is neither Esc nor Enter, so run passes it on to
        // move.
        if (!editable(col)) return 0;
        const auto cols = s().columns();
        const int x = lefts()[col];
        // Right only while row lies in the shown window, which the last draw has seen to.
        const int y = kFirstRow + row - top;
        std::string text = firstkey ? "" : s().value(row, col);
        for (;;) {
            const int k = editfield(x, y, cols[col].width, text, s().maxlen(row, col), s().allowed(row, col), firstkey);
            // The typed character is used up by the first round; after a refusal the field opens
            // again with the refused text instead.
            firstkey = 0;
            if (k == keys::kEsc) return k;
            // The sheet has the last word on the text. Once it is taken, the key that ended the
            // field goes back to run, which lets an arrow or Tab move on from the cell.
            const std::string refused = s().set(row, col, text);
            if (refused.empty()) {
                dirty = true;
                return k;
            }
            kit::tell(texts::kNotTaken, wrap(refused, 60), true);
            // The table is painted again over the place where the message stood.
            draw();
        }
    }

    void move(int key) {
        const int n = s().rows();
        const int cols = static_cast<int>(s().columns().size());
        switch (key) {
            case keys::kUp:
            case keys::kDown:
            case keys::kPgUp:
            case keys::kPgDn:
            case keys::kHome:
            case keys::kEnd: {
                // The page keys move the shown rows with the cursor.
                kit::ListCursor c{top, row};
                kit::movecursor(c, key, n, kVisible, kit::Paging::window);
                top = c.first, row = c.selected;
                break;
            }
            case keys::kLeft:
                // Cells that are only shown are skipped; with none to edit on this side the cursor
                // stays.
                for (int c = col - 1; c >= 0; --c)
                    if (editable(c)) {
                        col = c;
                        break;
                    }
                break;
            case keys::kRight:
                for (int c = col + 1; c < cols; ++c)
                    if (editable(c)) {
                        col = c;
                        break;
                    }
                break;
            // Reached only with a Tab that ended a field, as run itself takes a plain Tab for
            // changing the sheet.
            case keys::kTab: {
                // To the next cell to fill: along the row, then the next row's first.
                int c = col + 1;
                while (c < cols && !editable(c)) ++c;
                if (c < cols) col = c;
                else if (row + 1 < n) {
                    ++row;
                    // Column 0 may be one that is only shown; fitcursor then finds the row's first
                    // editable cell at the next draw.
                    col = 0;
                }
                break;
            }
            default: break;
        }
    }

    // Esc: true when the user may leave.
    bool mayleave() {
        if (!dirty) return true;
        const int k = kit::box(texts::kUnsaved, {texts::kSaveAndLeave, texts::kLeaveUnsaved, texts::kStay}, "",
                               {keys::kF2, keys::kEnter, keys::kEsc});
        if (k == keys::kEnter) return true;
        // Leaves only if the save succeeded; a refused one keeps the user in the editor with the
        // changes.
        if (k == keys::kF2) return dosave();
        return false;
    }

    bool dosave() {
        // Cleared first, so that the place of an earlier refusal does not move the cursor now.
        doc.focus_sheet = -1;
        const bool ok = doc.save();
        // Looked at even when the save failed, which is when it matters. An index outside the
        // sheets is ignored, and the row is clamped by the next draw.
        if (doc.focus_sheet >= 0 && doc.focus_sheet < static_cast<int>(doc.sheets().size())) {
            sheet = doc.focus_sheet;
            row = doc.focus_row;
        }
        // After a failure dirty stays set, so leaving still asks.
        if (!ok) return false;
        dirty = false;
        // Stays true for the session, even if later changes are dropped.
        saved = true;
        return true;
    }

    void run() {
        _setcursortype(_NOCURSOR);
        for (;;) {
            draw();
            // Cleared only after drawing, so a message is seen until one more key is pressed.
            status.clear();
            const int k = readkey();
            const int n = s().rows();
            if (k == keys::kEsc) {
                if (mayleave()) return;
            } else if (k == keys::kF1) {
                kit::help(texts::kTableHelp, doc.helprows());
            } else if (k == keys::kF2) {
                dosave();
            } else if (k == keys::kTab) {
                // After the last sheet comes the first: with five, (4 + 1) % 5 = 0. The cursor
                // starts again at the top, since rows and columns differ between sheets.
                sheet = (sheet + 1) % static_cast<int>(doc.sheets().size());
                row = col = top = 0;
            } else if (k == keys::kEnter) {
                // A cell chosen from a list, or one typed.
                const int chosen = n > 0 ? s().choose(row, col) : -1;
                if (chosen > 0) dirty = true;
                // Only a negative answer opens the field; 0 means the list was shown and nothing
                // changed.
                if (chosen < 0) {
                    const int end = edit(0);
                    if (end != keys::kEsc && end != keys::kEnter) move(end);
                }
            } else if (k == keys::kIns) {
                const std::string refused = s().insert(n == 0 ? -1 : row);
                if (refused.empty()) {
                    dirty = true;
                    // Moves to the new row. In a table that was empty, the new row is row 0, where
                    // the cursor already is.
                    if (n > 0) ++row;
                } else {
                    status = refused;
                }
            } else if (k == keys::kDel) {
                if (n > 0) {
                    const std::string refused = s().remove(row);
                    // The row number is kept, so the cursor falls on the row that moved up. After
                    // removing the last of five rows, row 4 is clamped to 3 by the next draw.
                    if (refused.empty()) dirty = true;
                    else status = refused;
                }
            } else if (k >= 32 && k < 256 && n > 0 && editable(col)) {
                // Typing over a cell starts it afresh with that character.
                const std::string a = s().allowed(row, col);
                // A character the cell does not allow is dropped here, without opening the field.
                if (a.empty() || a.find(static_cast<char>(k)) != std::string::npos) {
                    const int end = edit(k);
                    if (end != keys::kEsc && end != keys::kEnter) move(end);
                }
            } else {
                move(k);
            }
        }
    }
};

}  // namespace

std::string Sheet::allowed(int, int) const { return "-0123456789"; }
int Sheet::choose(int, int) { return -1; }
// Shown texts may be padded with blanks, which should not count against the length when edited.
std::string Sheet::value(int row, int col) const { return trim(cell(row, col)); }

std::vector<std::pair<std::string, std::string>> Document::helprows() const {
    return {std::begin(texts::kTableHelpRows), std::end(texts::kTableHelpRows)};
}

// The sheet index is used unchecked, so it must be one of the document's.
bool runeditor(Document& d, int sheet) {
    View v(d);
    v.sheet = sheet;
    v.run();
    return v.saved;
}

}  // namespace base
