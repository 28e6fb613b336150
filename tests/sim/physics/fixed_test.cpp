// The fixed-point helpers: wrap-around sums and products, truncating and
// saturating conversions, division without undefined cases.
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/physics/fixed.h"

using namespace vodim;

TEST(Fixed, SumsAndProductsWrapInThirtyTwoBits) {
    EXPECT_EQ(add32(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(sub32(INT32_MIN, 1), INT32_MAX);
    // 2 600 000 000 exceeds INT32_MAX, so the result comes back 2^32 lower, as −1 694 967 296.
    EXPECT_EQ(mul32(13, 200000000), static_cast<int32_t>(2600000000u));
    EXPECT_EQ(mul32(-30, 100000000), static_cast<int32_t>(static_cast<uint32_t>(-3000000000LL)));
    // 2^31 has no int32_t form, so the negation wraps onto itself.
    EXPECT_EQ(neg32(INT32_MIN), INT32_MIN);
    EXPECT_EQ(abs32(-5), 5);
}

TEST(Fixed, DivisionTruncatesTowardZero) {
    EXPECT_EQ(div32(7, 2), 3);
    EXPECT_EQ(div32(-7, 2), -3);
    EXPECT_EQ(div32(7, -2), -3);
    // The true quotient, 2^31, does not fit; a plain division would be undefined here, as it would
    // for the zero divisor below.
    EXPECT_EQ(div32(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(div32(5, 0), 0);
}

TEST(Fixed, ConversionsTruncateAndSaturate) {
    EXPECT_EQ(trunc32(2.9), 2);
    EXPECT_EQ(trunc32(-2.9), -2);
    EXPECT_EQ(trunc32(3e9), INT32_MAX);
    EXPECT_EQ(trunc32(-3e9), INT32_MIN);
    EXPECT_EQ(trunc32(2147483647.5), INT32_MAX);
    // NaN has no nearest limit to saturate to, so it gives 0.
    EXPECT_EQ(trunc32(0.0 / 0.0), 0);
    // Saturated, unlike low16: the low sixteen bits of 65534 would read as −2.
    EXPECT_EQ(trunc16(65534.0), INT16_MAX);
    EXPECT_EQ(trunc16(-32768.9), INT16_MIN);
    EXPECT_EQ(trunc16(-1.5), -1);
    EXPECT_EQ(trunc32(-2147483648.5L), INT32_MIN);
}

TEST(Fixed, LowSixteenBits) {
    EXPECT_EQ(low16(65535), -1);
    EXPECT_EQ(low16(32768), INT16_MIN);
    EXPECT_EQ(low16(-65536 + 5), 5);
    // 60 000 is above INT16_MAX, so the product wraps to −5536.
    EXPECT_EQ(mul16(300, 200), static_cast<int16_t>(60000 - 65536));
}
