// printf into a string: the one formatter of the programs' texts, of any length.
#pragma once

#include <string>

namespace files {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace files
