// The consist reader: the cars of "trsost.NNN", their brake data, the totals and
// the mass groups of the train model.
#include "sim/data/consist.h"

#include <cstdio>

#include "platform/cp866.h"
#include "platform/dos.h"
#include "sim/data/task.h"
#include "sim/physics/fixed.h"
#include "sim/physics/train.h"
#include "sim/run/run.h"

namespace vodim {

const CarType kCarTypeTable[kCarTypes] = {
    {4, 14, 26}, {4, 15, 23}, {4, 12, 30}, {4, 25, 55}, {4, 20, 45},
    {8, 20, 45}, {6, 17, 32}, {4, 12, 22}, {4, 18, 25},
};

ConsistData consist;

void resetconsist() { consist = ConsistData{}; }

namespace {

// Field offsets inside a car record.
constexpr int kCarType = 1, kCarLoad = 3, kCarBrake = 4, kCarShoe = 5, kCarMode = 7;

const unsigned char* carrecord(const unsigned char* file, int car) {
    return file + kConsistCountAt + 2 + kCarRecordBytes * car;
}

}  // namespace

void readconsist() {
    resetconsist();
    char name[20];
    std::snprintf(name, sizeof name, "trsost.%03d", task.consist_number);
    // Opened for reading and writing: a write-protected consist counts as missing.
    std::FILE* f = dos::fopen(name, "r+b");
    if (!f) fatalerror("Нет состава с номером указанным в задании."_cp);
    unsigned char bytes[kConsistBytes];
    const std::size_t got = std::fread(bytes, 1, kConsistBytes, f);
    dos::fclose(f);
    const char* spoilt = " Состав с номером указанном в задании испорчен."_cp;
    if (got < kConsistBytes) fatalerror(spoilt);

    const int16_t N = static_cast<int16_t>(bytes[kConsistCountAt] | bytes[kConsistCountAt + 1] << 8);
    // A train needs two mass groups (the head group alone has no coupling to
    // pull), its records must lie inside the 1266 bytes and its car types in
    // the table.
    if (N < kMinCars || N > kMaxCars) fatalerror(spoilt);
    for (int i = 1; i <= N; ++i)
        if (carrecord(bytes, i)[kCarType] >= kCarTypes) fatalerror(spoilt);

    int16_t G = (N + 2) / 5;
    if (G > kMaxGroups) G = kMaxGroups;
    consist.cars = N;
    consist.group_count = G;

    const float S = task.sections;
    const int sections = static_cast<int>(S);
    consist.train_length = trunc16(S * kSectionLength);

    // Vehicles 1 and 2 carry the locomotive's brake data.
    for (int v = 1; v <= kLocoVehicles; ++v) {
        consist.axles[v] = 4;
        consist.brake_in_use[v] = 1;
        consist.shoe_type[v] = 1;
        consist.max_cylinder[v] = 1.8f;
    }
    consist.total_mass = 0;
    consist.total_axles = 0;
    int32_t R = 0;   // t, mass of the cars beyond the groups

    // Load and tare of a car; a car that is not in the train weighs nothing.
    auto carmass = [&](int car) {
        if (car < 1 || car > N) return 0;
        const unsigned char* r = carrecord(bytes, car);
        return r[kCarLoad] + kCarTypeTable[r[kCarType]].tare;
    };
    for (int i = 1; i <= N; ++i) {
        const unsigned char* r = carrecord(bytes, i);
        const CarType& t = kCarTypeTable[r[kCarType]];
        const int v = i + kLocoVehicles;
        switch (r[kCarMode]) {
            case 1: consist.max_cylinder[v] = 1.8f; break;   // empty
            case 2: consist.max_cylinder[v] = 2.9f; break;   // medium
            case 3: consist.max_cylinder[v] = 4.0f; break;   // loaded
            default: break;                                  // stays 0: never brakes
        }
        consist.shoe_type[v] = r[kCarShoe];
        consist.brake_in_use[v] = r[kCarBrake];
        consist.axles[v] = t.axles;
        consist.train_length = add16(consist.train_length, t.length);
        consist.total_mass += carmass(i);  // at most 150 × 310 t: no overflow
        consist.total_axles = add16(consist.total_axles, t.axles);
        if (i > 5 * G - 2) R = R + carmass(i);
    }
    R = R / G;

    // Group 1 holds the sections (95 t each) and the cars up to unit 5; the
    // remainder is spread over every group.
    train.M[1] = trunc32(R + S * kSectionMass);
    for (int u = sections + 1; u <= 5; ++u) train.M[1] = train.M[1] + carmass(u - sections);
    for (int k = 2; k <= G; ++k) {
        train.M[k] = R;
        for (int u = 5 * k - 4; u <= 5 * k; ++u) train.M[k] = train.M[k] + carmass(u - sections);
    }

    train.slack = 12500000;
    train.loading_stiffness = 13;
    train.unloading_stiffness = 1;
    train.transition_stiffness = 30;
    train.damping = 10;
    buildtrain();
}

}  // namespace vodim
