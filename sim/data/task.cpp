// The task reader: readtask with its range checks, and checktask against the profile.
#include "sim/data/task.h"

#include <cmath>
#include <cstring>

#include "platform/cp866.h"
#include "platform/dos.h"
#include "sim/data/dosnum.h"
#include "sim/data/profile.h"
#include "sim/physics/fixed.h"
#include "sim/physics/train.h"
#include "sim/run/fatal.h"
#include "sim/run/run.h"

namespace vodim {

TaskData task;

void resettask() {
    if (task.file) dos::fclose(task.file);
    task = TaskData{};
}

namespace {

// The data lines in their fixed order.
enum Line {
    SECTIONS, CONSIST, START, END, ADHESION, LEADER, LEADER_SPEED, MAX_TENSION,
    MAX_COMPRESSION, BRAKE_TEST, CHARGING, MAX_SPEED, VOLTAGE, SAG, DROP_START,
    DROP_END, DROP, OFF_START, OFF_END, LOAD_POSITION, LOAD_CURRENT
};

// Whole kilometres from b to a in the travel direction, truncated. The
// difference of two single-precision kilometres is first rounded to whole
// metres, so that 64.7 − 62.7 counts as the 2 km it means (and not 1.9999962).
int32_t kmahead(float a, float b, int16_t dir) {
    const double metres = std::round(static_cast<double>((a - b) * dir) * 1000.0);
    return trunc32(metres / 1000.0);
}

}  // namespace

void readtask(int16_t number) {
    resettask();
    run.hours = 0;
    run.minutes = 0;
    run.seconds = 0;
    train.speed_unit = 2e-7;

    char name[16];
    std::snprintf(name, sizeof name, "trz.%03d", number);
    task.file = dos::fopen(name, "r");
    if (!task.file) fatalerror("Задание недоступно !"_cp);

    // The description before the data is read in pieces of at most 9 characters;
    // the first piece that begins with "$" ends it.
    char piece[kTaskScanChars + 1];
    for (;;) {
        if (!dos::fgets(piece, sizeof piece, task.file))
            fatalerror("Ошибка в задании : нет знака $ перед данными"_cp);
        if (piece[0] == '$') break;
    }

    // Only the first 8 characters of a data line hold its value.
    char value[kTaskDataLines][kTaskValueChars + 1];
    for (int i = 0; i < kTaskDataLines; ++i) {
        char line[kTaskLineChars + 1] = {};
        if (!dos::fgets(line, sizeof line, task.file))
            fatalerror(" Ошибка в задании : не хватает строк с данными. "_cp);
        std::memcpy(value[i], line, kTaskValueChars);
        value[i][kTaskValueChars] = 0;
    }
    auto integer = [&](int i) { return low16(dosatol(value[i])); };
    auto real = [&](int i) { return dosatof(value[i]); };

    task.sections = integer(SECTIONS);
    task.consist_number = integer(CONSIST);
    task.start_km = static_cast<float>(real(START));
    task.end_km = static_cast<float>(real(END));
    task.adhesion = static_cast<float>(real(ADHESION));
    task.leader_position = static_cast<float>(real(LEADER));
    task.leader_speed = static_cast<float>(real(LEADER_SPEED));
    task.max_tension = integer(MAX_TENSION);
    task.max_compression = integer(MAX_COMPRESSION);
    task.brake_test = static_cast<float>(real(BRAKE_TEST));
    task.charging_pressure = real(CHARGING);
    task.max_speed = static_cast<float>(real(MAX_SPEED));
    task.catenary_voltage = static_cast<float>(real(VOLTAGE));
    task.voltage_sag = static_cast<float>(real(SAG));
    task.drop_start = static_cast<float>(real(DROP_START));
    task.drop_end = static_cast<float>(real(DROP_END));
    task.voltage_drop = static_cast<float>(real(DROP));
    task.off_start = static_cast<float>(real(OFF_START));
    task.off_end = static_cast<float>(real(OFF_END));
    task.load_position = static_cast<float>(real(LOAD_POSITION));
    task.load_current = static_cast<float>(real(LOAD_CURRENT));

    // The range checks in their order; the first value outside its range is
    // reported. Every value compares exactly as a double.
    const struct {
        double value, lo, hi;
        const char* message;
    } ranges[] = {
        {task.sections, 2, 4, " Неверное число секций (2,3,4)"_cp},
        {task.adhesion, 0, 1.5, " Неверный коэффициент сцепления в задании(0.0-1.5)"_cp},
        {task.leader_speed, 0, 120, " Неверная скорость лидера в задании(0.0-120.0)"_cp},
        {static_cast<double>(task.max_tension), 0, 200, " Неверное значение макс. растягивающей силы(0-200)"_cp},
        {static_cast<double>(task.max_compression), 0, 200, " Неверное значение макс. сжимающей силы(0-200)"_cp},
        {task.charging_pressure, 5.0, 5.5, " Неверное значение зарядного давления(5.0-5.5)"_cp},
        {task.max_speed, 10, 130, " Неверное значение макс. допустимой скорости(10-130)"_cp},
        {task.catenary_voltage, 20000, 30000, " Неверное напряжение контактной сети в задании(20000-30000)"_cp},
        {task.voltage_sag, 0, 5000, " Неверная пpосадка напряжения контактной сети в задании (<5000)"_cp},
        {task.voltage_drop, 0, 15000, " Неверное значение падения напряжения контактной сети в задании(0-15000)"_cp},
    };
    for (const auto& r : ranges)
        if (r.value < r.lo || r.value > r.hi) fatalerror(r.message);
}

void checktask() {
    const int16_t dir = profile.start_km < profile.end_km ? 1 : -1;
    const int32_t lo = profile.start_km < profile.end_km ? profile.start_km : profile.end_km;
    const int32_t hi = profile.start_km < profile.end_km ? profile.end_km : profile.start_km;
    auto outside = [&](float km) { return km < lo || km > hi; };

    if (outside(task.start_km)) fatalerror(" Неверное значение начала поездки в задании"_cp);
    if (outside(task.end_km)) fatalerror(" Неверное значение начала поездки в задании"_cp);
    if (kmahead(task.end_km, task.start_km, dir) < 2)
        fatalerror("Направление поездки в задании не соответствует профилю."_cp);
    if (outside(task.leader_position)) fatalerror(" Неверное значение координаты лидера в задании"_cp);
    if (kmahead(task.leader_position, task.start_km, dir) <= 0.6)
        fatalerror(" Неверное значение координаты лидера в задании"_cp);
    if (outside(task.brake_test))
        fatalerror(" Неверное значение координаты опробывания тормозов в задании"_cp);
    if (kmahead(task.brake_test, task.start_km, dir) < 1)
        fatalerror(" Неверное значение координаты опробывания тормозов в задании"_cp);
    if (outside(task.drop_start)) fatalerror(" Неверное значение начала снижения напpяжения на т.п."_cp);
    if (outside(task.drop_end)) fatalerror(" Неверное значение конца снижения напpяжения на т.п."_cp);
    if (kmahead(task.drop_end, task.drop_start, dir) < 0)
        fatalerror("Направление координат снижения напpяжения на т.п."_cp);
    if (outside(task.off_start))
        fatalerror(" Неверное значение начала отключения подстанции в задании"_cp);
    if (outside(task.off_end)) fatalerror(" Неверное значение конца отключения подстанции в задании"_cp);
    if (kmahead(task.off_end, task.off_start, dir) < 0)
        fatalerror("Направление координат отключения подстанции в задании не соответствует профилю"_cp);

    train.path_coordinate = (task.start_km - profile.start_km) * dir * 1000;

    // Kilometres to metres, still counted from kilometre 0 of the line.
    task.leader_position = task.leader_position * 1000;
    task.brake_test = task.brake_test * 1000;
    task.drop_start = task.drop_start * 1000;
    task.drop_end = task.drop_end * 1000;
    task.off_start = task.off_start * 1000;
    task.off_end = task.off_end * 1000;
}

}  // namespace vodim
