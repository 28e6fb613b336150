// The task file trz.NNN as the simulator reads it: readtask with its range
// checks, checktask against the sample line, and the positions carried on into
// the power supply, the leader and the catenary as the start-up does.
#include "fuzz/support/simulator.h"
#include "sim/physics/catenary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vodim;
    fuzzing::simulatorinput("trz.001", data, size, [](const fuzzing::SampleStart& sample) {
        fuzzing::loadsample(sample);
        if (!fuzzing::guarded([] { readtask(1); })) return;
        fuzzing::require(task.sections >= 2 && task.sections <= 4, "a task passes with 2 to 4 sections");
        fuzzing::guarded([] {
            checktask();
            readsupply();
            catenarystart();
            supplyzones();
            (void)catenaryvoltage();
        });
    });
    return 0;
}
