// The line profile as the cab's track display draws it: a profile that the
// simulator reads is drawn for the sample train at the start of the line and
// scrolled along it at a walk, at speed and in jumps, to beyond its end.
#include "fuzz/support/simulator.h"
#include "kit/kit.h"
#include "sim/cab/track.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vodim;
    fuzzing::simulatorinput(files::kProfileName, data, size, [](const fuzzing::SampleStart& sample) {
        if (!fuzzing::guarded([] { readprofile(); })) return;
        consist = sample.consist;
        fuzzing::guarded([] {
            startgraphics(kit::Program::vodim);
            train.path_coordinate = 0;
            drawtrack();
            // Metres per step: one scroll of a byte column and more, up to
            // more than the strip; the last steps pass the line's end.
            const double strip = 640 * tracktables.mpp;
            const double steps[] = {1, 9 * tracktables.mpp, 50, 200, strip / 2, strip + 1, 5000};
            for (double d : steps)
                for (int i = 0; i < 2; ++i) {
                    train.path_coordinate += d;
                    scrolltrack();
                }
            train.path_coordinate = profile.length + 1000.0;
            scrolltrack();
        });
    });
    return 0;
}
