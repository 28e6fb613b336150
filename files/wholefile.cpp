// The whole read, and the save through a temporary file renamed into place.
#include "files/wholefile.h"

#include <cerrno>
#include <cstdio>

#include "platform/cp866.h"
#include "platform/dos.h"

namespace files {

namespace {

const char* reason(int e) {
    switch (e) {
        case ENOSPC: return "на диске нет места"_cp;
        case EDQUOT: return "исчерпана квота на диске"_cp;
        case EFBIG: return "файл не помещается на диск"_cp;
        case EACCES:
        case EPERM: return "нет права записи в папку"_cp;
        case EROFS: return "диск защищён от записи"_cp;
        // Also reached with 0, when a write fails without setting errno.
        default: return "ошибка записи"_cp;
    }
}

}  // namespace

std::optional<std::string> readwhole(std::FILE* f, Whole whole) {
    std::string bytes;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and a partly
    // read file is dropped.
    if (std::ferror(f) != 0) return std::nullopt;
    // Ctrl-Z ends a text file.
    if (whole == Whole::text)
        if (const auto z = bytes.find('\x1A'); z != std::string::npos) bytes.resize(z);
    return bytes;
}

std::optional<std::string> readwhole(const char* name, Whole whole) {
    std::FILE* f = dos::fopen(name, "rb");
    if (!f) return std::nullopt;
    auto bytes = readwhole(f, whole);
    dos::fclose(f);
    return bytes;
}

std::string savefile(const char* name, std::string_view bytes) {
    // The suffix follows the whole name, so "a.cfg" is written as "a.cfg.$$$".
    const std::string temporary = std::string(name) + ".$$$";
    const bool existed = dos::access(name, 0) == 0;
    // The code arrives by value, so removing the temporary file cannot change the reason reported.
    auto failed = [&](int e) {
        dos::remove(temporary.c_str());
        return std::string("Файл "_cp) + name + std::string(" не записан: "_cp) + reason(e) + "." +
               (existed ? std::string(" Прежний файл не тронут."_cp) : std::string());
    };
    std::FILE* f = dos::fopen(temporary.c_str(), "wb");
    if (!f) return failed(errno);
    // Clears any older code, which a short write could otherwise report as its own.
    errno = 0;
    // A short write skips the commit.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && dos::commit(f) == 0;
    // Kept before fclose, which may overwrite errno.
    const int e = errno;
    // fclose stands first so that the file is closed even after a failed write; the write's own
    // error then takes precedence.
    if (dos::fclose(f) != 0 || !written) return failed(written ? errno : e);
    if (dos::rename(temporary.c_str(), name) != 0) return failed(errno);
    return "";
}

}  // namespace files
