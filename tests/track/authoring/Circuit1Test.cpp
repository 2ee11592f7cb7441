/*
 * Loads levels/circuit1.json for each test and checks that its parts fit together: ring length and
 * widths, a six-car grid, the second driving line, and what rays hit at the start line. SetUp
 * finds the road and both tracks, which the tests then share. They take tracks[0] as the main line
 * and tracks[1] as the alternative, so the order in which the tracks are found matters.
 */
#include "support/EngineFixture.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "race/StartingGrid.h"
#include "track/Track.h"
#include "track/Waypoint.h"
#include "track/road/RoadSection.h"

#include <algorithm>

namespace podium {
namespace {

class Circuit1 : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        LogCapture quiet;   // renderers of a build without a window may be unknown types here
        scene = SceneManager::LoadScene("levels/circuit1.json");
        ASSERT_NE(scene, nullptr);
        tracks = FindObjectsOfType<Track>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can index both
        // tracks without checking again.
        ASSERT_EQ(tracks.size(), 2u);
        road = scene->Find("Road")->GetComponent<RoadSection>();
        ASSERT_NE(road, nullptr);
    }

    Scene* scene = nullptr;
    std::vector<Track*> tracks;
    RoadSection* road = nullptr;
};

TEST_F(Circuit1, TrackClosesOverEveryNodeAndIsARealCircuitsLength) {
    const Track& track = *tracks[0];
    EXPECT_EQ(track.GetGameObject()->Name, "Track");
    const auto nodes = track.GetGameObject()->GetComponentsInChildren<Waypoint>();
    ASSERT_GT(track.WaypointCount(), 100);
    // A node under the track object that the chain passes by would make the child count larger
    // than the ring.
    EXPECT_EQ(track.WaypointCount(), static_cast<int32_t>(nodes.size()));
    EXPECT_GE(track.Length(), 1500.0f);
    EXPECT_LE(track.Length(), 3000.0f);
    // Wider and narrower stretches than the default 12 m.
    float narrowest = math::k_MaxFloat;
    for (int32_t i = 0; i < track.WaypointCount(); ++i) narrowest = std::min(narrowest, track.GetWidth(i));
    EXPECT_GE(track.MaxWidth(), 14.0f);
    EXPECT_LE(narrowest, 10.5f);
}

TEST_F(Circuit1, SixCarGridFitsOnTheRoadBehindTheLine) {
    const Track& track = *tracks[0];
    const std::vector<GridSlot> slots = StartingGrid::Layout(track, 6, 8.0f);
    ASSERT_EQ(slots.size(), 6u);
    const std::vector<Vector3> line = road->CenterLinePoints();
    const std::vector<float> widths = road->CenterLineWidths();
    for (const GridSlot& slot : slots) {
        // Takes the slot's lift off again, so that height does not add to the distance from the
        // centre line. On a 12 m road the limit below is 12 / 2 - 1 = 5 m.
        const Vector3 at = slot.Position - math::k_Up * StartingGrid::k_LiftM;
        size_t nearest = 0;
        for (size_t i = 1; i < line.size(); ++i)
            if (math::SqrMagnitude(line[i] - at) < math::SqrMagnitude(line[nearest] - at)) nearest = i;
        // A car (about 2 m wide) stands wholly on the asphalt.
        EXPECT_LT(glm::length(line[nearest] - at), widths[nearest] * 0.5f - 1.0f);
        // Behind the line: in the segments before waypoint 0, within the last tenth of the ring.
        const int32_t segment = track.GetNearestSegmentIdx(at, 0, math::k_MaxFloat);
        // Searched from 0, segments behind the line have negative indices, -1 being the last one
        // of the ring. With 200 waypoints, -19 to -1 would pass.
        EXPECT_LT(segment, 0);
        EXPECT_GT(segment, -track.WaypointCount() / 10);
    }
}

TEST_F(Circuit1, AlternativeTrackSharesItsWaypointsButOverOneStretch) {
    const Track& main = *tracks[0];
    const Track& alternative = *tracks[1];
    ASSERT_EQ(alternative.WaypointCount(), main.WaypointCount());
    std::vector<int32_t> different;
    for (int32_t i = 0; i < main.WaypointCount(); ++i)
        if (!math::ApproximatelyEqual(main.GetWaypoint(i), alternative.GetWaypoint(i))) different.push_back(i);
    // Also keeps front() and back() below from being read on an empty list. The indices are
    // collected in rising order, so a span equal to the count means no gaps: 40 to 59 is 20
    // entries. A stretch running across waypoint 0 would not pass, as it would hold indices from
    // both ends.
    ASSERT_GT(different.size(), 10u);
    EXPECT_LT(different.size(), static_cast<size_t>(main.WaypointCount() / 4));
    // One stretch, and the alternative line stays on the road, inside the bend.
    EXPECT_EQ(different.back() - different.front() + 1, static_cast<int32_t>(different.size()));
    for (int32_t i : different) {
        const float apart = glm::length(main.GetWaypoint(i) - alternative.GetWaypoint(i));
        EXPECT_GT(apart, 1.0f);
        EXPECT_LT(apart, main.GetWidth(i) * 0.5f - 1.0f);
    }
}

TEST_F(Circuit1, RoadAndBarriersAreSolidAtTheLine) {
    const Track& track = *tracks[0];
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.Flush();
    const TrackSegment segment = track.GetSegment(0);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(segment.Start + math::k_Up * 5.0f, -math::k_Up, hit));
    EXPECT_EQ(hit.Object()->Name, RoadSection::k_SurfaceName);
    // Looks left, then right, from half a metre above the line. Right is shorter than 1 on a
    // slope, so it is normalised before it serves as a ray direction.
    for (float side : {-1.0f, 1.0f}) {
        ASSERT_TRUE(physics.Raycast(segment.Start + math::k_Up * 0.5f, math::Normalized(segment.Right) * side, hit));
        EXPECT_EQ(hit.Object()->Name, RoadSection::k_BarriersName);
        EXPECT_LT(hit.Distance, 15.0f);
    }
}

} // namespace
} // namespace podium
