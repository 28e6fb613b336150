// export and import: the binary files and their text forms.
#include "base/commands.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/advice.h"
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
                 "       base import TEXT [FILE]     the text into its binary file\n");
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
