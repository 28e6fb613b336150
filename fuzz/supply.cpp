// The power supply energ.dat as the simulator reads it at the start of the
// sample task: the substations' order and ends checked against the line, the
// zone the train starts in, and the catenary started from them.
#include "fuzz/support/simulator.h"
#include "sim/physics/catenary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vodim;
    fuzzing::simulatorinput("energ.dat", data, size, [](const fuzzing::SampleStart& sample) {
        fuzzing::loadsample(sample);
        if (!fuzzing::guarded([] { readsupply(); })) return;
        fuzzing::require(supply.substation_count >= 1 && supply.substation_count <= kMaxSubstations,
                         "a supply passes with 1 to 50 substations");
        catenarystart();
        supplyzones();
        (void)catenaryvoltage();
    });
    return 0;
}
