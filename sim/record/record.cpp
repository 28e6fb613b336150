// The trip record's writer: header, records and trailer of "train.dat", field
// by field, little-endian; the motor heating and the energy meter.
#include "sim/record/record.h"

#include <cstring>

#include "platform/cp866.h"
#include "platform/dos.h"
#include "sim/cab/controls.h"
#include "sim/cab/messagebox.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/task.h"
#include "sim/physics/brakes.h"
#include "sim/physics/catenary.h"
#include "sim/physics/fixed.h"
#include "sim/physics/leader.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"
#include "sim/run/run.h"

namespace vodim {

RecordState triprecord;

namespace {

constexpr int kNameBytes = 30;          // 29 bytes of "name.mis" and a zero byte
constexpr double kInterval = 3;         // s, one record interval
constexpr double kBurnout = 120;        // °C of overheat that burns a motor out

// Fields are laid down one after another, little-endian, without padding.
template <int Size>
struct Bytes {
    unsigned char b[Size] = {};
    int n = 0;
    void raw(const void* v, int size) {
        const unsigned char* s = static_cast<const unsigned char*>(v);
        for (int i = 0; i < size; ++i) b[n++] = s[i];
    }
    void u8(uint8_t v) { b[n++] = v; }
    void i16(int16_t v) { u32(static_cast<uint16_t>(v), 2); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v), 4); }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits, 4);
    }
    void f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i) b[n++] = static_cast<unsigned char>(bits >> (8 * i));
    }
    void u32(uint32_t v, int size) {
        for (int i = 0; i < size; ++i) b[n++] = static_cast<unsigned char>(v >> (8 * i));
    }
    void write(std::FILE* f) const {
        if (f == nullptr) return;
        std::fwrite(b, 1, n, f);
        // Every part is on disk at once: a run cut short keeps all it wrote.
        std::fflush(f);
    }
};

}  // namespace

void resetrecord() {
    if (triprecord.file != nullptr) dos::fclose(triprecord.file);
    triprecord = RecordState{};
}

void openrecord() {
    // A missing or short "name.mis" leaves zero bytes for what it lacks, so the
    // field is still a terminated text.
    char name[kNameBytes];
    std::memset(name, 0, sizeof name);
    if (std::FILE* f = dos::fopen("name.mis", "r+b")) {
        std::size_t got = std::fread(name, 1, kNameBytes - 1, f);
        (void)got;
        dos::fclose(f);
    }
    name[kNameBytes - 1] = 0;

    dos::date d;
    dos::time t;
    dos::getdate(&d);
    dos::gettime(&t);

    if (triprecord.file != nullptr) dos::fclose(triprecord.file);
    triprecord.file = dos::fopen("train.dat", "w+b");

    const int16_t length = mul16(consist.group_count, 75);
    const int32_t start_m = mul32(profile.start_km, 1000);
    const int32_t brake_test = trunc32((task.brake_test - start_m) * profile.direction);

    Bytes<kHeaderBytes> h;
    h.raw(name, kNameBytes);
    h.i16(run.task_number);
    h.f32(0.6f);
    h.i16(length);
    h.i32(profile.start_km);
    h.i32(profile.end_km);
    h.i16(static_cast<int16_t>(d.da_year));
    h.u8(static_cast<uint8_t>(d.da_day));
    h.u8(static_cast<uint8_t>(d.da_mon));
    h.u8(t.ti_min);
    h.u8(t.ti_hour);
    h.u8(t.ti_hund);
    h.u8(t.ti_sec);
    h.i32(brake_test);
    h.f32(task.max_speed);
    h.i16(task.max_tension);
    h.i16(task.max_compression < 0 ? low16(neg32(task.max_compression)) : task.max_compression);
    h.write(triprecord.file);
}

double motorheat() {
    for (int g = 0; g < 2; ++g) {
        const double I = loco.I[g];
        double P = 0;
        if (!(I < 0.0001))
            // Powers as products, the whole polynomial from the left as it is written.
            P = 0.0649 + 0.0656 * I + 0.000146 * I * I - 1.82e-7 * I * I * I + 1.21e-10 * I * I * I * I;
        // First-order lag with a 1380-s time constant over one 3-s interval.
        const double T = triprecord.overheat[g] * (1 - 3.0 / 1380) + P * 3 / 1380;
        if (T > kBurnout) {
            controls.main_switch = 0;
            controls.switch_off_position = controls.controller_position;
            controls.switch_off_brake_speed = controls.brake_speed_setting;
            controls.loco_disabled = 1;
            messagebox(" ДВИГАТЕЛЬ ЛОКОМОТИВА СГОРЕЛ       "_cp, "   ЛОКОМОТИВ  НЕРАБОТОСПОСОБЕН"_cp);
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

void writerecord() {
    const int16_t controller = controls.controller_position;
    const int16_t field = controls.field_stage;
    const int16_t electric = controls.brake_handle > 1 ? 1 : 0;
    const float voltage = loco.catenary_voltage / 1000;
    const float coordinate = train.path_coordinate;
    const float speed = train.speed;
    const int16_t signed_current = low16(trunc32(loco.I[SLIPPING]));
    const int16_t current = signed_current < 0 ? low16(neg32(signed_current)) : signed_current;
    const int16_t slipping = loco.slipping_axles;
    const int16_t car = low16(sub32(mul32(5, run.largest_index), 4));
    const int16_t overheat = trunc16(motorheat());
    const int16_t pressure = trunc16(brakes.E * 3000);

    Bytes<kRecordBytes> r;
    r.f32(coordinate);
    r.f64(run.trip_time);
    r.f32(speed);
    r.i16(leader.signal_aspect);
    r.i16(overheat);
    r.i16(pressure);
    r.i16(controller);
    r.i16(field);
    r.i16(electric);
    r.i16(current);
    r.i16(slipping);
    r.i16(car);
    r.i32(run.largest_force);
    r.f32(voltage);
    r.write(triprecord.file);
}

void closerecord() {
    const double energy = triprecord.energy;
    dos::time t;
    dos::gettime(&t);
    Bytes<kTrailerBytes> e;
    e.i32(0);
    e.u8(t.ti_min);
    e.u8(t.ti_hour);
    e.u8(t.ti_hund);
    e.u8(t.ti_sec);
    e.f64(energy);
    e.f64(0.0);
    e.write(triprecord.file);
    if (triprecord.file != nullptr) dos::fclose(triprecord.file);
    triprecord.file = nullptr;
}

}  // namespace vodim
