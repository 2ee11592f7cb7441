#include "ai/HeatLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace podium {
namespace {

TEST(HeatLine, ResetPrefersTheCentreAndSetsTheSlotWidth) {
    HeatLine line(false);
    line.Reset(10.0f);
    EXPECT_FLOAT_EQ(line.SlotWidth(), 2.0f);
    const float expected[] = {2.0f, 1.0f, 0.0f, 1.0f, 2.0f};
    for (int i = 0; i < HeatLine::k_NumSlots; ++i) EXPECT_EQ(line.Heat(i), expected[i]) << i;

    HeatLine preHeated(true);
    preHeated.Reset(10.0f);
    EXPECT_EQ(preHeated.Heat(2), 99999.0f);
    EXPECT_EQ(preHeated.Heat(1), 1.0f);

    // A reset wipes the heat of the previous frame.
    line.AddHeat(0.0f, 50.0f);
    line.Reset(5.0f);
    EXPECT_EQ(line.Heat(2), 0.0f);
    EXPECT_FLOAT_EQ(line.SlotWidth(), 1.0f);
}

TEST(HeatLine, PositionToIdxTruncatesTowardZero) {
    HeatLine line(false);
    line.Reset(10.0f);  // slot width 2 m
    struct Case { float slotWidths; int idx; };
    const Case cases[] = {
        {0.0f, 2}, {0.9f, 2}, {-0.9f, 2}, {-0.5f, 2},  // floor would put -0.5 in slot 1
        {1.0f, 3}, {1.6f, 3},                          // rounding would put 1.6 in slot 4
        {1.99f, 3}, {2.0f, 4}, {2.99f, 4}, {3.0f, 5},
        {-1.0f, 1}, {-1.99f, 1}, {-2.0f, 0}, {-2.99f, 0}, {-3.0f, -1}, {-7.5f, -5},
    };
    for (const Case& c : cases) EXPECT_EQ(line.PositionToIdx(c.slotWidths * 2.0f), c.idx) << c.slotWidths;
}

TEST(HeatLine, AddHeatOnlyTouchesTheFiveSlots) {
    HeatLine line(false);
    line.Reset(10.0f);
    line.AddHeat(2.5f, 4.0f);   // slot 3
    line.AddHeat(-1.5f, 1.5f);  // slot 2
    line.AddHeat(6.0f, 100.0f);  // three slot widths: off the road
    line.AddHeat(-6.0f, 100.0f);
    const float expected[] = {2.0f, 1.0f, 1.5f, 5.0f, 2.0f};
    for (int i = 0; i < HeatLine::k_NumSlots; ++i) EXPECT_EQ(line.Heat(i), expected[i]) << i;
}

struct WalkCase {
    const char* name;
    bool preHeatCenter;
    float heatOffsets[3];  // lateral offsets that get heat...
    float heatValues[3];   // ...and how much
    float carOffset;
    float expected;
};

class HeatLineWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(HeatLineWalk, FindsTheNearestCoolerSlot) {
    const WalkCase& c = GetParam();
    HeatLine line(c.preHeatCenter);
    line.Reset(10.0f);  // slot width 2 m
    for (int i = 0; i < 3; ++i) line.AddHeat(c.heatOffsets[i], c.heatValues[i]);
    EXPECT_FLOAT_EQ(line.GetOptimalPosition(c.carOffset), c.expected);
}

// Slots by offset with a 2 m slot width: 0 = [-6,-4), 1 = (-4,-2], 2 = (-2,2), 3 = [2,4), 4 = [4,6).
INSTANTIATE_TEST_SUITE_P(HeatLine, HeatLineWalk, ::testing::Values(
    // Slot 3 (heat 1): right to slot 4 (2) stops, left to 2 (0) and 1 (1, not cooler): the centre.
    WalkCase{"RightStopsLeftFindsCentre", false, {}, {}, 3.5f, 0.0f},
    // The pre-heated centre sends the car right to slot 3; slot 1 ties at heat 1 and is not taken.
    WalkCase{"PreHeatedCentreKeepsRight", true, {}, {}, 0.0f, 2.0f},
    // A car in the centre slot of a plain line stays there: both neighbours are hotter.
    WalkCase{"CentreStays", false, {}, {}, -1.9f, 0.0f},
    // Ties never move the car: slot 3 heated to 2 equals slot 4.
    WalkCase{"TieDoesNotMove", false, {0.0f, 2.0f}, {2.0f, 1.0f}, 4.5f, 4.0f},
    // The walk stops at the first slot that is not cooler: slot 3 is hot, slot 2 beyond it is not found.
    WalkCase{"HotterNeighbourHidesCoolerSlot", false, {2.0f}, {10.0f}, 5.9f, 4.0f},
    // Slot 0 does not walk left; it walks right through slot 1 to the centre.
    WalkCase{"LeftmostWalksRight", false, {}, {}, -5.0f, 0.0f},
    // The left walk compares with the heat the right walk reached (1 in slot 3), so slot 1 at 1.5
    // loses although it is cooler than the car's own slot (5).
    WalkCase{"LeftWalkUsesLoweredBest", false, {0.0f, -3.0f}, {5.0f, 0.5f}, 0.0f, 2.0f},
    // With slot 1 at 0.5 the left walk wins and goes on past it only while it keeps cooling.
    WalkCase{"LeftWalkBeatsRightWalk", false, {0.0f, -3.0f, -5.0f}, {5.0f, -0.5f, 5.0f}, 0.0f, -2.0f},
    // Off the five slots: the centre line.
    WalkCase{"OffTheRoadRight", false, {}, {}, 6.0f, 0.0f},
    WalkCase{"OffTheRoadLeft", true, {}, {}, -6.5f, 0.0f}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST(HeatLine, WithoutAWidthEveryOffsetIsOffTheRoad) {
    // Before the first Reset (or on a road of no width) the quotient is infinite or undefined.
    HeatLine line(true);
    line.AddHeat(0.0f, 7.0f);
    line.AddHeat(1.0f, 7.0f);
    for (int i = 0; i < HeatLine::k_NumSlots; ++i) EXPECT_EQ(line.Heat(i), 0.0f);
    EXPECT_EQ(line.GetOptimalPosition(1.0f), 0.0f);
    EXPECT_EQ(line.GetOptimalPosition(0.0f), 0.0f);
    line.Reset(0.0f);
    EXPECT_EQ(line.GetOptimalPosition(-1.0f), 0.0f);
    line.Reset(10.0f);
    EXPECT_EQ(line.GetOptimalPosition(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_LT(line.PositionToIdx(-1.0e30f), 0);
    EXPECT_GT(line.PositionToIdx(1.0e30f), 4);
}

} // namespace
} // namespace podium
