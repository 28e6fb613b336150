// The simulator's side of the trip record: the values of the header, of each
// sample and of the trailer, taken from the simulator's records; the motor
// heating and the energy meter.
#include "sim/record/record.h"

#include <unistd.h>

#include "files/handoff.h"
#include "files/triprecord.h"
#include "files/tripfaults.h"
#include "platform/dos.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/task.h"
#include "sim/physics/brakes.h"
#include "sim/physics/catenary.h"
#include "sim/physics/controls.h"
#include "sim/physics/fixed.h"
#include "sim/physics/leader.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"

namespace vodim {

RecordState triprecord;
RecordDoor recorddoor;

namespace {

constexpr double kInterval = 3;         // s, one record interval

// After a write that failed part-way, the file is cut back to its last whole
// part, so that what was written stays readable.
bool keep(bool written, long bytes) {
    if (triprecord.failed) return false;
    if (written) {
        triprecord.whole += bytes;
        return true;
    }
    triprecord.failed = true;
    if (triprecord.file) {
        std::fflush(triprecord.file);
        if (::ftruncate(::fileno(triprecord.file), triprecord.whole) != 0) {
            // Nothing more can be done: the readers stop at the cut sample.
        }
    }
    return false;
}

}  // namespace

void resetrecord() {
    if (triprecord.file != nullptr) dos::fclose(triprecord.file);
    triprecord = RecordState{};
}

bool openrecord(int16_t task_number) {
    files::TripHeader h;
    // The name field (a missing or short "name.mis" leaves zero bytes for what it
    // lacks, so the field is still a terminated text) and the set-up's date and
    // time, unless the trip's loop gives its own (a trip taken from its log).
    dos::date d;
    dos::time t;
    if (recorddoor.start) {
        recorddoor.start(h.name, d, t);
    } else {
        files::readnamerecord(h.name);
        dos::getdate(&d);
        dos::gettime(&t);
    }

    if (triprecord.file != nullptr) dos::fclose(triprecord.file);
    // A replay writes nothing; a trip driven again from its log meets a record
    // refused where the trip did.
    const bool writable = !recorddoor.writable || recorddoor.writable(nullptr);
    triprecord.file = triprecord.discard || !writable ? nullptr : dos::fopen(files::kTripRecordName, "w+b");

    const int32_t start_m = mul32(profile.start_km, 1000);
    h.task = task_number;
    h.constant = 0.6f;
    h.limit_length = mul16(consist.group_count, 75);
    h.start_km = profile.start_km;
    h.end_km = profile.end_km;
    h.year = static_cast<int16_t>(d.da_year);
    h.day = static_cast<uint8_t>(d.da_day);
    h.month = static_cast<uint8_t>(d.da_mon);
    h.minutes = t.ti_min;
    h.hours = t.ti_hour;
    h.hundredths = t.ti_hund;
    h.seconds = t.ti_sec;
    h.brake_test = trunc32((task.brake_test - start_m) * profile.direction);
    h.max_speed = task.max_speed;
    h.max_tension = task.max_tension;
    h.max_compression = task.max_compression < 0 ? low16(neg32(task.max_compression)) : task.max_compression;
    triprecord.whole = 0;
    triprecord.failed = false;
    triprecord.header = h;
    if (triprecord.discard) return true;
    const bool written = keep(triprecord.file && files::writeheader(triprecord.file, h), files::kHeaderBytes);
    if (recorddoor.written) recorddoor.written(nullptr, written);
    return written;
}

double motorheat() {
    triprecord.burnouts = 0;
    for (int g = 0; g < 2; ++g) {
        const double I = loco.I[g];
        double P = 0;
        if (!(I < 0.0001))
            // Powers as products, the whole polynomial from the left as it is written.
            P = 0.0649 + 0.0656 * I + 0.000146 * I * I - 1.82e-7 * I * I * I + 1.21e-10 * I * I * I * I;
        // First-order lag with a 1380-s time constant over one 3-s interval.
        const double T = triprecord.overheat[g] * (1 - 3.0 / 1380) + P * 3 / 1380;
        if (T > kBurnout) {
            mainswitchoff(controls);
            controls.loco_disabled = 1;
            ++triprecord.burnouts;
        }
        triprecord.overheat[g] = T;
    }
    return triprecord.overheat[ADHERING];
}

double energystep() {
    double current = 0;
    if (controls.brake_handle == 0) {
        const int16_t s = loco.slipping_axles;
        current = ((4 - s) * loco.I[ADHERING] + s * loco.I[SLIPPING]) * loco.sections /
                  loco.transformer_ratio;
    }
    catenary.loco_current = current;
    triprecord.energy += loco.loco_voltage * current * kInterval / 3600000;
    // Auxiliary consumption: 5.5 kWh per minute.
    triprecord.energy += 5.5 * kInterval / 60;
    return triprecord.energy;
}

RecordReport writerecord(double trip_time, int16_t largest_index, int32_t largest_force) {
    files::TripSample s;
    s.controller = controls.controller_position;
    s.field = controls.field_stage;
    s.electric = controls.brake_handle > 1 ? 1 : 0;
    s.voltage = static_cast<float>(loco.catenary_voltage / 1000);
    s.coordinate = static_cast<float>(train.path_coordinate);
    s.speed = static_cast<float>(train.speed);
    const int16_t signed_current = low16(trunc32(loco.I[SLIPPING]));
    s.current = signed_current < 0 ? low16(neg32(signed_current)) : signed_current;
    s.slipping = loco.slipping_axles;
    s.car = low16(sub32(mul32(5, largest_index), 4));
    s.overheat = trunc16(motorheat());
    s.pressure = trunc16(brakes.E * 3000);
    s.time = trip_time;
    s.aspect = leader.signal_aspect;
    s.force = largest_force;
    RecordReport report;
    report.burnouts = triprecord.burnouts;
    const bool writable = !recorddoor.writable || recorddoor.writable(&s);
    report.written = triprecord.discard ||
                     keep(writable && files::writesample(triprecord.file, s), files::kSampleBytes);
    if (recorddoor.written) recorddoor.written(&s, report.written);
    return report;
}

bool closerecord(const std::vector<files::FaultOutcome>& faults) {
    files::TripTrailer e;
    dos::time t;
    if (recorddoor.end) recorddoor.end(t);
    else dos::gettime(&t);
    e.minutes = t.ti_min;
    e.hours = t.ti_hour;
    e.hundredths = t.ti_hund;
    e.seconds = t.ti_sec;
    e.energy = triprecord.energy;
    e.regenerated = 0.0;
    const bool written = triprecord.discard ||
                         (!triprecord.failed && keep(files::writetrailer(triprecord.file, e), files::kTrailerBytes));
    // The faults the trip met follow its trailer; a disk that refuses them leaves
    // the record whole, ending with its trailer.
    if (written && !triprecord.discard && !faults.empty())
        keep(files::writefaults(triprecord.file, faults), static_cast<long>(files::faultsbytes(faults).size()));
    if (triprecord.file != nullptr) dos::fclose(triprecord.file);
    triprecord.file = nullptr;
    return written;
}

}  // namespace vodim
