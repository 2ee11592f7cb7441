// Particle emission and lifetime, and the effect laid over a mesh (no GL needed).
#include "platform/assets/MeshFilter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/RunOptions.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/QualitySettings.h"
#include "support/EngineFixture.h"

namespace podium::testing {
namespace {

// Particle systems are started or told to emit by hand and advanced either by explicit time steps
// or by whole engine frames, after which their live particles are counted or inspected. Randomness
// is switched off where an exact time or speed matters, and lifetimes are made long where only
// emission is being measured. The quality level scales the number of particles and is global, so
// it is restored after each test.
class ParticleSystemTest : public EngineTest {
protected:
    // Each call makes a scene of its own. Play on awake is turned off so that nothing is emitted
    // before the test has set its values and asks for it.
    ParticleSystem& Add(bool looping) {
        ParticleSystem* system = MakeScene().CreateObject("Effect")->AddComponent<ParticleSystem>();
        system->Looping = looping;
        system->PlayOnAwake = false;
        return *system;
    }
    void TearDown() override {
        QualitySettings::SetQualityLevel(QualitySettings::k_DefaultLevel);
        EngineTest::TearDown();
    }
};

TEST_F(ParticleSystemTest, BurstParticlesLiveTheirLifetimeThenGo) {
    ParticleSystem& system = Add(false);
    system.Burst = 12;
    system.Lifetime = 1.0f;
    // Without randomness the whole burst ends at the same moment: all 12 are alive at 0.9 seconds
    // and none at 1.1.
    system.LifetimeRandomness = 0.0f;
    system.Play();
    // The burst comes out in Play itself, before any time has passed.
    EXPECT_EQ(system.ParticleCount(), 12u);
    system.Simulate(0.9f);
    EXPECT_EQ(system.ParticleCount(), 12u);
    system.Simulate(0.2f);
    EXPECT_EQ(system.ParticleCount(), 0u);
}

// Frozen (a run that draws nothing), effects keep what they have; thawed, they carry on.
TEST_F(ParticleSystemTest, FrozenEffectsStayAsTheyAre) {
    ParticleSystem& system = Add(false);
    system.Burst = 5;
    system.Lifetime = 0.5f;
    system.LifetimeRandomness = 0.0f;
    system.Play();
    {
        // The option lasts as long as this object, so the closing brace is what thaws the effect.
        // The 60 frames are longer than the 0.5 second life, as the same number run afterwards
        // shows, so the particles survive here only because they do not age.
        const RunOptions::Scope unwatched({.Unwatched = true});
        Frames(60);
        EXPECT_EQ(system.ParticleCount(), 5u);
    }
    Frames(60);
    EXPECT_EQ(system.ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, EmissionRateScalesWithTheQualityLevelAndIsCapped) {
    // Ten steps of 0.05 make half a second, and 60 a second gives 30 particles at level 1. Level 0
    // emits half of that, 15.
    const struct { int Quality; size_t Expected; } cases[] = {{1, 30}, {0, 15}};
    for (auto c : cases) {
        QualitySettings::SetQualityLevel(c.Quality);
        ParticleSystem& system = Add(true);
        system.EmissionRate = 60.0f;
        system.Lifetime = 10.0f;
        system.MaxParticles = 40;
        system.Play();
        for (int i = 0; i < 10; ++i) system.Simulate(0.05f);
        EXPECT_NEAR(static_cast<double>(system.ParticleCount()), static_cast<double>(c.Expected), 1.0) << c.Quality;
        for (int i = 0; i < 30; ++i) system.Simulate(0.05f);
        // Another 1.5 seconds would bring the totals to 120 and 60, so both levels run into the
        // limit of 40. None has died by then, as the lifetime is 10 seconds.
        EXPECT_EQ(system.ParticleCount(), 40u) << c.Quality;
        World::Reset();
    }
}

TEST_F(ParticleSystemTest, StoppingEndsEmissionAndDisablingClears) {
    ParticleSystem& system = Add(true);
    system.EmissionRate = 100.0f;
    system.Lifetime = 10.0f;
    system.Play();
    system.Simulate(0.1f);
    const size_t live = system.ParticleCount();
    // About 10 are due after 0.1 seconds at 100 a second. The loose bound only makes sure that
    // there is something for the next checks to keep and to clear.
    EXPECT_GT(live, 5u);
    system.Stop();
    system.Simulate(0.1f);
    // Stopping ends new emission but leaves the living particles to run out their lifetime, which
    // is far from over at 0.2 seconds.
    EXPECT_EQ(system.ParticleCount(), live);
    system.GetGameObject()->SetActive(false);
    EXPECT_EQ(system.ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, EffectLaidOverAMeshEmitsFromItsSurface) {
    Scene& scene = MakeScene();
    GameObject* body = scene.CreateObject("EffectMesh");
    body->GetTransform().LocalPosition = {10, 1, -4};
    // The cube reaches 0.5 from its middle, so this scale puts its faces 1 away, the distance
    // expected below.
    body->GetTransform().LocalScale = Vector3(2.0f);
    body->AddComponent<MeshFilter>()->SetMesh(Primitives::Cube());
    GameObject* effectObject = scene.CreateObject("Nitro");
    ParticleSystem* effect = effectObject->AddComponent<ParticleSystem>();
    effect->PlayOnAwake = false;
    effect->StartSpeed = 0.0f;
    // The effect's own object stays where it was created, so the particles can only get their
    // place and scale from the body passed here.
    effect->LayOverMesh(*body);
    EXPECT_EQ(effect->Shape, ParticleShape::Mesh);
    effect->Emit(200);
    ASSERT_EQ(effect->ParticleCount(), 200u);
    for (const Particle& p : effect->Particles()) {
        // On the surface of a 2 m cube around (10, 1, -4): one coordinate at the face, none beyond.
        const Vector3 local = glm::abs(p.Position - Vector3(10, 1, -4));
        const float largest = std::max({local.x, local.y, local.z});
        // The largest offset decides whether a point is on the surface: below 1 it would be inside
        // the cube, above 1 outside.
        EXPECT_NEAR(largest, 1.0f, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, SameSeedSameParticlesAndTheGameRandomIsUntouched) {
    Random::Seed(7);
    const uint32_t expected = [] {
        Random::Seed(7);
        return Random::NextUInt();
    }();
    // Finding the expected number used up a draw, so the generator is wound back to its start. Any
    // draw made by the particle systems from here on would shift the number read at the end.
    Random::Seed(7);
    std::vector<Vector3> first;
    for (int run = 0; run < 2; ++run) {
        ParticleSystem& system = Add(false);
        system.Shape = ParticleShape::Sphere;
        system.ShapeRadius = 3.0f;
        // Both runs use a new system with the same seed, so the positions must be equal exactly,
        // without a tolerance.
        system.Seed = 5;
        system.Emit(20);
        std::vector<Vector3> positions;
        for (const Particle& p : system.Particles()) positions.push_back(p.Position);
        if (run == 0) first = positions;
        else EXPECT_EQ(positions, first);
    }
    EXPECT_EQ(Random::NextUInt(), expected);
}

TEST_F(ParticleSystemTest, SizeAndColourBlendOverALife) {
    ParticleSystem& system = Add(false);
    system.StartSize = 1.0f;
    system.EndSize = 3.0f;
    system.StartColor = {1, 0, 0, 1};
    system.EndColor = {0, 0, 1, 0};
    Particle p;
    p.Lifetime = 2.0f;
    // Age 1 of 2 is halfway through the life: the size is 1 + (3 - 1) * 0.5 = 2, and red, blue and
    // alpha each meet at 0.5.
    p.Age = 1.0f;
    p.SizeScale = 1.0f;
    EXPECT_FLOAT_EQ(system.SizeOf(p), 2.0f);
    const Color c = system.ColorOf(p);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

// Effects placed by game code (smoke at a tyre, sparks at a scrape) start where they are put,
// carried by the velocity given, and thin out with the quality level as emission does.
TEST_F(ParticleSystemTest, PlacedParticlesStartAtTheirPointWithTheirVelocity) {
    // Level 0 halves the 40 asked for to 20. A request of 0.4 is less than one whole particle, so
    // a single call emits none.
    const struct { int Quality; float Asked; size_t Expected; } cases[] = {{1, 40.0f, 40}, {0, 40.0f, 20}, {1, 0.4f, 0}};
    for (auto c : cases) {
        QualitySettings::SetQualityLevel(c.Quality);
        ParticleSystem& system = Add(false);
        system.ShapeRadius = 0.5f;
        system.StartSpeed = 1.0f;
        system.SpeedRandomness = 0.0f;
        const Vector3 at{10.0f, 2.0f, -4.0f}, velocity{0.0f, 0.0f, 20.0f};
        system.EmitAt(at, velocity, c.Asked);
        ASSERT_EQ(system.ParticleCount(), c.Expected) << "quality " << c.Quality << ", " << c.Asked << " asked";
        for (const Particle& p : system.Particles()) {
            // No time has been simulated, so the distance from the point is only the spread of the
            // shape, at most its radius of 0.5.
            EXPECT_LE(glm::length(p.Position - at), 0.5f + 1e-4f);
            // Taking away the given velocity leaves the system's own start speed, which is exactly
            // 1 in whatever direction because its randomness is off.
            EXPECT_NEAR(glm::length(p.Velocity - velocity), 1.0f, 1e-3f);
        }
    }
    // Fractions add up over frames: a smoking tyre at 0.4 puffs a frame still smokes.
    QualitySettings::SetQualityLevel(1);
    // A new system starts with no fraction left over, so ten calls of 0.4 add up to 4 particles.
    // Rounding each call down by itself would give none.
    ParticleSystem& trickle = Add(false);
    for (int i = 0; i < 10; ++i) trickle.EmitAt(Vector3(0.0f), Vector3(0.0f), 0.4f);
    EXPECT_EQ(trickle.ParticleCount(), 4u);
}

} // namespace
} // namespace podium::testing
