// The entries of the system's programs, so that the headless runner and the
// tests can run any of them in one process.
#pragma once

namespace vodim { int vodim_main(int argc, char** argv); }
namespace lador { int lador_main(int argc, char** argv); }
namespace grafen { int grafen_main(int argc, char** argv); }
namespace itogan { int itogan_main(int argc, char** argv); }
namespace base { int base_main(int argc, char** argv); }
