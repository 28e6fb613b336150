// The line profile trprof.001 as the simulator reads it: the checks in their
// order, the gradient, station and signal tables, and the track display's
// tables for the sample train; and what the reader takes, the editor's writer
// gives back so that it reads the same again.
#include <cstdio>
#include <memory>

#include "files/profile.h"
#include "fuzz/support/simulator.h"
#include "sim/cab/track.h"

namespace {

// The record a file reads into, from bytes in memory; false on a fault.
bool readbytes(const std::vector<unsigned char>& bytes, files::Profile& p) {
    if (bytes.empty()) return false;   // no header: a cut file, and no buffer to open
    std::FILE* f = fmemopen(const_cast<unsigned char*>(bytes.data()), bytes.size(), "rb");
    fuzzing::require(f != nullptr, "a profile in memory opens");
    const files::Fault fault = files::readprofile(f, p);
    std::fclose(f);
    return !fault;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vodim;
    fuzzing::simulatorinput(files::kProfileName, data, size, [](const fuzzing::SampleStart& sample) {
        if (!fuzzing::guarded([] { readprofile(); })) return;
        fuzzing::require(profile.station_count >= 1 && profile.signal_count >= 1, "the end marks are in");
        buildtracktables(sample.consist.train_length);
    });

    static const auto p = std::make_unique<files::Profile>();
    static const auto again = std::make_unique<files::Profile>();
    if (readbytes(std::vector<unsigned char>(data, data + size), *p)) {
        const std::vector<unsigned char> bytes = files::profilebytes(*p);
        fuzzing::require(readbytes(bytes, *again), "a profile written again reads");
        fuzzing::require(files::profilebytes(*again) == bytes, "a profile written again reads the same");
    }
    return 0;
}
