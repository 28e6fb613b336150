// Which backend is in force: the headless one unless a program's real entry
// installed the window.
#include "platform/backend.h"
#include "platform/headless/headless.h"

namespace backend {

static Backend* installed = nullptr;

Backend& current() {
    if (!installed) installed = &headless::instance();
    return *installed;
}

void install(Backend* b) { installed = b; }

}  // namespace backend
