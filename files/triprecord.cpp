// The trip record's bytes, its writer and its field-by-field reader.
#include "files/triprecord.h"

#include <cstring>

#include "files/bytes.h"
#include "files/tripfaults.h"

namespace files {

// Converts the trip record's header, samples and trailer to bytes at fixed offsets and back, and
// moves them through an open file. A writer puts out the header, then the samples, then the
// trailer, each flushed. A reader calls readheader, then readcoordinate before every sample and
// before the trailer, and goes on with readsamplerest or readtrailerrest as it judges that value.
// The file position is the only state between calls, so a call left out or repeated shifts all
// that follows.
void encodeheader(const TripHeader& h, unsigned char (&b)[kHeaderBytes]) {
    std::memset(b, 0, sizeof b);
    // All 30 bytes are copied as they stand; the space padding and the closing zero must already
    // be in h.name.
    std::memcpy(b + kNameAt, h.name, kNameBytes);
    put16(b, kTaskAt, h.task);
    putf32(b, kConstantAt, h.constant);
    put16(b, kLimitLengthAt, h.limit_length);
    put32(b, kStartKmAt, h.start_km);
    put32(b, kEndKmAt, h.end_km);
    put16(b, kYearAt, h.year);
    put8(b, kDayAt, h.day);
    put8(b, kMonthAt, h.month);
    // The clock's bytes do not run from hours down: 14:05:30.20 is stored as 5, 14, 20, 30.
    put8(b, kStartMinAt, h.minutes);
    put8(b, kStartHourAt, h.hours);
    put8(b, kStartHundAt, h.hundredths);
    put8(b, kStartSecAt, h.seconds);
    put32(b, kBrakeTestAt, h.brake_test);
    putf32(b, kMaxSpeedAt, h.max_speed);
    put16(b, kMaxTensionAt, h.max_tension);
    put16(b, kMaxCompressionAt, h.max_compression);
}

// Nothing is checked here: with no magic number in the format, any 66 bytes give a header.
TripHeader decodeheader(const unsigned char (&b)[kHeaderBytes]) {
    TripHeader h;
    std::memcpy(h.name, b + kNameAt, kNameBytes);
    h.task = get16(b, kTaskAt);
    h.constant = getf32(b, kConstantAt);
    h.limit_length = get16(b, kLimitLengthAt);
    h.start_km = get32(b, kStartKmAt);
    h.end_km = get32(b, kEndKmAt);
    h.year = get16(b, kYearAt);
    h.day = get8(b, kDayAt);
    h.month = get8(b, kMonthAt);
    h.minutes = get8(b, kStartMinAt);
    h.hours = get8(b, kStartHourAt);
    h.hundredths = get8(b, kStartHundAt);
    h.seconds = get8(b, kStartSecAt);
    h.brake_test = get32(b, kBrakeTestAt);
    h.max_speed = getf32(b, kMaxSpeedAt);
    h.max_tension = get16(b, kMaxTensionAt);
    h.max_compression = get16(b, kMaxCompressionAt);
    return h;
}

// Needs no clearing first, as the fields leave no gap: 16 bytes of coordinate, time and speed,
// nine 16-bit values (18), then force and voltage (8) make 42.
void encodesample(const TripSample& s, unsigned char (&b)[kSampleBytes]) {
    putf32(b, kCoordinateAt, s.coordinate);
    putf64(b, kTimeAt, s.time);
    putf32(b, kSpeedAt, s.speed);
    put16(b, kAspectAt, s.aspect);
    put16(b, kOverheatAt, s.overheat);
    put16(b, kPressureAt, s.pressure);
    put16(b, kControllerAt, s.controller);
    put16(b, kFieldAt, s.field);
    put16(b, kElectricAt, s.electric);
    put16(b, kCurrentAt, s.current);
    put16(b, kSlippingAt, s.slipping);
    put16(b, kCarAt, s.car);
    put32(b, kForceAt, s.force);
    putf32(b, kVoltageAt, s.voltage);
}

TripSample decodesample(const unsigned char (&b)[kSampleBytes]) {
    TripSample s;
    s.coordinate = getf32(b, kCoordinateAt);
    s.time = getf64(b, kTimeAt);
    s.speed = getf32(b, kSpeedAt);
    s.aspect = get16(b, kAspectAt);
    s.overheat = get16(b, kOverheatAt);
    s.pressure = get16(b, kPressureAt);
    s.controller = get16(b, kControllerAt);
    s.field = get16(b, kFieldAt);
    s.electric = get16(b, kElectricAt);
    s.current = get16(b, kCurrentAt);
    s.slipping = get16(b, kSlippingAt);
    s.car = get16(b, kCarAt);
    s.force = get32(b, kForceAt);
    s.voltage = getf32(b, kVoltageAt);
    return s;
}

void encodetrailer(const TripTrailer& t, unsigned char (&b)[kTrailerBytes]) {
    // Integer 0 has the same four bytes as float 0.0, so a reader that takes this field for a
    // coordinate gets exactly 0.
    put32(b, kEndMarkerAt, 0);
    put8(b, kEndMinAt, t.minutes);
    put8(b, kEndHourAt, t.hours);
    put8(b, kEndHundAt, t.hundredths);
    put8(b, kEndSecAt, t.seconds);
    putf64(b, kEnergyAt, t.energy);
    putf64(b, kRegeneratedAt, t.regenerated);
}

// The end marker is not looked at; telling a trailer from a sample is the caller's part.
TripTrailer decodetrailer(const unsigned char (&b)[kTrailerBytes]) {
    TripTrailer t;
    t.minutes = get8(b, kEndMinAt);
    t.hours = get8(b, kEndHourAt);
    t.hundredths = get8(b, kEndHundAt);
    t.seconds = get8(b, kEndSecAt);
    t.energy = getf64(b, kEnergyAt);
    t.regenerated = getf64(b, kRegeneratedAt);
    return t;
}

namespace {

bool put(std::FILE* f, const unsigned char* b, std::size_t n) {
    if (!f) return false;
    const bool whole = std::fwrite(b, 1, n, f) == n;
    // The flush stands first so that it runs even after a short write, and its failure counts as a
    // failed write too.
    return std::fflush(f) == 0 && whole;
}

}  // namespace

bool writeheader(std::FILE* f, const TripHeader& h) {
    unsigned char b[kHeaderBytes];
    encodeheader(h, b);
    return put(f, b, sizeof b);
}

bool writesample(std::FILE* f, const TripSample& s) {
    unsigned char b[kSampleBytes];
    encodesample(s, b);
    return put(f, b, sizeof b);
}

bool writetrailer(std::FILE* f, const TripTrailer& t) {
    unsigned char b[kTrailerBytes];
    encodetrailer(t, b);
    return put(f, b, sizeof b);
}

bool readheader(std::FILE* f, TripHeader& h) {
    unsigned char b[kHeaderBytes];
    // On a short read h keeps its old value, since decoding comes only after the whole header is
    // in.
    if (!f || std::fread(b, 1, sizeof b, f) != sizeof b) return false;
    h = decodeheader(b);
    return true;
}

// Moves the file on by four bytes; for a sample, the caller keeps the value and hands it to
// readsamplerest.
bool readcoordinate(std::FILE* f, float& coordinate) {
    unsigned char b[4];
    if (!f || std::fread(b, 1, sizeof b, f) != sizeof b) return false;
    coordinate = getf32(b, 0);
    return true;
}

bool readsamplerest(std::FILE* f, float coordinate, TripSample& s) {
    unsigned char b[kSampleBytes];
    // The remaining 38 bytes go in at their own offsets, leaving the first four for the
    // coordinate.
    if (!f || std::fread(b + 4, 1, kSampleBytes - 4, f) != kSampleBytes - 4) return false;
    // Must come before decodesample, which reads the coordinate from these bytes; until now they
    // are unset.
    putf32(b, kCoordinateAt, coordinate);
    s = decodesample(b);
    return true;
}

bool readtrailerrest(std::FILE* f, TripTrailer& t) {
    // The first four bytes stay zero, like the marker already read; only the other 20 come from
    // the file.
    unsigned char b[kTrailerBytes] = {};
    if (!f || std::fread(b + 4, 1, kTrailerBytes - 4, f) != kTrailerBytes - 4) return false;
    t = decodetrailer(b);
    return true;
}

bool hastrailer(const unsigned char* b, std::size_t size) {
    // A trip that met faults has their part after its trailer.
    size = recordsize(b, size);
    // Keeps the unsigned subtraction below from wrapping. The least size is 66 + 24 = 90 bytes, a
    // trip with no samples.
    if (size < static_cast<std::size_t>(kHeaderBytes + kTrailerBytes)) return false;
    // With 100 samples the size is 4290, and 4290 - 90 = 4200 divides by 42. The same record
    // without its trailer has 4266 bytes, leaving 4176, which gives remainder 18 and false.
    if ((size - kHeaderBytes - kTrailerBytes) % kSampleBytes != 0) return false;
    // A fitting length alone is not enough: the last 24 bytes must also begin with the marker.
    return get32(b, size - kTrailerBytes + kEndMarkerAt) == 0;
}

}  // namespace files
