// A car that spins off the road does not leave the circuit: at the tightest corner of every
// circuit of the catalogue, a car arriving too fast and already spinning ends up on its wheels on
// the road or its run-off, inside the walls.
#include "ai/CarAITestCar.h"
#include "support/Catalogue.h"
#include "support/EngineFixture.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "track/Track.h"
#include "track/road/RoadSection.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace podium {
namespace {

class RunOff : public testing::EngineTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RunOff, ACarSpinningOffTheTightestCornerStaysUprightInsideTheWalls) {
    std::string error;
    ASSERT_TRUE(SceneFile::Prepare(GetParam(), error)) << error;
    std::vector<std::unique_ptr<GameObject>> roots = SceneFile::Build(GetParam(), error);
    ASSERT_FALSE(roots.empty()) << error;
    Scene& scene = MakeScene("Circuit");
    {
        LogCapture quiet;   // renderers of a build without a window may be unknown types here
        for (auto& root : roots)
            if (root->Name != "Race") scene.Adopt(std::move(root));
    }
    Frames(1);
    const Track* track = FindObjectOfType<Track>();
    const RoadSection* road = FindObjectOfType<RoadSection>();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(road, nullptr);
    const int32_t n = track->WaypointCount();
    // The tightest corner: the largest heading change over five segments.
    int32_t corner = 0;
    float sharpest = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const Vector3 a = track->GetSegment(i + n - 3).Forward, b = track->GetSegment(i + 2).Forward;
        const float turn = math::Angle(math::Horizontal(a), math::Horizontal(b));
        if (turn > sharpest) sharpest = turn, corner = i;
    }
    // Arrive at its entry at 110 km/h, straight on, turning about the vertical at 3 rad/s.
    const TrackSegment entry = track->GetSegment(corner + n - 2);
    testing::TestCarParts car = testing::AddTestCar(scene, entry.Start + math::k_Up * 0.3f, entry.Forward);
    car.Controller->ExternalControl = true;
    Frames(1);
    car.Body->SetVelocity(math::Normalized(math::Horizontal(entry.Forward)) * (110.0f / 3.6f));
    car.Body->SetAngularVelocity({0.0f, 3.0f, 0.0f});
    car.Controller->HandbrakeInput = 1.0f;
    const std::vector<Vector3> line = road->CenterLinePoints();
    const std::vector<float> widths = road->CenterLineWidths();
    float lowestUp = 1.0f;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        Frames(1);
        lowestUp = std::min(lowestUp, car.Car->GetTransform().Up().y);
    }
    const Vector3 at = car.Car->GetTransform().Position();
    size_t nearest = 0;
    for (size_t i = 1; i < line.size(); ++i)
        if (math::SqrMagnitude(math::Horizontal(line[i] - at)) < math::SqrMagnitude(math::Horizontal(line[nearest] - at))) nearest = i;
    const float off = glm::length(math::Horizontal(line[nearest] - at));
    EXPECT_LT(off, widths[nearest] * 0.5f + road->KerbWidth + road->ShoulderWidth) << "inside the walls";
    // On the road, its kerbs or its run-off (however the road leans there), not through them.
    PhysicsWorld::Get().Flush();
    const std::vector<RaycastHit> hits = PhysicsWorld::Get().RaycastAll(at + math::k_Up * 3.0f, -math::k_Up, 10.0f);
    const auto ground = std::find_if(hits.begin(), hits.end(), [](const RaycastHit& h) { return h.Body == nullptr; });
    ASSERT_NE(ground, hits.end()) << "nothing under the car";
    const RaycastHit& hit = *ground;
    const std::set<std::string> underfoot{RoadSection::k_SurfaceName, RoadSection::k_KerbsName, RoadSection::k_GroundName};
    EXPECT_TRUE(underfoot.contains(hit.Object()->Name)) << hit.Object()->Name;
    EXPECT_GT(at.y, hit.Point.y - 0.5f);
    EXPECT_GT(lowestUp, 0.5f) << "stays on its wheels";
    EXPECT_LT(glm::length(car.Body->Velocity()), 5.0f) << "has come to rest";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, RunOff, ::testing::ValuesIn(testing::CatalogueScenes()),
                         [](const auto& info) { return testing::SceneStem(info.param); });

} // namespace
} // namespace podium
