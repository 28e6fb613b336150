// The task reader: the "$" scan, the 21 data values, the range checks and the
// checks against the profile.
#include "files/task.h"

#include <cmath>
#include <cstring>

#include "files/arith.h"
#include "files/dosnum.h"
#include "platform/cp866.h"

namespace files {

namespace {

// The row is the index of a data line, counted from 0; -1 stands for a fault that belongs to no
// line.
Fault fault(int code, const char* message, int row = -1) { return Fault{code, message, row}; }

// Whole kilometres from b to a in the travel direction, truncated. The
// difference of two single-precision kilometres is first rounded to whole
// metres, so that 64.7 − 62.7 counts as the 2 km it means (and not 1.9999962).
int32_t kmahead(float a, float b, int16_t dir) {
    // Multiplying by dir makes the result positive when a lies ahead of b, also on a line with
    // falling posts: a = 448.4, b = 450 and dir = -1 give 1600 m.
    const double metres = std::round(static_cast<double>((a - b) * dir) * 1000.0);
    // Truncation goes towards zero, so 1600 m counts as 1 km and a point 900 m behind counts as 0,
    // not -1. The limits in checktaskprofile have to be read with this in mind.
    return trunc32(metres / 1000.0);
}

}  // namespace

// The order has to stay that of the task's data lines, because a fault's row is the index of such
// a line.
const char* const kTaskFieldNames[kTaskDataLines] = {
    "число секций локомотива (2-4)"_cp,
    "номер состава (файл trsost)"_cp,
    "начало поездки, км"_cp,
    "конец поездки, км"_cp,
    "коэффициент сцепления (0.0-1.5)"_cp,
    "голова поезда-лидера, км"_cp,
    "скорость лидера, км/ч (0-120)"_cp,
    "макс. растягивающая сила, тс (0-200)"_cp,
    "макс. сжимающая сила, тс (0-200)"_cp,
    "опробование тормозов, км"_cp,
    "зарядное давление, атм (5.0-5.5)"_cp,
    "макс. допустимая скорость, км/ч (10-130)"_cp,
    "напряжение в контактной сети, В"_cp,
    "просадка напряжения, В (0-5000)"_cp,
    "начало снижения напряжения, км"_cp,
    "конец снижения напряжения, км"_cp,
    "падение напряжения, В (0-15000)"_cp,
    "начало отключения подстанции, км"_cp,
    "конец отключения подстанции, км"_cp,
    "дополнительная нагрузка, км"_cp,
    "ток дополнительной нагрузки, А"_cp,
};

// Number 7 gives "trz.007"; larger numbers simply get wider. Even the longest int, 11 characters
// with its sign, fits the 16 bytes together with the prefix and the closing zero.
void taskname(char (&name)[16], int number) { std::snprintf(name, sizeof name, "trz.%03d", number); }

Fault missingtask() { return fault(kTaskMissing, "Задание недоступно !"_cp); }

// Collects the text of all data lines first and converts them only when none is missing, so a task
// cut short leaves t at its defaults, and a missing file leaves t untouched. The values are not
// judged here: checktaskranges and checktaskprofile do that on the filled task.
Fault readtask(std::FILE* f, Task& t) {
    if (!f) return missingtask();
    t = Task{};
    // The description before the data is read in pieces of at most 9 characters;
    // the first piece that begins with "$" ends it.
    char piece[kTaskScanChars + 1];
    for (;;) {
        if (!std::fgets(piece, sizeof piece, f))
            return fault(kTaskNoMark, "Ошибка в задании : нет знака $ перед данными"_cp);
        // The mark counts at the start of a piece, which need not be the start of a line: in a
        // long description line the tenth character begins a new piece. The line with the mark has
        // to end within its piece, since the data lines are read from right behind it.
        if (piece[0] == '$') break;
    }

    // Only the first 8 characters of a data line hold its value.
    char value[kTaskDataLines][kTaskValueChars + 1];
    for (int i = 0; i < kTaskDataLines; ++i) {
        // Zeroed for each line, because the copy below takes a fixed number of characters: a
        // shorter line is then followed by zeros and not by undefined bytes.
        char line[kTaskLineChars + 1] = {};
        // The row given is the index of the first line that is not there: with 20 lines present it
        // is 20.
        if (!std::fgets(line, sizeof line, f))
            return fault(kTaskShort, " Ошибка в задании : не хватает строк с данными. "_cp, i);
        std::memcpy(value[i], line, kTaskValueChars);
        // Ends the value after its 8 characters, so that whatever follows on the line, such as a
        // remark, stays out of the conversion.
        value[i][kTaskValueChars] = 0;
    }
    auto integer = [&](int i) { return low16(dosatol(value[i])); };
    auto real = [&](int i) { return dosatof(value[i]); };

    t.sections = integer(kSectionsLine);
    t.consist_number = integer(kConsistLine);
    t.start_km = static_cast<float>(real(kStartLine));
    t.end_km = static_cast<float>(real(kEndLine));
    t.adhesion = static_cast<float>(real(kAdhesionLine));
    t.leader_position = static_cast<float>(real(kLeaderLine));
    t.leader_speed = static_cast<float>(real(kLeaderSpeedLine));
    t.max_tension = integer(kMaxTensionLine);
    t.max_compression = integer(kMaxCompressionLine);
    t.brake_test = static_cast<float>(real(kBrakeTestLine));
    t.charging_pressure = real(kChargingLine);
    t.max_speed = static_cast<float>(real(kMaxSpeedLine));
    t.catenary_voltage = static_cast<float>(real(kVoltageLine));
    t.voltage_sag = static_cast<float>(real(kSagLine));
    t.drop_start = static_cast<float>(real(kDropStartLine));
    t.drop_end = static_cast<float>(real(kDropEndLine));
    t.voltage_drop = static_cast<float>(real(kDropLine));
    t.off_start = static_cast<float>(real(kOffStartLine));
    t.off_end = static_cast<float>(real(kOffEndLine));
    t.load_position = static_cast<float>(real(kLoadPositionLine));
    t.load_current = static_cast<float>(real(kLoadCurrentLine));
    return {};
}

// Needs no profile, so it covers only values with fixed limits; trip, leader and brake test
// kilometres are left to checktaskprofile. When several values are wrong, the order of the table
// decides which message is given.
Fault checktaskranges(const Task& t) {
    // The first value outside its range is reported. Every value compares
    // exactly as a double.
    const struct {
        double value, lo, hi;
        int line;
        const char* message;
    } ranges[] = {
        {t.sections, 2, 4, kSectionsLine, " Неверное число секций (2,3,4)"_cp},
        {t.adhesion, 0, 1.5, kAdhesionLine, " Неверный коэффициент сцепления в задании(0.0-1.5)"_cp},
        {t.leader_speed, 0, 120, kLeaderSpeedLine, " Неверная скорость лидера в задании(0.0-120.0)"_cp},
        {static_cast<double>(t.max_tension), 0, 200, kMaxTensionLine,
         " Неверное значение макс. растягивающей силы(0-200)"_cp},
        {static_cast<double>(t.max_compression), 0, 200, kMaxCompressionLine,
         " Неверное значение макс. сжимающей силы(0-200)"_cp},
        {t.charging_pressure, 5.0, 5.5, kChargingLine, " Неверное значение зарядного давления(5.0-5.5)"_cp},
        {t.max_speed, 10, 130, kMaxSpeedLine, " Неверное значение макс. допустимой скорости(10-130)"_cp},
        {t.catenary_voltage, 20000, 30000, kVoltageLine,
         " Неверное напряжение контактной сети в задании(20000-30000)"_cp},
        {t.voltage_sag, 0, 5000, kSagLine, " Неверная пpосадка напряжения контактной сети в задании (<5000)"_cp},
        {t.voltage_drop, 0, 15000, kDropLine,
         " Неверное значение падения напряжения контактной сети в задании(0-15000)"_cp},
    };
    // Both limits belong to the range: a catenary voltage of 20000 passes and 19999 is refused.
    // The fault's row is the data line of the value, not its place in this table.
    for (const auto& r : ranges)
        if (r.value < r.lo || r.value > r.hi) return fault(kTaskRange, r.message, r.line);
    return {};
}

// Goes through the positions in a fixed order and reports the first that fails. Each position is
// first tested to lie on the profile, and only then is its distance from another one measured, so
// the message about the place comes before the one about the order.
Fault checktaskprofile(const Task& t, const Profile& p) {
    const int16_t dir = p.start_km < p.end_km ? 1 : -1;
    // The posts are sorted for the test in outside(), as they may fall in the travel direction: a
    // profile from 494 to 412 has dir = -1, lo = 412 and hi = 494. Both end posts count as inside.
    const int32_t lo = p.start_km < p.end_km ? p.start_km : p.end_km;
    const int32_t hi = p.start_km < p.end_km ? p.end_km : p.start_km;
    auto outside = [&](float km) { return km < lo || km > hi; };
    auto bad = [](int line, const char* message) { return fault(kTaskPosition, message, line); };

    if (outside(t.start_km)) return bad(kStartLine, " Неверное значение начала поездки в задании"_cp);
    // The simulator names the start for an end outside the profile too.
    if (outside(t.end_km)) return bad(kEndLine, " Неверное значение начала поездки в задании"_cp);
    // One test covers both a trip against the profile, where the distance is negative, and a trip
    // that is too short: 1.9 km truncates to 1 and is refused, 2.0 km passes.
    if (kmahead(t.end_km, t.start_km, dir) < 2)
        return bad(kEndLine, "Направление поездки в задании не соответствует профилю."_cp);
    if (outside(t.leader_position)) return bad(kLeaderLine, " Неверное значение координаты лидера в задании"_cp);
    // The distance is a whole number by now, so comparing with 0.6 refuses 0 and accepts 1: a
    // leader 0.8 km ahead is refused, one 1.0 km ahead passes.
    if (kmahead(t.leader_position, t.start_km, dir) <= 0.6)
        return bad(kLeaderLine, " Неверное значение координаты лидера в задании"_cp);
    if (outside(t.brake_test))
        return bad(kBrakeTestLine, " Неверное значение координаты опробывания тормозов в задании"_cp);
    // Takes the same minimum as the leader: 0.9 km truncates to 0 and is refused, exactly 1 km is
    // enough.
    if (kmahead(t.brake_test, t.start_km, dir) < 1)
        return bad(kBrakeTestLine, " Неверное значение координаты опробывания тормозов в задании"_cp);
    // This stretch and the substation's below have to lie on the profile but need not lie within
    // the trip; they are not compared with its start or end.
    if (outside(t.drop_start))
        return bad(kDropStartLine, " Неверное значение начала снижения напpяжения на т.п."_cp);
    if (outside(t.drop_end)) return bad(kDropEndLine, " Неверное значение конца снижения напpяжения на т.п."_cp);
    // Equal ends pass, and because of the truncation so does an end less than 1 km behind its
    // start; from 1 km behind on it is refused.
    if (kmahead(t.drop_end, t.drop_start, dir) < 0)
        return bad(kDropEndLine, "Направление координат снижения напpяжения на т.п."_cp);
    if (outside(t.off_start))
        return bad(kOffStartLine, " Неверное значение начала отключения подстанции в задании"_cp);
    if (outside(t.off_end))
        return bad(kOffEndLine, " Неверное значение конца отключения подстанции в задании"_cp);
    // Follows the rule of the voltage stretch above: from post 450 with dir = 1, an end at 449.5
    // gives 0 and passes, an end at 449 gives -1 and is refused.
    if (kmahead(t.off_end, t.off_start, dir) < 0)
        return bad(kOffEndLine, "Направление координат отключения подстанции в задании не соответствует профилю"_cp);
    return {};
}

}  // namespace files
