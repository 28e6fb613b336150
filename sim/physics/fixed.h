// The simulator's integer arithmetic: the system's one set of wrapping sums and
// products and truncating, saturating conversions (files/arith.h), by its names.
#pragma once

#include "files/arith.h"

namespace vodim {

using files::abs32;
using files::add16;
using files::add32;
using files::div32;
using files::low16;
using files::mul16;
using files::mul32;
using files::neg32;
using files::sub32;
using files::trunc16;
using files::trunc32;
using files::truncto;

}  // namespace vodim
