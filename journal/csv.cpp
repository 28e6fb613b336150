// The journal's list as CSV.
#include "journal/csv.h"

#include <cstdio>

#include "files/csv.h"
#include "journal/texts.h"
#include "platform/cp866.h"

namespace journal {

namespace {

// Turns the journal's trips into one CSV text in memory, which the caller writes out. The headings
// and the fields of a row are matched by position alone, 32 of each, so a column added, dropped or
// moved here must change in csvtext too. Texts kept in code page 866 are converted to UTF-8 on the
// way.
const char* const kHeadings[] = {
    "Начало",          "Окончание",        "Машинист",         "Задание",       "Название задания",
    "Секций",          "Состав",           "Путь, км",         "Как окончилась", "Расход, кВтч",
    "Рекуперация, кВтч", "Боксование, %",   "Перегрев средний", "Перегрев наибольший",
    "Проверка тормозов", "V1, км/ч",       "P1, атм",          "X1, м",         "V2, км/ч",
    "P2, атм",         "X2, м",            "Ограничения скорости", "Светофоры",  "Осаживания",
    "Превышения скорости", "Растягивающие силы", "Сжимающие силы", "Неисправности", "Файл",       "SHA-256",
    "Журнал ввода",    "Проверка",
};

// f must hold a single conversion that takes a double.
std::string number(double v, const char* f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

}  // namespace

// Keeps the order of trips as given; an empty list still gives the row of headings.
std::string csvtext(const std::vector<keeping::JournalTrip>& trips) {
    std::string out = files::kCsvStart;
    auto row = [&](const std::vector<std::string>& fields) { out += files::csvrow(fields); };
    row(std::vector<std::string>(std::begin(kHeadings), std::end(kHeadings)));
    for (const auto& t : trips) {
        // The brake figures need both the results and a brake test that was done. A value that
        // does not exist leaves its field empty, so it cannot be taken for a measured 0.
        const bool r = t.results, b = r && t.brake_done;
        auto n = [&](int v, bool has) { return has ? std::to_string(v) : std::string(); };
        // Metres become kilometres with three places: 12345 gives 12.345. The consist hangs on the
        // sections, as a trip with 0 sections has none.
        row({t.started, t.ended, t.name, std::to_string(t.task), t.task_name, n(t.sections, t.sections != 0),
             n(t.consist, t.sections != 0), r ? number(t.distance / 1000.0, "%.3f") : "",
             cp866::toutf8(endingtext(files::keptendofword(t.ending))), n(t.energy, r), n(t.regenerated, r),
             n(t.slip, r), n(t.heat_mean, r), n(t.heat_max, r),
             r ? cp866::toutf8(t.brake_done ? "проведена"_cp : "не проведена"_cp) : "",
             b ? number(t.brake_v1, "%.2f") : "", b ? number(t.brake_p1, "%.2f") : "", n(t.brake_x1, b),
             b ? number(t.brake_v2, "%.2f") : "", b ? number(t.brake_p2, "%.2f") : "", n(t.brake_x2, b),
             n(t.limits, r), n(t.signals, r), n(t.backing, r), n(t.overspeed, r), n(t.tensile, r),
             n(t.compressive, r), t.faults.empty() ? std::string() : cp866::toutf8(faultsummary(t)), t.file, t.sha256, t.input_log,
             cp866::toutf8(prooftext(t, &ProofTexts::words))});
    }
    return out;
}

}  // namespace journal
