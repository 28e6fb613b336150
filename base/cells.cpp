// The editor's cell texts and numbers.
#include "base/cells.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/texts.h"
#include "files/tabletext.h"
#include "kit/format.h"

namespace base {

// Converts between what is typed in a cell and the number behind it. The two parsers return an
// empty string on success and otherwise the message to show, so callers must go by that text and
// not by v, which may already hold a refused value. The other functions only build text.
std::string parseint(const std::string& text, int64_t lo, int64_t hi, int64_t& v) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up, so "12a" is refused here, while a number too big for 64 bits
    // passes on to the bounds message.
    if (text.empty() || r.ec == std::errc::invalid_argument || r.ptr != text.data() + text.size())
        return texts::kWantInteger;
    if (r.ec == std::errc::result_out_of_range || v < lo || v > hi)
        return kit::format(texts::kWantIntegerIn, static_cast<long long>(lo), static_cast<long long>(hi));
    return "";
}

std::string parsereal(const std::string& typed, float& v) {
    std::string text = typed;
    for (char& c : text)
        if (c == ',') c = '.';
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan", which isfinite turns away.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
        return texts::kWantNumber;
    return "";
}

std::string realtext(float v) { return files::text::realtext(v); }

std::string kmtext(int32_t start_km, int direction, double metres) {
    char b[32];
    // With start_km 10 and direction -1, 1500 metres give 8.500.
    std::snprintf(b, sizeof b, "%.3f", start_km + direction * metres / 1000.0);
    return b;
}

std::string grouped(int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A blank goes in where the digits left are a multiple of three: in 3452 that is before
        // the 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(' ');
        out.push_back(digits[i]);
    }
    return v < 0 ? "-" + out : out;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace base
