// The journal's list as CSV for a spreadsheet: UTF-8 with its byte-order mark,
// commas between fields, CR LF after each row, fields with a comma, a quote or
// a line end quoted; one row per trip, newest first, under a row of headings.
#pragma once

#include <string>
#include <vector>

#include "keeping/index.h"

namespace journal {

std::string csvtext(const std::vector<keeping::JournalTrip>& trips);

}  // namespace journal
