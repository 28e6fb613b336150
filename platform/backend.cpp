// Which backend is in force: the one installed, else the default that the
// linked backend set. The core itself knows neither backend.
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace backend {

static Backend* installed = nullptr;
static Backend* fallback = nullptr;

Backend& current() {
    Backend* b = installed ? installed : fallback;
    if (!b) {
        // A binary that links no backend and installs none: a build fault.
        std::fputs("platform: no backend is installed\n", stderr);
        std::abort();
    }
    return *b;
}

void install(Backend* b) { installed = b; }

void setdefault(Backend* b) { fallback = b; }

}  // namespace backend
