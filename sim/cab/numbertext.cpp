// One number by a printf format, through the exact conversions of <charconv>.
#include "sim/cab/numbertext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vodim {

namespace {

// A format of one conversion: flags, width, precision (−1: none), conversion.
struct Conversion {
    bool left = false, plus = false, space = false, zero = false;
    int width = 0, precision = -1;
    char kind = 0;
};

// False for anything but "%[-+ 0]*[width][.precision](f|d)" alone.
bool parse(const char* f, Conversion& c) {
    // Every early return hands the format back to the caller's snprintf branch, so a refusal costs
    // speed but does not change the text.
    if (*f++ != '%') return false;
    for (;; ++f) {
        if (*f == '-') c.left = true;
        else if (*f == '+') c.plus = true;
        else if (*f == ' ') c.space = true;
        else if (*f == '0') c.zero = true;
        else break;
    }
    // The flag loop has already taken leading zeros, so "%05d" gives the zero flag and width 5.
    // Testing inside the loop keeps a long digit run from overflowing the int.
    for (; *f >= '0' && *f <= '9'; ++f)
        if ((c.width = c.width * 10 + (*f - '0')) > 64) return false;
    if (*f == '.') {
        // A point with no digits after it means precision 0, while no point at all leaves −1,
        // later read as 6.
        c.precision = 0;
        for (++f; *f >= '0' && *f <= '9'; ++f)
            if ((c.precision = c.precision * 10 + (*f - '0')) > 32) return false;
    }
    c.kind = *f++;
    // If the format ended early, kind is 0 and the && stops before reading past the terminator.
    return (c.kind == 'f' || c.kind == 'd') && *f == 0;
}

// The digits (with a leading '-' if negative) padded and signed as printf does.
void finish(char* out, std::size_t size, const Conversion& c, const char* digits, std::size_t n) {
    // Padding only fills up to the width (at most 64) and the longest number is 74 characters, so
    // 128 is enough.
    char text[128];
    std::size_t k = 0;
    const bool negative = n > 0 && digits[0] == '-';
    const char* body = negative ? digits + 1 : digits;
    const std::size_t bodylength = negative ? n - 1 : n;
    // The sign comes from the digits, not the value, so −0.04 under "%.1f" keeps its minus as
    // "-0.0".
    const char sign = negative ? '-' : c.plus ? '+' : c.space ? ' ' : 0;
    const std::size_t length = bodylength + (sign ? 1 : 0);
    // For "%+06.1f" and 3.14159 the body is "3.1", length 4 and pad 2, giving "+003.1": zeros go
    // after the sign, spaces before it.
    const std::size_t pad = c.width > static_cast<int>(length) ? c.width - length : 0;
    if (!c.left && !c.zero)
        for (std::size_t i = 0; i < pad; ++i) text[k++] = ' ';
    if (sign) text[k++] = sign;
    if (!c.left && c.zero)
        for (std::size_t i = 0; i < pad; ++i) text[k++] = '0';
    std::memcpy(text + k, body, bodylength);
    k += bodylength;
    if (c.left)
        for (std::size_t i = 0; i < pad; ++i) text[k++] = ' ';
    // With size 0, size − 1 would wrap round to a huge count.
    if (size == 0) return;
    const std::size_t kept = k < size - 1 ? k : size - 1;
    std::memcpy(out, text, kept);
    out[kept] = 0;
}

}  // namespace

void numbertext(char* out, std::size_t size, const char* format, double value) {
    Conversion c;
    if (!parse(format, c) || c.kind != 'f' || !std::isfinite(value) || std::fabs(value) >= 1e40) {
        std::snprintf(out, size, format, value);
        return;
    }
    // Below 1e40 there are at most 40 integer digits, plus sign, point and 32 decimals: 74
    // characters.
    char digits[80];
    const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed,
                                 c.precision < 0 ? 6 : c.precision);
    if (r.ec != std::errc()) {
        std::snprintf(out, size, format, value);
        return;
    }
    // printf's '0' flag pads a number, never a plain "inf": only finite values come here.
    finish(out, size, c, digits, static_cast<std::size_t>(r.ptr - digits));
}

void numbertext(char* out, std::size_t size, const char* format, int value) {
    Conversion c;
    // A precision on d sets a minimum digit count, which finish does not handle.
    if (!parse(format, c) || c.kind != 'd' || c.precision >= 0) {
        std::snprintf(out, size, format, value);
        return;
    }
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    finish(out, size, c, digits, static_cast<std::size_t>(r.ptr - digits));
}

double textvalue(const char* text) {
    const char* s = text;
    while (*s == ' ') ++s;
    double v = 0;
    const char* end = s + std::strlen(s);
    const auto r = std::from_chars(s, end, v);
    // A leading plus or trailing padding fails this test and is left to strtod.
    if (r.ec == std::errc() && r.ptr == end) return v;
    return std::strtod(text, nullptr);
}

}  // namespace vodim
