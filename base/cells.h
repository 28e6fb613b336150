// Typed texts of the editor's cells to numbers and back: whole numbers within
// bounds, reals in single precision (a decimal comma taken as a point), and a
// path coordinate as the kilometre post it falls on.
#pragma once

#include <cstdint>
#include <string>

namespace base {

// "" when the text is a whole number within lo..hi (stored in v), else why not.
std::string parseint(const std::string& text, int64_t lo, int64_t hi, int64_t& v);
// "" when the text is a finite real (stored in v), else why not.
std::string parsereal(const std::string& text, float& v);
std::string realtext(float v);
// A path coordinate in metres as a kilometre post with three decimals.
std::string kmtext(int32_t start_km, int direction, double metres);
// The text without the blanks at its ends.
std::string trim(const std::string& s);
// A whole number with blanks between the thousands: 3 452.
std::string grouped(int64_t v);

constexpr const char* kDigits = "-0123456789";
constexpr const char* kRealChars = "-0123456789.,";

}  // namespace base
