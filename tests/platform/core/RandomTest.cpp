/*
 * Checks the shared random numbers: the bounds of both ranges, repeatable sequences for a seed,
 * and a fresh start for every test that uses the engine fixture.
 */
#include "platform/core/Random.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace podium {
namespace {

TEST(Random, IntegerRangeExcludesUpperBound) {
    Random::Seed(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    // An empty range gives its lower bound instead of failing.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(-3, -2), -3);
}

TEST(Random, FloatRangeStaysInsideClosedRange) {
    Random::Seed(2);
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::Range(0.25f, 0.75f);
        ASSERT_GE(v, 0.25f);
        ASSERT_LE(v, 0.75f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // Each end zone is 0.01 of a width of 0.5, so an even spread puts about 100 of the 5000 draws
    // in it.
    EXPECT_LT(lowest, 0.26f);
    EXPECT_GT(highest, 0.74f);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, SameSeedSameSequence) {
    Random::Seed(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 8; ++i) first.push_back(Random::NextUInt());
    Random::Seed(42);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::NextUInt(), first[i]);
    Random::Seed(43);
    EXPECT_NE(Random::NextUInt(), first[0]);
}

class RandomBetweenTests : public testing::EngineTest {};

// Whole races in tests draw from the shared numbers: what an earlier test drew must not change them.
TEST_F(RandomBetweenTests, EveryTestStartsFromTheSameNumbers) {
    std::vector<uint32_t> first;
    for (int i = 0; i < 8; ++i) first.push_back(Random::NextUInt());
    // Reseeding and drawing disturb the shared state on purpose, as an earlier test might.
    Random::Seed(7);
    for (int i = 0; i < 100; ++i) Random::NextUInt();
    // Stands in for the change from one test to the next, and leaves the fixture set up for the
    // framework's own TearDown.
    TearDown();
    SetUp();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::NextUInt(), first[i]);
}

} // namespace
} // namespace podium
