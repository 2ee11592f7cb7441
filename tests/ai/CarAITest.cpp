/*
 * Drives cars with a live driver through simulated frames on a stadium-shaped ring and checks what
 * comes out: pedals, gear, target lane, lap time and contacts. The fixture builds the scene and
 * adds cars, and the tests then step frames and read the controller, tracker and driver. The order
 * of adding cars and stepping frames matters, because a driver collects the other cars on its
 * first frame and does not notice later arrivals. Bounds in seconds assume 60 frames a second, and
 * segment indices keep counting across laps, so two cars can be compared by plain subtraction.
 */
#include "ai/CarAI.h"

#include "ai/CarAIRing.h"
#include "ai/CarAITestCar.h"
#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace podium {
namespace {

using testing::AddGround;
using testing::AddTestCar;
using testing::TestCarParts;

class CarAIDriving : public testing::EngineTest {
protected:
    // With the default points each straight has 150 / 5 = 30 waypoints and each half circle
    // round(157.08 / 5) = 31, so the ring has 122 waypoints and is about 614 m long.
    Scene& SetUpStadium() {
        Scene& scene = MakeScene();
        m_Track = testing::AddGroundAndTrack(scene, testing::StadiumPoints());
        return scene;
    }

    // An opponent as the grid leaves it: driver on, aggressivity 1.
    static TestCarParts AddDriver(Scene& scene, const Vector3& position, const Vector3& forward, bool active = true,
                                  const std::string& name = "Car") {
        return AddTestCar(
            scene, position, forward,
            [active](GameObject& car) {
                // This callback runs after the controller and tracker are on the car and before
                // the scene adopts it, so the driver's settings are in place by its first frame.
                CarAI* ai = car.AddComponent<CarAI>();
                ai->SetActive(active);
                ai->SetAggressivityModifier(1.0f);
            },
            name);
    }

    // Stays null until SetUpStadium or the test itself builds a track; the scene holds the track,
    // not the fixture.
    Track* m_Track = nullptr;
};

TEST_F(CarAIDriving, InactiveDriverHandsBackTheControlsEveryFrame) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddDriver(scene, {0, 0, 10}, {0, 0, 1}, false);
    for (int i = 0; i < 3; ++i) {
        // Set again on each pass, so a driver that handed back the controls just once would fail
        // on the second frame.
        car.Controller->ExternalControl = true;
        Frames(1);
        EXPECT_FALSE(car.Controller->ExternalControl) << i;
    }
}

TEST_F(CarAIDriving, HoldsTheBrakeThroughTheCountdownAndDecidesNothing) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddDriver(scene, {0, 0, 10}, {0, 0, 1});
    // Switched off before the first frame, so all 30 frames belong to the countdown.
    car.Controller->CanControl = false;
    car.Controller->SteerInput = 0.25f;  // a value the driver would overwrite if it steered
    Frames(30);
    CarAI* ai = car.Car->GetComponent<CarAI>();
    EXPECT_TRUE(car.Controller->ExternalControl);
    EXPECT_EQ(car.Controller->BrakeInput, 1.0f);
    EXPECT_EQ(car.Controller->GasInput, 0.0f);
    EXPECT_EQ(car.Controller->SteerInput, 0.25f);
    // The desired speed still has the value it started with, which shows that no frame has
    // computed one.
    EXPECT_EQ(ai->DesiredSpeedMps(), CarAI::k_MaxSpeedKph) << "no speed decision yet";

    car.Controller->CanControl = true;  // the start
    Frames(1);
    EXPECT_GT(car.Controller->GasInput, 0.0f);
    EXPECT_EQ(car.Controller->BrakeInput, 0.0f);
}

TEST_F(CarAIDriving, LooksOutOnlyForTheCarsAlreadyThereOnItsFirstFrame) {
    Scene& scene = SetUpStadium();
    TestCarParts first = AddDriver(scene, {0, 0, 10}, {0, 0, 1}, true, "First");
    // Each car gets one frame before the next is added, so the three drivers start with 0, 1 and 2
    // others in the scene. The counts are read at the end, which also shows that earlier drivers
    // did not pick up later cars. The inactive one collects its list as well.
    Frames(1);
    TestCarParts second = AddDriver(scene, {3, 0, 10}, {0, 0, 1}, true, "Second");
    Frames(1);
    TestCarParts player = AddDriver(scene, {-3, 0, 10}, {0, 0, 1}, false, "Player");
    Frames(1);
    EXPECT_EQ(first.Car->GetComponent<CarAI>()->OtherCarCount(), 0u);
    EXPECT_EQ(second.Car->GetComponent<CarAI>()->OtherCarCount(), 1u);
    EXPECT_EQ(player.Car->GetComponent<CarAI>()->OtherCarCount(), 2u);
}

TEST_F(CarAIDriving, RemovesItselfFromACarOutsideARace) {
    Scene& scene = MakeScene();  // no track: the tracker goes, and the driver after it
    AddGround(scene);
    TestCarParts car = AddDriver(scene, {0, 0, 0}, {0, 0, 1});
    Frames(3);
    // Looked up afresh, since a pointer kept from before the frames would dangle once the driver
    // has gone.
    EXPECT_EQ(car.Car->GetComponent<CarAI>(), nullptr);
}

TEST_F(CarAIDriving, AfterTheFinishTheSpeedDecaysTowardsZero) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddDriver(scene, {0, 0, 5}, {0, 0, 1});
    CarAI* ai = car.Car->GetComponent<CarAI>();
    ai->SpeedModifier = 0.9f;
    ai->SetAggressivityModifier(1.1f);
    ASSERT_TRUE(FramesUntil([&] { return car.Controller->Speed() > 60.0f; }, 600));
    ai->StopRacing();
    const float atFinish = ai->AfterRaceSpeed();
    EXPECT_FLOAT_EQ(atFinish, car.Controller->Speed());
    float expected = atFinish;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        // Each frame takes off dt / 5 of what is left: at 60 frames a second, 60 km/h becomes 60 x
        // (1 - 1/300) = 59.8. DeltaTime is read after the frame, so it is the step that frame
        // used.
        expected *= 1.0f - Time::DeltaTime() / 5.0f;
        EXPECT_NEAR(ai->AfterRaceSpeed(), expected, 1e-3f * atFinish) << i;
        // Both modifiers still scale the decaying speed, here by 0.9 x 1.1 = 0.99, and the result
        // is converted from km/h to m/s.
        EXPECT_NEAR(ai->DesiredSpeedMps(), expected * 0.9f * 1.1f * CarAI::k_KphToMps, 1e-3f * atFinish) << i;
    }
    // Over half a minute it rolls to a stop rather than racing on.
    Frames(30 * 60);
    EXPECT_LT(car.Controller->Speed(), 0.3f * atFinish);
    EXPECT_EQ(car.Controller->Direction, 1) << "a finished car is never stuck";
}

TEST_F(CarAIDriving, BacksUpWhenStuckAgainstAWallAndThenDrivesOn) {
    Scene& scene = SetUpStadium();
    // The wall's near face is at z = 13.5 and the car's nose at 10 + 2.1 = 12.1, which leaves 1.4
    // m to roll. It spans x from -10 to 10, wider than the 12 m road, so there is no way round it.
    testing::AddWall(scene, {0, 1, 14}, {20, 2, 1});  // across the straight, just ahead
    TestCarParts car = AddDriver(scene, {0, 0, 10}, {0, 0, 1});
    CarAI* ai = car.Car->GetComponent<CarAI>();
    // Negative means not seen yet; the loop ends on the first frame the car is back in forward
    // gear, or after 8 s.
    float firstReverse = -1.0f, forwardAgain = -1.0f;
    for (int frame = 0; frame < 8 * 60 && forwardAgain < 0.0f; ++frame) {
        Frames(1);
        const float t = Time::GameTime();
        if (firstReverse < 0.0f && car.Controller->Direction == -1) {
            firstReverse = t;
            EXPECT_EQ(car.Controller->BrakeInput, 1.0f) << "backing up on the brake";
            EXPECT_EQ(car.Controller->GasInput, 0.0f);
        }
        if (firstReverse >= 0.0f && forwardAgain < 0.0f && car.Controller->Direction == 1) forwardAgain = t;
    }
    ASSERT_GT(firstReverse, 0.0f) << "never backed up";
    ASSERT_GT(forwardAgain, 0.0f) << "never drove on";
    // It reaches the wall within a second, then needs 2 s stuck; reverse lasts until the timer
    // reaches 3 s (or the car reaches 20 km/h backwards).
    EXPECT_GT(firstReverse, 2.0f);
    EXPECT_LT(firstReverse, 4.0f);
    // Reverse lasts from 2 s to 3 s on the timer, so at most 1 s, plus a few frames of slack.
    EXPECT_LE(forwardAgain - firstReverse, 1.05f);
    // The loop stopped on the very frame that restarted the timer, so it has not begun to count
    // again.
    EXPECT_EQ(ai->ReverseTimer(), 0.0f);
}

// Follows a car for `seconds` of game time, or until it has driven one full lap from where it was
// when the clock started; returns the lap time (or a negative value) and the widest excursion.
struct LapRun {
    // Stays negative when time runs out before the lap is complete, so callers check it before
    // dividing by it.
    float LapSeconds = -1.0f;
    float MaxAbsLateral = 0.0f;
    // Ignores the first 5 s, when a car pulling away from standstill is slow anyway.
    float MinSpeedAfterStart = 1e9f;
    bool Reversed = false;
};

// The tracker must already have run a frame so that its starting segment is valid; callers step
// one first. The lap is complete when the running index has grown by the waypoint count, for
// example from 0 to 122 on the stadium, wherever the car began.
LapRun DriveOneLap(PositionTracker& tracker, CarController& controller, const Track& track, float seconds) {
    LapRun run;
    const int32_t start = tracker.CurrentSegmentIdx();
    const float t0 = Time::GameTime();
    while (Time::GameTime() - t0 < seconds) {
        World::Get().Frame(1.0f / 60.0f);
        run.MaxAbsLateral = std::max(run.MaxAbsLateral, std::fabs(tracker.GetLateralPosition()));
        if (Time::GameTime() - t0 > 5.0f) run.MinSpeedAfterStart = std::min(run.MinSpeedAfterStart, controller.Speed());
        run.Reversed = run.Reversed || controller.Direction == -1;
        if (tracker.CurrentSegmentIdx() >= start + track.WaypointCount()) {
            run.LapSeconds = Time::GameTime() - t0;
            break;
        }
    }
    return run;
}

TEST_F(CarAIDriving, LapsTheStadiumAtRacingSpeedWithoutLeavingTheRoad) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddDriver(scene, {0, 0, 3}, {0, 0, 1});
    Frames(1);
    const LapRun run = DriveOneLap(*car.Tracker, *car.Controller, *m_Track, 120.0f);
    ASSERT_GT(run.LapSeconds, 0.0f) << "no lap in two minutes";
    // On a ring of about 614 m, 70 km/h (19.4 m/s) means a lap in under about 32 s, standing start
    // included.
    const float averageKph = m_Track->Length() / run.LapSeconds / CarAI::k_KphToMps;
    EXPECT_GT(averageKph, 70.0f) << run.LapSeconds << " s for " << m_Track->Length() << " m";
    EXPECT_LT(run.MaxAbsLateral, 6.0f + 1.0f) << "ran wide of the 12 m road";
    EXPECT_GT(run.MinSpeedAfterStart, 30.0f) << "crawled somewhere";
    EXPECT_FALSE(run.Reversed);
}

// The catch-up tuning doubles an opponent's speed far behind the player; the bends still set how
// fast it can go round them.
TEST_F(CarAIDriving, PushedByTheCatchUpTuningItStillMakesTheBends) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddDriver(scene, {0, 0, 3}, {0, 0, 1});
    CarAI* ai = car.Car->GetComponent<CarAI>();
    ai->SpeedModifier = 2.0f;
    ai->SetAggressivityModifier(1.2f);
    // Raised so that the controller's own top speed is not what keeps the car slow enough for the
    // bends.
    car.Controller->MaxSpeedKph = 250.0f;
    Frames(1);
    const LapRun run = DriveOneLap(*car.Tracker, *car.Controller, *m_Track, 120.0f);
    ASSERT_GT(run.LapSeconds, 0.0f) << "no lap in two minutes";
    EXPECT_LT(run.MaxAbsLateral, 6.0f) << "ran off the 12 m road";
    EXPECT_FALSE(run.Reversed);
}

} // namespace
} // namespace podium

namespace podium {
namespace {

// Counts the contacts its car has with other cars.
class CarContactCounter : public Component {
    PODIUM_COMPONENT(CarContactCounter)
public:
    template <class V> void VisitFields(V&) {}
    void OnCollision(const Collision& collision) override {
        // Ground and walls are colliders without a rigidbody, so standing on the road does not
        // count. It counts callbacks rather than separate incidents, so only zero or not zero is
        // meaningful.
        if (collision.OtherHasBody) ++Contacts;
    }
    int Contacts = 0;
};
PODIUM_REGISTER_COMPONENT(CarContactCounter)

TEST_F(CarAIDriving, OvertakesASlowerCarAheadInAnotherLane) {
    Scene& scene = SetUpStadium();
    TestCarParts slow = AddDriver(scene, {0, 0, 60}, {0, 0, 1}, true, "Slow");
    slow.Controller->MaxSpeedKph = 70.0f;
    // The slow car takes its first frame alone and so never looks out for the fast one, while the
    // fast one finds it on its own first frame. Only the fast car can react.
    Frames(1);
    TestCarParts fast = AddDriver(scene, {0, 0, 5}, {0, 0, 1}, true, "Fast");
    CarContactCounter* contacts = fast.Car->AddComponent<CarContactCounter>();
    CarAI* fastAI = fast.Car->GetComponent<CarAI>();
    Frames(1);
    float widestLane = 0.0f;
    bool passed = false;
    for (int frame = 0; frame < 60 * 60 && !passed; ++frame) {
        Frames(1);
        // Offsets count only while the fast car is still behind, so a lane chosen after the pass
        // cannot satisfy the check.
        if (fast.Tracker->CurrentSegmentIdx() < slow.Tracker->CurrentSegmentIdx())
            widestLane = std::max(widestLane, std::fabs(fastAI->TargetLateralOffset()));
        // Ten segments of 5 m put it about 50 m clear.
        passed = fast.Tracker->CurrentSegmentIdx() >= slow.Tracker->CurrentSegmentIdx() + 10;
    }
    EXPECT_TRUE(passed) << "still behind after a minute";
    // Five lanes share the 12 m road, so the next lane is 2.4 m from the centre; the small
    // allowance covers float rounding.
    EXPECT_GE(widestLane, 12.0f / 5.0f - 1e-4f) << "never picked another lane while behind";
    EXPECT_EQ(contacts->Contacts, 0) << "ran into the car it was passing";
}

} // namespace
} // namespace podium

namespace podium {
namespace {

// A road too narrow to pass on: the car behind waits behind the slower one instead of running
// into it.
TEST_F(CarAIDriving, WaitsBehindASlowerCarWhereTheRoadLeavesNoRoomToPass) {
    Scene& scene = MakeScene();
    testing::AddGround(scene);
    testing::ChainLayout layout;
    layout.Points = testing::StadiumPoints();
    // One width per waypoint. On 4 m of road, two shells 1.8 m wide would have only 0.4 m to spare
    // side by side.
    layout.Widths.assign(layout.Points.size(), 4.0f);
    m_Track = testing::BuildTrack(scene, layout);
    TestCarParts slow = AddDriver(scene, {0, 0, 40}, {0, 0, 1}, true, "Slow");
    slow.Controller->MaxSpeedKph = 50.0f;
    Frames(1);
    TestCarParts fast = AddDriver(scene, {0, 0, 5}, {0, 0, 1}, true, "Fast");
    CarContactCounter* contacts = fast.Car->AddComponent<CarContactCounter>();
    Frames(1);
    float nearest = 1e9f;
    // In 40 s at no more than 50 km/h the slow car covers at most 556 m, which takes the pair
    // through the first bend and into the second.
    for (int frame = 0; frame < 40 * 60; ++frame) {
        Frames(1);
        nearest = std::min(nearest, math::Distance(fast.Car->GetTransform().Position(), slow.Car->GetTransform().Position()));
    }
    EXPECT_EQ(contacts->Contacts, 0) << "ran into the slower car";
    // Measured between car origins: with shells 4.2 m long, 4.5 m leaves 0.3 m between bumpers
    // when the cars are in line.
    EXPECT_GT(nearest, 4.5f) << "closer than a car's length";
    EXPECT_LT(fast.Tracker->CurrentSegmentIdx(), slow.Tracker->CurrentSegmentIdx());
    // 30 m at 5 m a segment is 6, so the gap must stay under six segments; the cars started 35 m
    // apart.
    EXPECT_GT(fast.Tracker->CurrentSegmentIdx(), slow.Tracker->CurrentSegmentIdx() - 30 / 5)
        << "dropped far behind instead of following";
}

// Off the grid a car keeps the lane it stood in, even with a car ahead in it; only after the first
// seconds does it pick a lane of its own.
TEST_F(CarAIDriving, KeepsItsGridLaneForTheFirstSeconds) {
    Scene& scene = SetUpStadium();
    AddDriver(scene, {2.5f, 0, 30}, {0, 0, 1}, true, "Ahead");
    // The car ahead must be in the scene before the other's first frame, or that driver would have
    // no reason to leave its lane.
    Frames(1);
    TestCarParts behind = AddDriver(scene, {2.5f, 0, 20}, {0, 0, 1}, true, "Behind");
    CarAI* ai = behind.Car->GetComponent<CarAI>();
    Frames(1);
    // Read after one frame, when the tracker has measured the position. The target is later
    // compared with it exactly, so the driver must hold this measured offset and not the nearest
    // lane centre.
    const float grid = behind.Tracker->GetLateralPosition();
    ASSERT_NEAR(grid, 2.5f, 0.2f);
    bool changed = false;
    // Stops 0.1 s early so that the frame on which the hold ends is not judged by the strict
    // check.
    while (ai->RacingSeconds() < driving::k_KeepGridLaneSeconds - 0.1f) {
        Frames(1);
        EXPECT_EQ(ai->TargetLateralOffset(), grid) << "at " << ai->RacingSeconds() << " s";
        EXPECT_NEAR(behind.Tracker->GetLateralPosition(), grid, 0.5f) << "at " << ai->RacingSeconds() << " s";
    }
    for (int frame = 0; frame < 120 && !changed; ++frame) {
        Frames(1);
        // A shift of any size counts, even a small one to the centre of the same lane; the 120
        // frames allow 2 s for it.
        changed = ai->TargetLateralOffset() != grid;
    }
    EXPECT_TRUE(changed) << "never left the grid lane for a lane of its own";
}

} // namespace
} // namespace podium
