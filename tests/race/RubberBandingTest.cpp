/*
 * Checks the catch-up arithmetic on its own, with fake opponents in place of cars and no scene.
 * Each pass turns an opponent's gap to the player into a base modifier, or keeps the old one, then
 * multiplies it by a random factor. The table covers the edges of every distance band, and the
 * last test follows three opponents through successive passes. Expected factors are drawn ahead
 * from a fixed seed and the generator is rewound, so the call under test must come next.
 */
#include "platform/core/Random.h"
#include "race/RubberBanding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace podium {
namespace {

struct FakeOpponent final : CatchUpTarget {
    FakeOpponent(int32_t idx, float modifier) : Idx(idx), Modifier(modifier) {}
    int32_t CurrentSegmentIdx() const override { return Idx; }
    float SpeedModifier() const override { return Modifier; }
    void SetSpeedModifier(float modifier) override { Modifier = modifier; }
    // Counts the calls instead of setting a flag, so firing again on a later pass can be told from
    // firing once.
    void ForceActivateNitro() override { ++NitroFired; }
    int32_t Idx;
    float Modifier;
    int NitroFired = 0;
};

constexpr uint64_t k_Seed = 20240611;
// Negative, so it cannot be mistaken for a real tier, all of which are positive.
constexpr float k_Kept = -1.0f;  // the row leaves the modifier as it was
// Larger than any tier can reach after scattering: a kept modifier is at least 3.0 × 0.9 = 2.7,
// while the top tier gives at most 2.0 × 1.1 = 2.2.
constexpr float k_Before = 3.0f;

// The factors a pass will draw after seeding, in the order it draws them.
std::vector<float> FactorsAfterSeeding(size_t count) {
    Random::Seed(k_Seed);
    std::vector<float> factors;
    for (size_t i = 0; i < count; ++i) factors.push_back(Random::Range(0.9f, 1.1f));
    Random::Seed(k_Seed);
    return factors;
}

// The gap is (Opponent - Player) × Spacing, positive when the opponent is ahead. Indices 35 and 30
// at 25 m give 125 m ahead, so 0.75; 25 and 30 give 125 m behind, so 2.0 with nitro. A spacing of
// 24.9 m puts two segments at 49.8 m, just inside the level band.
struct GapCase {
    const char* Name;
    float Spacing;     // metres between waypoints
    int32_t Opponent;  // running segment indices
    int32_t Player;
    float Tier;        // k_Kept: unchanged
    bool Nitro;
};

class RubberBandingTiers : public ::testing::TestWithParam<GapCase> {};

TEST_P(RubberBandingTiers, GapSetsTheModifierThenTheRandomFactorScattersIt) {
    const GapCase& c = GetParam();
    FakeOpponent opponent(c.Opponent, k_Before);
    CatchUpTarget* opponents[] = {&opponent};
    // Drawn before the call under test, because the helper reseeds the generator as its last step.
    const float factor = FactorsAfterSeeding(1)[0];
    ASSERT_GE(factor, 0.9f);
    ASSERT_LE(factor, 1.1f);

    rubber_banding::AdjustOpponents(c.Player, c.Spacing, opponents);

    // A kept row still gets the random factor, applied to the previous modifier instead of a tier.
    const float base = c.Tier == k_Kept ? k_Before : c.Tier;
    EXPECT_FLOAT_EQ(opponent.Modifier, base * factor);
    EXPECT_EQ(opponent.NitroFired, c.Nitro ? 1 : 0);
}

// Indices on a ring of 20 waypoints where the rows speak of laps and the line (2n = 40).
INSTANTIATE_TEST_SUITE_P(Cases, RubberBandingTiers,
                         ::testing::Values(GapCase{"Level", 25.0f, 30, 30, 1.2f, false},
                                           GapCase{"JustUnder50Ahead", 24.9f, 32, 30, 1.2f, false},
                                           GapCase{"JustUnder50Behind", 24.9f, 28, 30, 1.2f, false},
                                           GapCase{"Exactly50Ahead", 25.0f, 32, 30, k_Kept, false},
                                           GapCase{"Exactly100Ahead", 25.0f, 34, 30, k_Kept, false},
                                           GapCase{"Over100Ahead", 25.0f, 35, 30, 0.75f, false},
                                           GapCase{"Exactly200Ahead", 25.0f, 38, 30, 0.75f, false},
                                           GapCase{"Over200Ahead", 25.0f, 39, 30, 0.5f, false},
                                           GapCase{"Exactly50Behind", 25.0f, 28, 30, k_Kept, false},
                                           GapCase{"Over50Behind", 25.0f, 27, 30, 1.4f, false},
                                           GapCase{"Exactly100Behind", 25.0f, 26, 30, 1.4f, false},
                                           GapCase{"Over100Behind", 25.0f, 25, 30, 2.0f, true},
                                           // Running indices: a lap ahead is far ahead, not level...
                                           GapCase{"OneLapAhead", 25.0f, 50, 30, 0.5f, false},
                                           GapCase{"OneLapBehind", 25.0f, 10, 30, 2.0f, true},
                                           // ...and cars either side of the line stay close.
                                           GapCase{"OpponentJustPastTheLine", 20.0f, 41, 39, 1.2f, false},
                                           GapCase{"PlayerJustPastTheLine", 20.0f, 38, 41, 1.4f, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RubberBanding, EachOpponentDrawsItsOwnFactorInListOrderAndKeptModifiersDrift) {
    FakeOpponent level(30, 1.0f);      // 0 m
    FakeOpponent keeps(33, 1.0f);      // 75 m ahead: the band that keeps the modifier
    FakeOpponent farBehind(20, 1.0f);  // 250 m behind
    // List order decides who gets which factor, so reordering this array means changing the
    // offsets used below.
    CatchUpTarget* opponents[] = {&level, &keeps, &farBehind};
    const int passes = 3;
    // One seeding serves all nine draws; seeding again between passes would repeat the first three
    // factors.
    const std::vector<float> factors = FactorsAfterSeeding(3 * passes);

    float drifting = 1.0f;
    for (int pass = 0; pass < passes; ++pass) {
        rubber_banding::AdjustOpponents(30, 25.0f, opponents);
        // Pass 1 starts at factor 3, so level uses number 3, keeps number 4 and farBehind number
        // 5.
        const size_t first = static_cast<size_t>(3 * pass);
        // Only the kept modifier accumulates: after three passes it is the product of factors 1, 4
        // and 7, while the other two restart from their tier each time.
        drifting *= factors[first + 1];
        EXPECT_FLOAT_EQ(level.Modifier, 1.2f * factors[first]) << "pass " << pass;
        EXPECT_FLOAT_EQ(keeps.Modifier, drifting) << "pass " << pass;
        EXPECT_FLOAT_EQ(farBehind.Modifier, 2.0f * factors[first + 2]) << "pass " << pass;
    }
    EXPECT_EQ(farBehind.NitroFired, passes) << "fired again every pass, so it keeps burning";
    EXPECT_EQ(level.NitroFired + keeps.NitroFired, 0);
}

} // namespace
} // namespace podium
