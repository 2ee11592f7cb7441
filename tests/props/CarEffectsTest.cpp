// What a car throws off: marks and smoke where its tyres slide on the road, dust where it runs on
// loose ground, sparks where it scrapes a wall, headlights at night, lamps that glow.
#include "cars/CarSounds.h"
#include "platform/assets/AssetLoader.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/assets/MeshData.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkidMarks.h"
#include "platform/vehicle/CarRig.h"
#include "props/CarEffects.h"
#include "props/TrackConditions.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <string>

namespace podium::testing {
namespace {

// Offers two kinds of car. Car builds a plain test car with effects on a road and lets it settle,
// while Spawn loads a generated model and leaves adding the effects to the test. Both hand the
// controls to the test, which then sets pedals and velocity directly.
class CarEffectsTest : public EngineTest {
protected:
    // The friction passed in decides what the effects take the ground for: in the cases below 1.0
    // counts as road and 0.6 as grass.
    CarEffects& Car(Scene& scene, float groundFriction) {
        GameObject* road = MakeRoad(scene);
        road->GetComponent<BoxCollider>()->Friction = groundFriction;
        CarController* car = MakeCar(scene, {0.0f, 0.0f, 0.0f});
        car->ExternalControl = true;
        auto* effects = car->GetGameObject()->AddComponent<CarEffects>();
        Frames(30);   // settled on its springs
        return *effects;
    }
    // Dereferences without a check, so it is only for effects on an object that has a Rigidbody.
    static Rigidbody& Body(CarEffects& effects) { return *effects.GetComponent<Rigidbody>(); }
    // A car the model generator made, on its wheels at the origin, driven by the test.
    static GameObject* Spawn(int model) {
        AssetHandle h = AssetLoader::InstantiateAsync("models/cars/car" + std::to_string(model) + ".json", {0.0f, 0.85f, 0.0f},
                                                      math::Identity());
        EXPECT_TRUE(AssetLoader::WaitForCompletion(h)) << h.Error();
        GameObject* car = h.Instance();
        if (auto* controller = car ? car->GetComponent<CarController>() : nullptr) controller->ExternalControl = true;
        return car;
    }
};

TEST_F(CarEffectsTest, SlidingTyresMarkAndSmokeOnTheRoadAndRaiseDustOffIt) {
    // The cars face along z, so a velocity of (14, 0, 8) is a slide about 60 degrees off the
    // heading, while (0, 0, 20) is clean rolling. The wet cases show that spray needs both speed
    // and road: 4 is too slow for it, and wet grass raises dust instead.
    const struct {
        const char* Name;
        float Friction;
        Vector3 Velocity;
        bool Raining;
        bool Marks, Smoke, Dust, Spray;
    } cases[] = {
        {"rolling on the road", 1.0f, {0.0f, 0.0f, 20.0f}, false, false, false, false, false},
        {"sliding on the road", 1.0f, {14.0f, 0.0f, 8.0f}, false, true, true, false, false},
        {"rolling on grass", 0.6f, {0.0f, 0.0f, 20.0f}, false, false, false, true, false},
        {"standing on grass", 0.6f, {0.0f, 0.0f, 0.0f}, false, false, false, false, false},
        {"rolling on a wet road", 1.0f, {0.0f, 0.0f, 20.0f}, true, false, false, false, true},
        {"creeping on a wet road", 1.0f, {0.0f, 0.0f, 4.0f}, true, false, false, false, false},
        {"rolling on wet grass", 0.6f, {0.0f, 0.0f, 20.0f}, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears the scene of the case before, so its conditions and particles cannot count
        // towards this one.
        World::Reset();
        Scene& scene = MakeScene();
        // The conditions are created before the car, so they are already in the scene when its
        // effects set themselves up. Whether there is a spray system at all depends on them.
        if (c.Raining) scene.CreateObject("Conditions")->AddComponent<TrackConditions>()->Falling = Precipitation::Rain;
        CarEffects& effects = Car(scene, c.Friction);
        ASSERT_TRUE(effects.Smoke() && effects.Dust() && effects.Marks());
        ASSERT_EQ(effects.Spray() != nullptr, c.Raining) << "spray only where it rains";
        Body(effects).SetVelocity(c.Velocity);
        // The standing car gets no throttle, as it has to stay at rest to show that grass alone
        // raises no dust.
        if (c.Velocity.z > 0.0f) effects.GetComponent<CarController>()->GasInput = 0.3f;
        size_t smoke = 0, dust = 0, spray = 0;
        for (int f = 0; f < 20; ++f) {
            Frames(1);
            // Puffs can fade before the last frame, so the highest count over the run is kept and
            // not the final one.
            smoke = std::max(smoke, effects.Smoke()->ParticleCount());
            dust = std::max(dust, effects.Dust()->ParticleCount());
            if (effects.Spray()) spray = std::max(spray, effects.Spray()->ParticleCount());
        }
        EXPECT_EQ(spray > 0, c.Spray) << spray << " puffs of spray";
        EXPECT_EQ(!effects.Marks()->Segments().empty(), c.Marks) << effects.Marks()->Segments().size() << " segments";
        EXPECT_EQ(smoke > 0, c.Smoke) << smoke << " puffs of smoke";
        EXPECT_EQ(dust > 0, c.Dust) << dust << " puffs of dust";
    }
}

TEST_F(CarEffectsTest, ScrapingAWallThrowsSparks) {
    Scene& scene = MakeScene();
    GameObject* wall = scene.CreateObject("Wall");
    // With a width of 0.6 the wall's near face is at x = 1.4 - 0.3 = 1.1, clear of the car at the
    // start. Along z it reaches from -10 to 90, so the car stays beside it for the whole run.
    wall->GetTransform().LocalPosition = {1.4f, 0.6f, 40.0f};
    auto* box = wall->AddComponent<BoxCollider>();
    box->Size = {0.6f, 1.2f, 100.0f};
    // Low friction lets the car scrape along the wall instead of catching on it.
    box->Friction = 0.2f;
    CarEffects& effects = Car(scene, 1.0f);
    effects.GetGameObject()->AddComponent<CarSounds>();
    ASSERT_TRUE(effects.Sparks());
    Frames(1);
    EXPECT_EQ(effects.Sparks()->ParticleCount(), 0u) << "no sparks before the wall is touched";
    // The sideways 3 presses the car against the wall while the 20 drags it along, and a scrape
    // needs both.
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
        // By day there is no headlight, so the pointer is null and must not be followed below.
        if (!night) continue;
        const Light& light = *effects.Headlight();
        EXPECT_EQ(light.Type, LightType::Spot);
        // Forward and a little down, from the front of the car.
        const Vector3 car = effects.GetTransform().Forward();
        // A dot product above 0.95 keeps the beam within about 18 degrees of straight ahead, and
        // the next check makes it point below the horizontal.
        EXPECT_GT(glm::dot(light.Direction(), car), 0.95f);
        EXPECT_LT(light.Direction().y, 0.0f);
        // Projects the offset from the car to the lamp onto the car's heading, so only the
        // distance ahead counts and not height or side.
        EXPECT_GT(glm::dot(light.GetTransform().Position() - effects.GetTransform().Position(), car), 1.5f);
    }
}

// Every car the model generator makes has head and tail lamps that the effects can tell apart,
// nothing else of the car is taken for a lamp, and each tail lamp's glare sits on its glass.
TEST_F(CarEffectsTest, EveryCarModelsLampsAreFoundAsHeadAndTailLamps) {
    int models = 0;
    // Stops at the first number without a file, so models have to be numbered from 0 without gaps;
    // one after a gap would go unchecked.
    for (int model = 0; std::filesystem::exists(std::string(PODIUM_SOURCE_ASSETS) + "/models/cars/car" + std::to_string(model) + ".json");
         ++model, ++models) {
        SCOPED_TRACE("car" + std::to_string(model));
        World::Reset();
        MakeScene();
        GameObject& car = *Spawn(model);
        CarLamps lamps;
        lamps.Find(car);
        // The two intensities serve as labels: after this call a material at exactly 2 was taken
        // for a head lamp and one at 3 for a tail lamp. Both numbers are exact as floats, so they
        // can be compared with ==.
        lamps.Light(2.0f, 3.0f);
        int heads = 0, tails = 0, others = 0;
        for (MeshRenderer* r : car.GetComponentsInChildren<MeshRenderer>(true))
            for (const Material& m : r->Materials) {
                // Judges the colour by the material's own emission and not through CarLamps, so
                // the sorting is checked against something independent of it.
                const bool red = m.Emission.r > 0.5f && m.Emission.g < 0.2f;
                if (m.EmissionIntensity == 2.0f) {
                    ++heads;
                    EXPECT_FALSE(red) << "a head lamp glows white";
                } else if (m.EmissionIntensity == 3.0f) {
                    ++tails;
                    EXPECT_TRUE(red) << "a tail lamp glows red";
                } else {
                    ++others;
                    // Catches a lamp that Light missed: whatever kept another intensity must not
                    // count as a lamp.
                    EXPECT_FALSE(CarLamps::IsLamp(m.Emission)) << "a glowing material left as it was";
                }
            }
        EXPECT_GE(heads, 1);
        EXPECT_GE(tails, 1);
        EXPECT_GT(others, 3) << "paint, glass, tyres and trim are not lamps";

        // One tail lamp each side at the back, at lamp height, and a glare just behind each.
        ASSERT_EQ(lamps.TailLampCount(), 2);
        // Index 0 is the lamp on the negative x side and index 1 its mirror image, so their x
        // values must cancel out to within 0.01.
        const Vector3 left = lamps.TailLamp(0), right = lamps.TailLamp(1);
        EXPECT_LT(left.x, -0.3f);
        EXPECT_GT(right.x, 0.3f);
        EXPECT_NEAR(left.x, -right.x, 0.01f);
        EXPECT_LT(left.z, -1.5f) << "at the back of the car";
        EXPECT_GT(left.y, -0.3f);
        EXPECT_LT(left.y, 0.8f);
        const std::shared_ptr<MeshData> glare = lamps.BuildTailGlare(0.4f);
        ASSERT_TRUE(glare);
        for (const Vector3& p : glare->Positions) {
            EXPECT_LT(p.z, left.z) << "behind the glass";
            // The sign of x tells which lamp a corner of the glare belongs to, which works because
            // the lamps lie on opposite sides of the middle.
            const Vector3& lamp = p.x < 0.0f ? left : right;
            // The z offset is left out because the glare stands behind the glass; only its spread
            // across the back is held to the radius of 0.4, with a little room for rounding.
            EXPECT_LE(glm::length(Vector3(p.x - lamp.x, p.y - lamp.y, 0.0f)), 0.4f + 1e-4f);
        }
    }
    // With no model found the loop body would never run and the test would pass without checking
    // anything.
    EXPECT_GT(models, 0);
}

TEST_F(CarEffectsTest, TailLampsFlareWhileBrakingAndLampsBurnBrighterAtNight) {
    // Braking is a column of its own because pressing the brake pedal is not enough: in reverse
    // that pedal drives the car, and the tail lamps must not flare.
    const struct {
        const char* Name;
        bool Night;
        float Brake;
        bool Reversing;
        bool Lit;   // head and tail lamps at their night glow
        bool Braking;
    } cases[] = {
        {"day, rolling", false, 0.0f, false, false, false},
        {"day, braking", false, 1.0f, false, false, true},
        {"day, reversing on the brake pedal", false, 1.0f, true, false, false},
        {"night, rolling", true, 0.0f, false, true, false},
        {"night, braking", true, 1.0f, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        World::Reset();
        Scene& scene = MakeScene();
        scene.CreateObject("Conditions")->AddComponent<TrackConditions>()->Headlights = c.Night;
        MakeRoad(scene);
        GameObject& car = *Spawn(0);
        auto* effects = car.AddComponent<CarEffects>();
        Frames(30);
        ASSERT_TRUE(effects->TailGlare());
        // The glow of the car's first head or tail lamp.
        auto glow = [&](bool tail) {
            // The glare is a renderer of the car too, so it is passed over to make sure that the
            // value comes from a lamp.
            for (MeshRenderer* r : car.GetComponentsInChildren<MeshRenderer>(true))
                for (const Material& m : r->Materials)
                    if (r != effects->TailGlare() && CarLamps::IsLamp(m.Emission) && CarLamps::IsTailLamp(m.Emission) == tail)
                        return m.EmissionIntensity;
            // No expected glow is negative, so a car without such a lamp fails the comparisons
            // below.
            return -1.0f;
        };
        CarController& controller = *car.GetComponent<CarController>();
        Body(*effects).SetVelocity(car.GetTransform().Forward() * (c.Reversing ? -4.0f : 25.0f));
        // The direction has to agree with the sign of the velocity set above, or the brake pedal
        // would be read for the wrong way of travel.
        controller.Direction = c.Reversing ? -1 : 1;
        controller.BrakeInput = c.Brake;
        Frames(20);
        // Braking comes before night: braking in the dark expects BrakeGlow and not
        // TaillampNightGlow. A glow of 1 is the lamp's plain daytime level.
        const float tail = c.Braking ? effects->BrakeGlow : c.Lit ? effects->TaillampNightGlow : 1.0f;
        EXPECT_NEAR(glow(false), c.Lit ? effects->HeadlampNightGlow : 1.0f, 0.02f);
        EXPECT_NEAR(glow(true), tail, 0.02f);
        const MeshRenderer& glare = *effects->TailGlare();
        EXPECT_EQ(glare.Enabled(), c.Lit || c.Braking);
        // The glare is on both for braking and for running at night, so its opacity has to tell
        // them apart: above 0.6 for the first, below 0.5 for the second.
        const float opacity = glare.Materials.front().BaseColor.a;
        if (c.Braking) {
            EXPECT_GT(opacity, 0.6f);
        } else if (c.Lit) {
            EXPECT_LT(opacity, 0.5f);
        }
        if (!c.Braking) continue;
        // Off the pedal the tail lamps go back to their running glow in a moment.
        controller.BrakeInput = 0.0f;
        Frames(30);
        EXPECT_NEAR(glow(true), c.Night ? effects->TaillampNightGlow : 1.0f, 0.05f);
        // With the pedal released the glare goes out by day but stays on at night, where the
        // running lamps still need it.
        EXPECT_EQ(glare.Enabled(), c.Night);
    }
}

} // namespace
} // namespace podium::testing
