// The consist's readable text form: writing and reading.
#include "files/consisttext.h"

#include <cstring>

namespace files {

using text::TextFault;
using text::Words;

namespace {

// Writes a consist as text rows and reads such rows back into a record. Neighbouring cars whose
// eight bytes are equal share one row; whatever the car rows cannot express, such as filled
// records outside the train or an impossible count, gets a row of its own. The reader expands the
// rows in order from car 1, holds back the spare and count rows until the number of cars is known,
// and notes the line each car came from so that a later fault can be traced to it.
bool same(const CarRecord& a, const CarRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool empty(const CarRecord& r) { return same(r, CarRecord{}); }

const uint8_t* bytesof(const CarRecord& r) { return reinterpret_cast<const uint8_t*>(&r); }

}  // namespace

// Comparing records by memcmp and numbering their bytes both need a record without padding, its
// members in file order.
static_assert(sizeof(CarRecord) == kCarRecordBytes);

// A fault of the whole consist has row -1 and so gives 0, meaning no line.
int ConsistTextLines::of(const Fault& f) const {
    if (f.row >= 1 && f.row < static_cast<int>(car.size())) return car[f.row];
    return 0;
}

std::vector<CarGroup> cargroups(const Consist& c) {
    std::vector<CarGroup> g;
    // The count may come from an unchecked file, so it is held to the records that exist.
    const int N = c.count < 0 ? 0 : c.count > kMaxCars ? kMaxCars : c.count;
    for (int i = 1; i <= N; ++i) {
        if (!g.empty() && same(g.back().car, c.car[i])) ++g.back().count;
        else g.push_back(CarGroup{1, c.car[i]});
    }
    return g;
}

// On false the groups before the refused one are already copied in, while c.count keeps its old
// value.
bool setcargroups(Consist& c, const std::vector<CarGroup>& groups) {
    int n = 0;
    for (const CarGroup& g : groups) {
        if (g.count < 0 || n + g.count > kMaxCars) return false;
        for (int k = 0; k < g.count; ++k) c.car[++n] = g.car;
    }
    c.count = static_cast<int16_t>(n);
    return true;
}

std::string consisttext(const Consist& c) {
    std::string t =
        "# A consist. Rows: count, type 0..8, load t, brake in use (0 cut out), shoe type\n"
        "# (2 the first shoe law), air distributor mode (1 empty, 2 medium, 3 loaded).\n";
    t += text::headerline(c.header, kConsistHeaderBytes) + "\n";
    t += "# count type load brake shoe mode\n";
    for (const CarGroup& g : cargroups(c)) {
        const CarRecord& r = g.car;
        t += std::to_string(g.count) + " " + std::to_string(r.type) + " " + std::to_string(r.load) + " " +
             std::to_string(r.brake) + " " + std::to_string(r.shoe) + " " + std::to_string(r.mode);
        // All three are written as soon as one is not 0, because the reader takes either none or
        // exactly three.
        if (r.unused0 || r.unused2 || r.unused6)
            t += "  " + std::to_string(r.unused0) + " " + std::to_string(r.unused2) + " " + std::to_string(r.unused6);
        t += "\n";
    }
    // A count outside 0..150 is no train the groups can say: it stands on its own.
    if (c.count < 0 || c.count > kMaxCars) t += "count " + std::to_string(c.count) + "\n";
    const int N = c.count < 0 ? 0 : c.count > kMaxCars ? kMaxCars : c.count;
    for (int i = 0; i <= kMaxCars; ++i) {
        // An all-zero record needs no row: the reader starts from a cleared consist.
        if ((i >= 1 && i <= N) || empty(c.car[i])) continue;
        t += "spare " + std::to_string(i);
        for (int k = 0; k < kCarRecordBytes; ++k) t += " " + std::to_string(bytesof(c.car[i])[k]);
        t += "\n";
    }
    return t;
}

TextFault consistfromtext(const std::string& utf8, Consist& c, ConsistTextLines* where) {
    c = Consist{};
    ConsistTextLines local;
    ConsistTextLines& lines = where ? *where : local;
    // A filler for index 0, so that car[i] is the line of car i as the cars are appended.
    lines.car.assign(1, 0);
    const auto all = text::splitlines(utf8);
    bool named = false;
    struct Spare {
        int line, index;
        CarRecord r;
    };
    std::vector<Spare> spares;
    int countline = 0;
    int64_t count = 0;
    int N = 0;
    for (std::size_t n = 0; n < all.size(); ++n) {
        const int line = static_cast<int>(n + 1);
        Words w(all[n]);
        if (w.atend()) continue;
        // The first word is read from a copy, so a row of numbers is still whole when its branch
        // parses it; the keyword branches skip the word themselves.
        Words peek = w;
        const std::string key = peek.word();
        auto bytes = [&](int64_t* v, int k, int64_t lo) {
            for (int i = 0; i < k; ++i)
                if (!w.integer(v[i]) || v[i] < lo || v[i] > 255) return false;
            return true;
        };
        if (key == "name" || key == "header") {
            w.word();
            // One flag serves both keywords, since both fill the same header bytes.
            if (named) return {line, "название поезда дано дважды"};
            named = true;
            if (TextFault f = text::readheader(key, w, c.header, kConsistHeaderBytes, line)) return f;
        } else if (key == "spare") {
            w.word();
            int64_t v[9];
            if (!w.integer(v[0]) || v[0] < 0 || v[0] > kMaxCars || !bytes(v + 1, 8, 0) || !w.atend())
                return {line, "после spare ожидаются номер записи 0..150 и восемь байт 0..255"};
            Spare s{line, static_cast<int>(v[0]), {}};
            uint8_t* b = reinterpret_cast<uint8_t*>(&s.r);
            for (int k = 0; k < 8; ++k) b[k] = static_cast<uint8_t>(v[k + 1]);
            spares.push_back(s);
        } else if (key == "count") {
            w.word();
            if (!w.integer(count) || count < INT16_MIN || count > INT16_MAX || !w.atend())
                return {line, "после count ожидается число вагонов"};
            // Lines count from 1, so a nonzero countline also says that a count row was seen. A
            // second such row replaces the first.
            countline = line;
        } else {
            int64_t v[6];
            if (!w.integer(v[0]) || v[0] < 1 || !bytes(v + 1, 5, 0))
                return {line, "ожидаются число вагонов, тип, груз, тормоз, колодки и режим (целые 0..255)"};
            CarRecord r;
            r.type = static_cast<uint8_t>(v[1]);
            r.load = static_cast<uint8_t>(v[2]);
            r.brake = static_cast<uint8_t>(v[3]);
            r.shoe = static_cast<uint8_t>(v[4]);
            r.mode = static_cast<uint8_t>(v[5]);
            if (!w.atend()) {
                int64_t u[3];
                if (!bytes(u, 3, 0) || !w.atend()) return {line, "после шести чисел могут стоять ещё три байта 0..255"};
                r.unused0 = static_cast<uint8_t>(u[0]);
                r.unused2 = static_cast<uint8_t>(u[1]);
                r.unused6 = static_cast<uint8_t>(u[2]);
            }
            // Checked before the copying, which would otherwise run past the last record: 140 cars
            // and a row of 12 are refused.
            if (N + v[0] > kMaxCars) return {line, "в составе не больше 150 вагонов"};
            for (int64_t k = 0; k < v[0]; ++k) {
                c.car[++N] = r;
                lines.car.push_back(line);
            }
        }
    }
    c.count = static_cast<int16_t>(N);
    if (countline) {
        // Only a count the rows cannot say: below 0 with no rows, above 150 after 150 cars.
        if (!((count < 0 && N == 0) || (count > kMaxCars && N == kMaxCars)))
            return {countline, "count стоит только при числе вагонов вне 0..150"};
        c.count = static_cast<int16_t>(count);
    }
    // Only now is N final: a spare row for record 20 may stand above the rows that make 48 cars,
    // and is then refused. Record 0 is never a car, so it is accepted with a train of any length.
    for (const Spare& s : spares) {
        if (s.index >= 1 && s.index <= N) return {s.line, "запись " + std::to_string(s.index) + " занята вагоном"};
        c.car[s.index] = s.r;
    }
    return {};
}

}  // namespace files
