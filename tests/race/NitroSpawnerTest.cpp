#include "race/NitroSpawner.h"

#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

namespace podium {
namespace {

class NitroSpawnerPlacement : public testing::EngineTest {};

TEST_F(NitroSpawnerPlacement, KeepsPickUpsOffTheCentreLineAheadOfTheCar) {
    // A square ring of 40 m sides, 10 m between waypoints: waypoint 0 at the origin heading +z.
    std::vector<Vector3> points;
    for (int i = 0; i < 4; ++i) points.push_back({0, 0, 10.0f * i});
    for (int i = 0; i < 4; ++i) points.push_back({10.0f * i, 0, 40});
    for (int i = 0; i < 4; ++i) points.push_back({40, 0, 40 - 10.0f * i});
    for (int i = 0; i < 4; ++i) points.push_back({40 - 10.0f * i, 0, 0});
    Track* track = testing::BuildTrack(MakeScene(), points);
    ASSERT_EQ(track->WaypointCount(), 16);

    struct Case { float offset; float expectedX; };
    // Car on running segment 17 (lap two, segment 1), 10 segments ahead: segment 11 starts at
    // (40, 0, 10) heading -z, so its right is -x.
    const Case cases[] = {
        {-1.5f, 40 - 3.0f}, {1.9f, 40 - 3.0f}, {0.0f, 40 - 3.0f},  // too near the centre: 3 m right
        {-2.0f, 40 + 2.0f}, {2.0f, 40 - 2.0f}, {5.0f, 40 - 5.0f}, {-5.0f, 40 + 5.0f},
    };
    for (const Case& c : cases) {
        const Vector3 p = NitroSpawner::PickupPosition(*track, 17, 10, c.offset);
        EXPECT_NEAR(p.x, c.expectedX, 1e-4f) << c.offset;
        EXPECT_NEAR(p.y, 1.0f, 1e-6f) << "a metre above the road";
        EXPECT_NEAR(p.z, 10.0f, 1e-4f) << c.offset;
    }
}

} // namespace
} // namespace podium

#include "cars/NitroPickup.h"
#include "platform/core/Time.h"
#include "race/RaceManager.h"
#include "track/PositionTracker.h"

namespace podium {
namespace {

// A race with no cars of its own and two bare trackers standing in for cars on a ring.
class NitroSpawnerInRace : public testing::EngineTest {
protected:
    NitroSpawner* MakeRace(float interval) {
        Scene& scene = MakeScene("Level");
        track = testing::BuildTrack(scene, testing::CirclePoints(60, 150.0f));
        testing::LayGround(scene, 400.0f);
        for (int i = 0; i < 2; ++i) {
            auto car = std::make_unique<GameObject>("Car " + std::to_string(i));
            car->GetTransform().LocalPosition = track->GetWaypoint(5 + 20 * i);
            car->AddComponent<PositionTracker>();
            scene.Adopt(std::move(car));
        }
        auto root = std::make_unique<GameObject>("Race");
        race = root->AddComponent<RaceManager>();
        race->CarCount = 0;
        NitroSpawner* spawner = root->AddComponent<NitroSpawner>();
        spawner->Interval = interval;
        scene.Adopt(std::move(root));
        return spawner;
    }

    Track* track = nullptr;
    RaceManager* race = nullptr;
};

TEST_F(NitroSpawnerInRace, PlacesOneAsSoonAsTheRaceIsReadyThenOneEveryInterval) {
    NitroSpawner* spawner = MakeRace(5.0f);
    ASSERT_TRUE(FramesUntil([&] { return race->IsReady(); }, 600));
    Frames(1);
    EXPECT_EQ(spawner->PlacedCount(), 1) << "the first one during the countdown";
    const float ready = Time::GameTime();
    ASSERT_TRUE(FramesUntil([&] { return spawner->PlacedCount() == 3; }, 12 * 60));
    EXPECT_NEAR(Time::GameTime() - ready, 10.0f, 0.1f);

    const std::vector<NitroPickup*> pickups = FindObjectsOfType<NitroPickup>();
    ASSERT_EQ(pickups.size(), 3u) << "uncollected pick-ups stay";
    for (NitroPickup* pickup : pickups) {
        const Vector3 p = pickup->GetTransform().Position();
        EXPECT_FLOAT_EQ(p.y, 1.0f);
        // On the ring of radius 150 (chords sag at most 0.2 m), 2 to 5 m off the centre line.
        const float off = std::fabs(glm::length(Vector3(p.x, 0.0f, p.z)) - 150.0f);
        EXPECT_GE(off, 1.7f);
        EXPECT_LE(off, 5.1f);
    }
}

TEST_F(NitroSpawnerInRace, PlacesACollectedCanAgainAndMakesMoreOnlyWhenAllLieOnTheRoad) {
    NitroSpawner* spawner = MakeRace(0.5f);
    ASSERT_TRUE(FramesUntil([&] { return race->IsReady(); }, 600));
    Frames(1);
    const auto cans = [] { return FindObjectsOfType<NitroPickup>(true); };
    ASSERT_EQ(cans().size(), static_cast<size_t>(NitroSpawner::k_PreparedPickups)) << "made while the race loads";
    ASSERT_EQ(FindObjectsOfType<NitroPickup>().size(), 1u);

    // A car collects the one on the road: it hides, and the next placement shows the same can
    // somewhere else, collectable again.
    NitroPickup* first = FindObjectsOfType<NitroPickup>().front();
    const Vector3 was = first->GetTransform().Position();
    first->GetGameObject()->SetActive(false);
    for (NitroPickup* can : cans()) EXPECT_TRUE(can->Reusable);
    ASSERT_TRUE(FramesUntil([&] { return spawner->PlacedCount() == 2; }, 60));
    ASSERT_EQ(FindObjectsOfType<NitroPickup>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<NitroPickup>().front(), first);
    EXPECT_NE(first->GetTransform().Position(), was);

    // Uncollected cans stay where they lie; past the prepared ones, more are made.
    const int32_t placements = NitroSpawner::k_PreparedPickups + 3;
    ASSERT_TRUE(FramesUntil([&] { return spawner->PlacedCount() == placements; }, 20 * 60));
    EXPECT_EQ(FindObjectsOfType<NitroPickup>().size(), static_cast<size_t>(placements - 1));
    EXPECT_EQ(cans().size(), static_cast<size_t>(placements - 1));
}

TEST_F(NitroSpawnerInRace, RemovesItselfOutsideARace) {
    Scene& scene = MakeScene("Garage");
    auto root = std::make_unique<GameObject>("Spawner");
    root->AddComponent<NitroSpawner>();
    GameObject* object = scene.Adopt(std::move(root));
    Frames(2);
    EXPECT_EQ(object->GetComponent<NitroSpawner>(), nullptr);
}

} // namespace
} // namespace podium
