// The consist reader: the file checks, the totals, the per-vehicle brake data
// and the mass groups handed to the train model.
#include "tests/sim/data/fixtures.h"
#include "tests/support/folder.h"
#include "tests/support/records.h"

namespace {

using fixtures::CarBytes;
using fixtures::ConsistFile;
using fixtures::fatalof;
using vodim::consist;
using vodim::train;

class Consist : public fixtures::Folder {
protected:
    std::optional<std::string> readfile(const ConsistFile& c, float sections = 2) {
        vodim::task.sections = sections;
        vodim::task.consist_number = 4;
        put("trsost.004", c.bytes());
        return fatalof([] { vodim::readconsist(); });
    }
    // n cars of type 0 whose loads tell them apart: car i weighs 26 + i t.
    static ConsistFile numbered(int n) {
        ConsistFile c;
        for (int i = 1; i <= n; ++i) c.cars.push_back({0, static_cast<uint8_t>(i), 1, 1, 3});
        return c;
    }
    // Σ of the masses of cars a..b of numbered().
    static int32_t mass(int a, int b) {
        int32_t m = 0;
        for (int i = a; i <= b; ++i) m += 26 + i;
        return m;
    }
    const char* spoilt = " Состав с номером указанном в задании испорчен."_cp;
};

TEST_F(Consist, MissingOrShortFiles) {
    vodim::task.consist_number = 3;
    EXPECT_EQ(fatalof([] { vodim::readconsist(); }), std::string("Нет состава с номером указанным в задании."_cp));
    ConsistFile c = numbered(10);
    c.size = 1265;   // one byte short, however few the cars
    EXPECT_EQ(readfile(c), std::string(spoilt));
    c.size = 1400;   // longer files are read up to byte 1266
    EXPECT_EQ(readfile(c), std::nullopt);
}

TEST_F(Consist, AWriteProtectedFileIsReportedAsMissing) {
    ASSERT_EQ(readfile(numbered(10)), std::nullopt);
    if (!writeprotect("trsost.004")) GTEST_SKIP() << "no way to write-protect a file here";
    EXPECT_EQ(fatalof([] { vodim::readconsist(); }), std::string("Нет состава с номером указанным в задании."_cp));
}

TEST_F(Consist, TrainsOutsideTheModelAreRefusedAsSpoilt) {
    const struct {
        const char* what;
        int cars;
        std::optional<int16_t> count;
        int badtype;   // car whose type becomes 9, or 0
        bool accepted;
    } cases[] = {
        {"no cars", 0, std::nullopt, 0, false},
        {"seven cars: one mass group", 7, std::nullopt, 0, false},
        {"eight cars: two groups", 8, std::nullopt, 0, true},
        {"150 cars", 150, std::nullopt, 0, true},
        {"a count of 151", 150, 151, 0, false},
        {"a negative count", 10, -5, 0, false},
        {"a type above 8 on the last car", 20, std::nullopt, 20, false},
        {"a type above 8 beyond the count", 20, 19, 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConsistFile f = numbered(c.cars);
        f.count = c.count;
        if (c.badtype) f.cars[c.badtype - 1].type = 9;
        const auto got = readfile(f);
        if (c.accepted)
            EXPECT_EQ(got, std::nullopt);
        else
            EXPECT_EQ(got, std::string(spoilt));
    }
}

TEST_F(Consist, TotalsAddEachCarsOwnTypeValues) {
    ConsistFile c = numbered(8);
    c.cars[0] = {5, 100, 1, 1, 3};   // 8 axles, 20 m, 45 t
    c.cars[1] = {6, 50, 1, 1, 3};    // 6 axles, 17 m, 32 t
    ASSERT_EQ(readfile(c, 3), std::nullopt);
    EXPECT_EQ(consist.cars, 8);
    EXPECT_EQ(consist.total_axles, 8 + 6 + 6 * 4);
    EXPECT_EQ(consist.train_length, 3 * 16 + 20 + 17 + 6 * 14);
    EXPECT_EQ(consist.total_mass, 145 + 82 + mass(3, 8));
    EXPECT_EQ(consist.group_count, 2);
}

TEST_F(Consist, TheTotalMassDoesNotWrap) {
    // 105 cars of 310 t make 32 550 t; 106 cars, 32 860 t, and 150 cars, 46 500 t,
    // would wrap in 16 bits to a negative mass on the task information screen.
    const struct {
        int cars;
        int32_t total;
    } cases[] = {{105, 32550}, {106, 32860}, {150, 46500}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cars);
        ConsistFile c;
        for (int i = 0; i < k.cars; ++i) c.cars.push_back({3, 255, 1, 1, 3});   // 310 t each
        ASSERT_EQ(readfile(c), std::nullopt);
        EXPECT_EQ(consist.total_mass, k.total);
    }
}

TEST_F(Consist, BrakeDataPerVehicle) {
    ConsistFile c = numbered(9);
    const uint8_t modes[] = {0, 1, 2, 3, 4, 255, 3, 3, 3};
    for (int i = 0; i < 9; ++i) c.cars[i].mode = modes[i];
    c.cars[6].brake = 0;
    c.cars[7].brake = 7;
    c.cars[7].shoe = 2;
    c.cars[8].type = 5;
    ASSERT_EQ(readfile(c), std::nullopt);
    // Vehicles 1 and 2 are the locomotive's.
    for (int v = 1; v <= 2; ++v) {
        EXPECT_EQ(consist.axles[v], 4);
        EXPECT_EQ(consist.brake_in_use[v], 1);
        EXPECT_EQ(consist.shoe_type[v], 1);
        EXPECT_EQ(consist.max_cylinder[v], 1.8f);
    }
    const float pressures[] = {0, 1.8f, 2.9f, 4.0f, 0, 0, 4.0f, 4.0f, 4.0f};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(consist.max_cylinder[i + 3], pressures[i]) << "car " << i + 1;
    EXPECT_EQ(consist.brake_in_use[9], 0);
    EXPECT_EQ(consist.brake_in_use[10], 7);
    EXPECT_EQ(consist.shoe_type[10], 2);
    EXPECT_EQ(consist.shoe_type[9], 1);
    EXPECT_EQ(consist.axles[11], 8);
    EXPECT_EQ(consist.axles[12], 0);   // no vehicle there
}

TEST_F(Consist, FortyEightCarsBehindTwoSections) {
    ASSERT_EQ(readfile(numbered(48)), std::nullopt);
    ASSERT_EQ(consist.group_count, 10);
    EXPECT_EQ(train.M[1], 190 + mass(1, 3));   // the two sections and cars 1..3, no remainder
    EXPECT_EQ(train.M[2], mass(4, 8));
    EXPECT_EQ(train.M[10], mass(44, 48));      // units 46..50
    EXPECT_EQ(train.M[11], 0);
}

TEST_F(Consist, FourSectionsLeaveCarsBetweenTheGroupsAndTheRemainder) {
    // G = 10, the groups hold cars 1..46, the remainder begins after car 48:
    // cars 47 and 48 are in neither.
    ASSERT_EQ(readfile(numbered(48), 4), std::nullopt);
    EXPECT_EQ(train.M[1], 380 + mass(1, 1));
    EXPECT_EQ(train.M[2], mass(2, 6));
    EXPECT_EQ(train.M[10], mass(42, 46));
    EXPECT_EQ(consist.train_length, 4 * 16 + 48 * 14);
}

TEST_F(Consist, TheRemainderIsSpreadOverEveryGroup) {
    // 150 cars: G = 30 held to 19; cars 94..150 are summed, divided by 19 and
    // added to every group.
    ASSERT_EQ(readfile(numbered(150)), std::nullopt);
    ASSERT_EQ(consist.group_count, 19);
    const int32_t R = mass(94, 150) / 19;
    EXPECT_EQ(R, (57 * 26 + (94 + 150) * 57 / 2) / 19);   // 8436 / 19 = 444
    EXPECT_EQ(train.M[1], R + 190 + mass(1, 3));
    EXPECT_EQ(train.M[19], R + mass(89, 93));
    // Three sections: the remainder still begins after car 5·19 − 2 = 93.
    ASSERT_EQ(readfile(numbered(150), 3), std::nullopt);
    EXPECT_EQ(train.M[1], R + 285 + mass(1, 2));
    EXPECT_EQ(train.M[19], R + mass(88, 92));
}

TEST_F(Consist, TheTrainModelIsBuilt) {
    train.slack = 0;
    train.damping = 0;
    ASSERT_EQ(readfile(numbered(12)), std::nullopt);
    EXPECT_EQ(train.slack, 12500000);
    EXPECT_EQ(train.loading_stiffness, 13);
    EXPECT_EQ(train.unloading_stiffness, 1);
    EXPECT_EQ(train.transition_stiffness, 30);
    EXPECT_EQ(train.damping, 10);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(train.X[vodim::NOW][k], -12500000);
        EXPECT_EQ(train.S[vodim::NOW][k], 0);
    }
}

TEST_F(Consist, AReadReplacesEverythingOfTheLastOne) {
    ConsistFile first = numbered(20);
    for (auto& c : first.cars) c.mode = 3;
    ASSERT_EQ(readfile(first), std::nullopt);
    ConsistFile second = numbered(10);
    for (auto& c : second.cars) c.mode = 0;
    ASSERT_EQ(readfile(second), std::nullopt);
    EXPECT_EQ(consist.max_cylinder[15], 0);   // car 13 is gone
    EXPECT_EQ(consist.max_cylinder[5], 0);
    EXPECT_EQ(consist.total_mass, mass(1, 10));
}

}  // namespace
