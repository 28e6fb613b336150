// The task editor's part for the task's fault plan (trz.NNN.plan): one fault a
// row, its kind chosen from the list (Enter, or its number typed), where it
// acts, its figure, how it starts (seconds of the trip, or "км X" for the head
// passing kilometre X) and how it ends (seconds after its start, "км X", or
// empty for never). The document (base/taskdoc.cpp) reads and writes the file.
#pragma once

#include <string>
#include <vector>

#include "base/sheet.h"
#include "files/faultplan.h"
#include "files/profile.h"

namespace base {

class PlanSheet : public Sheet {
public:
    // The plan edited in place; the line, when it reads, for the signals' places.
    PlanSheet(files::Plan& plan, const files::Profile* const& line) : plan(plan), line(line) {}
    std::string tab() const override;
    std::vector<Column> columns() const override;
    int rows() const override { return static_cast<int>(plan.faults.size()); }
    std::string cell(int row, int col) const override;
    int maxlen(int row, int col) const override;
    std::string allowed(int row, int col) const override;
    std::string value(int row, int col) const override;
    std::string set(int row, int col, const std::string& text) override;
    int choose(int row, int col) override;
    std::string insert(int after) override;
    std::string remove(int row) override;

    // The sheet's row of a line of the plan's file as planbytes writes it; −1
    // for a line that holds no fault.
    static int rowofline(int line);

private:
    files::Plan& plan;
    const files::Profile* const& line;
};

// The list of the fault kinds to choose one from: its index, or −1 on Esc.
int pickkind(int current);

}  // namespace base
