/*
 * Drives simulated cars on a test road and checks how they settle, accelerate, brake, reverse,
 * steer, scrape a barrier and fall. SetUp makes the scene and the road; a test then adds cars with
 * MakeCar, sets their inputs and steps the world with Seconds or Frames before reading speed and
 * pose. Inputs hold until they are changed, so one assignment can drive a car for many frames.
 * Where the start matters, the car is first given time to settle on its wheels, and Launch can
 * then put it at speed at once.
 */
#include "platform/assets/MeshData.h"
#include "platform/assets/MeshFilter.h"
#include "platform/core/RunOptions.h"
#include "platform/core/Time.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarRig.h"
#include "platform/vehicle/WheelCollider.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace podium {
namespace {

using testing::CarTuning;
using testing::MakeCar;
using testing::MakeRoad;

class CarControllerTest : public testing::EngineTest {
protected:
    // The base fixture is set up first, as the scene and road are made in its world.
    void SetUp() override {
        EngineTest::SetUp();
        scene = &MakeScene();
        MakeRoad(*scene);
    }
    // Sixty frames make a second; a fraction of a frame is cut off, so 0.5 gives 30 frames.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f)); }
    // A pointer, because a test that resets the world has to point it at the new scene.
    Scene* scene = nullptr;
};

TEST_F(CarControllerTest, SettlesOnItsWheels) {
    CarController* car = MakeCar(*scene, {0.0f, 0.3f, 0.0f});
    Seconds(2.0f);
    ASSERT_EQ(car->WheelColliders().size(), 4u);
    for (WheelCollider* wheel : car->WheelColliders()) EXPECT_TRUE(wheel->IsGrounded()) << wheel->GetGameObject()->Path();
    // Speed is in km/h, the unit of MaxSpeedKph.
    EXPECT_LT(car->Speed(), 0.5f);
    // Within about 8 degrees of upright.
    EXPECT_GT(car->GetTransform().Up().y, 0.99f);
}

// Starts the car rolling straight ahead at `kph` once it has settled.
void Launch(CarController& car, float kph) {
    // Dividing by 3.6 turns km/h into m/s, so 36 becomes 10. This replaces the whole velocity, any
    // sideways or vertical part included.
    car.Rigid()->SetVelocity(car.GetTransform().Forward() * (kph / 3.6f));
}

// Degrees from +z, positive towards +x, which is why x comes first: a forward of (1, 0, 0) gives
// 90.
float Heading(const CarController& car) {
    const Vector3 f = car.GetTransform().Forward();
    return std::atan2(f.x, f.z) * math::k_Rad2Deg;
}

TEST_F(CarControllerTest, FullThrottleReachesMaxSpeedAndHoldsIt) {
    const CarTuning tunings[] = {
        {150.0f, 300.0f, 3000.0f, 1100.0f},
        {220.0f, 500.0f, 6000.0f, 1300.0f},
        {300.0f, 850.0f, 11000.0f, 1500.0f},
        {300.0f, 300.0f, 3000.0f, 1500.0f},  // a weak engine still gets there, only later
    };
    float x = -24.0f;
    std::vector<CarController*> cars;
    // x is advanced before it is used, so the cars stand at -15, -6, 3 and 12, each in a lane of
    // its own.
    for (const CarTuning& t : tunings) cars.push_back(MakeCar(*scene, {x += 9.0f, 0.3f, 0.0f}, t));
    Seconds(1.0f);
    for (CarController* car : cars) car->GasInput = 1.0f;
    // Long enough for the weakest engine to reach its top speed as well.
    Seconds(60.0f);
    for (size_t i = 0; i < cars.size(); ++i) {
        const float max = tunings[i].MaxSpeedKph;
        float low = math::k_MaxFloat, high = 0.0f;
        // Five seconds of samples for each car in turn; the others keep driving meanwhile, still
        // at full throttle.
        for (int f = 0; f < 300; ++f) {
            Frames(1);
            low = std::min(low, cars[i]->Speed());
            high = std::max(high, cars[i]->Speed());
        }
        // The lowest and highest samples bound the whole stretch: a 150 km/h car has to stay
        // between 142.5 and 151.5.
        EXPECT_GT(low, max * 0.95f) << "car " << i;
        EXPECT_LT(high, max * 1.01f) << "car " << i;
        EXPECT_EQ(cars[i]->Gear(), cars[i]->Gears) << "car " << i;
        EXPECT_NEAR(cars[i]->GetTransform().Position().x, -15.0f + 9.0f * static_cast<float>(i), 1.0f) << "drives straight";
    }
}

TEST_F(CarControllerTest, BrakingFromHundredStopsWithinASaneDistance) {
    const float brakeTorques[] = {3000.0f, 6000.0f, 11000.0f};
    for (float torque : brakeTorques) {
        // Each torque gets a fresh world, so the scene pointer has to be set again before anything
        // uses it.
        World::Reset();
        scene = &MakeScene();
        MakeRoad(*scene);
        CarTuning t;
        t.BrakeTorque = torque;
        CarController* car = MakeCar(*scene, {0.0f, 0.3f, 0.0f}, t);
        Seconds(1.0f);
        car->ExternalControl = true;  // a plain brake: no switching into reverse once stopped
        Launch(*car, 100.0f);
        Frames(1);
        const float startZ = car->Rigid()->Position().z;
        car->BrakeInput = 1.0f;
        // Gives up after 600 frames, ten seconds, instead of waiting for a car that does not stop.
        ASSERT_TRUE(FramesUntil([&] { return car->Speed() < 0.5f; }, 600)) << torque;
        const float distance = car->Rigid()->Position().z - startZ;
        // 100 km/h is 27.8 m/s, so stopping in 20 m takes about 19 m/s², and in 60 m about 6.4
        // m/s².
        EXPECT_GT(distance, 20.0f) << "no tyre stops a car from 100 km/h in " << distance << " m";
        EXPECT_LT(distance, 60.0f) << torque;
        EXPECT_NEAR(Heading(*car), 0.0f, 3.0f) << "braking keeps the car straight";
        Seconds(1.0f);
        EXPECT_LT(car->Speed(), 0.5f) << "held braked, the car stays put";
    }
}

TEST_F(CarControllerTest, ReverseDirectionWithBrakeDrivesBackwards) {
    CarController* car = MakeCar(*scene, {0.0f, 0.3f, 0.0f});
    Seconds(1.0f);
    car->ExternalControl = true;
    car->Direction = -1;
    // With Direction at -1 the brake input is what drives the car, backwards.
    car->BrakeInput = 1.0f;
    Seconds(8.0f);
    EXPECT_LT(car->Rigid()->Position().z, -20.0f);
    // Forward speed is negative in reverse, so this is the lower limit on how fast it goes and the
    // next line the upper one: 90 to 102 % of the reverse top speed.
    EXPECT_LT(car->ForwardSpeed(), -car->MaxReverseSpeedKph * 0.9f);
    EXPECT_GT(car->ForwardSpeed(), -car->MaxReverseSpeedKph * 1.02f);
    EXPECT_EQ(car->Gear(), -1);
    EXPECT_EQ(car->Direction, -1) << "an external driver keeps the direction it set";
}

TEST_F(CarControllerTest, PlayerControlsSwitchToReverseOnlyWhenStanding) {
    CarController* car = MakeCar(*scene, {0.0f, 0.3f, 0.0f});
    Seconds(1.0f);
    car->GasInput = 1.0f;
    Seconds(3.0f);
    car->GasInput = 0.0f;
    car->BrakeInput = 1.0f;
    // Five frames are far too few to stop after three seconds of throttle, so the direction must
    // not have changed yet.
    Frames(5);
    EXPECT_EQ(car->Direction, 1) << "braking at speed is braking";
    // The held brake first stops the car and then turns it to reverse without any further input.
    ASSERT_TRUE(FramesUntil([&] { return car->Direction == -1; }, 900));
    Seconds(3.0f);
    EXPECT_LT(car->ForwardSpeed(), -5.0f);
    car->BrakeInput = 0.0f;
    // The same in mirror image: while the car rolls backwards the throttle has to stop it before
    // the direction returns to 1.
    car->GasInput = 1.0f;
    ASSERT_TRUE(FramesUntil([&] { return car->Direction == 1; }, 900));
    Seconds(2.0f);
    EXPECT_GT(car->ForwardSpeed(), 5.0f);
}

TEST_F(CarControllerTest, CannotBeDrivenWithoutControl) {
    CarController* car = MakeCar(*scene, {0.0f, 0.3f, 0.0f});
    car->CanControl = false;
    Seconds(1.0f);
    // Taken after the car has settled, so that the drop onto its wheels does not count as
    // movement.
    const Vector3 start = car->Rigid()->Position();
    car->GasInput = 1.0f;
    car->SteerInput = 1.0f;
    Seconds(3.0f);
    EXPECT_LT(math::Distance(car->Rigid()->Position(), start), 0.05f);
    EXPECT_LT(car->Speed(), 0.2f);
    // Throttle and steering are still held from before, so giving control back is enough to set it
    // off.
    car->CanControl = true;
    Seconds(2.0f);
    EXPECT_GT(car->Speed(), 20.0f) << "control given back, it drives";
}

TEST_F(CarControllerTest, PositiveSteeringTurnsRight) {
    const float inputs[] = {1.0f, -1.0f};
    float x = -10.0f;
    std::vector<CarController*> cars;
    for (float steer : inputs) {
        // x is advanced first: the car steering right starts at 0 and the one steering left at 10.
        CarController* car = MakeCar(*scene, {x += 10.0f, 0.3f, 0.0f});
        car->SteerInput = steer;
        car->GasInput = 0.3f;
        cars.push_back(car);
    }
    Seconds(3.0f);
    EXPECT_GT(Heading(*cars[0]), 20.0f) << "clockwise from above: towards +x";
    EXPECT_GT(cars[0]->Rigid()->Position().x, 2.0f);
    EXPECT_LT(Heading(*cars[1]), -20.0f);
    EXPECT_LT(cars[1]->Rigid()->Position().x, 10.0f - 2.0f);
}

// The visible wheel's pose: on its suspension line under the mount, touching the road, its axle
// turned by the steering, spinning by the distance rolled over its radius.
TEST_F(CarControllerTest, WheelPoseFollowsTravelSteeringAndSpin) {
    CarController* car = MakeCar(*scene, {0.0f, 0.3f, 0.0f});
    // Equal angles at low and high speed keep the steering at 20 degrees whatever the car is
    // doing.
    car->SteerAngle = 20.0f;
    car->HighSpeedSteerAngle = 20.0f;
    Seconds(2.0f);
    WheelCollider* front = car->WheelColliders().front();
    WheelCollider* rear = car->WheelColliders().back();
    Launch(*car, 36.0f);
    car->SteerInput = 1.0f;
    Seconds(0.5f);
    const auto axleOf = [](const Quaternion& q) { return q * Vector3(1.0f, 0.0f, 0.0f); };
    const auto forwardOf = [](const Quaternion& q) { return q * Vector3(0.0f, 0.0f, 1.0f); };
    Vector3 centre;
    Quaternion turn;
    // The rear wheel comes last, so centre and turn still hold its pose for the steering check
    // after the loop.
    for (WheelCollider* wheel : {front, rear}) {
        wheel->GetWorldPose(centre, turn);
        const Vector3 down = -car->GetTransform().Up();
        const Vector3 fromMount = centre - wheel->GetTransform().Position();
        // Taking away the part along the suspension line leaves the sideways offset, which has to
        // vanish.
        EXPECT_LT(glm::length(fromMount - down * glm::dot(fromMount, down)), 1e-3f) << "on the suspension line";
        EXPECT_GT(glm::dot(fromMount, down), 0.0f);
        EXPECT_LE(glm::dot(fromMount, down), wheel->SuspensionDistance + 1e-3f);
        // The road is at height zero, so a wheel resting on it has its centre one radius up.
        EXPECT_NEAR(centre.y, wheel->Radius, 0.03f) << "touching the road";
        EXPECT_NEAR(glm::dot(axleOf(turn), car->GetTransform().Up()), 0.0f, 1e-4f) << "spin keeps the axle level";
    }
    // The clamp keeps a dot product that rounding pushed past 1 from making acos return NaN.
    const float steered = std::acos(std::clamp(glm::dot(axleOf(turn), car->GetTransform().Right()), -1.0f, 1.0f));
    EXPECT_NEAR(steered, 0.0f, 1e-3f) << "rear wheels do not steer";
    front->GetWorldPose(centre, turn);
    const Vector3 axle = axleOf(turn);
    EXPECT_NEAR(std::acos(std::clamp(std::fabs(glm::dot(axle, car->GetTransform().Right())), 0.0f, 1.0f)) *
                    math::k_Rad2Deg,
                20.0f, 0.5f);
    // The sine of 20 degrees is 0.34. It confirms that the axle swings fore and aft, not up or
    // down; the sign is left open.
    EXPECT_GT(std::fabs(glm::dot(axle, car->GetTransform().Forward())), 0.3f);

    // One step later the rear wheel has turned by the distance rolled over its radius.
    rear->GetWorldPose(centre, turn);
    const Vector3 before = forwardOf(turn);
    const Vector3 from = centre;
    Frames(1);
    rear->GetWorldPose(centre, turn);
    const Vector3 after = forwardOf(turn);
    const float rolled = glm::length(centre - from);
    // At about 10 m/s a step covers some 0.17 m; a wheel that hardly moved would make the
    // comparison below meaningless.
    ASSERT_GT(rolled, 0.05f);
    // The angle between the two forward directions is the spin of this step, as long as it is
    // under half a turn.
    const float spun = std::acos(std::clamp(glm::dot(before, after), -1.0f, 1.0f));
    // Rolling 0.16 m on a radius of 0.32 m would be 0.5 radians, give or take 5 %.
    EXPECT_NEAR(spun, rolled / rear->Radius, 0.05f * rolled / rear->Radius);
}

TEST_F(CarControllerTest, FrozenWheelVisualsStayWhileTheCarDrives) {
    CarController* car = MakeCar(*scene, {0.0f, 0.3f, 0.0f});
    Seconds(1.0f);
    GameObject* visual = car->FrontLeftWheel.Get();
    ASSERT_NE(visual, nullptr);
    Launch(*car, 36.0f);
    // The local rotation is relative to the car, so the car's own motion does not change it.
    const Quaternion kept = visual->GetTransform().LocalRotation;
    {
        // The option holds until the closing brace, and while it does the wheel visuals are not
        // updated.
        const RunOptions::Scope unwatched({.Unwatched = true});
        Seconds(0.5f);
    }
    EXPECT_EQ(visual->GetTransform().LocalRotation, kept) << "carried by the car, not spun";
    // One frame outside the scope has to bring the visual back to the wheel's present pose.
    Frames(1);
    Vector3 centre;
    Quaternion turn;
    car->WheelColliders().front()->GetWorldPose(centre, turn);
    EXPECT_LT(glm::length(visual->GetTransform().Position() - centre), 1e-3f) << "follows again once thawed";
    EXPECT_NE(visual->GetTransform().LocalRotation, kept);
}

TEST_F(CarControllerTest, SteeringAngleShrinksWithSpeed) {
    CarController* car = MakeCar(*scene, {0.0f, 0.3f, 0.0f});
    car->SteerAngle = 40.0f;
    car->HighSpeedSteerAngle = 10.0f;
    car->HighSpeedSteerAngleAtSpeed = 200.0f;
    Seconds(1.0f);
    EXPECT_NEAR(car->MaxSteerAngle(), 40.0f, 0.5f);
    Launch(*car, 100.0f);
    // The limit follows the speed the controller sees in its step, so a frame has to pass after
    // the launch.
    Frames(1);
    // Halfway to 200 km/h is halfway from 40 to 10 degrees, which is 25. The slack covers the
    // speed lost in that frame.
    EXPECT_NEAR(car->MaxSteerAngle(), 25.0f, 1.0f);
    Launch(*car, 250.0f);
    Frames(1);
    // Beyond 200 km/h the angle stays at 10 instead of shrinking on.
    EXPECT_NEAR(car->MaxSteerAngle(), 10.0f, 0.01f);
}

TEST_F(CarControllerTest, ScrapesAlongABarrierAtSpeedWithoutRollingOrClimbing) {
    // A barrier as circuits build them: a triangle mesh wall 1 m high on the right of the road.
    auto wall = std::make_shared<MeshData>();
    const float x = 4.0f, height = 1.0f, length = 1500.0f;
    // The first four corners are the face towards the road, the next four the same face 0.5 m
    // further out.
    wall->Positions = {{x, 0, -50}, {x, height, -50}, {x, height, length}, {x, 0, length},
                       {x + 0.5f, 0, -50}, {x + 0.5f, height, -50}, {x + 0.5f, height, length}, {x + 0.5f, 0, length}};
    // Two triangles each for the near face, the far face and the top; the far face is wound the
    // other way so that it faces outwards.
    wall->Indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 1, 5, 6, 1, 6, 2};
    GameObject* barrier = scene->CreateObject("Barrier");
    barrier->AddComponent<MeshFilter>()->SetMesh(wall);
    barrier->AddComponent<MeshCollider>();

    CarController* car = MakeCar(*scene, {1.5f, 0.3f, 0.0f});
    Seconds(1.0f);
    // Aimed a few degrees into the wall at 150 km/h, throttle held.
    car->Rigid()->SetRotation(math::AngleAxis(6.0f, math::k_Up));
    Launch(*car, 150.0f);
    car->GasInput = 1.0f;
    const float restHeight = car->Rigid()->Position().y;
    float lowestUp = 1.0f, highest = 0.0f, furthestRight = 0.0f;
    int touching = 0;
    for (int f = 0; f < 240; ++f) {
        Frames(1);
        lowestUp = std::min(lowestUp, car->GetTransform().Up().y);
        highest = std::max(highest, car->Rigid()->Position().y);
        furthestRight = std::max(furthestRight, car->Rigid()->Position().x);
        // Counts frames with the car's centre within 1.2 m of the wall; more than 60 of them is
        // over a second beside it.
        if (car->Rigid()->Position().x > x - 1.2f) ++touching;
    }
    EXPECT_GT(touching, 60) << "the car reached the wall and stayed beside it";
    EXPECT_GT(lowestUp, 0.9f) << "rolled";
    EXPECT_LT(highest - restHeight, 0.3f) << "climbed the barrier";
    EXPECT_LT(furthestRight, x) << "went through";
    EXPECT_GT(car->Rigid()->Position().z, 60.0f) << "stopped dead instead of scraping along";
    EXPECT_GT(car->Speed(), 60.0f);
}

TEST_F(CarControllerTest, ACarFlungThroughTheAirFallsAndSlows) {
    // A pile-up can throw a car high and fast, upside down: its aerodynamics must not keep it up.
    CarController* car = MakeCar(*scene, {0.0f, 300.0f, 0.0f});
    // Starting 300 m up leaves far more height than three seconds of falling use, so the road
    // plays no part.
    Frames(1);
    // Half a turn about the forward axis puts the car on its back with its nose still along +z.
    car->Rigid()->SetRotation(math::AngleAxis(180.0f, math::k_Forward));
    // In m/s here, so 576 km/h.
    car->Rigid()->SetVelocity({0.0f, 0.0f, 160.0f});
    car->GasInput = 1.0f;
    float previous = 160.0f;
    for (int second = 0; second < 3; ++second) {
        Frames(60);
        const Vector3 v = car->Rigid()->Velocity();
        // Stops at once on a NaN or infinity, which would make the comparisons that follow
        // meaningless.
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        EXPECT_LT(v.y, 0.0f) << "second " << second;
        EXPECT_LT(v.z, previous) << "second " << second;
        // Each second is compared with the one before, so the car has to go on slowing, not just
        // end below its starting speed.
        previous = v.z;
    }
}

} // namespace
} // namespace podium
