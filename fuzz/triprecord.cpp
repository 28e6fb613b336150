// The trip record train.dat read field by field as its readers do: the header,
// then samples up to the end marker (a coordinate of 0) and the trailer, or up
// to the end of a record cut short. The count of samples and whether the
// trailer was whole must agree with the bytes' own layout.
#include "files/bytes.h"
#include "files/triprecord.h"
#include "fuzz/support/harness.h"

namespace {

struct Walk {
    long samples = 0;
    bool ended = false;   // a whole trailer after the end marker
};

// The layout walked over the bytes in memory.
Walk layout(const uint8_t* data, std::size_t size) {
    Walk w;
    if (size < files::kHeaderBytes) return w;
    for (std::size_t at = files::kSamplesAt; at + 4 <= size;) {
        if (files::getf32(data, at) == 0) {
            w.ended = size - at >= files::kTrailerBytes;
            break;
        }
        if (size - at < files::kSampleBytes) break;
        ++w.samples;
        at += files::kSampleBytes;
    }
    return w;
}

// The same through the record's readers.
Walk readers(std::FILE* f) {
    Walk w;
    files::TripHeader h;
    if (!files::readheader(f, h)) return w;
    float coordinate = 0;
    while (files::readcoordinate(f, coordinate)) {
        if (coordinate == 0) {
            files::TripTrailer t;
            w.ended = files::readtrailerrest(f, t);
            break;
        }
        files::TripSample s;
        if (!files::readsamplerest(f, coordinate, s)) break;
        ++w.samples;
    }
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::InFolder here;
    const std::size_t mark = dos::openfiles();
    fuzzing::put(files::kTripRecordName, data, size);
    std::FILE* f = dos::fopen(files::kTripRecordName, "rb");
    fuzzing::require(f != nullptr, "train.dat opens");
    const Walk read = readers(f);
    dos::fclose(f);
    const Walk expected = layout(data, size);
    fuzzing::require(read.samples == expected.samples, "the readers take every whole sample and no more");
    fuzzing::require(read.ended == expected.ended, "the readers find the trailer where the layout has it");
    fuzzing::nofilesleft(mark);
    return 0;
}
