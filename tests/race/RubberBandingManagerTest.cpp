/*
 * Runs the rubber banding manager inside a small scene, with real trackers, drivers and nitros on
 * a ring track, and checks when it acts and on which cars. A subclass replaces the manager's two
 * questions about the race, so a test decides when the race is ready and who the player is.
 * Expected modifiers come from drawing the random factors in advance and rewinding the generator,
 * so nothing else may draw between that call and the pass being checked. Cars are spawned first
 * and readiness is set afterwards, because the list of opponents is fixed at that moment.
 */
#include "support/EngineFixture.h"
#include "track/PositionTrackerPath.h"
#include "track/TrackBuilder.h"

#include "ai/CarAI.h"
#include "cars/CarNitroController.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "race/RaceManager.h"  // the reflected reference to the race
#include "race/RubberBandingManager.h"
#include "track/PositionTracker.h"

#include <string>
#include <vector>

namespace podium {

// The manager with the race's readiness and player car set by the test.
class StandInRaceRubberBanding : public RubberBandingManager {
    PODIUM_COMPONENT(StandInRaceRubberBanding)
public:
    // Starts false, so the manager idles until a test sets it, however many frames have run.
    bool Ready = false;
    PositionTracker* Player = nullptr;

protected:
    bool IsRaceReady() const override { return Ready; }
    PositionTracker* RacePlayerCar() const override { return Player; }
};
PODIUM_REGISTER_COMPONENT(StandInRaceRubberBanding)

namespace {


class RubberBandingManagerTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Scene = &MakeScene();
        // Twenty points on a circle of radius 100 give straight segments of about 31.3 m, the
        // figure behind the distances quoted in the tests.
        m_Track = testing::BuildTrack(*m_Scene, testing::CirclePoints(20, 100.0f));
        m_Segment = m_Track->AvgDistanceBetweenWaypoints();
    }

    // A car 0.4 segments into segment `segment`, with a tracker, a driver and a nitro.
    PositionTracker* SpawnCar(const std::string& name, float segment) {
        GameObject* car = m_Scene->CreateObject(name);
        // For example, segment 10 puts the car 10.4 segments, about 325 m, along the ring. The
        // shared 0.4 offset cancels between cars, so gaps are whole segments.
        car->GetTransform().SetPosition(testing::PointAlongRing(*m_Track, (segment + 0.4f) * m_Segment));
        PositionTracker* tracker = car->AddComponent<PositionTracker>();
        car->AddComponent<CarAI>();
        car->AddComponent<CarNitroController>();
        return tracker;
    }

    static float Modifier(const PositionTracker* car) { return car->GetComponent<CarAI>()->SpeedModifier; }
    static float Nitro(const PositionTracker* car) { return car->GetComponent<CarNitroController>()->RemainingSeconds(); }

    // The factors the next pass draws, one per opponent in order, leaving the generator seeded so
    // that the pass draws the same ones.
    static std::vector<float> NextFactors(size_t count, uint64_t seed) {
        Random::Seed(seed);
        std::vector<float> factors;
        // The range and the number of draws must match what the pass does, one per opponent, or
        // every later factor is shifted.
        for (size_t i = 0; i < count; ++i) factors.push_back(Random::Range(0.9f, 1.1f));
        Random::Seed(seed);
        return factors;
    }

    Scene* m_Scene = nullptr;
    Track* m_Track = nullptr;
    float m_Segment = 0.0f;
};

TEST_F(RubberBandingManagerTest, WaitsForTheRaceThenAdjustsEveryOpponentButThePlayerOnceASecond) {
    PositionTracker* player = SpawnCar("Player", 10.0f);
    PositionTracker* level = SpawnCar("Level", 10.0f);
    PositionTracker* farBehind = SpawnCar("Far behind", 3.0f);   // 7 segments, about 219 m
    PositionTracker* keeps = SpawnCar("Keeps", 12.0f);           // 2 segments, about 63 m ahead
    auto* manager = m_Scene->CreateObject("Rubber banding")->AddComponent<StandInRaceRubberBanding>();
    manager->Player = player;

    Frames(30);
    for (const PositionTracker* car : {player, level, farBehind, keeps}) {
        EXPECT_EQ(Modifier(car), 1.0f) << "nothing changes before the race is ready";
        EXPECT_EQ(Nitro(car), 0.0f);
    }
    EXPECT_EQ(manager->OpponentCount(), 0u);

    // Seeding comes just before readiness is set, so the pass in the next frame starts from the
    // first number. The factors fall to level, farBehind and keeps, in the order they were
    // spawned; the player takes none.
    std::vector<float> factors = NextFactors(3, 99173);
    manager->Ready = true;
    Frames(1);
    const float firstPassTime = Time::GameTime();
    ASSERT_EQ(manager->OpponentCount(), 3u);
    EXPECT_FLOAT_EQ(Modifier(level), 1.2f * factors[0]);
    // About 219 m behind is beyond the 100 m limit, which gives the strongest boost, 2.0, and also
    // fires the nitro.
    EXPECT_FLOAT_EQ(Modifier(farBehind), 2.0f * factors[1]);
    EXPECT_FLOAT_EQ(Nitro(farBehind), CarNitroController::k_Duration) << "far behind: nitro fired";
    // About 63 m ahead lies in the band that leaves the modifier alone, so the starting 1.0 is
    // only multiplied by its factor.
    EXPECT_FLOAT_EQ(Modifier(keeps), factors[2]);
    EXPECT_EQ(Modifier(player), 1.0f) << "the player's own driver is never touched";
    EXPECT_EQ(Nitro(player), 0.0f);

    // Half a second on, nothing has changed; a second after the first pass comes the next.
    const float keptAfterFirst = Modifier(keeps);
    Frames(30);
    EXPECT_FLOAT_EQ(Modifier(level), 1.2f * factors[0]);
    const float levelAfterFirst = Modifier(level);
    // A different seed makes the second pass give level a different value, and that change is how
    // the wait below notices the pass.
    factors = NextFactors(3, 4242);
    ASSERT_TRUE(FramesUntil([&] { return Modifier(level) != levelAfterFirst; }, 60));
    // The tolerance is one and a half frames, 0.025 s, since a pass can only happen on a frame
    // boundary.
    EXPECT_NEAR(Time::GameTime() - firstPassTime, RubberBandingManager::k_IntervalSeconds, 1.5f / 60.0f);
    EXPECT_FLOAT_EQ(Modifier(level), 1.2f * factors[0]);
    EXPECT_FLOAT_EQ(Modifier(keeps), keptAfterFirst * factors[2]) << "kept bands drift on the previous value";
    EXPECT_EQ(Modifier(player), 1.0f);
}

TEST_F(RubberBandingManagerTest, TheOpponentsAreTheCarsOnTheGridWhenTheRaceBecameReady) {
    PositionTracker* player = SpawnCar("Player", 10.0f);
    PositionTracker* opponent = SpawnCar("Opponent", 10.0f);
    PositionTracker* parked = SpawnCar("Parked", 10.0f);
    // Deactivated before the manager first sees a ready race, so this car is left out of the list
    // even though it is reactivated later.
    parked->GetGameObject()->SetActive(false);
    auto* manager = m_Scene->CreateObject("Rubber banding")->AddComponent<StandInRaceRubberBanding>();
    manager->Player = player;
    manager->Ready = true;
    Frames(1);
    ASSERT_EQ(manager->OpponentCount(), 1u);
    // A level car gets 1.2 times a factor from 0.9 to 1.1, so between 1.08 and 1.32, which can
    // never be 1.0.
    EXPECT_NE(Modifier(opponent), 1.0f);

    PositionTracker* late = SpawnCar("Late", 10.0f);
    parked->GetGameObject()->SetActive(true);
    // Three seconds cover several passes, enough for a late or reactivated car to be picked up if
    // the list were ever rebuilt.
    Frames(3 * 60);
    EXPECT_EQ(manager->OpponentCount(), 1u);
    EXPECT_EQ(Modifier(late), 1.0f) << "cars that arrive later are never adjusted";
    EXPECT_EQ(Modifier(parked), 1.0f) << "nor are cars inactive at the time";

    // A destroyed opponent drops out quietly.
    Destroy(opponent->GetGameObject());
    // Two more seconds make passes run with the destroyed car's entry still behind them; getting
    // through them is the main check.
    Frames(2 * 60);
    EXPECT_EQ(Modifier(player), 1.0f);
}

} // namespace
} // namespace podium
