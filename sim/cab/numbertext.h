// Numbers as the cab prints them: a format of one printf conversion of a number,
// "%[flags][width][.precision]f" or "%[flags][width]d" and nothing else, made
// without the C library's formatter, which cost more than the drawing of a
// readout. The characters are snprintf's; any other format goes to snprintf.
#pragma once

#include <cstddef>

namespace vodim {

// Writes the text into out (at most size − 1 characters and the zero).
void numbertext(char* out, std::size_t size, const char* format, double value);
void numbertext(char* out, std::size_t size, const char* format, int value);

// The value of a text numbertext wrote with an f format, as strtod reads it.
double textvalue(const char* text);

}  // namespace vodim
