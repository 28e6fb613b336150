// The simulator's core on its own: started from the task files and stepped with
// the input records of a drawn trip, without any screen, it leaves the same trip
// record; its start sets the clock; it draws nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/handoff.h"
#include "files/triprecord.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "sim/core/core.h"
#include "sim/run/run.h"
#include "tests/support/backends.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/pages.h"
#include "tests/support/scripted.h"

using namespace vodim;

namespace {

std::vector<StepInput> heard;
void hear(const StepInput& in) { heard.push_back(in); }

// The runner's backend with the time of day held at a given moment: the
// trailer's wall time of an undrawn trip, which paces nothing, is set to the
// drawn trip's.
class HeldClock : public testsupport::Forwarding {
public:
    HeldClock() : Forwarding(headless::instance()) {}
    double at = -1;   // negative: the runner's own clock
    double wallseconds() override { return at < 0 ? Forwarding::wallseconds() : at; }
};

struct Drawn {
    int code = 0;
    std::string record;
    double end = 0;   // the time of day at the end, s
};

// The trip drawn: the simulator headless on the script, its input records heard.
Drawn drawn(const scripted::Trip& trip) {
    heard.clear();
    listensteps(hear);
    Drawn r;
    r.code = testsupport::runheadless("vodim", trip.script, trip.options);
    listensteps(nullptr);
    r.end = headless::instance().wallseconds();
    r.record = testsupport::readfile(files::kTripRecordName);
    return r;
}

// The same core with the same input records and no screen: the runner's
// backend with the trip's options and no keys; a trip that the drawn run ended
// through exittrip ends with the core's end here.
std::string undrawn(const scripted::Trip& trip, const Drawn& seen) {
    headless::Options opt = trip.options;
    EXPECT_EQ(headless::configure(opt), "");
    HeldClock clock;
    backend::install(&clock);
    resetall();
    const auto page0 = testsupport::pagepixels(0), page1 = testsupport::pagepixels(1);
    EXPECT_TRUE(corestart(1));
    for (const StepInput& in : heard)
        if (corestep(in).end != End::none) break;
    if (seen.code == 1) {
        clock.at = seen.end;
        coreend();
    }
    EXPECT_TRUE(testsupport::pagepixels(0) == page0) << trip.name << ": the core drew on page 0";
    EXPECT_TRUE(testsupport::pagepixels(1) == page1) << trip.name << ": the core drew on page 1";
    resetall();   // closes the record
    backend::install(nullptr);
    return testsupport::readfile(files::kTripRecordName);
}

}  // namespace

TEST(Core, EveryScriptedTripDrawnAndUndrawnLeavesTheSameRecord) {
    for (const scripted::Trip& trip : scripted::all()) {
        SCOPED_TRACE(trip.name);
        testsupport::TempDir dir;
        testsupport::copysamples();
        testsupport::writefile("nzad.mis", "1");
        ASSERT_TRUE(files::writename("Core"));
        if (trip.samples) trip.samples();
        const Drawn seen = drawn(trip);
        ASSERT_EQ(seen.code, trip.code);
        ASSERT_FALSE(heard.empty());
        ASSERT_GT(seen.record.size(), std::size_t{files::kHeaderBytes});
        const std::string record = undrawn(trip, seen);
        EXPECT_EQ(record.size(), seen.record.size());
        EXPECT_TRUE(record == seen.record);
    }
}

TEST(Core, StartingFromTheTaskSetsTheClock) {
    testsupport::TempDir dir;
    testsupport::copysamples();
    headless::configure({});
    backend::install(&headless::instance());
    resetall();
    core.hours = 5;
    core.minutes = 6;
    core.seconds = 9;
    starttrain(1);
    EXPECT_EQ(core.hours, 0);
    EXPECT_EQ(core.minutes, 0);
    EXPECT_EQ(core.seconds, 0);
    EXPECT_EQ(core.task_number, 1);
    resetall();
    backend::install(nullptr);
}
