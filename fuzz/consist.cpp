// The consist trsost.NNN as the simulator reads it, with each number of
// locomotive sections a task may give: the checks, the totals, the brake data
// of every vehicle and the train model built from the mass groups; and a
// consist that passes is written back byte for byte by the editor's writer.
#include <cstring>

#include "files/consist.h"
#include "fuzz/support/simulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vodim;
    fuzzing::simulatorinput("trsost.001", data, size, [](const fuzzing::SampleStart&) {
        for (int sections = 2; sections <= 4; ++sections) {
            resettrain();
            task.consist_number = 1;
            task.sections = static_cast<float>(sections);
            if (!fuzzing::guarded([] { readconsist(); })) continue;
            fuzzing::require(consist.cars >= files::kMinCars && consist.cars <= files::kMaxCars,
                             "a consist passes with 8 to 150 cars");
            fuzzing::require(consist.group_count >= 2 && consist.group_count <= files::kMaxGroups,
                             "a consist passes with 2 to 19 mass groups");
        }
    });

    // What passes the reader, the writer gives back as it stood (its 1266 bytes).
    if (std::FILE* f = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr) {
        files::Consist c;
        const files::Fault fault = files::readconsist(f, c);
        std::fclose(f);
        if (!fault) {
            const std::vector<unsigned char> back = files::consistbytes(c);
            fuzzing::require(size >= back.size() && std::memcmp(back.data(), data, back.size()) == 0,
                             "a consist read and written again keeps its bytes");
        }
    }
    return 0;
}
