// The task file trz.NNN as the simulator reads it: readtask with its range
// checks, checktask against the sample line, and the positions carried on into
// the power supply, the leader and the catenary as the start-up does.
#include "fuzz/support/simulator.h"
#include "sim/physics/catenary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vodim;
    fuzzing::InFolder here;
    const fuzzing::SampleStart& sample = fuzzing::samplestart();
    fuzzing::nokeys();
    const std::size_t mark = dos::openfiles();
    fuzzing::put("trz.001", data, size);
    fuzzing::loadsample(sample);
    if (fuzzing::guarded([] { readtask(1); })) {
        fuzzing::require(task.sections >= 2 && task.sections <= 4, "a task passes with 2 to 4 sections");
        fuzzing::guarded([] {
            checktask();
            readsupply();
            catenarystart();
            supplyzones();
            (void)catenaryvoltage();
        });
    }
    resetall();
    fuzzing::nofilesleft(mark);
    return 0;
}
