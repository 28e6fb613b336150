// The entries of the system's programs, so that the headless runner and the
// tests can run any of them in one process.
#pragma once

#include "platform/headless/headless.h"

namespace vodim { int vodim_main(int argc, char** argv); }
namespace lador { int lador_main(int argc, char** argv); }
namespace grafen { int grafen_main(int argc, char** argv); }
namespace itogan { int itogan_main(int argc, char** argv); }
namespace base { int base_main(int argc, char** argv); }

// Every program under its name, for the headless runner to start.
inline void registerprograms() {
    headless::registerprogram("vodim", vodim::vodim_main);
    headless::registerprogram("lador", lador::lador_main);
    headless::registerprogram("grafen", grafen::grafen_main);
    headless::registerprogram("itogan", itogan::itogan_main);
    headless::registerprogram("base", base::base_main);
}
