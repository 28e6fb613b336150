// The editor's tables: a sheet is one table of a file (the gradients of a line,
// the cars of a train), a document the tables of one file with its totals and
// its save. runeditor shows a document and lets the user move and edit in it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace base {

struct Column {
    std::string title;   // code page 866
    int width;           // cells
    bool left = false;   // texts to the left, numbers to the right
};

class Sheet {
public:
    virtual ~Sheet() = default;
    virtual std::string tab() const = 0;   // the table's name on its tab
    virtual std::vector<Column> columns() const = 0;
    virtual int rows() const = 0;
    virtual std::string cell(int row, int col) const = 0;   // as shown
    // Editing: a cell with a maximum length of 0 is shown only.
    virtual int maxlen(int row, int col) const = 0;
    virtual std::string allowed(int row, int col) const;    // "" allows every character
    virtual std::string value(int row, int col) const;      // the text the editor starts from
    // Takes a typed text; "" when it is taken, else why not (code page 866).
    virtual std::string set(int row, int col, const std::string& text) = 0;
    // A cell whose value is chosen from a list rather than typed: Enter calls
    // this; −1 when the cell is typed, 0 when nothing changed, 1 when it did.
    virtual int choose(int row, int col);
    // A new row after row (−1: the first), and a row removed; "" or why not.
    virtual std::string insert(int after) = 0;
    virtual std::string remove(int row) = 0;
};

struct SummaryLine {
    std::string text;
    unsigned char attr;
};

class Document {
public:
    virtual ~Document() = default;
    virtual std::string title() const = 0;
    virtual std::vector<Sheet*> sheets() = 0;
    // At most three lines under the table, worked out afresh after every change.
    virtual std::vector<SummaryLine> summary() const = 0;
    // Checks and saves, telling the user what came of it; true when saved.
    virtual bool save() = 0;
    virtual std::vector<std::pair<std::string, std::string>> helprows() const;
    // Where a refused save wants the cursor (set by save; −1: stay).
    int focus_sheet = -1, focus_row = 0;
};

// Shows the document until the user leaves it (Esc, asking first when there
// are unsaved changes). Gives true when something was saved.
bool runeditor(Document& d, int sheet = 0);

}  // namespace base
