// printf into a string: the one formatter of the programs' texts (the analysis's
// report, the journal's rows, the editor's messages), however long the result.
#pragma once

#include <string>

namespace kit {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kit
