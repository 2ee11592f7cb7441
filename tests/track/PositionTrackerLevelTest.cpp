/*
 * Loads levels/test.json and checks its two lines, first as geometry and then by driving a car
 * over one of them. The fixture points the assets folder at the source tree for the length of each
 * test and then puts the old one back. Both tests rely on the order in which the tracks are found:
 * the main line first, the inside line second. The driving test places the car by hand with
 * PointAlongRing and runs one frame per step.
 */
#include "support/EngineFixture.h"
#include "track/PositionTrackerPath.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "track/PositionTracker.h"
#include "track/Track.h"

#include <cmath>
#include <string>
#include <vector>

namespace podium {
namespace {

// The small test circuit in assets/levels: an oval with a second line that cuts inside along the
// back straight.
class TestLevel : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Paths::SetAssetsDir(PODIUM_SOURCE_ASSETS);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Paths::SetAssetsDir(m_PreviousAssets);
    }

private:
    // Initialised when the fixture is constructed, before SetUp runs, so it holds the folder that
    // was set before the test changed it.
    std::string m_PreviousAssets = Paths::AssetsDir();
};

TEST_F(TestLevel, LoadsBothLinesAsRingsThatShareAllButTheInsideStretch) {
    LogCapture log;
    ASSERT_NE(SceneManager::LoadScene("levels/test.json"), nullptr);
    const std::vector<Track*> tracks = FindObjectsOfType<Track>();
    ASSERT_EQ(tracks.size(), 2u);
    Track& main = *tracks[0];
    Track& inside = *tracks[1];
    ASSERT_EQ(main.WaypointCount(), 24);
    ASSERT_EQ(inside.WaypointCount(), 24);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "no broken chain reported";

    std::vector<int> differing;
    for (int i = 0; i < main.WaypointCount(); ++i)
        if (!math::ApproximatelyEqual(main.GetWaypoint(i), inside.GetWaypoint(i))) differing.push_back(i);
    EXPECT_EQ(differing, (std::vector<int>{11, 12, 13}));

    EXPECT_FLOAT_EQ(main.MaxWidth(), 12.0f);
    EXPECT_FLOAT_EQ(inside.MaxWidth(), 12.0f);
    for (int i = 10; i <= 13; ++i) EXPECT_FLOAT_EQ(inside.GetWidth(i), 10.0f) << "the narrower inside road, " << i;
    // Each chord spans 30 degrees of a 40 m circle, so it is 80 * sin(15 degrees) = 20.7 m long;
    // twelve of them plus 240 m of straights make about 488.5 m.
    EXPECT_NEAR(main.Length(), 240.0f + 12.0f * 80.0f * std::sin(math::k_Pi / 12.0f), 0.05f)
        << "two 120 m straights and two half circles of 40 m radius in six chords each";
}

TEST_F(TestLevel, PlayerDrivingTheInsideLineIsFollowedOnItAndLapsAsOnTheMainLine) {
    ASSERT_NE(SceneManager::LoadScene("levels/test.json"), nullptr);
    const std::vector<Track*> tracks = FindObjectsOfType<Track>();
    ASSERT_EQ(tracks.size(), 2u);
    Track& inside = *tracks[1];
    const int32_t n = inside.WaypointCount();

    GameObject* car = SceneManager::ActiveScene()->CreateObject("Player");
    car->GetTransform().SetPosition(testing::PointAlongRing(inside, -6.0f));
    PositionTracker* tracker = car->AddComponent<PositionTracker>();
    tracker->SetTargetLapCount(2);
    tracker->SetIsPlayer(true);
    Frames(1);
    int framesInside = 0;  // frames in the middle of the inside stretch
    for (float d = -6.0f; d <= 2.0f * inside.Length() + 3.0f; d += 2.0f) {
        car->GetTransform().SetPosition(testing::PointAlongRing(inside, d));
        Frames(1);
        // Waypoints 12 and 13 both lie off the main line, so the lines are clearly apart here. The
        // modulo takes the completed rings out of the running index.
        if (tracker->CurrentSegmentIdx() % n != 12) continue;
        ++framesInside;
        EXPECT_EQ(tracker->CurrentTrack(), &inside) << "at " << d << " m";
    }
    EXPECT_GT(framesInside, 0);
    EXPECT_EQ(tracker->Lap(), 2);
    EXPECT_TRUE(tracker->FinishedRace());
    // The first crossing of the line brings the index to n without counting a lap, so two laps end
    // at 3 * 24 = 72.
    EXPECT_EQ(tracker->CurrentSegmentIdx(), 3 * n);
}

} // namespace
} // namespace podium
