// The power-supply reader: the task's positions to path coordinates, the first
// signal indices and aspect, and the substations of "energ.dat".
#include <cfloat>

#include "tests/sim/data/fixtures.h"
#include "tests/support/records.h"

namespace {

using fixtures::fatalof;
using fixtures::supplytext;
using vodim::catenary;
using vodim::leader;
using vodim::supply;
using vodim::task;

class Supply : public fixtures::Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        arrange(100, 130);
    }
    // A profile of km start..end with signals every 2 km of path, the head at 2.5 km.
    static void arrange(int32_t start, int32_t end) {
        fixtures::resetall();
        auto& p = vodim::profile;
        p.start_km = start;
        p.end_km = end;
        p.direction = start < end ? 1 : -1;
        p.signal_count = 0;
        for (int i = 0; i < 10; ++i) p.signal[p.signal_count++] = 2000.0f * (i + 1);
        p.signal[p.signal_count++] = vodim::kSignalEnd;
        vodim::train.path_coordinate = 2500;
        task.leader_position = (start + p.direction * 9.0f) * 1000;   // path 9000
        task.leader_speed = 54;
        task.drop_start = (start + p.direction * 4.0f) * 1000;
        task.drop_end = (start + p.direction * 6.0f) * 1000;
        task.off_start = (start + p.direction * 7.0f) * 1000;
        task.off_end = (start + p.direction * 8.5f) * 1000;
        task.load_position = start + p.direction * 12.25f;   // still in km
    }
    std::optional<std::string> readwith(const std::string& energ) {
        put("energ.dat", energ);
        return fatalof([] { vodim::readsupply(); });
    }
    const char* first = "Пеpвая подстанция должна быть до начала участка"_cp;
    const char* order = "Невеpный поpядок кооpдинат подстанций"_cp;
    const char* last = "Последняя подстанция должна быть после конца участка"_cp;
};

TEST_F(Supply, PositionsToPathCoordinates) {
    ASSERT_EQ(readwith(supplytext({99, 115, 131})), std::nullopt);
    EXPECT_EQ(catenary.drop_start, 4000.0f);
    EXPECT_EQ(catenary.drop_end, 6000.0f);
    EXPECT_EQ(catenary.one_end_start, 7000.0f);
    EXPECT_EQ(catenary.one_end_end, 8500.0f);
    EXPECT_EQ(catenary.load_position, 12250.0f);
    EXPECT_EQ(leader.leader_head, 9000.0f);
    EXPECT_EQ(leader.leader_speed, static_cast<float>(54.0f / 3.6));
    ASSERT_EQ(supply.substation_count, 3);
    EXPECT_EQ(supply.substation[0], -1000.0f);
    EXPECT_EQ(supply.substation[1], 15000.0f);
    EXPECT_EQ(supply.substation[2], 31000.0f);
    EXPECT_EQ(supply.substation[3], 0.0f);
    EXPECT_EQ(supply.current, 0);
    EXPECT_NE(supply.file, nullptr);   // stays open
}

TEST_F(Supply, AProfileMeasuredDownwards) {
    arrange(130, 100);
    ASSERT_EQ(readwith(supplytext({130.5, 128, 115, 99.9})), std::nullopt);
    EXPECT_EQ(catenary.drop_start, 4000.0f);
    EXPECT_EQ(catenary.one_end_end, 8500.0f);
    EXPECT_EQ(catenary.load_position, 12250.0f);
    EXPECT_EQ(leader.leader_head, 9000.0f);
    EXPECT_EQ(supply.substation[0], -500.0f);
    EXPECT_EQ(supply.substation[1], 2000.0f);
    EXPECT_NEAR(supply.substation[3], 30100.0f, 0.01);
    EXPECT_EQ(supply.current, 1);   // 2000 m lies behind the head at 2500
}

TEST_F(Supply, TheFirstAspectCountsTheSignalsBetweenHeadAndLeaderRear) {
    // Signals every 2000 m, the head at 2500: its next signal is index 1 (4000).
    const struct {
        float leader_head;   // path coordinate
        int16_t leader_signal;
        int16_t aspect;
    } cases[] = {
        {4500, 1, vodim::ASPECT_RED},          // rear at 3900: not past the next signal
        {4600, 1, vodim::ASPECT_RED},          // rear exactly at 4000: not below it
        {4601, 2, vodim::ASPECT_REDYELLOW},
        {6700, 3, vodim::ASPECT_YELLOW},
        {8700, 4, vodim::ASPECT_GREEN},
        {1e9f, 10, vodim::ASPECT_GREEN},       // beyond every signal: the end mark stops the walk
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leader_head);
        arrange(100, 130);
        task.leader_position = 100000 + c.leader_head;
        ASSERT_EQ(readwith(supplytext({99, 131})), std::nullopt);
        EXPECT_EQ(leader.train_signal, 1);
        EXPECT_EQ(leader.leader_signal, c.leader_signal);
        EXPECT_EQ(leader.signal_aspect, c.aspect);
    }
}

TEST_F(Supply, SignalWalksStayInsideTheTable) {
    // A head beyond the end mark's 2^31 m and a table without signals.
    auto& p = vodim::profile;
    p.signal_count = 1;
    p.signal[0] = vodim::kSignalEnd;
    vodim::train.path_coordinate = 3e9;
    task.leader_position = 100000 + 4e9f;
    ASSERT_EQ(readwith(supplytext({99, 131})), std::nullopt);
    EXPECT_EQ(leader.train_signal, 0);
    EXPECT_EQ(leader.leader_signal, 0);
}

TEST_F(Supply, TheSubstationsMustSurroundTheProfile) {
    const struct {
        const char* what;
        std::vector<double> km;
        const char* message;
    } cases[] = {
        {"first exactly at the start, last exactly at the end", {100, 130}, nullptr},
        {"first beyond the start", {100.001, 131}, first},
        {"two at the same kilometre", {99, 110, 110, 131}, nullptr},
        {"out of order", {99, 120, 110, 131}, order},
        {"last before the end", {99, 110, 129.999}, last},
        {"a single substation", {99}, last},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = readwith(supplytext(c.km));
        if (c.message)
            EXPECT_EQ(got, std::string(c.message));
        else
            EXPECT_EQ(got, std::nullopt);
    }
}

TEST_F(Supply, TheProfileEndIsCountedIn32Bits) {
    // Posts at km −2 147 483 and 2 147 483: the end's path coordinate,
    // 2 147 483 000 − (−2 147 483 000) = 4 294 966 000, wraps to −1296, so a
    // last substation at path 3000 m already lies beyond it.
    arrange(-2147483, 2147483);
    EXPECT_EQ(readwith(supplytext({-2147483.5, -2147480})), std::nullopt);
    EXPECT_EQ(supply.substation[0], -500.0f);
    EXPECT_EQ(supply.substation[1], 3000.0f);
    // Posts 30 km apart: the end is 30 000 m, and 29 990 m is short of it.
    arrange(-2147483, -2147453);
    EXPECT_EQ(readwith(supplytext({-2147483.5, -2147453.01})), std::string(last));
}

TEST_F(Supply, MissingOrEmptyFile) {
    EXPECT_EQ(fatalof([] { vodim::readsupply(); }), std::string("Нет файла подстанций energ.dat."_cp));
    EXPECT_EQ(readwith(""), std::string("В файле energ.dat нет ни одной подстанции."_cp));
}

TEST_F(Supply, OnlyFiftyLinesAreRead) {
    std::vector<double> km(50, 99);
    km[49] = 131;
    km.push_back(100);   // lines 51.. would fail the order check if read
    km.push_back(50);
    ASSERT_EQ(readwith(supplytext(km)), std::nullopt);
    EXPECT_EQ(supply.substation_count, 50);
    // The last-substation check concerns the 50th line.
    km[49] = 120;
    km.push_back(140);
    EXPECT_EQ(readwith(supplytext(km)), std::string(last));
}

TEST_F(Supply, TheKilometreStandsInTheFirst11Characters) {
    const std::string lines = "  99.000    131 \r\n"   // "  99.000   " is read, " 131" is the name
                              "    102.000123\r\n"     // cut after its 11th character: 102.000
                              "131" + std::string(71, ' ') + "  132\r\n";   // 74 read, "  132" the next line
    ASSERT_EQ(readwith(lines), std::nullopt);
    ASSERT_EQ(supply.substation_count, 4);
    EXPECT_EQ(supply.substation[0], -1000.0f);
    EXPECT_EQ(supply.substation[1], 2000.0f);
    EXPECT_EQ(supply.substation[2], 31000.0f);
    EXPECT_EQ(supply.substation[3], 32000.0f);
    EXPECT_EQ(supply.current, 1);
}

TEST_F(Supply, ALineReadTakes74CharactersWithTheLineEnd) {
    // A 73-character line and its line end are one read. With 74 characters the
    // line end is left over as an empty line: kilometre 0, far before the
    // substation read before it.
    const std::string first = "     99.000";
    EXPECT_EQ(readwith(first + std::string(62, ' ') + "\n    131.000\n"), std::nullopt);
    EXPECT_EQ(supply.substation_count, 2);
    EXPECT_EQ(readwith(first + std::string(63, ' ') + "\n    131.000\n"), std::string(order));
}

TEST_F(Supply, NotANumberCountsAsKilometreZero) {
    // "nan" is no number to the old library: kilometre 0, far before km 100.
    EXPECT_EQ(readwith("nan\r\n" + supplytext({131})), std::nullopt);
    EXPECT_EQ(supply.substation[0], -100000.0f);
    EXPECT_EQ(readwith(supplytext({99}) + "inf\r\n"), std::string(order));
    // Kilometres beyond single precision stay the largest single number.
    EXPECT_EQ(readwith(supplytext({99}) + "  1e38\r\n"), std::nullopt);
    EXPECT_EQ(supply.substation[1], FLT_MAX);
}

}  // namespace
