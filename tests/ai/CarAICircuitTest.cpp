/*
 * Drives computer-controlled cars round the first circuit and judges them by lap time, respawns
 * and, for the lone car, distance from the centre line. One test takes a car through the
 * catalogue's asynchronous loading, the other builds six test cars in traffic. Both step the
 * engine frame by frame and count a lap from the segment where each car started. Limits are in
 * game time, so a stuck car ends the loop and fails the checks after it.
 */
#include "ai/CarAI.h"

#include "ai/CarAITestCar.h"
#include "cars/CarManager.h"
#include "cars/CarRespawnController.h"
#include "support/EngineFixture.h"

#include "platform/core/SceneFile.h"
#include "track/PositionTracker.h"
#include "platform/core/Time.h"
#include "track/Track.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace podium {
namespace {

using testing::AddTestCar;
using testing::TestCarParts;

// The first circuit's road, barriers and waypoints without its race: the test brings its own car.
class CarAIOnCircuit : public testing::EngineTest {
protected:
    // Returns null when no track with waypoints is found, which the tests assert on. The scene is
    // also kept in m_Scene, so that a test can add its cars to it.
    Track* LoadCircuit() {
        std::string error;
        std::vector<std::unique_ptr<GameObject>> roots = SceneFile::Build("levels/circuit1.json", error);
        // An ASSERT would not compile here, because it returns no value from a function that must
        // return one.
        EXPECT_FALSE(roots.empty()) << error;
        Scene& scene = MakeScene("Circuit");
        // The Race root stays in the vector and is destroyed with it on return.
        for (auto& root : roots)
            if (root->Name != "Race") scene.Adopt(std::move(root));
        m_Scene = &scene;
        Frames(1);
        Track* track = FindObjectOfType<Track>();
        return track && track->WaypointCount() > 0 ? track : nullptr;
    }
    Scene* m_Scene = nullptr;
};

TEST_F(CarAIOnCircuit, OpponentCompletesALapAtASensibleSpeed) {
    std::string error;
    ASSERT_TRUE(SceneFile::Prepare("levels/circuit1.json", error)) << error;
    Track* track = LoadCircuit();
    ASSERT_NE(track, nullptr);
    const TrackSegment first = track->GetSegment(0);
    // An opponent as the race spawns it: the catalogue's first car with its own driver.
    std::shared_ptr<CarManager> catalogue = CarManager::Load("cars/CarManager.json", error);
    ASSERT_TRUE(catalogue) << error;
    catalogue->Init();
    AssetHandle load = catalogue->LoadCarAssetAsync(0);
    ASSERT_TRUE(FramesUntil([&] { return load.IsDone(); }));
    // The car is placed 3 m into the first segment and half a metre above its start point, facing
    // along the road.
    AssetHandle made = catalogue->InstantiateCarAsync(0, first.Start + first.Forward * 3.0f + Vector3(0.0f, 0.5f, 0.0f),
                                                      math::LookRotation(first.Forward, math::k_Up));
    ASSERT_TRUE(FramesUntil([&] { return made.IsDone(); }));
    ASSERT_NE(made.Instance(), nullptr) << made.Error();
    struct {
        GameObject* Car;
        PositionTracker* Tracker;
    } car{made.Instance(), made.Instance()->GetComponent<PositionTracker>()};
    ASSERT_NE(car.Tracker, nullptr);
    CarAI* ai = car.Car->GetComponent<CarAI>();
    ASSERT_NE(ai, nullptr);
    ai->SetActive(true);
    ai->SetAggressivityModifier(1.0f);
    car.Car->GetComponent<CarRespawnController>()->SetIsAI(true);
    Frames(2);
    // Laps are measured from this index. The comparison below relies on the index growing past the
    // last waypoint: with 200 waypoints and a start at 1, the lap ends at 201.
    const int32_t start = car.Tracker->CurrentSegmentIdx();
    const float t0 = Time::GameTime();
    float maxLateral = 0.0f;
    float lapSeconds = -1.0f;
    while (Time::GameTime() - t0 < 240.0f) {
        Frames(1);
        // The largest offset to either side over the whole drive, so a single excursion is enough
        // to fail the width check.
        maxLateral = std::max(maxLateral, std::fabs(car.Tracker->GetLateralPosition()));
        if (car.Tracker->CurrentSegmentIdx() >= start + track->WaypointCount()) {
            lapSeconds = Time::GameTime() - t0;
            break;
        }
    }
    const int32_t respawns = car.Car->GetComponent<CarRespawnController>()->RespawnCount();
    // This must stop the test before the division below, since lapSeconds is still -1 when no lap
    // was made.
    ASSERT_GT(lapSeconds, 0.0f) << "no lap in four minutes";
    // Metres per second divided by the size of 1 km/h in m/s: 2400 m in 144 s is 16.7 m/s, or 60
    // km/h, which would just miss the limit.
    const float averageKph = track->Length() / lapSeconds / CarAI::k_KphToMps;
    EXPECT_GT(averageKph, 60.0f) << lapSeconds << " s for " << track->Length() << " m";
    // Half the widest road plus a metre of tolerance: a 12 m road allows offsets below 7 m.
    EXPECT_LT(maxLateral, track->MaxWidth() * 0.5f + 1.0f) << "ran off the road";
    EXPECT_LE(respawns, 1) << "needed putting back on the road";
}

TEST_F(CarAIOnCircuit, SixCarsFromAGridAllLapInTraffic) {
    std::string error;
    ASSERT_TRUE(SceneFile::Prepare("levels/circuit1.json", error)) << error;
    Track* track = LoadCircuit();
    ASSERT_NE(track, nullptr);
    // Two abreast, 8 m between rows, behind waypoint 0; spawned a frame apart as the grid does,
    // so that each driver sees the cars placed before it.
    std::vector<TestCarParts> cars;
    const int32_t n = track->WaypointCount();
    const float spacing = track->AvgDistanceBetweenWaypoints();
    for (int i = 0; i < 6; ++i) {
        const int32_t row = i / 2;
        // Rounding up keeps each row at least its full distance back. With waypoints 5 m apart,
        // the rows 8, 16 and 24 m behind go 2, 4 and 5 segments back, to n - 3, n - 5 and n - 6.
        const TrackSegment seg = track->GetSegment(n - 1 - static_cast<int32_t>(std::ceil(8.0f * (row + 1) / spacing)));
        const Vector3 place = seg.Start + seg.Right * (i % 2 == 0 ? -2.5f : 2.5f);
        cars.push_back(AddTestCar(*m_Scene, place, seg.Forward, [i](GameObject& c) {
            CarAI* ai = c.AddComponent<CarAI>();
            ai->SetActive(true);
            // The modifiers run 0.8, 0.9, 1.0, 1.1, 1.2 and then 0.8 again for the sixth car, so
            // the drivers differ in pace.
            ai->SetAggressivityModifier(0.8f + 0.1f * static_cast<float>(i % 5));
            c.AddComponent<CarRespawnController>();
        }, "Car " + std::to_string(i)));
        Frames(1);
    }
    Frames(1);
    std::vector<int32_t> start;
    // Each car needs its own starting index, because the rows stand on different segments.
    for (const TestCarParts& car : cars) start.push_back(car.Tracker->CurrentSegmentIdx());
    std::vector<float> lapTime(cars.size(), -1.0f);
    const float t0 = Time::GameTime();
    size_t done = 0;
    while (done < cars.size() && Time::GameTime() - t0 < 300.0f) {
        Frames(1);
        for (size_t i = 0; i < cars.size(); ++i)
            if (lapTime[i] < 0.0f && cars[i].Tracker->CurrentSegmentIdx() >= start[i] + n) {
                lapTime[i] = Time::GameTime() - t0;
                ++done;
            }
    }
    for (size_t i = 0; i < cars.size(); ++i) {
        // EXPECT rather than ASSERT, so that one failing car does not hide the results of the
        // others.
        EXPECT_GT(lapTime[i], 0.0f) << "car " << i << " never completed a lap";
        const int32_t respawns = cars[i].Car->GetComponent<CarRespawnController>()->RespawnCount();
        EXPECT_LE(respawns, 2) << "car " << i;
        if (lapTime[i] > 0.0f) {
            EXPECT_LT(lapTime[i], 150.0f) << "car " << i << " crawled";
        }
    }
}

} // namespace
} // namespace podium
