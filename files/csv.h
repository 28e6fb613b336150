// Comma-separated lists for spreadsheets: a field quoted when it must be, a row
// ended by CR LF, the UTF-8 byte-order mark that tells a spreadsheet the text's
// code. The journal's list and the classroom's lists write through it.
#pragma once

#include <string>
#include <vector>

namespace files {

constexpr const char* kCsvStart = "\xEF\xBB\xBF";

// The field as it stands in a row: in double quotes (its own doubled) when it
// holds a comma, a quote or a line end.
std::string csvfield(const std::string& s);
// One row of fields with its line end.
std::string csvrow(const std::vector<std::string>& fields);

}  // namespace files
