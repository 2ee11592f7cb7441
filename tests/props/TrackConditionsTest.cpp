// Rain and snow fall around wherever the camera is, and only where the circuit asks for them.
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "props/TrackConditions.h"
#include "support/EngineFixture.h"

#include <algorithm>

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

// Rain starts clear of the lens, where a streak would smear over the screen, and a moving camera
// drives into it: the drops are laid ahead of where it will be as they fall.
TEST_F(TrackConditionsTest, RainStartsAheadOfTheCameraAndLeadsAMovingOne) {
    const struct {
        const char* Name;
        float SpeedMps;
        float NearestAheadM;   // the nearest a new drop may start, ahead along the view
    } cases[] = {{"standing", 0.0f, 2.9f}, {"driving at 30 m/s", 30.0f, 16.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        World::Reset();
        Scene& scene = MakeScene();
        GameObject* eye = scene.CreateObject("Camera");
        eye->GetTransform().LocalPosition = {0.0f, 3.0f, 0.0f};
        eye->AddComponent<Camera>();
        auto* conditions = scene.CreateObject("Conditions")->AddComponent<TrackConditions>();
        conditions->Falling = Precipitation::Rain;
        int young = 0;
        float nearest = 1.0e9f;
        for (int f = 0; f < 40; ++f) {
            eye->GetTransform().LocalPosition.z += c.SpeedMps * k_FrameSeconds;
            Frames(1);
            ASSERT_TRUE(conditions->Fall());
            const Vector3 at = eye->GetTransform().Position();
            for (const Particle& p : conditions->Fall()->Particles()) {
                if (f < 5 || p.Age > 0.0f) continue;   // only drops made this frame, once the lead has settled
                ++young;
                nearest = std::min(nearest, p.Position.z - at.z);
            }
        }
        EXPECT_GT(young, 100);
        EXPECT_GT(nearest, c.NearestAheadM);
    }
}

} // namespace
} // namespace podium::testing
