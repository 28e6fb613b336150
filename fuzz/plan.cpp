// The task's plan trz.NNN.plan, its faults and pass marks, and the fault line
// it holds (the same line as a script's "AT fault", the input log's and a
// classroom's command): parsed against the sample train and line; a plan that
// reads is written anew and reads back to the same faults and marks, each
// fault's line to the same fault.
#include <string>

#include "files/faultplan.h"
#include "fuzz/support/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The sample train (70 cars, two sections) on the sample line (41 signals).
    const files::FaultContext context = files::faultcontext(70, 2, 41, 412, 494);
    files::Plan plan;
    const files::PlanProblem p = files::parseplan(bytes, plan, &context);
    fuzzing::require(!p || !p.message.empty(), "a refusal says why");
    if (!p) {
        files::Plan again;
        fuzzing::require(!files::parseplan(files::planbytes(plan), again, &context), "a plan written anew reads");
        fuzzing::require(again.faults == plan.faults, "and holds the same faults");
        fuzzing::require(again.marks == plan.marks, "and the same marks");
        for (const auto& f : plan.faults) {
            files::FaultSpec back;
            fuzzing::require(!files::parsefault(files::faulttext(f), back) && back == f, "a fault's line reads back");
        }
    }
    // The input as one line of a script or a command.
    files::FaultSpec f;
    if (!files::parsefault(bytes, f)) {
        files::FaultSpec back;
        fuzzing::require(!files::parsefault(files::faulttext(f), back) && back == f, "a line's fault reads back");
    }
    return 0;
}
