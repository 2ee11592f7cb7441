/*
 * Checks two static helpers of the race without stepping a frame. One compares tracks waypoint by
 * waypoint and marks where they pass through the same place; the other draws a random car index
 * near the player's.
 */
#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

#include "platform/core/Random.h"
#include "race/RaceManager.h"

#include <set>

namespace podium {
namespace {

class SharedWaypointTable : public testing::EngineTest {};

TEST_F(SharedWaypointTable, OneTrackSharesEverything) {
    Track* track = testing::BuildTrack(MakeScene(), testing::CirclePoints(30, 100.0f));
    const auto shared = RaceManager::BuildSharedWaypointTable({track});
    ASSERT_EQ(shared.size(), 30u);
    for (bool s : shared) EXPECT_TRUE(s);
}

TEST_F(SharedWaypointTable, ATrackThatDiffersBetweenTenAndTwentyUnsharesExactlyThose) {
    Scene& scene = MakeScene();
    const auto points = testing::CirclePoints(30, 100.0f);
    auto detour = points;
    // Moves eleven waypoints outward by a fifth of the radius, 20 m on this circle of 100 m.
    for (int i = 10; i <= 20; ++i) detour[static_cast<size_t>(i)] *= 1.2f;
    // A tiny difference well inside the tolerance still counts as the same place.
    detour[5].x += 1e-6f;
    Track* first = testing::BuildTrack(scene, testing::ChainLayout{points, {}, {}, 0, false, "Main"});
    Track* second = testing::BuildTrack(scene, testing::ChainLayout{detour, {}, {}, 0, false, "Detour"});
    const auto shared = RaceManager::BuildSharedWaypointTable({first, second});
    ASSERT_EQ(shared.size(), 30u);
    // Both ends of the detour, 10 and 20, count as different, while their neighbours 9 and 21 stay
    // shared.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(shared[static_cast<size_t>(i)], i < 10 || i > 20) << i;
}

TEST(RandomAICarIndex, StaysWithinFiveBelowAndFourAbove) {
    struct Case { int32_t player, count, lo, hi; };
    // The range is player - 5 to player + 4, cut to the valid indices. For player 7 of 10 that is
    // 2 to 11, cut to 2 to 9.
    const Case cases[] = {{0, 10, 0, 4}, {7, 10, 2, 9}, {2, 3, 0, 2}, {0, 1, 0, 0}};
    Random::Seed(42);
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        // The set keeps distinct indices in order, so its ends are the lowest and highest drawn,
        // and its size shows that none between them is left out.
        for (int i = 0; i < 2000; ++i) seen.insert(CarSpawner::GetRandomAICarIndex(c.player, c.count));
        EXPECT_EQ(*seen.begin(), c.lo) << c.player << "/" << c.count;
        EXPECT_EQ(*seen.rbegin(), c.hi) << c.player << "/" << c.count;
        EXPECT_EQ(static_cast<int32_t>(seen.size()), c.hi - c.lo + 1) << "every index in range comes up";
    }
}

} // namespace
} // namespace podium
