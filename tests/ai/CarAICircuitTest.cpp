#include "ai/CarAI.h"

#include "ai/CarAITestCar.h"
#include "cars/CarRespawnController.h"
#include "support/EngineFixture.h"

#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "track/Track.h"

#include <algorithm>
#include <cmath>

namespace podium {
namespace {

using testing::AddTestCar;
using testing::TestCarParts;

// The first circuit's road, barriers and waypoints without its race: the test brings its own car.
class CarAIOnCircuit : public testing::EngineTest {
protected:
    Track* LoadCircuit() {
        std::string error;
        std::vector<std::unique_ptr<GameObject>> roots = SceneFile::Build("levels/circuit1.json", error);
        EXPECT_FALSE(roots.empty()) << error;
        Scene& scene = MakeScene("Circuit");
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
    TestCarParts car = AddTestCar(*m_Scene, first.Start + first.Forward * 3.0f, first.Forward, [](GameObject& c) {
        CarAI* ai = c.AddComponent<CarAI>();
        ai->SetActive(true);
        ai->SetAggressivityModifier(1.0f);
        c.AddComponent<CarRespawnController>();
    });
    Frames(2);
    const int32_t start = car.Tracker->CurrentSegmentIdx();
    const float t0 = Time::GameTime();
    float maxLateral = 0.0f;
    float lapSeconds = -1.0f;
    while (Time::GameTime() - t0 < 240.0f) {
        Frames(1);
        maxLateral = std::max(maxLateral, std::fabs(car.Tracker->GetLateralPosition()));
        if (car.Tracker->CurrentSegmentIdx() >= start + track->WaypointCount()) {
            lapSeconds = Time::GameTime() - t0;
            break;
        }
    }
    const int32_t respawns = car.Car->GetComponent<CarRespawnController>()->RespawnCount();
    ASSERT_GT(lapSeconds, 0.0f) << "no lap in four minutes";
    const float averageKph = track->Length() / lapSeconds / CarAI::k_KphToMps;
    EXPECT_GT(averageKph, 60.0f) << lapSeconds << " s for " << track->Length() << " m";
    EXPECT_LT(maxLateral, track->MaxWidth() * 0.5f + 1.0f) << "ran off the road";
    EXPECT_LE(respawns, 1) << "needed putting back on the road";
}

} // namespace
} // namespace podium
