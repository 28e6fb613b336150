// The menu as a trainee uses it, on a task file and a name.mis made of the
// input: the catalogue's short name in the task list, the task's text scrolled
// in its window, the name read back into the name field and edited.
#include <cstring>

#include "fuzz/support/harness.h"
#include "kit/kit.h"
#include "menu/lador.h"
#include "platform/graphics.h"

namespace {

// The keys of one window, then of the run.
void script(const char* keys) {
    headless::Options opt;
    opt.keystext = keys;
    fuzzing::require(headless::configure(opt).empty(), "the menu's script parses");
    backend::install(&headless::instance());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lador;
    fuzzing::InFolder here;
    const std::size_t mark = dos::openfiles();
    fuzzing::put("trz.001", data, size);
    fuzzing::put(files::kDriverName, data, size);
    script("");
    reset();
    fuzzing::guarded([] { startgraphics(kit::Program::lador); });
    scantasks();
    fuzzing::require(catalogue.count == 1 && catalogue.entries[0].number == 1, "the task is in the catalogue");
    // The list, the text scrolled and accepted, the name edited at both ends.
    script("0 Down\n0 Up\n0 Enter\n");
    int16_t number = -1;
    fuzzing::guarded([&] { number = choosetask(); });
    fuzzing::require(number == 1, "the one task is chosen");
    script("0 Down\n0 Down\n0 Down\n0 Up\n0 Down\n0 Enter\n");
    int16_t shown = -1;
    fuzzing::guarded([&] { shown = showtask(number); });
    fuzzing::require(shown == 0, "the task's text is accepted");
    script("0 End\n0 Backspace\n0 x\n0 Right\n0 Home\n0 Del\n0 y\n0 Enter\n");
    fuzzing::guarded([] { askname(); });
    fuzzing::require(menu.name[files::kNameRecordBytes - 1] == 0, "the name stays within its buffer");
    fuzzing::require(std::strlen(menu.name) <= files::kNameRecordBytes - 1, "the name fits its record");
    closegraph();
    stopgraphics();
    fuzzing::nofilesleft(mark);
    return 0;
}
