// The input log train.log as the simulator reads it to drive or watch a trip
// again and as the journal reads it to prove a record: every line kind, the
// classroom's pauses and messages among them. A log read whole keeps its
// events in step order, and its last step is one it holds.
#include <string_view>

#include "files/inputlog.h"
#include "fuzz/support/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    files::InputLog log;
    const files::LogCheck c = files::parseinputlog(bytes, log);
    if (c) return 0;
    for (std::size_t i = 1; i < log.events.size(); ++i)
        fuzzing::require(log.events[i - 1].step <= log.events[i].step, "the events' steps never go back");
    for (const files::InputEvent& e : log.events)
        fuzzing::require(e.kind != files::InputKind::message || e.text.size() <= files::kMessageLogged,
                         "a message holds at most its room");
    fuzzing::require(log.laststep >= 0, "the last whole step is a step");
    return 0;
}
