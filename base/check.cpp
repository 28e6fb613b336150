// The simulator's start-up checks run on the working folder's files.
#include "base/check.h"

#include <memory>

#include "base/texts.h"
#include "files/consist.h"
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

// The checks from the task's reader on, the task file open as text at its start.
std::optional<Finding> checkopen(const char* name, std::FILE* file) {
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
    {
        Open c(consist, "r+b");
        files::Consist train;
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
    {
        Open s(files::kSupplyName, "r");
        files::Supply supply;
        if (!s.f) return finding(files::kSupplyName, files::missingsupply());
        if (files::Fault f = files::readsupply(s.f, *profile, supply)) return finding(files::kSupplyName, f);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Finding> checkstart(int number) {
    char name[16];
    files::taskname(name, number);
    if (number == 0) return Finding{name, "", files::badtasknumber()};
    // Opened as text, as the simulator opens it.
    Open t(name, "r");
    return checkopen(name, t.f);
}

std::optional<Finding> checktaskbytes(int number, const std::string& bytes) {
    char name[16];
    files::taskname(name, number);
    if (number == 0) return Finding{name, "", files::badtasknumber()};
    // As a text file reads: CR LF is one line end.
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text.push_back(bytes[i]);
    std::FILE* f = fmemopen(text.data(), text.size(), "r");
    auto found = checkopen(name, f);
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
