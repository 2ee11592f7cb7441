// The start of a race on a real circuit comes out the same for the same seed however the car
// models' loads land: as soon as they can (headless runs and pictures wait for them), many frames
// later (a window does not wait) or a few frames later (a slow window); numbers drawn elsewhere
// while they load leave the models in their slots. The circuit has an alternative track, so the
// trackers' choice of track is drawn too.
#include "support/EngineFixture.h"

#include "ai/CarAI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/TaskQueue.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Image.h"
#include "race/RaceManager.h"
#include "track/PositionTracker.h"
#include "track/Track.h"
#include "ui/race/StartLights.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace podium {
namespace {

enum class Loads { LandAtOnce, LandLate, SlowFrames };
constexpr int k_LateFrames = 300;   // how long LandLate holds the loads back

// Draws from the game's shared random numbers every frame, as an effect or a prop might while
// the cars load.
class RandomEveryFrame : public Component {
    PODIUM_COMPONENT(RandomEveryFrame)
public:
    template <class V> void VisitFields(V&) {}
    void OnUpdate() override {
        if (!Stopped) Random::NextUInt();
    }
    bool Stopped = false;
};
PODIUM_REGISTER_COMPONENT(RandomEveryFrame)

struct GridCar {
    int32_t Model = -1;
    bool IsAI = true;
    Vector3 Position{0.0f};
    Vector3 Forward{0.0f};
    Vector3 Velocity{0.0f};
    float Aggressivity = 0.0f;
    std::string RacesOn;  // the track its tracker follows
};

struct Start {
    int FramesToReady = 0;
    std::vector<GridCar> Cars;
    std::vector<Color> Lights;
};

class RaceStart : public testing::EngineTest {
protected:
    // The field half a second into the count-down, when the last cars set down still sway.
    static Start StartRace(uint64_t seed, Loads loads, bool randomEveryFrame = false) {
        TaskQueue::WaitIdle();
        World::Reset();
        Random::Seed(seed);
        Start start;
        Scene* level = SceneManager::LoadScene("levels/circuit1.json");
        if (!level) return start;
        // Late for sure: the workers are held busy for a few hundred frames, so that the models'
        // loads queue behind them whatever the machine's speed.
        std::atomic<bool> release{loads != Loads::LandLate};
        if (!release)
            for (int i = 0; i < 64; ++i)
                TaskQueue::Run([&release] { while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1)); }, [] {});
        RandomEveryFrame* noise = randomEveryFrame ? level->CreateObject("Noise")->AddComponent<RandomEveryFrame>() : nullptr;
        RaceManager* race = nullptr;
        for (; start.FramesToReady < 3000; ++start.FramesToReady) {
            if (start.FramesToReady == k_LateFrames) release = true;
            if (!race) race = FindObjectOfType<RaceManager>();
            if (race && (race->IsReady() || race->HasFailed())) break;
            if (loads == Loads::LandAtOnce) TaskQueue::WaitIdle();
            if (loads == Loads::SlowFrames) std::this_thread::sleep_for(std::chrono::milliseconds(4));
            World::Get().Frame(k_FrameSeconds);
        }
        release = true;
        TaskQueue::WaitIdle();
        if (!race || !race->IsReady()) return start;
        if (noise) noise->Stopped = true;
        for (int i = 0; i < 30; ++i) {
            TaskQueue::WaitIdle();
            World::Get().Frame(k_FrameSeconds);
        }
        for (const RaceManager::SpawnedCar& spawned : race->SpawnedCars()) {
            GameObject* car = spawned.Car.Get();
            if (!car) continue;
            GridCar entry;
            entry.Model = spawned.CatalogueIndex;
            entry.IsAI = spawned.IsAI;
            entry.Position = car->GetTransform().Position();
            entry.Forward = car->GetTransform().Forward();
            if (const Rigidbody* body = car->GetComponent<Rigidbody>()) entry.Velocity = body->Velocity();
            if (const CarAI* driver = car->GetComponent<CarAI>()) entry.Aggressivity = driver->AggressivityModifier();
            if (const PositionTracker* tracker = car->GetComponent<PositionTracker>()) 
                if (const Track* track = tracker->CurrentTrack()) entry.RacesOn = track->GetGameObject()->Name;
            start.Cars.push_back(entry);
        }
        if (const StartLights* lights = FindObjectOfType<StartLights>())
            for (const Ref<Image>& light : lights->Lights)
                if (light) start.Lights.push_back(light->ImageColor);
        return start;
    }

    static void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const char* what) {
        EXPECT_NEAR(a.x, b.x, tolerance) << what;
        EXPECT_NEAR(a.y, b.y, tolerance) << what;
        EXPECT_NEAR(a.z, b.z, tolerance) << what;
    }

    ScopedMemoryStore store;
};

TEST_F(RaceStart, TheSameSeedGivesTheSameGridHoweverTheLoadsLand) {
    const Start reference = StartRace(1, Loads::LandAtOnce);
    ASSERT_EQ(reference.Cars.size(), 6u);
    ASSERT_FALSE(reference.Lights.empty());
    struct Case {
        const char* Name;
        Loads How;
    };
    for (const Case& c : {Case{"loads landing at once again", Loads::LandAtOnce}, Case{"loads landing late", Loads::LandLate},
                          Case{"slow frames", Loads::SlowFrames}}) {
        SCOPED_TRACE(c.Name);
        const Start other = StartRace(1, c.How);
        if (c.How == Loads::LandLate) {
            EXPECT_GT(other.FramesToReady, k_LateFrames) << "the loads did land late";
            EXPECT_GT(other.FramesToReady, reference.FramesToReady);
        }
        ASSERT_EQ(other.Cars.size(), reference.Cars.size());
        for (size_t i = 0; i < reference.Cars.size(); ++i) {
            SCOPED_TRACE("slot " + std::to_string(i));
            const GridCar& a = reference.Cars[i];
            const GridCar& b = other.Cars[i];
            EXPECT_EQ(a.Model, b.Model);
            EXPECT_EQ(a.IsAI, b.IsAI);
            // A millimetre: a car set down a frame earlier or later is a centimetre or more off.
            ExpectNear(a.Position, b.Position, 1e-3f, "position");
            ExpectNear(a.Forward, b.Forward, 1e-4f, "heading");
            ExpectNear(a.Velocity, b.Velocity, 1e-2f, "velocity");
            EXPECT_EQ(a.Aggressivity, b.Aggressivity);
            EXPECT_FALSE(a.RacesOn.empty());
            EXPECT_EQ(a.RacesOn, b.RacesOn);
        }
        ASSERT_EQ(other.Lights.size(), reference.Lights.size());
        for (size_t i = 0; i < reference.Lights.size(); ++i) EXPECT_EQ(other.Lights[i], reference.Lights[i]) << "light " << i;
    }
}

// The models are drawn before anything else can draw while the cars load (the drivers' tempers
// and the trackers' tracks are drawn on the frame the cars are set down).
TEST_F(RaceStart, NumbersDrawnWhileTheCarsLoadLeaveTheModelsAndSlotsAlone) {
    const Start quiet = StartRace(1, Loads::LandAtOnce);
    const Start noisy = StartRace(1, Loads::LandAtOnce, true);
    ASSERT_EQ(quiet.Cars.size(), 6u);
    ASSERT_EQ(noisy.Cars.size(), quiet.Cars.size());
    for (size_t i = 0; i < quiet.Cars.size(); ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        EXPECT_EQ(quiet.Cars[i].Model, noisy.Cars[i].Model);
        ExpectNear(quiet.Cars[i].Position, noisy.Cars[i].Position, 1e-3f, "position");
    }
}

TEST_F(RaceStart, AnotherSeedGivesAnotherField) {
    const Start first = StartRace(1, Loads::LandAtOnce);
    ASSERT_EQ(first.Cars.size(), 6u);
    bool differs = false;
    for (uint64_t seed = 2; seed <= 4 && !differs; ++seed) {
        const Start other = StartRace(seed, Loads::LandAtOnce);
        ASSERT_EQ(other.Cars.size(), first.Cars.size());
        for (size_t i = 0; i + 1 < first.Cars.size(); ++i)
            differs |= first.Cars[i].Model != other.Cars[i].Model || first.Cars[i].Aggressivity != other.Cars[i].Aggressivity;
    }
    EXPECT_TRUE(differs) << "the opponents and their tempers are drawn, not fixed";
}

} // namespace
} // namespace podium
