#include "support/EngineFixture.h"
#include "race/GridRing.h"
#include "track/TrackBuilder.h"

#include "platform/core/Log.h"
#include "race/StartingGrid.h"

namespace podium {
namespace {

class StartingGridTest : public testing::EngineTest {};

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(StartingGridTest, SixCarsOnAStraightBehindTheLine) {
    Track* track = testing::BuildTrack(MakeScene(), testing::StraightFinishRing());
    ASSERT_GT(track->WaypointCount(), 0);
    const auto slots = StartingGrid::Layout(*track, 6, 8.0f);
    const Vector3 expected[] = {{5, 1, -5}, {-3, 1, -20}, {5, 1, -20}, {-3, 1, -35}, {5, 1, -35}, {-3, 1, -50}};
    ASSERT_EQ(slots.size(), 6u);
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(slots[i].Position, expected[i]);
        ExpectNear(slots[i].Forward, {0, 0, 1});
    }
    const auto single = StartingGrid::Layout(*track, 1, 8.0f);
    ASSERT_EQ(single.size(), 1u);
    ExpectNear(single[0].Position, {5, 1, -5});
}

TEST_F(StartingGridTest, RowsFollowTheTrackAroundABendBehindTheLine) {
    // The straight behind the line is only 12 m; before it the road comes in from the -x side.
    std::vector<Vector3> points = {{0, 0, 0}, {0, 0, 30}, {200, 0, 30}, {200, 0, -100}, {-100, 0, -100},
                                   {-100, 0, -12}, {-6, 0, -12}, {0, 0, -6}};
    Track* track = testing::BuildTrack(MakeScene(), points);
    const auto slots = StartingGrid::Layout(*track, 3, 8.0f);
    ASSERT_EQ(slots.size(), 3u);
    ExpectNear(slots[0].Forward, {0, 0, 1});
    // The second row is 20 m back along the ring: 6 m on the last segment, 8.49 m on the
    // diagonal before it, and the rest on the segment along +x.
    const TrackSegment along = track->GetSegment(track->WaypointCount() - 3);
    EXPECT_NEAR(slots[2].Forward.x, along.Forward.x, 1e-5f);
    const float diagonal = std::sqrt(72.0f);
    const float remaining = 20.0f - 6.0f - diagonal;
    ExpectNear(slots[2].Position, Vector3(-6.0f - remaining, 0.0f, -12.0f) + along.Right * 5.0f + Vector3(0, 1, 0));
}

TEST_F(StartingGridTest, AGridThatDoesNotFitIsReported) {
    Track* track = testing::BuildTrack(MakeScene(), {{0, 0, 0}, {0, 0, 5}, {5, 0, 5}, {5, 0, 0}});
    LogCapture log;
    EXPECT_TRUE(StartingGrid::Layout(*track, 6, 8.0f).empty());
    EXPECT_TRUE(log.Contains("does not fit"));
}

} // namespace
} // namespace podium
