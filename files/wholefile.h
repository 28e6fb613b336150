// A whole file's bytes by its DOS name (matched ignoring case): what the input
// log's reader and the keeping of trips read files with.
#pragma once

#include <optional>
#include <string>

namespace files {

// The bytes, or nothing when the file cannot be opened or read to its end.
std::optional<std::string> readwhole(const char* name);

}  // namespace files
