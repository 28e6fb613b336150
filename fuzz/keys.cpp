// The headless runner's key script (--keys): its lines parsed, then played out
// to the end with the mouse on, every key taken and every event acted on.
#include <string>

#include "fuzz/support/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    headless::Options opt;
    opt.keystext.assign(reinterpret_cast<const char*>(data), size);
    opt.mouse = true;
    const std::string error = headless::configure(opt);
    if (!error.empty()) {
        fuzzing::require(error.rfind("key script line ", 0) == 0, "a bad script names its line");
        return 0;
    }
    backend::Backend& b = headless::instance();
    // Each key is taken at its time; a script has at most one key per byte.
    std::size_t taken = 0;
    try {
        for (;;) {
            (void)b.takekey();
            fuzzing::require(++taken <= size, "no more keys than the script's bytes");
            backend::MouseReading at;
            int button;
            bool pressed;
            while (b.mouseevent(at, button, pressed)) {
            }
        }
    } catch (const headless::Stop& s) {
        fuzzing::require(s.code == 3, "a script without --until stops when its keys run out");
    }
    // The events after the last key.
    b.pause(~0u);
    return 0;
}
