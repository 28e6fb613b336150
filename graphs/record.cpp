// Reading the trip record: its header's kilometres, then one sample at a time
// by relative seeks from the sample the file stands at.
#include <cstdint>

#include "files/triprecord.h"
#include "graphs/grafen.h"
#include "platform/dos.h"

namespace grafen {

namespace {

// The end of the data: the file goes back to the first sample.
int endofdata() {
    std::fseek(viewer.file, files::kSamplesAt, SEEK_SET);
    viewer.next = 0;
    return -1;
}

}  // namespace

bool openrecord(const char* name) {
    closerecord();
    viewer.name = name;
    viewer.file = dos::fopen(name, "rb");
    if (!viewer.file) return false;
    files::TripHeader& h = viewer.header;
    // A file shorter than its header holds no sample; it stays open all the same.
    viewer.whole_header = files::readheader(viewer.file, h);
    if (!viewer.whole_header) return false;
    viewer.start_km = h.start_km;
    viewer.end_km = h.end_km;
    viewer.direction = viewer.end_km > viewer.start_km ? 1 : -1;
    viewer.next = 0;
    return true;
}

void closerecord() {
    if (viewer.file) dos::fclose(viewer.file);
    viewer.file = nullptr;
    viewer.whole_header = false;
}

int readsample(Sample& s, int32_t n) {
    if (!viewer.file || !viewer.whole_header || n < 0) return -1;
    const long move = (static_cast<long>(n) - viewer.next) * files::kSampleBytes;
    if (move != 0 && std::fseek(viewer.file, move, SEEK_CUR) != 0) return endofdata();
    float coordinate;
    // Past the last sample stands the trailer's end marker 0; a record cut short
    // or without its trailer ends at its last whole sample.
    if (!files::readcoordinate(viewer.file, coordinate) || !(coordinate > kEndCoordinate)) return endofdata();
    files::TripSample r;
    if (!files::readsamplerest(viewer.file, coordinate, r)) return endofdata();
    s.coordinate = coordinate;
    s.time = static_cast<float>(r.time);
    s.aspect = static_cast<uint8_t>(r.aspect & 0xFF);
    s.controller = r.controller;
    s.field = r.field;
    s.electric = r.electric;
    s.slipping = r.slipping;
    s.pressure = static_cast<float>(r.pressure) / 3000;
    s.speed = static_cast<float>(r.speed * 3.6);
    s.current = r.current;
    s.voltage = r.voltage;
    viewer.next = n + 1;
    return 1;
}

}  // namespace grafen
