/*
 * Follows driver input from key, trigger, stick or touch through the buttons and control values to
 * the car, then checks the camera and engine sound that respond to the car. Each test gets a fresh
 * scene and a reset input state, builds what it needs there and steps whole frames, with 60 frames
 * to a second. Ramps, physics and easing need those frames, while stick values and a snapped
 * camera are read at once. Tests with a car use the code-built one, dropped from 0.3 m above the
 * road.
 */
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarRig.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/PlayerInput.h"
#include "platform/vehicle/TouchButton.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

class ControlsTest : public testing::EngineTest {
protected:
    // Input is static and outlives a scene, so it is reset on both sides of a test: a key left
    // down by one would otherwise drive the next. The base set-up runs first and its tear-down
    // last.
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        scene = &MakeScene();
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
    Scene* scene = nullptr;
};

TEST_F(ControlsTest, TouchButtonRampsWhileHeldAndFallsBackWhenLetGo) {
    auto* button = scene->CreateObject("Gas")->AddComponent<TouchButton>();
    button->Sensitivity = 3.0f;
    button->Gravity = 6.0f;
    button->HandlePointerDown({0.0f, 0.0f});
    Frames(10);  // 1/6 s at 3 per second
    EXPECT_TRUE(button->pressing);
    EXPECT_NEAR(button->input, 0.5f, 0.02f);
    // Another 30 frames would add 1.5 to the 0.5 already reached, so this holds only if the value
    // is clamped at 1.
    Frames(30);
    EXPECT_FLOAT_EQ(button->input, 1.0f) << "never past 1";
    button->HandlePointerUp({0.0f, 0.0f}, true);
    Frames(5);  // 1/12 s at 6 per second
    EXPECT_FALSE(button->pressing);
    EXPECT_NEAR(button->input, 0.5f, 0.02f);
    // Ten frames take off up to 1.0 from the remaining 0.5, which checks the clamp at zero.
    Frames(10);
    EXPECT_FLOAT_EQ(button->input, 0.0f);
}

TEST_F(ControlsTest, KeyboardAndGamepadBindingsPressTheButtons) {
    struct Case {
        DriveControl Control;
        podium::Key Pressed;
    };
    const Case cases[] = {{DriveControl::Gas, Key::Up},       {DriveControl::Gas, Key::W},
                          {DriveControl::Brake, Key::Down},   {DriveControl::Brake, Key::S},
                          {DriveControl::Left, Key::Left},    {DriveControl::Left, Key::A},
                          {DriveControl::Right, Key::Right},  {DriveControl::Right, Key::D},
                          {DriveControl::Handbrake, Key::Space}, {DriveControl::Nitro, Key::LeftShift},
                          {DriveControl::Nitro, Key::N}};
    // Buttons from earlier cases stay in the scene, so for the second key of a control two or more
    // buttons answer to it. Each case therefore lets its key go and waits for the value to fall to
    // zero before the next begins.
    for (const Case& c : cases) {
        auto* button = scene->CreateObject("Button")->AddComponent<TouchButton>();
        button->Control = c.Control;
        Input::SetKey(c.Pressed, true);
        Frames(60);
        EXPECT_TRUE(button->pressing) << static_cast<int>(c.Pressed);
        EXPECT_FLOAT_EQ(button->input, 1.0f) << static_cast<int>(c.Pressed);
        // The other controls stay untouched by this key.
        for (DriveControl other : {DriveControl::Gas, DriveControl::Brake, DriveControl::Left, DriveControl::Right,
                                   DriveControl::Handbrake, DriveControl::Nitro}) {
            if (other != c.Control) {
                // Asked by control and not by button, so it also catches a key bound to two
                // controls.
                EXPECT_FALSE(DriveControls::Held(other)) << static_cast<int>(c.Pressed);
            }
        }
        Input::SetKey(c.Pressed, false);
        Frames(60);
        EXPECT_FALSE(button->pressing);
        EXPECT_FLOAT_EQ(button->input, 0.0f);
    }
    // A trigger gives its own depth at once.
    auto* gas = scene->CreateObject("Trigger")->AddComponent<TouchButton>();
    gas->Control = DriveControl::Gas;
    Input::SetGamepadAxis(GamepadAxis::RightTrigger, 0.4f);
    Frames(1);
    // One frame is enough to tell depth from ramp: at 3 per second, a ramp would have reached only
    // 0.05.
    EXPECT_NEAR(gas->input, 0.4f, 1e-5f);
}

// The window back end takes the stick's dead zone out and rescales the rest; the controls take the
// value as it comes, so a small push steers a little instead of nothing and then a jump.
TEST_F(ControlsTest, TheStickHasOneDeadZone) {
    // The smallest push, 0.05, is the telling one: a second dead zone would swallow it. Values are
    // read with no frame between, and a push to one side must leave the other at zero.
    for (float stick : {0.05f, 0.2f, 0.6f, 1.0f}) {
        Input::SetGamepadAxis(GamepadAxis::LeftX, stick);
        EXPECT_FLOAT_EQ(DriveControls::Value(DriveControl::Right), stick);
        EXPECT_FLOAT_EQ(DriveControls::Value(DriveControl::Left), 0.0f);
        Input::SetGamepadAxis(GamepadAxis::LeftX, -stick);
        EXPECT_FLOAT_EQ(DriveControls::Value(DriveControl::Left), stick);
    }
    Input::SetGamepadAxis(GamepadAxis::LeftX, 0.0f);
}

TEST_F(ControlsTest, PlayerInputDrivesTheCarUnlessADriverHasIt) {
    testing::MakeRoad(*scene);
    CarController* car = testing::MakeCar(*scene, {0.0f, 0.3f, 0.0f});
    car->GetGameObject()->AddComponent<PlayerInput>();
    Frames(2);
    EXPECT_EQ(CarController::CurrentPlayerVehicle(), car);
    Input::SetKey(Key::Up, true);
    Input::SetKey(Key::Right, true);
    Frames(60);
    EXPECT_FLOAT_EQ(car->GasInput, 1.0f);
    EXPECT_FLOAT_EQ(car->SteerInput, 1.0f);
    EXPECT_GT(car->Speed(), 5.0f);
    // Both keys are still down here. If the player's input were still being written, gas and
    // steering would climb back towards 1 during the next ten frames.
    car->ExternalControl = true;
    car->GasInput = 0.0f;
    car->SteerInput = -0.5f;
    Frames(10);
    EXPECT_FLOAT_EQ(car->GasInput, 0.0f) << "the driver's inputs stand";
    EXPECT_FLOAT_EQ(car->SteerInput, -0.5f);
}

TEST_F(ControlsTest, ChaseCameraSitsBehindAndAboveItsTargetAndFollowsIt) {
    testing::MakeRoad(*scene);
    CarController* car = testing::MakeCar(*scene, {0.0f, 0.3f, 0.0f});
    auto* chase = scene->CreateObject("Camera")->AddComponent<ChaseCamera>();
    // Without the extra distance at speed, the same plain distance can be expected standing and at
    // full gas.
    chase->SpeedPullBack = 0.0f;
    Frames(30);
    chase->SetTarget(car->GetGameObject());
    // No frame runs after the target is set, so the camera must already be in place, not easing
    // towards it. The car still faces +z, so behind it is simply a smaller z.
    const Vector3 carAt = car->GetTransform().Position();
    const Vector3 cameraAt = chase->GetTransform().Position();
    EXPECT_NEAR(cameraAt.z, carAt.z - chase->Distance, 0.05f);
    EXPECT_NEAR(cameraAt.y, carAt.y + chase->Height, 0.05f);
    // Not 1, because the camera also looks down from above; 0.9 allows about 26 degrees between
    // the two directions.
    EXPECT_GT(glm::dot(chase->GetTransform().Forward(), car->GetTransform().Forward()), 0.9f) << "looks the car's way";
    car->GasInput = 1.0f;
    Frames(300);
    const Vector3 offset = chase->GetTransform().Position() - car->GetTransform().Position();
    // Measured along the car's own forward direction, so a slight change of heading over five
    // seconds does not matter.
    EXPECT_NEAR(glm::dot(offset, car->GetTransform().Forward()), -chase->Distance, 0.5f) << "keeps up with the car";
}

// In a slide the camera stays behind the car's travel, not its nose; it widens its view with
// speed; and a wall between the car and where the camera would be pulls the camera in front of it.
TEST_F(ControlsTest, ChaseCameraFollowsTheTravelWidensWithSpeedAndStaysThisSideOfWalls) {
    testing::MakeRoad(*scene);
    CarController* car = testing::MakeCar(*scene, {0.0f, 0.3f, 0.0f});
    car->ExternalControl = true;
    GameObject* cameraObject = scene->CreateObject("Camera");
    auto* view = cameraObject->AddComponent<Camera>();
    auto* chase = cameraObject->AddComponent<ChaseCamera>();
    Frames(30);
    chase->SetTarget(car->GetGameObject());
    EXPECT_NEAR(view->FieldOfView, chase->FieldOfView, 0.5f) << "standing";

    // Sliding along +z at 100 km/h with the nose turned 40 degrees to the right.
    Rigidbody* body = car->Rigid();
    body->SetRotation(math::AngleAxis(40.0f, math::k_Up));
    body->SetVelocity({0.0f, 0.0f, 100.0f / 3.6f});
    Frames(1);
    // Jumps straight to the wanted place, so the checks below see the camera's goal and not a
    // point on the way to it.
    chase->SnapToTarget();
    const Vector3 offset = math::Horizontal(chase->GetTransform().Position() - car->GetTransform().Position());
    // Behind the nose, the camera would be off by about 0.64 of its distance in x and only 0.77 of
    // it back in z, so both this check and the next tell the two apart.
    EXPECT_LT(std::fabs(offset.x), 0.5f) << "behind the travel";
    EXPECT_LT(offset.z, -chase->Distance * 0.9f);
    // Uses the speed left after the frame, not the 100 km/h set, since the sideways tyres may
    // already have slowed the car. The widening is per km/h, hence the 3.6.
    EXPECT_NEAR(view->FieldOfView, chase->FieldOfView + chase->SpeedFieldOfView * car->Rigid()->Velocity().z * 3.6f, 1.0f);
    EXPECT_LE(view->FieldOfView, chase->MaxFieldOfView);

    // A wall 3 m behind the standing car.
    body->SetRotation(math::Identity());
    body->SetVelocity(Vector3(0.0f));
    GameObject* wall = scene->CreateObject("Wall");
    wall->GetTransform().LocalPosition = car->GetTransform().Position() + Vector3(0.0f, 1.0f, -3.0f);
    wall->AddComponent<BoxCollider>()->Size = {20.0f, 6.0f, 0.4f};
    Frames(2);
    chase->SnapToTarget();
    // Half the wall's 0.4 m thickness is added, so the camera must be past the face nearest the
    // car and not merely past the wall's middle.
    EXPECT_GT(chase->GetTransform().Position().z, wall->GetTransform().Position().z + 0.2f) << "this side of the wall";
}

TEST_F(ControlsTest, EngineSoundFollowsTheRevsAndThePedal) {
    testing::MakeRoad(*scene);
    CarController* car = testing::MakeCar(*scene, {0.0f, 0.3f, 0.0f});
    auto* sound = car->GetGameObject()->AddComponent<EngineSound>();
    Frames(2);
    car->GasInput = 1.0f;
    Frames(120);
    EXPECT_FLOAT_EQ(sound->EngineRpm, car->EngineRpm);
    EXPECT_GT(sound->EngineRpm, car->MinEngineRpm + 500.0f);
    EXPECT_FLOAT_EQ(sound->MaxRpm, car->MaxEngineRpm);
    EXPECT_GT(sound->OnLoadGain(), sound->OffLoadGain()) << "pulling";
    // The test leaves the gas at full, so the sound has to go by whether the car may be driven and
    // not by the pedal alone.
    car->CanControl = false;
    Frames(60);
    EXPECT_LT(sound->OnLoadGain(), sound->OffLoadGain()) << "held on the grid, the engine idles";
}

} // namespace
} // namespace podium
