// export and import: the binary files and their text forms.
#include "base/commands.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "base/advice.h"
#include "base/check.h"
#include "base/texts.h"
#include "files/consisttext.h"
#include "files/faultplan.h"
#include "files/profiletext.h"
#include "files/supply.h"
#include "files/task.h"
#include "files/tasktext.h"
#include "files/wholefile.h"
#include "kit/format.h"
#include "platform/cp866.h"
#include "platform/dos.h"

namespace base {

namespace {

// Turns the folder's binary profile, consist and task files into UTF-8 text and back, and reports
// on the folder as a whole. An export reads the binary file and hands its text to puttext. An
// import reads the text with readhost, parses it, runs the checks and calls savefile last, so a
// refused text changes no file. Messages of the record checks are in code page 866 and pass
// through utf8 before they are printed. A refusal exits with 2, a failed save with 1.
int fail(const std::string& utf8) {
    std::fprintf(stderr, texts::line::kFailed, utf8.c_str());
    return 2;
}
void warn(const std::string& utf8) { std::fprintf(stderr, texts::line::kWarned, utf8.c_str()); }

// Only A to Z change, so the bytes of a UTF-8 name outside ASCII come through as they were.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
// Only '/' parts a path: "trains/trsost.005" gives "trsost.005", and a path without one comes back
// whole.
std::string basename(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
// Searching backwards from position 0 can match at the start only, so the rest of s is not
// scanned.
bool startswith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// unknown comes from kindofname alone; kindoftext settles on one of the other two. An import's
// target name of neither kind therefore never equals the text's kind and is refused.
enum class Kind { unknown, profile, consist };

// A binary file's kind by its DOS name: trprof.NNN or trsost.NNN.
Kind kindofname(const std::string& path) {
    // The part after the dot is not looked at: "TRPROF.001" and "trprof.abc" are both a profile
    // here.
    const std::string n = lower(basename(path));
    if (startswith(n, "trprof.")) return Kind::profile;
    if (startswith(n, "trsost.")) return Kind::consist;
    return Kind::unknown;
}

// A text's kind by what it holds: a "km" line or a [table] is a profile's.
Kind kindoftext(const std::string& utf8) {
    // One such line anywhere is enough. A text with none, an empty one included, goes to the
    // consist's reader, which then has to find what is wrong with it.
    for (const auto& line : files::text::splitlines(utf8)) {
        files::text::Words w(line);
        const std::string first = w.word();
        // A blank line gives an empty word, so its length is tested before its first character.
        if (first == "km" || (!first.empty() && first[0] == '[')) return Kind::profile;
    }
    return Kind::consist;
}

// A file named by a host path (UTF-8, as typed) read whole.
bool readhost(const std::string& path, std::string& bytes) {
    // Opened by std::fopen and not dos::fopen, since the name is a path of the host. When opening
    // or reading fails, bytes keeps its old content, and the callers report both cases as a
    // missing file.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    auto read = files::readwhole(f);
    std::fclose(f);
    if (read) bytes = std::move(*read);
    return read.has_value();
}

std::string utf8(const char* cp) { return cp866::toutf8(cp); }

// An export's text into the host file named (standard output without one).
int puttext(const std::string& text, const char* path) {
    if (path) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // The flush comes before the verdict: a short text may sit in the stream's buffer, and a
        // full disk would show only when it is written out.
        if (!(out << text) || !out.flush()) return fail(std::string(path) + texts::line::kNotWritten);
    } else {
        // Written by its size, so a zero byte within the text would not cut it short.
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int usage() {
    std::fputs(texts::line::kUsage, stderr);
    return 2;
}

int exportfile(int argc, char** argv) {
    // argv[1] is the command word and argv[2] the file; a fourth word, when given, names the text
    // file to write.
    if (argc < 3 || argc > 4) return usage();
    const std::string name = argv[2];
    const Kind kind = kindofname(name);
    if (kind == Kind::unknown) return fail(name + texts::line::kNotBinary);
    std::FILE* f = dos::fopen(name.c_str(), "rb");
    if (!f) return fail(name + texts::line::kNoFile);
    std::string text;
    files::Fault refused;
    if (kind == Kind::profile) {
        auto p = std::make_unique<files::Profile>();
        // With false the reader reports only what keeps it from getting a record at all. The
        // simulator's checks run apart, just below, so a profile that it would refuse can still be
        // exported, mended as text and imported again.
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
    // The warning goes to standard error and so stays out of a text sent to standard output. It
    // does not change the exit code, which is puttext's.
    if (refused) warn(name + texts::line::kWillNotTake + utf8(refused.message));
    return puttext(text, argc == 4 ? argv[3] : nullptr);
}

int importfile(int argc, char** argv) {
    if (argc < 3 || argc > 4) return usage();
    const std::string from = argv[2];
    std::string text;
    if (!readhost(from, text)) return fail(from + texts::line::kNoFile);
    // The kind is taken from the content, so the text itself may have any name; the name matters
    // only when a train's target is derived from it.
    const Kind kind = kindoftext(text);
    std::string to;
    if (argc == 4) {
        to = argv[3];
        // A given target must bear a name of the text's own kind: a profile's text into trsost.005
        // is refused before anything is parsed.
        if (kindofname(to) != kind)
            return fail(to + (kind == Kind::profile ? texts::line::kProfileInto : texts::line::kConsistInto));
    } else if (kind == Kind::profile) {
        to = files::kProfileName;
    } else {
        // trsost.NNN.txt gives trsost.NNN.
        std::string n = basename(from);
        // The length test keeps size() - 4 from wrapping below zero on a short name. The ending
        // matches in either case, and the rest keeps its case: "TRSOST.005.TXT" gives
        // "TRSOST.005".
        if (n.size() > 4 && lower(n.substr(n.size() - 4)) == ".txt") n.resize(n.size() - 4);
        if (kindofname(n) != Kind::consist) return fail(from + kit::format(texts::line::kNameConsist, from.c_str()));
        // The folder of the text was dropped by basename, so "texts/trsost.005.txt" is saved as
        // trsost.005 in the working folder.
        to = n;
    }
    auto at = [&](int line) { return from + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": "; };
    std::string bytes;
    if (kind == Kind::profile) {
        auto p = std::make_unique<files::Profile>();
        files::ProfileTextLines lines;
        // Parsing fills lines as well, which lets a later fault of the record be traced to the
        // line it came from. This message is printed as it is, while those of checkprofile are
        // converted from code page 866.
        if (auto f = files::profilefromtext(text, *p, &lines)) return fail(at(f.line) + f.message);
        if (files::Fault f = files::checkprofile(*p)) return fail(at(lines.of(f)) + utf8(f.message));
        // Advice is only told; the import goes on and saves.
        for (const Advice& a : profileadvice(*p)) warn(utf8(a.text.c_str()));
        const auto b = files::profilebytes(*p);
        bytes.assign(b.begin(), b.end());
    } else {
        files::Consist c;
        files::ConsistTextLines lines;
        if (auto f = files::consistfromtext(text, c, &lines)) return fail(at(f.line) + f.message);
        if (files::Fault f = files::checkconsist(c)) return fail(at(lines.of(f)) + utf8(f.message));
        // The tasks are not searched for those that drive this train, so the advice is worked out
        // for 2, 3 and 4 sections alike.
        for (const Advice& a : consistadvice(c, {2, 3, 4})) warn(utf8(a.text.c_str()));
        const auto b = files::consistbytes(c);
        bytes.assign(b.begin(), b.end());
    }
    // An empty string means saved; otherwise it is the reason, in code page 866. It is printed
    // here and not through fail, because the exit code is 1.
    const std::string failed = files::savefile(to.c_str(), bytes);
    if (!failed.empty()) {
        std::fprintf(stderr, texts::line::kFailed, cp866::toutf8(failed).c_str());
        return 1;
    }
    return 0;
}

}  // namespace base

namespace base {

// Digits only and two at most, so stoi cannot throw. "7" and "07" both give 7, while "60", "007"
// and "-1" give −1.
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
    // CR LF becomes one line end just as in checktaskbytes, so both judge the same text; a CR on
    // its own stays.
    std::string plain;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) plain.push_back(bytes[i]);
    // The stream reads plain's own storage, so plain must stay unchanged until it is closed. If it
    // cannot be opened, the task counts as at fault and the import is refused, not saved.
    std::FILE* m = fmemopen(plain.data(), plain.size(), "r");
    if (!m) return true;
    files::Task values;
    files::Fault own = files::readtask(m, values);
    // The ranges are looked at only when the reader found no fault, as values may be unset
    // otherwise.
    if (!own) own = files::checktaskranges(values);
    std::fclose(m);
    return static_cast<bool>(own);
}

}  // namespace

int exporttask(int argc, char** argv) {
    // One word more than in exportfile, because "task" and "export" come before the number.
    if (argc < 4 || argc > 5) return usage();
    const int n = tasknumber(argv[3]);
    if (n < 0) return fail(std::string(argv[3]) + texts::line::kTaskNumber);
    char name[16];
    files::taskname(name, n);
    // The task file as the editor reads it: up to its Ctrl-Z.
    const auto bytes = files::readwhole(name, files::Whole::text);
    if (!bytes) return fail(std::string(name) + texts::line::kNoFile);
    // Line by line, whatever the file holds: import then checks its layout.
    std::string text;
    // Each line is given a plain "\n", whichever line end it had in the file.
    for (const auto& line : files::text::splitlines(*bytes)) text += cp866::toutf8(line) + "\n";
    return puttext(text, argc == 5 ? argv[4] : nullptr);
}

int importtask(int argc, char** argv) {
    if (argc < 4 || argc > 5) return usage();
    const std::string from = argv[3];
    std::string text;
    if (!readhost(from, text)) return fail(from + texts::line::kNoFile);
    int n = -1;
    if (argc == 5) {
        // A number given wins, and the text's name is then not looked at.
        n = tasknumber(argv[4]);
        if (n < 0) return fail(std::string(argv[4]) + texts::line::kTaskNumber);
    } else {
        // trz.NNN.txt gives trz.NNN.
        const std::string b = lower(basename(from));
        // Eleven characters are "trz.", three digits and ".txt". For "trz.007.txt" the three from
        // position 4 are "007", giving 7; "trz.060.txt" fits the pattern but is turned down by the
        // limit below. The digits are tested before stoi, which would throw on letters.
        if (b.size() == 11 && startswith(b, "trz.") && b.substr(7) == ".txt" &&
            b.substr(4, 3).find_first_not_of("0123456789") == std::string::npos) {
            n = std::stoi(b.substr(4, 3));
            if (n >= files::kTaskNumbers) n = -1;
        }
        if (n < 0) return fail(from + kit::format(texts::line::kNameTask, from.c_str()));
    }
    files::TaskLines t;
    std::vector<std::string> warnings;
    // Warnings are gathered while parsing and told only after the text is accepted; a refused text
    // shows its fault alone.
    if (auto f = files::taskfromtext(text, t, &warnings))
        return fail(from + (f.line > 0 ? ":" + std::to_string(f.line) : std::string()) + ": " + f.message);
    for (const auto& w : warnings) warn(from + ": " + w);
    // The file's bytes are made before the check, so what is checked is exactly what is saved.
    const std::string bytes = files::taskbytes(t);
    // What the task alone decides is refused; what the other files decide is
    // told (they may come later).
    if (auto found = checktaskbytes(n, bytes)) {
        const std::string where = found->where.empty() ? "" : utf8(found->where.c_str()) + ": ";
        // A finding does not say which step failed, so ownfault repeats the reader and the ranges.
        // A value out of range is refused here; a train file not yet there only gets the warning
        // below, and the task is saved.
        if (ownfault(bytes)) return fail(from + ": " + where + utf8(found->message.c_str()));
        warn(from + texts::line::kTaskNotYet + where + utf8(found->message.c_str()));
    }
    char name[16];
    files::taskname(name, n);
    const std::string failed = files::savefile(name, bytes);
    if (!failed.empty()) {
        std::fprintf(stderr, texts::line::kFailed, cp866::toutf8(failed).c_str());
        return 1;
    }
    return 0;
}

// Reads the profile first, since the power supply is checked against it, then the trains, the
// supply, the tasks and the plans. Findings go to standard output, and none of them ends the run.
int checkfolder() {
    auto say = [](const std::string& file, const std::string& where, const char* message) {
        // The converted strings are temporaries that last until printf returns, so their c_str()
        // pointers hold for the call.
        std::printf(texts::line::kFinding, file.c_str(), where.empty() ? "" : (cp866::toutf8(where) + ": ").c_str(),
                    cp866::toutf8(message).c_str());
    };
    // The line, the trains and the power supply on their own.
    auto profile = std::make_unique<files::Profile>();
    // Stays false when the profile is missing or faulty; the supply is then skipped, having no
    // sound profile to be checked against.
    bool lineread = false;
    if (std::FILE* f = dos::fopen(files::kProfileName, "r+b")) {
        const files::Fault fault = files::readprofile(f, *profile);
        dos::fclose(f);
        lineread = !fault;
        // The row names a station for this one fault code only, so other faults are told without a
        // place. Rows count from 0 and are shown from 1.
        if (fault) say(files::kProfileName, fault.row >= 0 && fault.code == files::kProfileStationOrder
                                                ? kit::format(texts::kStationRow, fault.row + 1)
                                                : std::string(), fault.message);
    } else {
        say(files::kProfileName, "", files::missingprofile().message);
    }
    for (int n = 0; n < files::kConsistNumbers; ++n) {
        char name[16];
        files::consistname(name, n);
        // Absence is settled first, so a file that is there but cannot be opened for writing is
        // told as write-protected.
        if (dos::access(name, 0) != 0) continue;
        std::FILE* f = dos::fopen(name, "r+b");
        if (!f) {
            say(name, "", texts::kWriteProtected);
            continue;
        }
        files::Consist c;
        const files::Fault fault = files::readconsist(f, c);
        dos::fclose(f);
        // Cars count from 1 already, so the row is shown unchanged; a smaller one means the train
        // as a whole.
        if (fault) say(name, fault.row >= 1 ? kit::format(texts::kCarRow, fault.row) : std::string(), fault.message);
        // What the simulator takes but never brakes.
        if (!fault)
            for (const NoBrakeCars& r : nobrakecars(c)) say(name, r.cars(), r.reason().c_str());
    }
    if (lineread) {
        if (std::FILE* f = dos::fopen(files::kSupplyName, "r")) {
            files::Supply s;
            const files::Fault fault = files::readsupply(f, *profile, s);
            dos::fclose(f);
            if (fault)
                say(files::kSupplyName, fault.row >= 0 ? kit::format(texts::kSupplyLine, fault.row + 1) : std::string(),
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
        // No context is passed, so the plan is not held against its train and line here. Missing
        // and bad plans are passed over; checktasks has told the bad ones of existing tasks.
        if (files::readplan(plan.c_str(), p, problem) != files::PlanRead::read) continue;
        for (const auto& o : p.others) std::printf(texts::line::kPlanSection, plan.c_str(), o.name.c_str());
    }
    if (tasks.tasks == 0) std::printf("%s", texts::line::kNoTasks);
    else if (tasks.refused.empty()) std::printf(texts::line::kAllTasksTaken, tasks.tasks);
    else std::printf(texts::line::kTasksRefused, tasks.tasks, tasks.refused.size());
    std::fflush(stdout);
    // The code says whether every task would start (README's promise).
    return tasks.refused.empty() ? 0 : 1;
}

}  // namespace base
