// The SHA-256 digest of a file's bytes, as 64 lower-case hexadecimal digits:
// what tells two trip records apart (the journal, the pinned trip of the tests)
// and names the files a trip was driven on (the input log); and the CRC-32 that
// checks the input log's lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace files {

std::string sha256(std::string_view bytes);
// The digest of a file's whole contents by its host path; "" when it cannot be read.
std::string sha256file(const char* hostpath);

// CRC-32 (the one of zip and PNG) of the bytes, carried on from the CRC of the
// bytes before them (0 for none): what the input log checks its lines by.
uint32_t crc32(std::string_view bytes, uint32_t before = 0);

}  // namespace files
