// Number conversions of the DOS C library, as the readers of the text files
// use them: nothing beyond the old grammar is taken (no nan, inf or hex).
#pragma once

#include <cstdint>

namespace files {

// Leading blanks, optional sign, digits, optional decimal point and digits,
// optional exponent; converts as far as the text is such a number, else 0.
double dosatof(const char* text);
// Leading blanks, optional sign, digits up to the first non-digit; 0 without
// digits. Saturates at the long range of 32 bits.
int32_t dosatol(const char* text);

}  // namespace files
