// The DOS C library's number conversions for the readers of the text files.
#include "files/dosnum.h"

#include <cfloat>
#include <cstdlib>
#include <string>

namespace files {

static bool isblank866(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
static bool isdigit866(char c) { return c >= '0' && c <= '9'; }

double dosatof(const char* text) {
    // The longest prefix that is a number of the old grammar is copied out and
    // converted; what lies beyond it (a "nan", an "x" of a hex form) is never seen.
    std::string number;
    auto take = [&](char c) { number.push_back(c); };
    const char* p = text;
    while (isblank866(*p)) ++p;
    if (*p == '+' || *p == '-') take(*p++);
    int digits = 0;
    while (isdigit866(*p)) {
        take(*p++);
        ++digits;
    }
    if (*p == '.') {
        take(*p++);
        while (isdigit866(*p)) {
            take(*p++);
            ++digits;
        }
    }
    if (digits == 0) return 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (isdigit866(*q)) {
            while (p < q) take(*p++);
            while (isdigit866(*p)) take(*p++);
        }
    }
    const double v = std::strtod(number.c_str(), nullptr);
    // A number beyond the single-precision range takes its nearest end, so no
    // infinity ever reaches a check or a single-precision field.
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return v;
}

int32_t dosatol(const char* text) {
    const char* p = text;
    while (isblank866(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t v = 0;
    while (isdigit866(*p)) {
        if (v <= INT32_MAX) v = v * 10 + (*p - '0');
        ++p;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace files
