// The editor's box over a damaged file and its text helpers.
#include "base/screen.h"

#include "base/texts.h"
#include "platform/cp866.h"
#include "platform/keys.h"

namespace base {

Damaged damagedbox(const std::string& title, const char* message, const char* fresh, const char* repair) {
    std::vector<std::string> lines{texts::kWillNotTake};
    // A null message adds nothing; the opening line then stands alone above the choices.
    if (message)
        for (const auto& l : wrap(message, 70)) lines.push_back(l);
    lines.push_back("");
    lines.push_back(std::string(texts::kStartFresh) + fresh + texts::kUntouched);
    std::vector<int> keys{keys::kEnter, keys::kEsc};
    // The line and its key are added together, so F3 works only when the box offers it.
    if (repair) {
        lines.push_back(std::string(texts::kOpenRead) + repair);
        keys.push_back(keys::kF3);
    }
    lines.push_back(texts::kLeave);
    const int k = kit::box(title, lines, "", keys, true);
    // Whatever is neither Enter nor F3 counts as leaving, so Esc needs no test of its own.
    return k == keys::kEnter ? Damaged::fresh : k == keys::kF3 ? Damaged::repair : Damaged::quit;
}

std::string cp(const std::string& utf8) { return cp866::fromutf8(utf8); }

}  // namespace base
