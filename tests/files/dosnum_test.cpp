// The DOS C library's number conversions: only the old grammar is taken.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>

#include "files/dosnum.h"

namespace {

// Both tables of reals are compared with EXPECT_EQ and no tolerance, so "64.7" must give the
// nearest double; a conversion that rounded through float would fail there.
struct RealCase {
    const char* text;
    double value;
};

TEST(Dosatof, TakesTheOldGrammarAndStopsWhereItEnds) {
    const RealCase cases[] = {
        {"12.5", 12.5},        {"  -3e2x", -300},    {"\t2.25", 2.25},   {"+7", 7},
        {".5", 0.5},           {"5.", 5},            {"1.5E+1", 15},     {"2e-1", 0.2},
        {"1e", 1},             {"1e+", 1},           {"7.5e-x", 7.5},    {" 3 вагона", 3},
        {"-.e5", 0},           {".", 0},             {"+", 0},           {"", 0},
        {"- 5", 0},            {"110.500 км", 110.5}, {"64.7", 64.7},
    };
    // An exponent without digits is dropped and the number before it stays, so "1e+" gives 1. A
    // text with no digit before the stop, such as "-.e5" or "- 5", gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(files::dosatof(c.text), c.value);
    }
}

TEST(Dosatof, NoNanInfinityOrHexadecimal) {
    // Today's library takes these; the old one stopped at the first letter.
    const RealCase cases[] = {
        {"nan", 0}, {"NAN(1)", 0}, {"inf", 0}, {"-infinity", 0}, {"0x1A", 0}, {"0x1p4", 0}, {"-0x10", 0},
        {"1x", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(files::dosatof(c.text), c.value);
    }
}

TEST(Dosatof, HugeValuesStayFiniteAndInSinglePrecision) {
    EXPECT_EQ(files::dosatof("1e999"), FLT_MAX);
    EXPECT_EQ(files::dosatof("-1e39"), -FLT_MAX);
    EXPECT_EQ(files::dosatof("1e-999"), 0);
    // 3e38 lies below FLT_MAX, about 3.4e38, so it is not clamped and also keeps its double
    // digits.
    EXPECT_EQ(files::dosatof("3e38"), 3e38);
}

TEST(Dosatol, DigitsUpToTheFirstNonDigit) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"  7", 7},   {"-12abc", -12}, {"+5", 5},   {"abc", 0},        {"", 0},
        {"3.9", 3},   {"- 5", 0},      {"1e3", 1},  {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
        {"\t 42 секции", 42},
    };
    // Out of range the result sticks at the nearest limit and does not wrap: 99999999999 gives
    // INT32_MAX. There is no exponent, so "1e3" gives 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(files::dosatol(c.text), c.value);
    }
}

}  // namespace
