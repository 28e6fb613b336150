// The station's inbox of an instructor's commands: bounded, taken in order, a
// full one refusing at once; the answers to the listener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/station.h"

TEST(StationInbox, CommandsAreTakenInOrderAndAFullInboxRefusesAtOnce) {
    station::reset();
    EXPECT_FALSE(station::waiting());
    std::vector<uint64_t> numbers;
    for (int i = 0; i < station::kInboxCommands; ++i) numbers.push_back(station::post("fault catenary " + std::to_string(i)));
    EXPECT_EQ(station::post("one too many"), 0u);
    EXPECT_TRUE(station::waiting());
    station::Command c;
    for (int i = 0; i < station::kInboxCommands; ++i) {
        ASSERT_TRUE(station::take(c));
        EXPECT_EQ(c.number, numbers[i]);
        EXPECT_EQ(c.text, "fault catenary " + std::to_string(i));
    }
    EXPECT_FALSE(station::take(c));
    EXPECT_FALSE(station::waiting());
    // The listener takes the answers to its own commands; one it says is not
    // its own (the key script's, beside the classroom's) is said as if nobody
    // listened.
    station::Answer heard;
    station::onanswer([&](const station::Answer& a) {
        if (a.number != 7) return false;
        heard = a;
        return true;
    });
    testing::internal::CaptureStderr();
    station::answer({7, false, 0, "why"});
    station::answer({8, false, 0, "not the listener's"});
    station::answer({9, true, 12, ""});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(heard.number, 7u);
    EXPECT_EQ(heard.why, "why");
    EXPECT_EQ(said, "command 8 refused: not the listener's\n");
    station::onanswer(nullptr);
}
