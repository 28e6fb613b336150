// The SHA-256 digest of a file's bytes, as 64 lower-case hexadecimal digits:
// what tells two trip records apart (the journal, the pinned trip of the tests).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace files {

std::string sha256(std::string_view bytes);

}  // namespace files
