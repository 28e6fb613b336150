// Asking, saving and telling.
#include "base/saving.h"

#include "base/check.h"
#include "base/screen.h"
#include "base/texts.h"
#include "files/wholefile.h"
#include "kit/format.h"
#include "platform/keys.h"

namespace base {

// Runs the check afresh on each call, and the result holds at least one line: no tasks, all taken,
// or the count of refusals followed by the findings themselves.
std::vector<std::string> tasklines() {
    const TaskCheck c = checktasks();
    std::vector<std::string> lines;
    if (c.tasks == 0) {
        lines.push_back(texts::kNoTasks);
    } else if (c.refused.empty()) {
        lines.push_back(kit::format(texts::kAllTasksTaken, c.tasks));
    } else {
        lines.push_back(kit::format(texts::kTasksRefused, c.refused.size(), c.tasks));
        for (const Finding& f : c.refused) {
            // The place is optional: file A with place B gives "A, B: message", without a place
            // "A: message".
            const std::string head = f.file + (f.where.empty() ? "" : ", " + f.where) + ":";
            for (const auto& l : wrap(head + " " + f.message, 70)) lines.push_back(l);
        }
    }
    return lines;
}

// Only tells the user; the caller must still return false from its own save.
void refuse(const texts::FileKind& what, const std::string& message, const std::string& where) {
    std::vector<std::string> lines = wrap(message, 70);
    if (!where.empty()) lines.push_back(where);
    lines.push_back("");
    lines.push_back(texts::kRefusedFile);
    kit::tell(what.notwritten(), lines, true);
}

bool savechecked(const texts::FileKind& what, const char* name, std::string_view bytes, const std::vector<Advice>& advice) {
    if (!advice.empty()) {
        std::vector<std::string> lines;
        for (const Advice& a : advice)
            for (const auto& l : wrap(a.text, 70)) lines.push_back(l);
        lines.push_back("");
        lines.push_back(texts::kTakesButBadly);
        const int k = kit::box(texts::kWarning, lines, texts::kWarningKeys, {keys::kF2, keys::kEsc});
        // Whatever key but F2 closes the box, the save ends here, before the file is touched.
        if (k != keys::kF2) return false;
    }
    // An empty string means success, otherwise it is the reason to show.
    const std::string failed = files::savefile(name, bytes);
    if (!failed.empty()) {
        kit::tell(what.notwritten(), wrap(failed, 70), true);
        return false;
    }
    std::vector<std::string> lines{kit::format(texts::kWrittenTo, what.written().c_str(), name)};
    lines.push_back("");
    // Asked only after the write, so that the check runs with the new file in place.
    for (const auto& l : tasklines()) lines.push_back(l);
    kit::tell(what.written(), lines);
    return true;
}

}  // namespace base
