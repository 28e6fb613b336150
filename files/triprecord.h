// The trip record train.dat: a 66-byte header, one 42-byte sample per 3-s record
// interval, and a 24-byte trailer whose first field, in the place of a sample's
// coordinate, is 0. The simulator writes it; the analysis and the graphs viewer
// read it, each stopping at the end marker by its own rule. Little-endian, no
// padding, no magic number.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstdio>

namespace files {

constexpr const char* kTripRecordName = "train.dat";

// ---- Header ----------------------------------------------------------------------
constexpr int kHeaderBytes = 66;
constexpr int kNameAt = 0;               // char[30]: name.mis's first 29 bytes, byte 29 zero
constexpr int kNameBytes = 30;
constexpr int kTaskAt = 30;              // int16
constexpr int kConstantAt = 32;          // float32, always 0.6; no reader uses it
constexpr int kLimitLengthAt = 36;       // int16, group count × 75 m
constexpr int kStartKmAt = 38;           // int32, the profile's start post
constexpr int kEndKmAt = 42;             // int32, its end post
constexpr int kYearAt = 46;              // int16
constexpr int kDayAt = 48, kMonthAt = 49;                     // uint8
constexpr int kStartMinAt = 50, kStartHourAt = 51, kStartHundAt = 52, kStartSecAt = 53;  // uint8
constexpr int kBrakeTestAt = 54;         // int32, path coordinate of the brake test point, m
constexpr int kMaxSpeedAt = 58;          // float32, km/h
constexpr int kMaxTensionAt = 62;        // int16, tf
constexpr int kMaxCompressionAt = 64;    // int16, tf, stored positive

struct TripHeader {
    char name[kNameBytes] = {};    // code page 866, space-padded, zero-ended
    int16_t task = 0;
    float constant = 0.6f;
    int16_t limit_length = 0;      // m, added to the end of a speed limit
    int32_t start_km = 0, end_km = 0;
    int16_t year = 0;
    uint8_t day = 0, month = 0;
    uint8_t minutes = 0, hours = 0, hundredths = 0, seconds = 0;  // DOS time at the cab set-up
    int32_t brake_test = 0;        // m
    float max_speed = 0;           // km/h
    int16_t max_tension = 0;       // tf
    int16_t max_compression = 0;   // tf, positive
};

// ---- Samples ---------------------------------------------------------------------
constexpr int kSamplesAt = kHeaderBytes;
constexpr int kSampleBytes = 42;
constexpr int kCoordinateAt = 0;         // float32, m, the head's path coordinate
constexpr int kTimeAt = 4;               // float64, s since the start
constexpr int kSpeedAt = 12;             // float32, m/s
constexpr int kAspectAt = 16;            // int16, 2 green, 14 yellow, 99 red and yellow, 4 red
constexpr int kOverheatAt = 18;          // int16, °C
constexpr int kPressureAt = 20;          // int16, equalizing reservoir atm × 3000
constexpr int kControllerAt = 22;        // int16, 0..33
constexpr int kFieldAt = 24;             // int16, field-weakening stage 0..3
constexpr int kElectricAt = 26;          // int16, 1 while braking electrically
constexpr int kCurrentAt = 28;           // int16, A, armature current, positive
constexpr int kSlippingAt = 30;          // int16, slipping wheel-sets 0..4
constexpr int kCarAt = 32;               // int16, car of the largest force (5k − 4)
constexpr int kForceAt = 34;             // int32, largest in-train force, 2 500 000 a tf
constexpr int kVoltageAt = 38;           // float32, catenary kV

struct TripSample {
    float coordinate = 0;
    double time = 0;
    float speed = 0;
    int16_t aspect = 0, overheat = 0, pressure = 0, controller = 0, field = 0, electric = 0;
    int16_t current = 0, slipping = 0, car = 0;
    int32_t force = 0;
    float voltage = 0;
};

// ---- Trailer ---------------------------------------------------------------------
constexpr int kTrailerBytes = 24;
constexpr int kEndMarkerAt = 0;          // int32 0, where a sample's coordinate would stand
constexpr int kEndMinAt = 4, kEndHourAt = 5, kEndHundAt = 6, kEndSecAt = 7;  // uint8
constexpr int kEnergyAt = 8;             // float64, kWh consumed
constexpr int kRegeneratedAt = 16;       // float64, kWh regenerated (always 0)

struct TripTrailer {
    uint8_t minutes = 0, hours = 0, hundredths = 0, seconds = 0;  // DOS time at the end
    double energy = 0;
    double regenerated = 0;
};

// ---- Bytes -------------------------------------------------------------------------
void encodeheader(const TripHeader& h, unsigned char (&b)[kHeaderBytes]);
void encodesample(const TripSample& s, unsigned char (&b)[kSampleBytes]);
void encodetrailer(const TripTrailer& t, unsigned char (&b)[kTrailerBytes]);
TripHeader decodeheader(const unsigned char (&b)[kHeaderBytes]);
TripSample decodesample(const unsigned char (&b)[kSampleBytes]);
TripTrailer decodetrailer(const unsigned char (&b)[kTrailerBytes]);

// ---- Writing (the simulator) ---------------------------------------------------------
// Each part goes to disk at once (flushed), so a run cut short keeps all it
// wrote. False when the part could not be written whole.
bool writeheader(std::FILE* f, const TripHeader& h);
bool writesample(std::FILE* f, const TripSample& s);
bool writetrailer(std::FILE* f, const TripTrailer& t);

// ---- Reading (the analysis, the graphs viewer) ------------------------------------------
// Reading from the current position, field by field as the readers do; each is
// false when the file ends first. A sample or the trailer begins with the
// coordinate field: read it, decide by the reader's own end rule, then read the
// rest of the sample or of the trailer.
bool readheader(std::FILE* f, TripHeader& h);
bool readcoordinate(std::FILE* f, float& coordinate);
bool readsamplerest(std::FILE* f, float coordinate, TripSample& s);
bool readtrailerrest(std::FILE* f, TripTrailer& t);
// Whether a whole file's bytes end with the trailer: the header, whole samples,
// then the 24 bytes whose first field is 0 (and, for a trip that met faults,
// their part, files/tripfaults.h). A record without it was cut short.
bool hastrailer(const unsigned char* bytes, std::size_t size);
// File offset of sample n.
inline long sampleoffset(long n) { return kSamplesAt + n * kSampleBytes; }

}  // namespace files
