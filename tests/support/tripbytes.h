// A trip record's bytes taken apart through the record's own layout, and made
// from its parts.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "files/bytes.h"
#include "files/tripfaults.h"
#include "files/triprecord.h"

namespace testsupport {

// A trip record's bytes taken apart through the record's own layout: the header,
// the whole samples, and the trailer when the file ends with one.
struct TripBytes {
    bool header_whole = false;
    files::TripHeader header;
    std::vector<files::TripSample> samples;
    std::optional<files::TripTrailer> trailer;
    std::size_t left_over = 0;   // bytes after the last whole sample of a file without trailer
    std::vector<files::FaultOutcome> faults;   // the faults' part after the trailer
};
inline TripBytes parsetrip(const std::string& bytes) {
    TripBytes t;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < files::kHeaderBytes) return t;
    const std::size_t size = files::recordsize(b, bytes.size(), &t.faults);
    unsigned char h[files::kHeaderBytes];
    std::memcpy(h, b, sizeof h);
    t.header = files::decodeheader(h);
    t.header_whole = true;
    std::size_t at = files::kSamplesAt;
    while (at < size) {
        const std::size_t rest = size - at;
        if (rest == files::kTrailerBytes && files::get32(b, at) == 0) {
            unsigned char e[files::kTrailerBytes];
            std::memcpy(e, b + at, sizeof e);
            t.trailer = files::decodetrailer(e);
            return t;
        }
        if (rest < files::kSampleBytes) break;
        unsigned char r[files::kSampleBytes];
        std::memcpy(r, b + at, sizeof r);
        t.samples.push_back(files::decodesample(r));
        at += files::kSampleBytes;
    }
    t.left_over = size - at;
    return t;
}

// A trip record's bytes made through the record's own layout: the header, the
// samples, and the trailer when there is one (the inverse of parsetrip).
inline std::string tripbytes(const files::TripHeader& header, const std::vector<files::TripSample>& samples,
                             const std::optional<files::TripTrailer>& trailer) {
    std::string out;
    unsigned char h[files::kHeaderBytes];
    files::encodeheader(header, h);
    out.append(reinterpret_cast<const char*>(h), sizeof h);
    for (const auto& s : samples) {
        unsigned char b[files::kSampleBytes];
        files::encodesample(s, b);
        out.append(reinterpret_cast<const char*>(b), sizeof b);
    }
    if (trailer) {
        unsigned char e[files::kTrailerBytes];
        files::encodetrailer(*trailer, e);
        out.append(reinterpret_cast<const char*>(e), sizeof e);
    }
    return out;
}

}  // namespace testsupport
