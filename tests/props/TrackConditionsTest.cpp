// Rain and snow fall around wherever the camera is, and only where the circuit asks for them.
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "props/TrackConditions.h"
#include "support/EngineFixture.h"

namespace podium::testing {
namespace {

class TrackConditionsTest : public EngineTest {};

TEST_F(TrackConditionsTest, WeatherFallsAroundTheCameraWhereTheCircuitAsksForIt) {
    const struct {
        Precipitation Falling;
        bool Falls;
        bool Streaks;
    } cases[] = {{Precipitation::None, false, false}, {Precipitation::Snow, true, false}, {Precipitation::Rain, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Falling));
        World::Reset();
        Scene& scene = MakeScene();
        GameObject* eye = scene.CreateObject("Camera");
        eye->GetTransform().LocalPosition = {500.0f, 20.0f, -300.0f};
        eye->AddComponent<Camera>();
        auto* conditions = scene.CreateObject("Conditions")->AddComponent<TrackConditions>();
        conditions->Falling = c.Falling;
        Frames(30);
        ParticleSystem* fall = conditions->Fall();
        ASSERT_EQ(fall != nullptr, c.Falls);
        if (!fall) continue;
        EXPECT_GT(fall->ParticleCount(), 50u);
        for (const Particle& p : fall->Particles()) {
            EXPECT_LT(glm::length(math::Horizontal(p.Position - eye->GetTransform().Position())), 80.0f);
            EXPECT_LT(p.Velocity.y, 0.0f) << "falling";
        }
        EXPECT_EQ(fall->Stretch > 0.0f, c.Streaks);
    }
}

} // namespace
} // namespace podium::testing
