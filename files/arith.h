// The integer arithmetic of the whole system (the simulator, the readers, the
// analysis, the graphs): 32-bit sums and products that wrap, divisions and
// real-to-integer conversions that truncate toward zero, and conversions that
// saturate instead of being undefined.
#pragma once

#include <cstdint>
#include <limits>

namespace files {

// 32-bit wrap-around: computed on the unsigned bit patterns, the low 32 bits kept.
inline int32_t add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t mul32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t neg32(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
// Magnitude as the 32-bit machine gives it: |INT32_MIN| stays INT32_MIN.
inline int32_t abs32(int32_t a) { return a < 0 ? neg32(a) : a; }

// Integer division truncating toward zero. INT32_MIN ÷ −1 wraps to INT32_MIN;
// a zero divisor gives 0 rather than a crash.
inline int32_t div32(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return neg32(a);
    return a / b;
}

// The low 16 bits of a 32-bit value, as a signed 16-bit number.
inline int16_t low16(int32_t a) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(a) & 0xFFFFu));
}
// 16-bit wrap-around sum and product.
inline int16_t add16(int16_t a, int16_t b) { return low16(add32(a, b)); }
inline int16_t mul16(int16_t a, int16_t b) { return low16(mul32(a, b)); }

// Real to integer, truncated toward zero; a value beyond the type's range takes
// the nearest end of it, NaN gives 0.
template <typename Int>
inline Int truncto(double v) {
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (!(v == v)) return 0;
    if (v <= lo) return std::numeric_limits<Int>::min();
    if (v >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}
inline int32_t trunc32(double v) { return truncto<int32_t>(v); }
inline int16_t trunc16(double v) { return truncto<int16_t>(v); }
inline int32_t trunc32(long double v) {
    if (!(v == v)) return 0;
    if (v <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
    if (v >= 2147483647.0L) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

}  // namespace files
