#include "cars/CarRespawnController.h"

#include "ai/CarAI.h"
#include "ai/CarAIRing.h"
#include "ai/CarAITestCar.h"
#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

#include "platform/core/Time.h"

#include <algorithm>

namespace podium {
namespace {

using testing::AddGround;
using testing::AddTestCar;
using testing::TestCarParts;

class CarRespawn : public testing::EngineTest {
protected:
    Scene& SetUpStadium() {
        Scene& scene = MakeScene();
        m_Track = testing::AddGroundAndTrack(scene, testing::StadiumPoints());
        return scene;
    }

    // A car with a driver (on for opponents, off for the player's) and the respawn component.
    static TestCarParts AddCar(Scene& scene, const Vector3& position, bool opponent) {
        return AddTestCar(scene, position, {0, 0, 1}, [opponent](GameObject& car) {
            CarAI* ai = car.AddComponent<CarAI>();
            ai->SetActive(opponent);
            ai->SetAggressivityModifier(1.0f);
            car.AddComponent<CarRespawnController>()->SetIsAI(opponent);
        });
    }

    static CarRespawnController* RespawnOf(const TestCarParts& car) {
        return car.Car->GetComponent<CarRespawnController>();
    }

    Track* m_Track = nullptr;
};

TEST_F(CarRespawn, FarFromTheRoadPutsTheCarBackAtItsSegmentAtOnce) {
    Scene& scene = SetUpStadium();
    // 120 m left of the first straight, beside segment 10 (z = 50).
    TestCarParts car = AddCar(scene, {-120, 0, 52}, false);
    CarRespawnController* respawn = RespawnOf(car);
    ASSERT_TRUE(FramesUntil([&] { return respawn->RespawnCount() == 1; }, 10));
    EXPECT_FALSE(respawn->IsAI());
    const int32_t segmentIdx = car.Tracker->CurrentSegmentIdx();
    const TrackSegment seg = m_Track->GetSegment(segmentIdx);
    // Released: 2 m right of the segment's start, dropping from 3 m, looking along the road.
    const Vector3 p = car.Car->GetTransform().Position();
    EXPECT_NEAR(p.x, seg.Start.x + seg.Right.x * 2.0f, 0.05f);
    EXPECT_NEAR(p.z, seg.Start.z + seg.Right.z * 2.0f, 0.05f);
    EXPECT_GT(p.y, 2.5f);
    EXPECT_GT(glm::dot(car.Car->GetTransform().Forward(), seg.Forward), 0.999f);
    EXPECT_FALSE(car.Body->IsKinematic);
    EXPECT_TRUE(car.Controller->Enabled());
    // It lands on its wheels and stays put: no second respawn.
    Frames(3 * 60);
    EXPECT_EQ(respawn->RespawnCount(), 1);
    EXPECT_LT(car.Car->GetTransform().Position().y, 0.6f);
}

// A car on its roof cannot race, however fast it still slides: the player's car, turned over and
// sliding along the straight from 100 km/h, is put back on its wheels 1.5 s after the check loop
// (which looks every 2 s while all is well) sees it, while it still slides.
TEST_F(CarRespawn, ACarSlidingOnItsRoofIsPutBackWhateverItsSpeed) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddCar(scene, {0, 0, 20}, false);
    CarRespawnController* respawn = RespawnOf(car);
    Frames(30);
    car.Body->SetPosition(car.Body->Position() + Vector3(0.0f, 1.4f, 0.0f));
    car.Body->SetRotation(glm::angleAxis(math::k_Pi, math::k_Forward));
    car.Body->SetVelocity({0.0f, 0.0f, 100.0f / 3.6f});
    const float turnedOverAt = Time::GameTime();
    Frames(1);
    float slowest = 1000.0f;
    ASSERT_TRUE(FramesUntil([&] {
        if (respawn->RespawnCount() == 0) slowest = std::min(slowest, car.Controller->Speed());
        return respawn->RespawnCount() == 1;
    }, 4 * 60)) << "left on its roof";
    EXPECT_GT(Time::GameTime() - turnedOverAt, 1.5f) << "only after 1.5 s on its roof";
    EXPECT_LT(Time::GameTime() - turnedOverAt, 2.0f + 1.5f + 0.1f);
    EXPECT_GT(slowest, 5.0f) << "it was still sliding when it was put back";
    Frames(60);
    EXPECT_GT(car.Car->GetTransform().Up().y, 0.95f) << "upright";
}

TEST_F(CarRespawn, LiftsTheCarForOnePhysicsStepAndTwoRequestsMakeOneRespawn) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddCar(scene, {0, 0, 52}, false);
    Frames(5);
    CarRespawnController* respawn = RespawnOf(car);
    respawn->StartRoutine(respawn->Respawn_Coroutine(20));
    respawn->StartRoutine(respawn->Respawn_Coroutine());
    EXPECT_TRUE(respawn->IsRespawning());
    EXPECT_TRUE(car.Body->IsKinematic);
    EXPECT_FALSE(car.Controller->Enabled());
    for (WheelCollider* wheel : car.Controller->WheelColliders()) EXPECT_FALSE(wheel->Enabled());
    ASSERT_TRUE(FramesUntil([&] { return !respawn->IsRespawning(); }, 10));
    EXPECT_EQ(respawn->RespawnCount(), 1);
    // The first request's segment won.
    const TrackSegment seg = m_Track->GetSegment(20);
    EXPECT_NEAR(car.Car->GetTransform().Position().z, seg.Start.z, 0.3f);
    for (WheelCollider* wheel : car.Car->GetComponentsInChildren<WheelCollider>(true)) EXPECT_TRUE(wheel->Enabled());
}

TEST_F(CarRespawn, OpponentThatBacksUpTwiceWithinTenSecondsIsRespawned) {
    Scene& scene = SetUpStadium();
    // Held on the grid so that the driver leaves the gear alone; the test shifts it.
    TestCarParts opponent = AddCar(scene, {0, 0, 52}, true);
    TestCarParts player = AddCar(scene, {4, 0, 80}, false);
    opponent.Controller->CanControl = false;
    player.Controller->CanControl = false;
    Frames(2);
    ASSERT_TRUE(RespawnOf(opponent)->IsAI());
    auto reverseFor = [&](float seconds) {
        opponent.Controller->Direction = player.Controller->Direction = -1;
        Frames(static_cast<int>(seconds * 60));
        opponent.Controller->Direction = player.Controller->Direction = 1;
    };
    reverseFor(0.5f);
    Frames(60);
    EXPECT_EQ(RespawnOf(opponent)->RespawnCount(), 0) << "the first entry never counts";
    Frames(6 * 60);
    reverseFor(0.5f);  // about 7.5 s after the first
    Frames(5);
    EXPECT_EQ(RespawnOf(opponent)->RespawnCount(), 1);
    EXPECT_EQ(RespawnOf(player)->RespawnCount(), 0) << "the player's car is never respawned for reversing";
}

TEST_F(CarRespawn, MadeAnOpponentAfterTheCarsFirstFrameIsWatchedAsOne) {
    // The grid may configure an instantiated car after its first-frame calls have run.
    Scene& scene = SetUpStadium();
    TestCarParts car = AddCar(scene, {0, 0, 52}, false);
    Frames(1);
    RespawnOf(car)->SetIsAI(true);
    EXPECT_TRUE(RespawnOf(car)->IsAI());
    // Standing on the road making no headway is an opponent's trigger only.
    car.Controller->GasInput = car.Controller->BrakeInput = car.Controller->SteerInput = 0.0f;
    Frames(9 * 60);
    EXPECT_EQ(RespawnOf(car)->RespawnCount(), 0);
    Frames(2 * 60);
    EXPECT_EQ(RespawnOf(car)->RespawnCount(), 1);
}

TEST_F(CarRespawn, OpponentMakingNoHeadwayForTenSecondsIsRespawned) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddCar(scene, {0, 0, 52}, true);
    Frames(2);
    ASSERT_TRUE(RespawnOf(car)->IsAI());
    // Its driver stops driving: the car stands on the road, upright, off the gas, going nowhere,
    // which none of the other checks calls stuck.
    car.Car->GetComponent<CarAI>()->SetActive(false);
    car.Controller->GasInput = car.Controller->BrakeInput = car.Controller->SteerInput = 0.0f;
    Frames(9 * 60);
    EXPECT_EQ(RespawnOf(car)->RespawnCount(), 0);
    Frames(2 * 60);
    EXPECT_EQ(RespawnOf(car)->RespawnCount(), 1);
}

TEST_F(CarRespawn, OpponentWedgedAgainstSceneryBeyondTheRoadIsRespawned) {
    Scene& scene = SetUpStadium();
    // 8 m right of the first straight's centre line: beyond the 12 m road's edge, within bounds.
    TestCarParts opponent = AddCar(scene, {8, 0, 52}, true);
    TestCarParts player = AddCar(scene, {-8, 0, 52}, false);
    opponent.Controller->CanControl = player.Controller->CanControl = false;
    Frames(2);
    Collision scenery;
    scenery.OtherHasBody = false;
    Collision otherCar;
    otherCar.OtherHasBody = true;
    // An opening hit, five more, a car in between (keeps the series, does not count), the sixth.
    for (int hit = 0; hit < 6; ++hit) RespawnOf(opponent)->OnCollision(scenery);
    RespawnOf(opponent)->OnCollision(otherCar);
    EXPECT_FALSE(RespawnOf(opponent)->IsRespawning());
    RespawnOf(opponent)->OnCollision(scenery);
    EXPECT_TRUE(RespawnOf(opponent)->IsRespawning());
    for (int hit = 0; hit < 10; ++hit) RespawnOf(player)->OnCollision(scenery);
    EXPECT_FALSE(RespawnOf(player)->IsRespawning()) << "the player's car is never respawned for collisions";
}

TEST_F(CarRespawn, DisablingStopsTheWatch) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddCar(scene, {0, 0, 52}, false);
    Frames(2);
    RespawnOf(car)->SetEnabled(false);
    car.Body->SetPosition({-150, 0.5f, 52});  // would be respawned at the next check
    Frames(3 * 60);
    EXPECT_EQ(RespawnOf(car)->RespawnCount(), 0);
}

TEST_F(CarRespawn, RemovesItselfFromACarOutsideARace) {
    Scene& scene = MakeScene();
    AddGround(scene);
    TestCarParts car = AddCar(scene, {0, 0, 0}, true);
    Frames(3);
    EXPECT_EQ(car.Car->GetComponent<CarRespawnController>(), nullptr);
}

} // namespace
} // namespace podium
