// export and import: the binary files and their text forms.
#include "base/commands.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/advice.h"
#include "base/check.h"
#include "files/faultplan.h"
#include "files/supply.h"
#include "files/task.h"
#include "files/tasktext.h"
#include "files/consisttext.h"
#include "files/profiletext.h"
#include "files/save.h"
#include "platform/cp866.h"
#include "platform/dos.h"

namespace base {

namespace {

int fail(const std::string& utf8) {
    std::fprintf(stderr, "base: %s\n", utf8.c_str());
    return 2;
}
void warn(const std::string& utf8) { std::fprintf(stderr, "base: предупреждение: %s\n", utf8.c_str()); }

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
std::string basename(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
bool startswith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

enum class Kind { unknown, profile, consist };

// A binary file's kind by its DOS name: trprof.NNN or trsost.NNN.
Kind kindofname(const std::string& path) {
    const std::string n = lower(basename(path));
    if (startswith(n, "trprof.")) return Kind::profile;
    if (startswith(n, "trsost.")) return Kind::consist;
    return Kind::unknown;
}

// A text's kind by what it holds: a "km" line or a [table] is a profile's.
Kind kindoftext(const std::string& utf8) {
    for (const auto& line : files::text::splitlines(utf8)) {
        files::text::Words w(line);
        const std::string first = w.word();
        if (first == "km" || (!first.empty() && first[0] == '[')) return Kind::profile;
    }
    return Kind::consist;
}

bool readhost(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

std::string utf8(const char* cp) { return cp866::toutf8(cp); }

}  // namespace

int usage() {
    std::fprintf(stderr,
                 "usage: base 1                      the profile editor (trprof.001)\n"
                 "       base 2                      the consist editor (trsost.NNN)\n"
                 "       base 4                      a new consist\n"
                 "       base export FILE [TEXT]     trprof.NNN or trsost.NNN as UTF-8 text\n"
                 "       base import TEXT [FILE]     the text into its binary file\n"
                 "       base task [N]               the task editor (trz.NNN; without N the first free)\n"
                 "       base task export N [TEXT]   trz.NNN as UTF-8 text\n"
                 "       base task import TEXT [N]   the text into trz.NNN\n"
                 "       base check                  what the programs would refuse in this folder\n");
    return 2;
}

int exportfile(int argc, char** argv) {
    if (argc < 3 || argc > 4) return usage();
    const std::string name = argv[2];
    const Kind kind = kindofname(name);
    if (kind == Kind::unknown) return fail(name + ": ожидается файл trprof.NNN или trsost.NNN");
    std::FILE* f = dos::fopen(name.c_str(), "rb");
    if (!f) return fail(name + ": файла нет");
    std::string text;
    files::Fault refused;
    if (kind == Kind::profile) {
        auto p = std::make_unique<files::Profile>();
        const files::Fault cut = files::readprofile(f, *p, false);
        dos::fclose(f);
        if (cut) return fail(name + ": " + utf8(cut.message));
        refused = files::checkprofile(*p);
        text = files::profiletext(*p);
    } else {
        files::Consist c;
        const files::Fault cut = files::readconsist(f, c, false);
        dos::fclose(f);
        if (cut) return fail(name + ": " + utf8(cut.message));
        refused = files::checkconsist(c);
        text = files::consisttext(c);
    }
    if (refused) warn(name + ": тренажёр не примет этот файл: " + utf8(refused.message));
    if (argc == 4) {
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) return fail(std::string(argv[3]) + ": не удалось записать");
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    return 0;
}

int importfile(int argc, char** argv) {
    if (argc < 3 || argc > 4) return usage();
    const std::string from = argv[2];
    std::string text;
    if (!readhost(from, text)) return fail(from + ": файла нет");
    const Kind kind = kindoftext(text);
    std::string to;
    if (argc == 4) {
        to = argv[3];
        if (kindofname(to) != kind)
            return fail(to + (kind == Kind::profile ? ": профиль пишется в файл trprof.NNN" : ": состав пишется в файл trsost.NNN"));
    } else if (kind == Kind::profile) {
        to = files::kProfileName;
    } else {
        // trsost.NNN.txt gives trsost.NNN.
        std::string n = basename(from);
        if (n.size() > 4 && lower(n.substr(n.size() - 4)) == ".txt") n.resize(n.size() - 4);
        if (kindofname(n) != Kind::consist) return fail(from + ": укажите файл состава: base import " + from + " trsost.NNN");
        to = n;
    }
    auto at = [&](int line) { return from + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": "; };
    std::string bytes;
    if (kind == Kind::profile) {
        auto p = std::make_unique<files::Profile>();
        files::ProfileTextLines lines;
        if (auto f = files::profilefromtext(text, *p, &lines)) return fail(at(f.line) + f.message);
        if (files::Fault f = files::checkprofile(*p)) return fail(at(lines.of(f)) + utf8(f.message));
        for (const Advice& a : profileadvice(*p)) warn(utf8(a.text.c_str()));
        const auto b = files::profilebytes(*p);
        bytes.assign(b.begin(), b.end());
    } else {
        files::Consist c;
        files::ConsistTextLines lines;
        if (auto f = files::consistfromtext(text, c, &lines)) return fail(at(f.line) + f.message);
        if (files::Fault f = files::checkconsist(c)) return fail(at(lines.of(f)) + utf8(f.message));
        for (const Advice& a : consistadvice(c, {2, 3, 4})) warn(utf8(a.text.c_str()));
        const auto b = files::consistbytes(c);
        bytes.assign(b.begin(), b.end());
    }
    const std::string failed = files::savefile(to.c_str(), bytes);
    if (!failed.empty()) {
        std::fprintf(stderr, "base: %s\n", cp866::toutf8(failed).c_str());
        return 1;
    }
    return 0;
}

}  // namespace base

namespace base {

int tasknumber(const char* word) {
    const std::string w = word;
    if (w.empty() || w.size() > 2 || w.find_first_not_of("0123456789") != std::string::npos) return -1;
    const int n = std::stoi(w);
    return n < files::kTaskNumbers ? n : -1;
}

namespace {

// Whether the task's own values are at fault (its reader or its ranges), rather
// than the files it refers to.
bool ownfault(const std::string& bytes) {
    std::string plain;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) plain.push_back(bytes[i]);
    std::FILE* m = fmemopen(plain.data(), plain.size(), "r");
    if (!m) return true;
    files::Task values;
    files::Fault own = files::readtask(m, values);
    if (!own) own = files::checktaskranges(values);
    std::fclose(m);
    return static_cast<bool>(own);
}

}  // namespace

int exporttask(int argc, char** argv) {
    if (argc < 4 || argc > 5) return usage();
    const int n = tasknumber(argv[3]);
    if (n < 0) return fail(std::string(argv[3]) + ": номер задания от 0 до 59");
    char name[16];
    files::taskname(name, n);
    std::FILE* f = dos::fopen(name, "rb");
    if (!f) return fail(std::string(name) + ": файла нет");
    std::string bytes;
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, got);
    dos::fclose(f);
    // Line by line, whatever the file holds: import then checks its layout.
    std::string text;
    for (const auto& line : files::text::splitlines(bytes)) text += cp866::toutf8(line) + "\n";
    if (argc == 5) {
        std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) return fail(std::string(argv[4]) + ": не удалось записать");
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    return 0;
}

int importtask(int argc, char** argv) {
    if (argc < 4 || argc > 5) return usage();
    const std::string from = argv[3];
    std::string text;
    if (!readhost(from, text)) return fail(from + ": файла нет");
    int n = -1;
    if (argc == 5) {
        n = tasknumber(argv[4]);
        if (n < 0) return fail(std::string(argv[4]) + ": номер задания от 0 до 59");
    } else {
        // trz.NNN.txt gives trz.NNN.
        const std::string b = lower(basename(from));
        if (b.size() == 11 && startswith(b, "trz.") && b.substr(7) == ".txt" &&
            b.substr(4, 3).find_first_not_of("0123456789") == std::string::npos) {
            n = std::stoi(b.substr(4, 3));
            if (n >= files::kTaskNumbers) n = -1;
        }
        if (n < 0) return fail(from + ": укажите номер задания: base task import " + from + " N");
    }
    files::TaskLines t;
    std::vector<std::string> warnings;
    if (auto f = files::taskfromtext(text, t, &warnings))
        return fail(from + (f.line > 0 ? ":" + std::to_string(f.line) : std::string()) + ": " + f.message);
    for (const auto& w : warnings) warn(from + ": " + w);
    const std::string bytes = files::taskbytes(t);
    // What the task alone decides is refused; what the other files decide is
    // told (they may come later).
    if (auto found = checktaskbytes(n, bytes)) {
        const std::string where = found->where.empty() ? "" : utf8(found->where.c_str()) + ": ";
        if (ownfault(bytes)) return fail(from + ": " + where + utf8(found->message.c_str()));
        warn(from + ": тренажёр пока не примет задание: " + where + utf8(found->message.c_str()));
    }
    char name[16];
    files::taskname(name, n);
    const std::string failed = files::savefile(name, bytes);
    if (!failed.empty()) {
        std::fprintf(stderr, "base: %s\n", cp866::toutf8(failed).c_str());
        return 1;
    }
    return 0;
}

int checkfolder() {
    int problems = 0;
    auto say = [&](const std::string& file, const std::string& where, const char* message) {
        ++problems;
        std::printf("%s: %s%s\n", file.c_str(), where.empty() ? "" : (cp866::toutf8(where) + ": ").c_str(),
                    cp866::toutf8(message).c_str());
    };
    // The line, the trains and the power supply on their own.
    auto profile = std::make_unique<files::Profile>();
    bool lineread = false;
    if (std::FILE* f = dos::fopen(files::kProfileName, "r+b")) {
        const files::Fault fault = files::readprofile(f, *profile);
        dos::fclose(f);
        lineread = !fault;
        if (fault) say(files::kProfileName, fault.row >= 0 && fault.code == files::kProfileStationOrder
                                                ? std::string("станция "_cp) + std::to_string(fault.row + 1)
                                                : std::string(), fault.message);
    } else {
        say(files::kProfileName, "", files::missingprofile().message);
    }
    for (int n = 0; n < 1000; ++n) {
        char name[16];
        files::consistname(name, n);
        if (dos::access(name, 0) != 0) continue;
        std::FILE* f = dos::fopen(name, "r+b");
        if (!f) {
            say(name, "", "файл защищён от записи: тренажёр сочтёт, что его нет"_cp);
            continue;
        }
        files::Consist c;
        const files::Fault fault = files::readconsist(f, c);
        dos::fclose(f);
        if (fault) say(name, fault.row >= 1 ? std::string("вагон "_cp) + std::to_string(fault.row) : std::string(), fault.message);
        // What the simulator takes but never brakes.
        if (!fault)
            for (const NoBrakeCars& r : nobrakecars(c)) say(name, r.cars(), r.reason().c_str());
    }
    if (lineread) {
        if (std::FILE* f = dos::fopen(files::kSupplyName, "r")) {
            files::Supply s;
            const files::Fault fault = files::readsupply(f, *profile, s);
            dos::fclose(f);
            if (fault) say(files::kSupplyName, fault.row >= 0 ? std::string("строка "_cp) + std::to_string(fault.row + 1) : std::string(),
                           fault.message);
        } else {
            say(files::kSupplyName, "", files::missingsupply().message);
        }
    }
    // Every task as the simulator would start it.
    const TaskCheck tasks = checktasks();
    for (const Finding& f : tasks.refused) say(f.file, f.where, f.message.c_str());
    // A plan's sections of a later version: the simulator passes them by.
    for (int n = 0; n < files::kTaskNumbers; ++n) {
        const std::string plan = files::planname(n);
        files::Plan p;
        files::PlanProblem problem;
        if (files::readplan(plan.c_str(), p, problem) != files::PlanRead::read) continue;
        for (const auto& o : p.others)
            std::printf("%s: [%s]: %s\n", plan.c_str(), o.name.c_str(),
                        cp866::toutf8("раздел не знаком этой версии тренажёра и пропущен"_cp).c_str());
    }
    if (tasks.tasks == 0) std::printf("Заданий trz.000 - trz.059 в папке нет.\n");
    else if (tasks.refused.empty()) std::printf("Заданий %d: тренажёр примет все.\n", tasks.tasks);
    else std::printf("Заданий %d: тренажёр не примет %zu.\n", tasks.tasks, tasks.refused.size());
    std::fflush(stdout);
    (void)problems;
    return tasks.refused.empty() ? 0 : 1;
}

}  // namespace base
