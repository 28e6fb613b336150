// The cab's number texts are snprintf's, character for character, for every
// format the readouts use and the other conversions of the same kind; other
// formats go to snprintf itself. The speeds read back their text as strtod does.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "sim/cab/console.h"
#include "sim/cab/numbertext.h"

namespace {

using vodim::numbertext;

// Builds the same list on each call, since the generator is local and has a fixed seed; a mismatch
// therefore recurs on the next run.
std::vector<double> values() {
    // 0.25, 0.5, 1.5 and 2.5 are exact in binary and lie truly halfway at one or no decimals,
    // while 0.15 and 0.35 are stored slightly below their halves and must round down.
    std::vector<double> v = {0.0, -0.0, 0.05, 0.15, 0.25, 0.35, 0.45, 0.5, 1.5, 2.5, -2.5, 0.95, 9.95, 99.95,
                             999.5, 1000.5, 1499.999, -1499.5, 1e-9, -1e-9, 123456789.125, 1e20, -1e20, 1e39,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                             1e300, std::numeric_limits<double>::denorm_min()};
    // Tenths and halves as a train's values come, and values of every size.
    for (int k = -300; k <= 1600; ++k) v.push_back(k / 10.0), v.push_back(k / 20.0 + 0.05);
    std::mt19937_64 rng(20270104);
    for (int k = 0; k < 4000; ++k) {
        // The top 53 of 64 random bits, scaled by 2^-53, give an m in [0, 1) without rounding; the
        // power of ten then runs from 10^-4 to 10^7.
        const double m = std::ldexp(static_cast<double>(rng() >> 11), -53);
        v.push_back((k % 2 ? -1 : 1) * m * std::pow(10.0, static_cast<int>(rng() % 12) - 4));
    }
    return v;
}

TEST(NumberText, DoublesAsSnprintf) {
    std::vector<const char*> formats = {"%+4.0f", "%-6.2f", "% 5.1f", "%08.3f", "%.0f", "%f", "%+.1f", "%0+7.1f",
                                        "%-+8.3f", "%1.1f", "%.12f", "%30.4f",
                                        // fallen back to snprintf
                                        "%5.1e", "x%4.0f", "%#5.0f", "%g"};
    // Only formats ending in f may join: the loop below passes a double, which an integer
    // conversion in snprintf must not be given.
    for (const auto& p : vodim::kReadoutPlaces)
        if (std::string(p.format).back() == 'f') formats.push_back(p.format);
    for (const char* f : formats)
        for (double v : values())
            for (std::size_t size : {std::size_t{32}, std::size_t{4}, std::size_t{1}}) {
                // The sizes passed stay below these 64 bytes. Size 4 keeps three characters and
                // size 1 just the terminating zero, so cut texts are compared too.
                char want[64], got[64];
                std::snprintf(want, size, f, v);
                numbertext(got, size, f, v);
                ASSERT_STREQ(got, want) << f << " of " << v << " in " << size << " bytes";
            }
}

TEST(NumberText, IntegersAsSnprintf) {
    std::vector<int> v = {0, 1, -1, 7, 42, 99, 100, 999, 1000, -999, 12345, 99999, 100000, INT_MAX, INT_MIN};
    std::mt19937 rng(7);
    // The 32-bit results above INT_MAX turn negative in the cast, so both signs occur.
    for (int k = 0; k < 2000; ++k) v.push_back(static_cast<int>(rng()));
    for (const char* f : {"%5d", "%03d", "%2d", "%d", "%+d", "%-5d", "% 4d", "%08d", "%-+6d",
                          // fallen back to snprintf
                          "%.3d", "%x", "a%d"})
        for (int i : v) {
            char want[64], got[64];
            std::snprintf(want, sizeof want, f, i);
            numbertext(got, sizeof got, f, i);
            ASSERT_STREQ(got, want) << f << " of " << i;
        }
}

TEST(NumberText, SpeedTextsReadBackAsStrtod) {
    for (double v : values()) {
        char text[64];
        numbertext(text, sizeof text, "%5.1f", v);
        // The text is compared with its own reading, not with v, because printing rounds: 1499.999
        // becomes 1500.0.
        const double want = std::strtod(text, nullptr), got = vodim::textvalue(text);
        // NaN never equals itself, so it needs its own check.
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(got)) << text;
        else
            ASSERT_EQ(got, want) << text;
    }
}

}  // namespace
