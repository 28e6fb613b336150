// Run-time conversions between code page 866 and UTF-8.
#include "platform/cp866.h"

namespace cp866 {

// Converts text both ways between UTF-8 and code page 866, one character at a time. fromutf8 puts
// a question mark for a character the code page lacks; toutf8 looks each byte up in kGlyph and
// lets appendutf8 encode it.
std::string fromutf8(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        int c = fromunicode(nextutf8(utf8, i));
        out.push_back(c < 0 ? '?' : static_cast<char>(c));
    }
    return out;
}

static void appendutf8(std::string& out, char32_t c) {
    // U+0410 takes the two-byte form D0 90, and U+2550 the three-byte form E2 95 90.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string toutf8(std::string_view cp) {
    std::string out;
    for (char ch : cp) appendutf8(out, kGlyph[static_cast<unsigned char>(ch)]);
    return out;
}

std::string toutf8(char c) { return toutf8(std::string_view(&c, 1)); }

}  // namespace cp866
