// The simulator's start-up checks run on the working folder's files.
#include "base/check.h"

#include <memory>

#include "base/texts.h"
#include "files/arith.h"
#include "files/consist.h"
#include "files/faultplan.h"
#include "files/handoff.h"
#include "files/profile.h"
#include "files/supply.h"
#include "files/task.h"
#include "platform/dos.h"

namespace base {

namespace {

// A file opened through dos:: and closed on every way out.
struct Open {
    std::FILE* f;
    Open(const char* name, const char* mode) : f(dos::fopen(name, mode)) {}
    ~Open() {
        if (f) dos::fclose(f);
    }
};

}  // namespace

std::string fieldof(int line) {
    if (line < 0 || line >= files::kTaskDataLines) return "";
    return kit::format(texts::kTaskField, line + 1, files::kTaskFieldNames[line]);
}

namespace {

// The checks from the task's reader on, the task file open as text at its start;
// the task's fault plan from its file, or from the bytes given.
std::optional<Finding> checkopen(int number, const char* name, std::FILE* file, const std::string* planbytes) {
    auto finding = [&](const std::string& where, const files::Fault& f) {
        return std::optional<Finding>(Finding{name, where, f.message});
    };
    files::Task task;
    if (!file) return finding("", files::missingtask());
    if (files::Fault f = files::readtask(file, task)) return finding("", f);
    if (files::Fault f = files::checktaskranges(task)) return finding(fieldof(f.row), f);

    // The consist and the profile are opened for reading and writing, as the
    // simulator does: a write-protected one counts as missing.
    char consist[16];
    files::consistname(consist, task.consist_number);
    files::Consist train;
    {
        Open c(consist, "r+b");
        if (!c.f) return finding(fieldof(files::kConsistLine) + ": " + consist, files::missingconsist());
        if (files::Fault f = files::readconsist(c.f, train)) return finding(consist, f);
    }
    auto profile = std::make_unique<files::Profile>();
    {
        Open p(files::kProfileName, "r+b");
        if (!p.f) return finding(files::kProfileName, files::missingprofile());
        if (files::Fault f = files::readprofile(p.f, *profile)) return finding(files::kProfileName, f);
    }
    if (files::Fault f = files::checktaskprofile(task, *profile)) return finding(fieldof(f.row), f);
    if (auto f = checkplan(number, train, task, *profile, planbytes)) return f;
    {
        Open s(files::kSupplyName, "r");
        files::Supply supply;
        if (!s.f) return finding(files::kSupplyName, files::missingsupply());
        if (files::Fault f = files::readsupply(s.f, *profile, supply)) return finding(files::kSupplyName, f);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Finding> checkplan(int number, const files::Consist& train, const files::Task& task,
                                 const files::Profile& line, const std::string* bytes) {
    const std::string name = files::planname(number);
    const files::FaultContext context = files::faultcontext(
        train.count, files::trunc16(task.sections), line.signal_count, line.start_km, line.end_km);
    files::Plan plan;
    files::PlanProblem problem;
    if (bytes && bytes->empty()) return std::nullopt;   // the task has no plan
    if (bytes) {
        problem = files::parseplan(*bytes, plan, &context);
    } else if (files::readplan(name.c_str(), plan, problem, &context) != files::PlanRead::bad) {
        return std::nullopt;
    }
    if (!problem) return std::nullopt;
    return Finding{name, problem.line > 0 ? "строка "_cp + std::to_string(problem.line) : std::string(), problem.message};
}

std::optional<Finding> checkstart(int number) {
    char name[16];
    files::taskname(name, number);
    if (number == 0) return Finding{name, "", files::badtasknumber()};
    // Opened as text, as the simulator opens it.
    Open t(name, "r");
    return checkopen(number, name, t.f, nullptr);
}

std::optional<Finding> checktaskbytes(int number, const std::string& bytes, const std::string* planbytes) {
    char name[16];
    files::taskname(name, number);
    if (number == 0) return Finding{name, "", files::badtasknumber()};
    // As a text file reads: CR LF is one line end.
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text.push_back(bytes[i]);
    std::FILE* f = fmemopen(text.data(), text.size(), "r");
    auto found = checkopen(number, name, f, planbytes);
    if (f) std::fclose(f);
    return found;
}

TaskCheck checktasks() {
    TaskCheck c;
    for (int n = 0; n < files::kTaskNumbers; ++n) {
        char name[16];
        files::taskname(name, n);
        if (dos::access(name, 0) != 0) continue;
        ++c.tasks;
        if (auto f = checkstart(n)) c.refused.push_back(*f);
    }
    return c;
}

}  // namespace base
