// The consist's reader, checks, derived totals and writer.
#include "files/consist.h"

#include <cstring>

#include "files/arith.h"
#include "files/bytes.h"
#include "platform/cp866.h"

namespace files {

// Carries a consist between its 1266-byte image and the plain record, and derives the train's
// totals from that record. Reading fills the record first and checks it afterwards, so a refused
// consist can still be looked at. The car type number of a record is an index into this table,
// which supplies the axles, length and tare that the totals add up.
const CarType kCarTypeTable[kCarTypes] = {
    {4, 14, 26}, {4, 15, 23}, {4, 12, 30}, {4, 25, 55}, {4, 20, 45},
    {8, 20, 45}, {6, 17, 32}, {4, 12, 22}, {4, 18, 25},
};

namespace {

const char* spoilt() { return " Состав с номером указанном в задании испорчен."_cp; }

}  // namespace

Fault missingconsist() { return Fault{kConsistMissing, "Нет состава с номером указанным в задании."_cp, -1}; }

Fault checkconsist(const Consist& c) {
    // A train needs two mass groups (the head group alone has no coupling to
    // pull), its records must lie inside the 1266 bytes and its car types in
    // the table.
    if (c.count < kMinCars || c.count > kMaxCars) return Fault{kConsistSpoilt, spoilt(), -1};
    // Runs after the count check, which keeps i inside the array. The car's number goes into the
    // fault as its row, from which the text form finds the line.
    for (int i = 1; i <= c.count; ++i)
        if (c.car[i].type >= kCarTypes) return Fault{kConsistSpoilt, spoilt(), i};
    return {};
}

NoBrake nobrake(const CarRecord& car) {
    // Tested first, so a car that is cut out and also has an unknown mode is reported as cut out.
    if (car.brake == 0) return NoBrake::cutout;
    if (car.mode < kMinMode || car.mode > kMaxMode) return NoBrake::mode;
    return NoBrake::brakes;
}

int carmass(const Consist& c, int car) {
    // The second bound on the car matters for an unchecked record, whose count may itself pass
    // 150.
    if (car < 1 || car > c.count || car > kMaxCars) return 0;
    return c.car[car].load + kCarTypeTable[c.car[car].type % kCarTypes].tare;
}

ConsistTotals consisttotals(const Consist& c, float sections) {
    ConsistTotals t;
    const int16_t N = c.count;
    // 8 cars give 10 / 5 = 2 groups; 150 cars would give 30 and are held at 19.
    int16_t G = static_cast<int16_t>((N + 2) / 5);
    if (G > kMaxGroups) G = kMaxGroups;
    t.cars = N;
    t.group_count = G;
    const float S = sections;
    const int units = static_cast<int>(S);
    t.train_length = trunc16(S * kSectionLength);
    int32_t R = 0;   // t, mass of the cars beyond the groups
    for (int i = 1; i <= N; ++i) {
        const CarType& type = kCarTypeTable[c.car[i].type % kCarTypes];
        t.train_length = low16(t.train_length + type.length);
        t.total_mass += carmass(c, i);   // at most 150 × 310 t: no overflow
        t.total_axles = low16(t.total_axles + type.axles);
        if (i > 5 * G - 2) R = R + carmass(c, i);
    }
    // Whole tons only: 100 t over 3 groups adds 33 to each. The test keeps a count too small for a
    // group from dividing by zero.
    if (G > 0) R = R / G;
    // Group 1 holds the sections (95 t each) and the cars up to unit 5; the
    // remainder is spread over every group.
    if (G > 0) t.group_mass[1] = trunc32(R + S * kSectionMass);
    // Units number the sections first, then the cars, so car = unit - units. With 2 sections group
    // 1 takes cars 1..3, and group 2 (units 6..10) takes cars 4..8.
    for (int u = units + 1; u <= 5 && G > 0; ++u) t.group_mass[1] = t.group_mass[1] + carmass(c, u - units);
    for (int k = 2; k <= G; ++k) {
        t.group_mass[k] = R;
        for (int u = 5 * k - 4; u <= 5 * k; ++u) t.group_mass[k] = t.group_mass[k] + carmass(c, u - units);
    }
    return t;
}

void consistname(char (&name)[16], int number) { std::snprintf(name, sizeof name, "trsost.%03d", number); }

Fault readconsist(std::FILE* f, Consist& c, bool checks) {
    if (!f) return missingconsist();
    // Cleared before reading, so a short file leaves an empty consist and nothing of the previous
    // one.
    c = Consist{};
    unsigned char b[kConsistBytes];
    if (std::fread(b, 1, kConsistBytes, f) != kConsistBytes) return Fault{kConsistSpoilt, spoilt(), -1};
    std::memcpy(c.header, b, kConsistHeaderBytes);
    c.count = get16(b, kConsistCountAt);
    // Record 0 and the records past the count are read too, so that consistbytes can write them
    // back unchanged.
    for (int i = 0; i <= kMaxCars; ++i) {
        const unsigned char* r = b + kCarRecordsAt + kCarRecordBytes * i;
        c.car[i] = CarRecord{r[0], r[kCarTypeAt], r[2], r[kCarLoadAt], r[kCarBrakeAt], r[kCarShoeAt], r[6], r[kCarModeAt]};
    }
    return checks ? checkconsist(c) : Fault{};
}

std::vector<unsigned char> consistbytes(const Consist& c) {
    std::vector<unsigned char> b(kConsistBytes, 0);
    std::memcpy(b.data(), c.header, kConsistHeaderBytes);
    put16(b.data(), kConsistCountAt, c.count);
    for (int i = 0; i <= kMaxCars; ++i) {
        unsigned char* r = b.data() + kCarRecordsAt + kCarRecordBytes * i;
        const CarRecord& car = c.car[i];
        r[0] = car.unused0;
        r[kCarTypeAt] = car.type;
        r[2] = car.unused2;
        r[kCarLoadAt] = car.load;
        r[kCarBrakeAt] = car.brake;
        r[kCarShoeAt] = car.shoe;
        r[6] = car.unused6;
        r[kCarModeAt] = car.mode;
    }
    return b;
}

}  // namespace files
