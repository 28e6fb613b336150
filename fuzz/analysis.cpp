// The trip record as the analysis reads it, against the sample line: the pass
// over the samples ends at the end marker or at the end of the file, whatever
// the bytes say, and the counts and lists keep inside their tables.
#include <memory>

#include "files/profile.h"
#include "files/triprecord.h"
#include "fuzz/support/harness.h"
#include "results/results.h"

namespace {

// The sample line, read once through the analysis's own reader.
const files::Profile& line() {
    static const std::unique_ptr<files::Profile> p = [] {
        auto q = std::make_unique<files::Profile>();
        std::FILE* f = std::fopen(SOURCE_DIR "/data/trprof.001", "rb");
        if (!f || files::readprofile(f, *q)) std::abort();
        std::fclose(f);
        return q;
    }();
    return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const files::Profile& profile = line();
    fuzzing::InFolder here;
    const std::size_t mark = dos::openfiles();
    fuzzing::put(files::kTripRecordName, data, size);
    auto results = std::make_unique<results::TripResults>();
    const results::RecordState state = results::analyserecord(files::kTripRecordName, profile, *results);
    const results::TripResults& r = *results;
    fuzzing::require(state != results::RecordState::missing, "a record that is there is read");
    fuzzing::require(r.samples >= 0 && r.slip_samples >= 0 && r.slip_samples <= r.samples, "sample counts hold");
    fuzzing::require(r.limit_count >= 0 && r.limit_count <= results::kListRoom, "the limit list keeps its room");
    fuzzing::require(r.signal_count >= 0 && r.signal_count <= results::kListRoom, "the signal list keeps its room");
    fuzzing::require(r.tension_count >= 0 && r.tension_count <= results::kListRoom, "the tensile list keeps its room");
    fuzzing::require(r.compression_count >= 0 && r.compression_count <= results::kListRoom,
                     "the compressive list keeps its room");
    fuzzing::require(static_cast<std::size_t>(r.samples) <= size / files::kSampleBytes + 1,
                     "no sample more than the file holds");
    fuzzing::nofilesleft(mark);
    return 0;
}
