// Reading a whole file.
#include "files/wholefile.h"

#include <cstdio>

#include "platform/dos.h"

namespace files {

std::optional<std::string> readwhole(const char* name) {
    std::FILE* f = dos::fopen(name, "rb");
    if (!f) return std::nullopt;
    std::string bytes;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    dos::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}

}  // namespace files
