// The journal program's own binary: the window backend, then the program.
#include "platform/entry.h"
#include "platform/programs.h"

int main(int argc, char** argv) { return platform::realentry(journal::journal_main, argc, argv); }
