// What a car throws off: marks and smoke where its tyres slide on the road, dust where it runs on
// loose ground, sparks where it scrapes a wall, headlights at night.
#include "cars/CarSounds.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkidMarks.h"
#include "platform/vehicle/CarRig.h"
#include "props/CarEffects.h"
#include "props/TrackConditions.h"
#include "support/EngineFixture.h"

namespace podium::testing {
namespace {

class CarEffectsTest : public EngineTest {
protected:
    CarEffects& Car(Scene& scene, float groundFriction) {
        GameObject* road = MakeRoad(scene);
        road->GetComponent<BoxCollider>()->Friction = groundFriction;
        CarController* car = MakeCar(scene, {0.0f, 0.0f, 0.0f});
        car->ExternalControl = true;
        auto* effects = car->GetGameObject()->AddComponent<CarEffects>();
        Frames(30);   // settled on its springs
        return *effects;
    }
    static Rigidbody& Body(CarEffects& effects) { return *effects.GetComponent<Rigidbody>(); }
};

TEST_F(CarEffectsTest, SlidingTyresMarkAndSmokeOnTheRoadAndRaiseDustOffIt) {
    const struct {
        const char* Name;
        float Friction;
        Vector3 Velocity;
        bool Marks, Smoke, Dust;
    } cases[] = {
        {"rolling on the road", 1.0f, {0.0f, 0.0f, 20.0f}, false, false, false},
        {"sliding on the road", 1.0f, {14.0f, 0.0f, 8.0f}, true, true, false},
        {"rolling on grass", 0.6f, {0.0f, 0.0f, 20.0f}, false, false, true},
        {"standing on grass", 0.6f, {0.0f, 0.0f, 0.0f}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        World::Reset();
        CarEffects& effects = Car(MakeScene(), c.Friction);
        ASSERT_TRUE(effects.Smoke() && effects.Dust() && effects.Marks());
        Body(effects).SetVelocity(c.Velocity);
        if (c.Velocity.z > 0.0f) effects.GetComponent<CarController>()->GasInput = 0.3f;
        size_t smoke = 0, dust = 0;
        for (int f = 0; f < 20; ++f) {
            Frames(1);
            smoke = std::max(smoke, effects.Smoke()->ParticleCount());
            dust = std::max(dust, effects.Dust()->ParticleCount());
        }
        EXPECT_EQ(!effects.Marks()->Segments().empty(), c.Marks) << effects.Marks()->Segments().size() << " segments";
        EXPECT_EQ(smoke > 0, c.Smoke) << smoke << " puffs of smoke";
        EXPECT_EQ(dust > 0, c.Dust) << dust << " puffs of dust";
    }
}

TEST_F(CarEffectsTest, ScrapingAWallThrowsSparks) {
    Scene& scene = MakeScene();
    GameObject* wall = scene.CreateObject("Wall");
    wall->GetTransform().LocalPosition = {1.4f, 0.6f, 40.0f};
    auto* box = wall->AddComponent<BoxCollider>();
    box->Size = {0.6f, 1.2f, 100.0f};
    box->Friction = 0.2f;
    CarEffects& effects = Car(scene, 1.0f);
    effects.GetGameObject()->AddComponent<CarSounds>();
    ASSERT_TRUE(effects.Sparks());
    Frames(1);
    EXPECT_EQ(effects.Sparks()->ParticleCount(), 0u) << "no sparks before the wall is touched";
    Body(effects).SetVelocity({3.0f, 0.0f, 20.0f});
    effects.GetComponent<CarController>()->GasInput = 0.5f;
    size_t sparks = 0;
    for (int f = 0; f < 30; ++f) {
        Frames(1);
        sparks = std::max(sparks, effects.Sparks()->ParticleCount());
    }
    EXPECT_GT(sparks, 3u);
    for (const Particle& p : effects.Sparks()->Particles()) EXPECT_GT(p.Position.x, 0.0f) << "on the wall's side of the car";
}

TEST_F(CarEffectsTest, CarsLightTheRoadOnlyWhereTheCircuitIsDark) {
    for (const bool night : {true, false}) {
        SCOPED_TRACE(night ? "night" : "day");
        World::Reset();
        Scene& scene = MakeScene();
        scene.CreateObject("Conditions")->AddComponent<TrackConditions>()->Headlights = night;
        CarEffects& effects = Car(scene, 1.0f);
        ASSERT_EQ(effects.Headlight() != nullptr, night);
        if (!night) continue;
        const Light& light = *effects.Headlight();
        EXPECT_EQ(light.Type, LightType::Spot);
        // Forward and a little down, from the front of the car.
        const Vector3 car = effects.GetTransform().Forward();
        EXPECT_GT(glm::dot(light.Direction(), car), 0.95f);
        EXPECT_LT(light.Direction().y, 0.0f);
        EXPECT_GT(glm::dot(light.GetTransform().Position() - effects.GetTransform().Position(), car), 1.5f);
    }
}

} // namespace
} // namespace podium::testing
