// The consist editor: the train's name and its groups of cars alike, with the
// totals the task information screen shows and the mass groups at the foot;
// the list of the trains, and a new train.
#include <algorithm>
#include <cstring>
#include <set>

#include "base/advice.h"
#include "base/cells.h"
#include "base/editors.h"
#include "base/lineedit.h"
#include "base/saving.h"
#include "base/screen.h"
#include "base/sheet.h"
#include "files/consist.h"
#include "files/consisttext.h"
#include "files/task.h"
#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/keys.h"

namespace base {

namespace {

using files::CarGroup;
using files::Consist;

constexpr int kConsistNumbers = 1000;   // trsost.000 .. trsost.999

// Short names of the car types 0..8, as the tables' comments call them.
const char* const kTypeNames[files::kCarTypes] = {
    "крытый"_cp,   "платформа"_cp, "хоппер"_cp,    "длин.платф"_cp, "рефрижерат"_cp,
    "цистерна 8о"_cp, "полувагон 6о"_cp, "полувагон"_cp, "цистерна"_cp,
};

std::string typename_(int type) { return type < files::kCarTypes ? kTypeNames[type] : "?"; }
std::string brakename(int v) { return std::to_string(v) + (v ? " вкл"_cp : " выкл"_cp); }
std::string shoename(int v) { return std::to_string(v) + (v == 2 ? " чугун"_cp : " композ"_cp); }
std::string modename(int v) {
    static const char* const names[] = {" нет"_cp, " порожн"_cp, " средний"_cp, " гружён"_cp};
    return std::to_string(v) + (v >= 1 && v <= 3 ? names[v] : names[0]);
}

// The sections of the tasks that drive this train (2..4 when none does).
std::vector<int> sectionsfor(int number) {
    std::set<int> s;
    for (int n = 0; n < files::kTaskNumbers; ++n) {
        char name[16];
        files::taskname(name, n);
        std::FILE* f = dos::fopen(name, "r");
        if (!f) continue;
        files::Task t;
        const bool read = !files::readtask(f, t);
        dos::fclose(f);
        if (read && t.consist_number == number && t.sections >= 2 && t.sections <= 4)
            s.insert(static_cast<int>(t.sections));
    }
    if (s.empty()) return {2, 3, 4};
    return {s.begin(), s.end()};
}

// ---- The train's name -----------------------------------------------------------

class TrainSheet : public Sheet {
public:
    explicit TrainSheet(Consist& c) : c(c) {}
    std::string tab() const override { return "Поезд"_cp; }
    std::vector<Column> columns() const override {
        return {{"Что"_cp, 16, true}, {"Значение"_cp, files::kConsistHeaderBytes, true}};
    }
    int rows() const override { return 1; }
    std::string cell(int, int col) const override {
        if (col == 0) return "Название поезда"_cp;
        return std::string(c.header, strnlen(c.header, files::kConsistHeaderBytes));
    }
    int maxlen(int, int col) const override { return col == 1 ? files::kConsistHeaderBytes : 0; }
    std::string allowed(int, int) const override { return ""; }
    std::string set(int, int, const std::string& t) override {
        std::fill(std::begin(c.header), std::end(c.header), 0);
        std::copy(t.begin(), t.end(), c.header);
        return "";
    }
    std::string insert(int) override { return "В этой таблице строк не прибавить."_cp; }
    std::string remove(int) override { return "В этой таблице строк не убавить."_cp; }

private:
    Consist& c;
};

// ---- The cars -------------------------------------------------------------------

class CarSheet : public Sheet {
public:
    explicit CarSheet(std::vector<CarGroup>& g) : g(g) {}
    std::string tab() const override {
        int n = 0;
        for (const auto& x : g) n += x.count;
        return std::string("Вагоны "_cp) + std::to_string(n);
    }
    std::vector<Column> columns() const override {
        return {{"№"_cp, 3},   {"Ваг."_cp, 4},     {"Тип"_cp, 3},        {"Вагон"_cp, 12, true},
                {"Оси"_cp, 3}, {"Дл,м"_cp, 4},     {"Тара"_cp, 4},       {"Груз"_cp, 4},
                {"Тормоз"_cp, 6, true}, {"Колодки"_cp, 8, true}, {"Режим ВР"_cp, 9, true}, {"Масса"_cp, 5}};
    }
    int rows() const override { return static_cast<int>(g.size()); }
    std::string cell(int r, int col) const override {
        const files::CarRecord& car = g[r].car;
        const bool known = car.type < files::kCarTypes;
        const files::CarType& t = files::kCarTypeTable[known ? car.type : 0];
        switch (col) {
            case 0: return std::to_string(r + 1);
            case 1: return std::to_string(g[r].count);
            case 2: return std::to_string(car.type);
            case 3: return typename_(car.type);
            case 4: return known ? std::to_string(t.axles) : "?";
            case 5: return known ? std::to_string(t.length) : "?";
            case 6: return known ? std::to_string(t.tare) : "?";
            case 7: return std::to_string(car.load);
            case 8: return brakename(car.brake);
            case 9: return shoename(car.shoe);
            case 10: return modename(car.mode);
            default: return known ? std::to_string(g[r].count * (t.tare + car.load)) : "?";
        }
    }
    int maxlen(int, int col) const override { return col == 1 || col == 2 || col == 7 || (col >= 8 && col <= 10) ? 3 : 0; }
    std::string allowed(int, int) const override { return "0123456789"; }
    std::string value(int r, int col) const override {
        const files::CarRecord& car = g[r].car;
        switch (col) {
            case 8: return std::to_string(car.brake);
            case 9: return std::to_string(car.shoe);
            case 10: return std::to_string(car.mode);
            default: return cell(r, col);
        }
    }
    std::string set(int r, int col, const std::string& t) override {
        int64_t v;
        files::CarRecord& car = g[r].car;
        if (col == 1) {
            int others = 0;
            for (int i = 0; i < rows(); ++i)
                if (i != r) others += g[i].count;
            if (std::string e = parseint(t, 1, files::kMaxCars - others, v); !e.empty())
                return others >= files::kMaxCars ? std::string("В составе уже 150 вагонов."_cp) : e;
            g[r].count = static_cast<int>(v);
            return "";
        }
        // Any other mode makes a car that never brakes: a file may hold one (it is
        // shown and warned about), but none is typed.
        if (col == 10 && (!parseint(t, files::kMinMode, files::kMaxMode, v).empty()))
            return "Режим воздухораспределителя: 1 - порожний, 2 - средний, 3 - гружёный. "_cp
                   "С другим вагон не тормозит."_cp;
        const int64_t hi = col == 2 ? files::kCarTypes - 1 : 255;
        if (std::string e = parseint(t, 0, hi, v); !e.empty()) return e;
        uint8_t& field = col == 2 ? car.type : col == 7 ? car.load : col == 8 ? car.brake : col == 9 ? car.shoe : car.mode;
        field = static_cast<uint8_t>(v);
        return "";
    }
    std::string insert(int after) override {
        int n = 0;
        for (const auto& x : g) n += x.count;
        if (n >= files::kMaxCars) return "В составе не больше 150 вагонов."_cp;
        CarGroup next = after >= 0 ? g[after] : CarGroup{1, files::CarRecord{0, 0, 0, 40, 1, 2, 0, 2}};
        next.count = std::min(next.count, files::kMaxCars - n);
        g.insert(g.begin() + (after + 1), next);
        return "";
    }
    std::string remove(int r) override {
        g.erase(g.begin() + r);
        return "";
    }

private:
    std::vector<CarGroup>& g;
};

// ---- The document ---------------------------------------------------------------

class ConsistDoc : public Document {
public:
    ConsistDoc(int number, const Consist& c) : c(c), groups(files::cargroups(c)), train(this->c), cars(groups) {
        files::consistname(name, number);
        sections = sectionsfor(number);
    }
    std::string title() const override { return std::string("СОСТАВ "_cp) + name; }
    std::vector<Sheet*> sheets() override { return {&train, &cars}; }

    Consist record() const {
        Consist r = c;
        files::setcargroups(r, groups);
        // Records beyond the train are no part of it any more.
        for (int i = r.count + 1; i <= files::kMaxCars; ++i) r.car[i] = files::CarRecord{};
        return r;
    }

    std::vector<SummaryLine> summary() const override {
        const Consist r = record();
        char b[160];
        if (files::checkconsist(r)) {
            std::snprintf(b, sizeof b, "Вагонов %d: в составе должно быть от 8 до 150 вагонов типов 0-8"_cp, r.count);
            return {{b, kWarn}};
        }
        const int s = sections.front();
        const files::ConsistTotals t = files::consisttotals(r, static_cast<float>(s));
        std::snprintf(b, sizeof b, "Вагонов %d, осей %d, масса %s т, длина поезда %d м (с %d секциями)"_cp, t.cars,
                      t.total_axles, grouped(t.total_mass).c_str(), t.train_length, s);
        std::vector<SummaryLine> out{{b, kBright}};
        const auto advice = consistadvice(r, sections);
        if (!advice.empty()) {
            const auto lines = wrap(advice[0].text, 76);
            for (std::size_t i = 0; i < lines.size() && i < 2; ++i) out.push_back({lines[i], kWarn});
        } else {
            int lightest = 1;
            for (int k = 2; k <= t.group_count; ++k)
                if (t.group_mass[k] < t.group_mass[lightest]) lightest = k;
            std::snprintf(b, sizeof b, "Групп масс %d, самая лёгкая - %d-я: %d т"_cp, t.group_count, lightest,
                          t.group_mass[lightest]);
            out.push_back({b, kText});
        }
        return out;
    }

    bool save() override {
        const Consist r = record();
        if (files::Fault f = files::checkconsist(r)) {
            std::string where;
            if (f.row >= 1) {
                focus_sheet = 1;
                focus_row = grouprow(f.row);
                where = std::string("Вагон "_cp) + std::to_string(f.row) + ": тип выше 8."_cp;
            } else {
                focus_sheet = 1;
                focus_row = 0;
                where = std::string("Вагонов "_cp) + std::to_string(r.count) + ", а нужно от 8 до 150."_cp;
            }
            refuse("Состав"_cp, f.message, where);
            return false;
        }
        const auto advice = consistadvice(r, sections);
        if (!advice.empty()) {
            focus_sheet = 1;
            focus_row = grouprow(advice[0].row);
        }
        const auto bytes = files::consistbytes(r);
        if (!savechecked("Состав"_cp, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         advice))
            return false;
        c = r;
        return true;
    }

private:
    // The group row that holds car i.
    int grouprow(int car) const {
        int n = 0;
        for (std::size_t k = 0; k < groups.size(); ++k) {
            n += groups[k].count;
            if (car <= n) return static_cast<int>(k);
        }
        return std::max(0, static_cast<int>(groups.size()) - 1);
    }
    char name[16];
    Consist c;
    std::vector<CarGroup> groups;
    std::vector<int> sections;
    TrainSheet train;
    CarSheet cars;
};

// A new train: forty boxcars half loaded, every brake in use.
Consist newtrain() {
    Consist c;
    files::setcargroups(c, {CarGroup{40, files::CarRecord{0, 0, 0, 40, 1, 2, 0, 2}}});
    return c;
}

// Opens trsost.NNN: the record to edit, or false when the user leaves.
bool opentrain(int number, Consist& c) {
    char name[16];
    files::consistname(name, number);
    std::FILE* f = dos::fopen(name, "rb");
    if (!f) {
        c = newtrain();
        return true;
    }
    const files::Fault fault = files::readconsist(f, c);
    files::Fault readable{};
    if (fault) {
        std::rewind(f);
        readable = files::readconsist(f, c, false);
    }
    dos::fclose(f);
    if (!fault) return true;
    std::vector<std::string> lines{"Тренажёр не примет этот файл:"_cp};
    for (const auto& l : wrap(fault.message, 70)) lines.push_back(l);
    lines.push_back("");
    lines.push_back("Enter - начать новый состав (файл не тронут, пока не нажата F2)"_cp);
    std::vector<int> keys{keys::kEnter, keys::kEsc};
    if (!readable) {
        lines.push_back("F3    - открыть прочитанное и исправить"_cp);
        keys.push_back(keys::kF3);
    }
    lines.push_back("Esc   - выйти"_cp);
    const int k = box(std::string("Состав "_cp) + name + " испорчен"_cp, lines, "", keys, true);
    if (k == keys::kEsc) return false;
    if (k == keys::kEnter) c = newtrain();
    if (k == keys::kF3) {
        // Only what the groups can hold: 0..150 cars.
        c.count = static_cast<int16_t>(std::clamp<int>(c.count, 0, files::kMaxCars));
    }
    return true;
}

int firstfree() {
    for (int n = 1; n < kConsistNumbers; ++n) {
        char name[16];
        files::consistname(name, n);
        if (dos::access(name, 0) != 0) return n;
    }
    return -1;
}

// Asks for a train's number; −1 when the user leaves.
int asknumber(int suggested) {
    std::string text = suggested >= 0 ? std::to_string(suggested) : "";
    for (;;) {
        const Saved under = savescreen();
        frame(20, 8, 59, 14, kFrame, " НОВЫЙ СОСТАВ "_cp);
        put(22, 10, "Номер состава (0-999):"_cp, kBright);
        centre(21, 58, 13, "Enter - создать,  Esc - выход"_cp, kHint);
        const int k = editfield(46, 10, 5, text, 3, "0123456789");
        restorescreen(under);
        if (k == keys::kEsc) return -1;
        int64_t v;
        if (std::string e = parseint(text, 0, kConsistNumbers - 1, v); !e.empty()) {
            tell("Номер не принят"_cp, {e}, true);
            continue;
        }
        char name[16];
        files::consistname(name, static_cast<int>(v));
        if (dos::access(name, 0) == 0) {
            const int a = box("Такой состав уже есть"_cp,
                              {std::string("Файл "_cp) + name + " уже есть."_cp, "Enter - открыть его,  Esc - другой номер"_cp},
                              "", {keys::kEnter, keys::kEsc});
            if (a == keys::kEsc) continue;
        }
        return static_cast<int>(v);
    }
}

// ---- The list of trains ---------------------------------------------------------

struct Entry {
    int number;
    std::string line;
};

std::vector<Entry> trains() {
    std::vector<Entry> v;
    for (int n = 0; n < kConsistNumbers; ++n) {
        char name[16];
        files::consistname(name, n);
        std::FILE* f = dos::fopen(name, "rb");
        if (!f) continue;
        Consist c;
        const files::Fault fault = files::readconsist(f, c);
        dos::fclose(f);
        char b[120];
        if (fault) {
            std::snprintf(b, sizeof b, "%-11s  испорчен: %s"_cp, name, fault.message);
        } else {
            const files::ConsistTotals t = files::consisttotals(c, 2);
            std::snprintf(b, sizeof b, "%-11s %4d ваг. %7s т  %.*s"_cp, name, t.cars, grouped(t.total_mass).c_str(),
                          static_cast<int>(strnlen(c.header, 40)), c.header);
        }
        v.push_back({n, b});
    }
    return v;
}

}  // namespace

void editconsist(int number) {
    Consist c;
    if (!opentrain(number, c)) return;
    ConsistDoc doc(number, c);
    runeditor(doc, 1);
}

void newconsist() {
    const int number = asknumber(firstfree());
    if (number < 0) return;
    Consist c;
    char name[16];
    files::consistname(name, number);
    if (dos::access(name, 0) == 0) {
        if (!opentrain(number, c)) return;
    } else {
        c = newtrain();
    }
    ConsistDoc doc(number, c);
    runeditor(doc, 0);
}

int picktrain(int current) {
    const auto list = trains();
    if (list.empty()) {
        tell("Составов нет"_cp, {"В папке нет ни одного файла trsost.NNN."_cp, "Создайте состав: base 4."_cp}, true);
        return -1;
    }
    int row = 0;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].number == current) row = static_cast<int>(i);
        lines.push_back(list[i].line);
    }
    const int picked = pick(" ВЫБЕРИТЕ СОСТАВ "_cp, lines, row);
    return picked < 0 ? -1 : list[picked].number;
}

void consistlist() {
    int row = 0, top = 0;
    constexpr int kShown = 19;
    for (;;) {
        const auto list = trains();
        row = std::clamp(row, 0, std::max(0, static_cast<int>(list.size()) - 1));
        if (row < top) top = row;
        if (row >= top + kShown) top = row - kShown + 1;
        frame(0, 0, kCols - 1, 23, kFrame, " СОСТАВЫ ПОЕЗДОВ "_cp);
        put(2, 1, "Файл         Вагоны   Масса   Название"_cp, kHint);
        separator(0, kCols - 1, 2, kFrame);
        if (list.empty()) put(2, 3, "Составов trsost.NNN в папке нет: Ins создаёт новый."_cp, kText);
        for (int i = top; i < std::min<int>(static_cast<int>(list.size()), top + kShown); ++i)
            put(2, 3 + i - top, list[i].line.substr(0, 76), i == row ? kCellMark : kText, 76);
        keyline("F1 помощь  Enter править  Ins новый состав  Esc выход"_cp);
        const int k = readkey();
        const int n = static_cast<int>(list.size());
        if (k == keys::kEsc) return;
        if (k == keys::kUp) --row;
        else if (k == keys::kDown) ++row;
        else if (k == keys::kPgUp) row -= kShown;
        else if (k == keys::kPgDn) row += kShown;
        else if (k == keys::kHome) row = 0;
        else if (k == keys::kEnd) row = n - 1;
        else if (k == keys::kEnter && n > 0) editconsist(list[row].number);
        else if (k == keys::kIns) newconsist();
        else if (k == keys::kF1)
            help("Список составов"_cp, {{"Стрелки"_cp, "выбрать состав"_cp},
                                        {"PgUp PgDn"_cp, "на страницу вверх и вниз"_cp},
                                        {"Home End"_cp, "к первому и к последнему"_cp},
                                        {"Enter"_cp, "править выбранный состав"_cp},
                                        {"Ins"_cp, "новый состав"_cp},
                                        {"Esc"_cp, "выход"_cp},
                                        {"F1"_cp, "эта подсказка"_cp}});
    }
}

}  // namespace base
