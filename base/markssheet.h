// The task editor's part for the task's pass marks (the [marks] section of the
// task's plan, trz.NNN.plan, beside its faults): one mark a row, in a fixed
// list: the most violations of each kind the report counts, the brake test,
// the energy per tonne-kilometre, and the longest answer to each kind of fault
// (and to any other). An empty value is no mark. Each typed value is checked by
// the plan's own reader of a mark's line; the document (base/taskdoc.cpp)
// reads and writes the file.
#pragma once

#include <string>
#include <vector>

#include "base/sheet.h"
#include "files/faultplan.h"

namespace base {

class MarksSheet : public Sheet {
public:
    explicit MarksSheet(files::Marks& marks) : marks(marks) {}
    std::string tab() const override;
    std::vector<Column> columns() const override;
    int rows() const override;
    std::string cell(int row, int col) const override;
    int maxlen(int row, int col) const override;
    std::string allowed(int row, int col) const override;
    std::string set(int row, int col, const std::string& text) override;
    int choose(int row, int col) override;   // the brake test's row: Enter turns it on and off
    std::string insert(int after) override;
    std::string remove(int row) override;    // Del clears the row's mark

private:
    files::Marks& marks;
};

}  // namespace base
