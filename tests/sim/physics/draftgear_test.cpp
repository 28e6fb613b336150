// The draft-gear law: slack, loading and unloading lines, the steep lines with
// their viscous term, and the memory that only the corrector pass keeps.
#include <gtest/gtest.h>

#include "sim/physics/train.h"
#include "tests/support/records.h"

using namespace vodim;

namespace {

constexpr int32_t d = 12500000;  // slack, 0.125 m

struct Gear {
    const char* what;
    int32_t X, Xprev, Y, R;
    int32_t C, memory;
};

// Hand-worked: Ft = Y + 30·ΔX, loading line 13·Xb, unloading line 1·Xb, the
// viscous term 10·R only on a steep line.
const Gear kGears[] = {
    {"inside the slack transmits nothing", 0, 100, 5000, 70, 0, 0},
    {"just inside the stretched end", d - 1, d - 2, 5000, 70, 0, 0},
    {"stretched, loading on the loading line", d + 1000, d + 900, 11700, 50, 13000, 13000},
    {"stretched, loading on the steep line", d + 1100, d + 1000, 0, 50, 3500, 3000},
    {"stretched, unloading on the unloading line", d + 1000, d + 1100, 500, -20, 1000, 1000},
    {"stretched, unloading on the steep line", d + 1000, d + 1100, 14300, -20, 11100, 11300},
    {"stretched, still travel keeps the stored force", d + 1000, d + 1000, 5000, 7, 5070, 5000},
    {"stretched, still travel below the unloading line", d + 1000, d + 1000, 500, 7, 1000, 1000},
    {"stretched end exactly, at rest", d, d, 0, 9, 0, 0},
    {"compressed, loading on the loading line", -d - 1000, -d - 900, -11700, -50, -13000, -13000},
    {"compressed, loading on the steep line", -d - 1000, -d - 900, 0, -50, -3500, -3000},
    {"compressed, unloading on the steep line", -d - 1000, -d - 1100, -14300, 20, -11100, -11300},
    {"compressed, unloading on the unloading line", -d - 1000, -d - 1100, -500, 20, -1000, -1000},
    {"compressed end exactly belongs to the gear", -d, -d - 50, -3000, 10, -1400, -1500},
    {"the starting state transmits nothing", -d, -d, 0, 100, 0, 0},
};

class DraftGear : public testsupport::Records, public ::testing::WithParamInterface<Gear> {
protected:
    void place(const Gear& g) {
        train.X[NOW][1] = g.X;
        train.X[PREV][1] = g.Xprev;
        train.Y[1] = g.Y;
        train.R[NOW][1] = g.R;
    }
};

TEST_P(DraftGear, PassTwoGivesForceAndMemory) {
    const Gear& g = GetParam();
    place(g);
    draftforce(1, 2);
    EXPECT_EQ(train.C[1], g.C);
    EXPECT_EQ(train.Y[1], g.memory);
}

TEST_P(DraftGear, PassOneGivesTheSameForceAndKeepsTheMemory) {
    const Gear& g = GetParam();
    place(g);
    draftforce(1, 1);
    EXPECT_EQ(train.C[1], g.C);
    EXPECT_EQ(train.Y[1], g.Y);
    // The predictor may run again: same state, same force.
    draftforce(1, 1);
    EXPECT_EQ(train.C[1], g.C);
}

INSTANTIATE_TEST_SUITE_P(Cases, DraftGear, ::testing::ValuesIn(kGears),
                         [](const ::testing::TestParamInfo<Gear>& info) {
                             return "case" + std::to_string(info.index);
                         });

// A gear stretched step by step: the force climbs the steep line (30 per unit
// of travel) from its memory, meets the loading line and follows it; on
// reversal it falls along the steep line until it meets the unloading line.
TEST(DraftGearCycle, SteepRiseMeetsTheLoadingLine) {
    resettrain();
    // Memory far below the loading line: the force climbs at 30 per unit.
    train.X[NOW][1] = d + 10000;   // loading line at 130 000
    train.Y[1] = 10000;
    int32_t X = d + 10000;
    int32_t expected = 10000;
    for (int i = 0; i < 3; ++i) {
        train.X[PREV][1] = X;
        X += 1000;
        train.X[NOW][1] = X;
        train.R[NOW][1] = 0;
        draftforce(1, 2);
        expected += 30000;
        EXPECT_EQ(train.C[1], expected) << "step " << i;
    }
    // The steep line gains 17 000 a step on the loading line and crosses it
    // within the next five steps; from then on the loading line holds.
    for (int i = 0; i < 20; ++i) {
        train.X[PREV][1] = X;
        X += 1000;
        train.X[NOW][1] = X;
        draftforce(1, 2);
    }
    // Loading line: 13·(X − d); it is met once 30·ΔX has closed the gap.
    EXPECT_EQ(train.C[1], 13 * (X - d));
    EXPECT_EQ(train.Y[1], 13 * (X - d));

    // Reversal: the force drops along the steep line, 30 per unit of travel.
    const int32_t top = train.C[1];
    train.X[PREV][1] = X;
    X -= 100;
    train.X[NOW][1] = X;
    draftforce(1, 2);
    EXPECT_EQ(train.C[1], top - 3000);
    // Far enough back it lands on the unloading line 1·Xb.
    train.X[PREV][1] = X;
    X -= 20000;
    train.X[NOW][1] = X;
    draftforce(1, 2);
    EXPECT_EQ(train.C[1], X - d);
}

TEST(DraftGearCycle, TheViscousTermIsNeverRemembered) {
    resettrain();
    train.X[PREV][1] = d + 1000;
    train.X[NOW][1] = d + 1100;
    train.Y[1] = 0;
    train.R[NOW][1] = 40000;  // 10 · 40 000 = 400 000 on top of the steep line
    draftforce(1, 2);
    EXPECT_EQ(train.C[1], 3000 + 400000);
    EXPECT_EQ(train.Y[1], 3000);
}

TEST(DraftGearCycle, LeavingTheSlackForgetsTheMemory) {
    resettrain();
    train.Y[1] = 987654;
    train.X[PREV][1] = d + 10;
    train.X[NOW][1] = d - 10;
    draftforce(1, 1);
    EXPECT_EQ(train.C[1], 0);
    EXPECT_EQ(train.Y[1], 987654);
    draftforce(1, 2);
    EXPECT_EQ(train.Y[1], 0);
}

// Far beyond any real travel the products wrap in 32 bits instead of being
// undefined.
TEST(DraftGearCycle, HugeTravelWrapsInThirtyTwoBits) {
    resettrain();
    train.X[PREV][1] = d;
    train.X[NOW][1] = 2000000000;
    train.Y[1] = 0;
    draftforce(1, 2);
    const uint32_t Xb = 2000000000u - 12500000u;
    const int32_t Ft = static_cast<int32_t>(30u * Xb);          // wraps
    const int32_t Fs = static_cast<int32_t>(13u * Xb);          // wraps
    EXPECT_EQ(train.C[1], Fs > Ft ? Ft : Fs);
}

}  // namespace
