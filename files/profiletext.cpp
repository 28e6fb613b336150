// The profile's readable text form: writing and reading.
#include "files/profiletext.h"

#include <cmath>
#include <cstring>

namespace files {

using text::TextFault;
using text::Words;

namespace {

// A position in metres as a kilometre post, for the comments.
std::string kmtext(const Profile& p, int64_t metres) {
    // Metres count in the travel direction, so the factor direction(p) turns them back into rising
    // or falling posts. From post 412, 1500 m gives 413.500 when the factor is 1 and 410.500 when
    // it is -1.
    const double km = p.start_km + direction(p) * static_cast<double>(metres) / 1000.0;
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", km);
    return b;
}

// Words::integer reads 64 bits while the record's whole-number rows hold 32, so each value passes
// here before its narrowing cast. 2147483648 is refused instead of changing its value in the cast.
bool fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

// Rows are looked up in the vectors that profilefromtext fills, one entry for each stored row, so
// a row index of the record is also an index here. A fault of the gradient sum has no single
// guilty row: it is shown at the last gradient, where the sum is complete, or at the km line when
// there are no gradients.
int ProfileTextLines::of(const Fault& f) const {
    // A row of -1, or one past the rows read, gives 0 instead of indexing outside the vector.
    auto at = [](const std::vector<int>& v, int row) { return row >= 0 && row < static_cast<int>(v.size()) ? v[row] : 0; };
    switch (f.code) {
        case kProfileKilometres:
        case kProfileTooShort: return km;
        case kProfileGradeSum: return grades.empty() ? km : grades.back();
        case kProfileGradeValue: return at(grades, f.row);
        case kProfileStationOrder: return at(stations, f.row);
        default: return 0;
    }
}

std::string profiletext(const Profile& p) {
    std::string t;
    t += "# The line profile " + std::string(kProfileName) +
         ". Positions are metres from the start post in the travel direction;\n"
         "# gradients per mille, positive rising in the travel direction.\n";
    // The header and km lines have to stand before the first section, because profilefromtext
    // takes these keys only while no section has begun.
    t += text::headerline(p.header, kProfileHeaderBytes) + "\n";
    t += "km " + std::to_string(p.start_km) + " " + std::to_string(p.end_km) + "\n";
    t += "\n[grades]\n# length, m   gradient, ‰   (ends at km)\n";
    // The running end of the gradients is summed in 64 bits, as many 32-bit lengths together can
    // pass the 32-bit range. Lengths 300 and 700 from post 412 with direction 1 are annotated
    // 412.300 and 413.000.
    int64_t end = 0;
    for (int i = 0; i < p.grade_count; ++i) {
        end += p.grade_length[i];
        // The post follows a "#", so it is there for people only; reading the text back skips it,
        // and an edited length needs no edited comment.
        t += std::to_string(p.grade_length[i]) + " " + text::realtext(p.grade[i]) + "   # " + kmtext(p, end) + "\n";
    }
    t += "\n[curves]\n# start, m   end, m   parameter (positive: drawn above the track)\n";
    for (int i = 0; i < p.curve_count; ++i)
        t += std::to_string(p.curve_start[i]) + " " + std::to_string(p.curve_end[i]) + " " +
             std::to_string(p.curve_side[i]) + "\n";
    t += "\n[stations]\n# position, m   name (at most 20 letters)\n";
    // A name that fills its whole field has no zero after it, so its length is bounded by the
    // field size.
    for (int i = 0; i < p.station_count; ++i)
        t += std::to_string(p.station[i]) + " " +
             text::quoted(std::string_view(p.station_name[i], strnlen(p.station_name[i], kStationNameChars))) +
             "   # km " + kmtext(p, p.station[i]) + "\n";
    t += "\n[signals]\n# positions, m\n";
    // Ten positions go on a line, and the last one ends its line even if that is not full. With 12
    // signals the breaks come after i = 9 and i = 11; with none nothing is written, so no stray
    // blank or line end appears.
    for (int i = 0; i < p.signal_count; ++i)
        t += std::to_string(p.signal_at[i]) + ((i % 10 == 9 || i + 1 == p.signal_count) ? "\n" : " ");
    t += "\n[limits]\n# start, m   end, m   speed, km/h\n";
    for (int i = 0; i < p.limit_count; ++i)
        t += std::to_string(p.limit_start[i]) + " " + std::to_string(p.limit_end[i]) + " " +
             std::to_string(p.limit_speed[i]) + "\n";
    return t;
}

// Works line by line with the current section as its only state, and stops at the first fault. The
// record is cleared at the start, so after a fault it holds just the rows stored before it and
// must not be taken for a complete profile.
TextFault profilefromtext(const std::string& utf8, Profile& p, ProfileTextLines* where) {
    p = Profile{};
    ProfileTextLines local;
    ProfileTextLines& lines = where ? *where : local;
    lines = ProfileTextLines{};
    const auto all = text::splitlines(utf8);
    std::string section;
    // One flag serves both "name" and "header", since they fill the same bytes: giving one of each
    // is refused just like giving one twice.
    bool named = false;
    for (std::size_t n = 0; n < all.size(); ++n) {
        const int line = static_cast<int>(n + 1);
        Words w(all[n]);
        // Besides skipping blank and comment lines, this guarantees that the first word below is
        // not empty, which front() needs.
        if (w.atend()) continue;
        // The count is also the index of the next free element, so this has to run before a row is
        // stored; at count == limit the store would fall outside the array.
        auto full = [&](int16_t count, int limit) -> TextFault {
            if (count >= limit)
                return {line, "в профиле не больше " + std::to_string(limit) + " строк в разделе " + section};
            return {};
        };
        // Whole numbers of 32 bits, exactly as many as the row has.
        auto ints = [&](int32_t* v, int k) -> TextFault {
            for (int i = 0; i < k; ++i) {
                int64_t x;
                // The order matters: x has a value only after integer() has succeeded.
                if (!w.integer(x) || !fits32(x))
                    return {line, "ожидается " + std::to_string(k) + " целых числа (" + section + ")"};
                v[i] = static_cast<int32_t>(x);
            }
            if (!w.atend()) return {line, "лишнее в конце строки"};
            return {};
        };
        // The copy has its own reading position, so looking at the first word takes nothing from
        // w, and a data row is still read from its beginning.
        Words peek = w;
        if (peek.word().front() == '[') {
            // A section may come back later in the text: the counts are not reset, so its rows are
            // added to those already read.
            section = w.word();
            if (section != "[grades]" && section != "[curves]" && section != "[stations]" && section != "[signals]" &&
                section != "[limits]")
                return {line, "неизвестный раздел " + section};
            if (!w.atend()) return {line, "лишнее после названия раздела"};
            continue;
        }
        if (section.empty()) {
            const std::string key = w.word();
            if (key == "name" || key == "header") {
                if (named) return {line, "название участка дано дважды"};
                named = true;
                if (TextFault f = text::readheader(key, w, p.header, kProfileHeaderBytes, line)) return f;
            } else if (key == "km") {
                // The line number doubles as the "already seen" mark, which works because lines
                // count from 1.
                if (lines.km) return {line, "строка km дана дважды"};
                int32_t v[2];
                if (TextFault f = ints(v, 2)) return {line, "после km ожидаются два целых километра"};
                p.start_km = v[0];
                p.end_km = v[1];
                lines.km = line;
            } else {
                return {line, "ожидается name, km или раздел в скобках [ ]"};
            }
        } else if (section == "[grades]") {
            if (TextFault f = full(p.grade_count, kMaxGrades)) return f;
            int64_t length;
            float g;
            // The whole row is checked before anything is stored, so the gradient count and
            // lines.grades grow together.
            if (!w.integer(length) || !fits32(length) || !w.real(g) || !w.atend())
                return {line, "ожидаются длина в метрах и уклон в промилле"};
            p.grade_length[p.grade_count] = static_cast<int32_t>(length);
            p.grade[p.grade_count++] = g;
            lines.grades.push_back(line);
        } else if (section == "[curves]") {
            if (TextFault f = full(p.curve_count, kMaxCurves)) return f;
            int32_t v[3];
            if (TextFault f = ints(v, 3)) return f;
            p.curve_start[p.curve_count] = v[0];
            p.curve_end[p.curve_count] = v[1];
            p.curve_side[p.curve_count++] = v[2];
            lines.curves.push_back(line);
        } else if (section == "[stations]") {
            if (TextFault f = full(p.station_count, kMaxStations)) return f;
            int64_t at;
            std::string name, cp;
            if (!w.integer(at) || !fits32(at)) return {line, "ожидаются положение станции в метрах и её название"};
            if (!w.rest(name)) return {line, "кавычки названия станции не закрыты"};
            if (!text::tocp866(name, cp)) return {line, "в названии станции есть знак вне кодовой страницы 866"};
            // Measured after the conversion, where a character is one byte; in UTF-8 a Cyrillic
            // letter takes two. The check also bounds the copy below, and a name of exactly the
            // full length is stored without a closing zero.
            if (cp.size() > static_cast<std::size_t>(kStationNameChars))
                return {line, "название станции длиннее 20 знаков"};
            p.station[p.station_count] = static_cast<int32_t>(at);
            std::memcpy(p.station_name[p.station_count++], cp.data(), cp.size());
            lines.stations.push_back(line);
        } else if (section == "[signals]") {
            while (!w.atend()) {
                if (TextFault f = full(p.signal_count, kMaxSignals)) return f;
                int64_t at;
                if (!w.integer(at) || !fits32(at)) return {line, "ожидаются положения сигналов в метрах"};
                p.signal_at[p.signal_count++] = static_cast<int32_t>(at);
                lines.signals.push_back(line);
            }
        } else {
            // Only [limits] can get here, since other section names were refused when the section
            // line was read.
            if (TextFault f = full(p.limit_count, kMaxLimits)) return f;
            int32_t v[3];
            if (TextFault f = ints(v, 3)) return f;
            p.limit_start[p.limit_count] = v[0];
            p.limit_end[p.limit_count] = v[1];
            p.limit_speed[p.limit_count++] = v[2];
            lines.limits.push_back(line);
        }
    }
    if (!lines.km) return {0, "нет строки km с километрами начала и конца"};
    return {};
}

}  // namespace files
