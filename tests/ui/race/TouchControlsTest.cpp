#include "support/EngineFixture.h"

#include "cars/CarNitroController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/PlayerInput.h"
#include "platform/vehicle/TouchButton.h"
#include "race/RaceManager.h"
#include "track/TrackBuilder.h"
#include "ui/race/TouchControls.h"

#include <memory>

namespace podium {
namespace {

// The six buttons on a controls object, and a car without a body (its inputs are only read).
class TouchControlsTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene& scene = MakeScene("Race");
        auto controlsObject = std::make_unique<GameObject>("Controls");
        GameObject* root = scene.Adopt(std::move(controlsObject));
        auto button = [&](const char* name) {
            auto object = std::make_unique<GameObject>(name);
            TouchButton* b = object->AddComponent<TouchButton>();
            b->SetScreenRect({0, 0, 100, 100});
            scene.Adopt(std::move(object), root);
            return b;
        };
        left = button("Left");
        right = button("Right");
        gas = button("Gas");
        brake = button("Brake");
        handBrake = button("HandBrake");
        nos = button("Nos");
        controls = root->AddComponent<TouchControls>();
        controls->Left = left;
        controls->Right = right;
        controls->Gas = gas;
        controls->Brake = brake;
        controls->HandBrake = handBrake;
        controls->Nos = nos;
    }
    void TearDown() override {
        CarController::SetPlayerVehicle(nullptr);
        EngineTest::TearDown();
    }

    CarController* MakeCar(bool withKeyboard) {
        auto object = std::make_unique<GameObject>("Car");
        CarController* car = object->AddComponent<CarController>();
        nitro = object->AddComponent<CarNitroController>();
        if (withKeyboard) keyboard = object->AddComponent<PlayerInput>();
        MakeScene("Cars").Adopt(std::move(object));
        CarController::SetPlayerVehicle(car);
        return car;
    }

    static void Press(TouchButton* b) { b->HandlePointerDown({10, 10}); }
    static void Release(TouchButton* b) { b->HandlePointerUp({10, 10}, true); }

    TouchButton *left = nullptr, *right = nullptr, *gas = nullptr, *brake = nullptr, *handBrake = nullptr, *nos = nullptr;
    TouchControls* controls = nullptr;
    CarNitroController* nitro = nullptr;
    PlayerInput* keyboard = nullptr;
};

TEST_F(TouchControlsTest, NothingHappensWithoutAPlayerCar) {
    Press(gas);
    Frames(30);
    EXPECT_GT(gas->input, 0.0f);
    EXPECT_EQ(controls->NitroController(), nullptr);
    EXPECT_TRUE(nos->GetGameObject()->ActiveSelf()) << "the nitro button is left as the scene put it";
}

TEST_F(TouchControlsTest, ButtonValuesPassUnchangedToTheCar) {
    CarController* car = MakeCar(false);
    Press(gas);
    Press(left);
    Frames(4);  // mid-ramp: the values are not rounded to full presses
    EXPECT_GT(gas->input, 0.0f);
    EXPECT_LT(gas->input, 1.0f);
    Frames(60);
    EXPECT_EQ(car->GasInput, 1.0f);
    EXPECT_EQ(car->SteerInput, -1.0f);
    EXPECT_EQ(car->BrakeInput, 0.0f);
    EXPECT_EQ(car->HandbrakeInput, 0.0f);

    Press(right);
    Press(brake);
    Press(handBrake);
    Release(gas);
    Frames(60);
    EXPECT_EQ(car->SteerInput, 0.0f) << "both steering buttons cancel out";
    EXPECT_EQ(car->GasInput, 0.0f);
    EXPECT_EQ(car->BrakeInput, 1.0f);
    EXPECT_EQ(car->HandbrakeInput, 1.0f);
    Release(left);
    Frames(60);
    EXPECT_EQ(car->SteerInput, 1.0f);
}

TEST_F(TouchControlsTest, CarInputsFollowTheButtonsFrameByFrame) {
    CarController* car = MakeCar(false);
    Press(gas);
    for (int frame = 0; frame < 20; ++frame) {
        const float before = gas->input;
        Frames(1);
        // Written from the button's value of this frame or of the frame before, never scaled.
        EXPECT_TRUE(car->GasInput == gas->input || car->GasInput == before) << frame;
    }
}

TEST_F(TouchControlsTest, WhilePausedThePedalsAndTheSteeringHoldWhatTheyHad) {
    Scene& level = MakeScene("Level");
    testing::BuildTrack(level, testing::CirclePoints(40, 150.0f));
    testing::LayGround(level, 400.0f);
    RaceManager* race = level.Adopt(std::make_unique<GameObject>("Race"))->AddComponent<RaceManager>();
    race->CarCount = 0;
    CarController* car = MakeCar(false);
    Press(gas);
    Press(left);
    Frames(20);
    // Let go halfway through the ramp, then the pause: the gas would be falling back, the
    // steering coming back to the centre.
    Release(gas);
    Release(left);
    Frames(2);
    race->Pause();
    Frames(1);
    const float gasHeld = gas->input, steerHeld = car->SteerInput, gasGiven = car->GasInput;
    ASSERT_GT(gasHeld, 0.1f);
    ASSERT_LT(steerHeld, -0.1f);
    Press(brake);   // a finger on a pedal under the pause menu does nothing either
    Frames(600);
    EXPECT_EQ(gas->input, gasHeld);
    EXPECT_EQ(brake->input, 0.0f);
    EXPECT_EQ(car->GasInput, gasGiven);
    EXPECT_EQ(car->SteerInput, steerHeld);
    EXPECT_EQ(car->BrakeInput, 0.0f);
    Release(brake);
    race->Unpause();
    Frames(10);
    EXPECT_LT(gas->input, gasHeld) << "let go, it falls again once the race runs";
    EXPECT_GT(car->SteerInput, steerHeld);
    Time::SetTimeScale(1.0f);
}

TEST_F(TouchControlsTest, NitroButtonShowsWithAChargeAndFiresItWhileHeld) {
    MakeCar(false);
    Frames(1);
    EXPECT_EQ(controls->NitroController(), nitro);
    EXPECT_FALSE(nos->GetGameObject()->ActiveSelf()) << "no charge, no button";

    nitro->AddNitro();
    Frames(1);
    ASSERT_TRUE(nos->GetGameObject()->ActiveSelf());
    Frames(5);
    EXPECT_TRUE(nitro->HasNitro()) << "the charge is kept until the button is pressed";
    EXPECT_EQ(nitro->RemainingSeconds(), 0.0f);

    Press(nos);
    Frames(2);
    EXPECT_FALSE(nitro->HasNitro());
    EXPECT_GT(nitro->RemainingSeconds(), 0.0f) << "the charge burns";
    Frames(1);
    EXPECT_FALSE(nos->GetGameObject()->ActiveSelf()) << "hidden the frame after the charge is spent";
    Frames(120);
    EXPECT_EQ(nitro->RemainingSeconds(), 0.0f);

    // A charge picked up while the button is still held down fires at once.
    nitro->AddNitro();
    nos->GetGameObject()->SetActive(true);
    Press(nos);
    Frames(2);
    EXPECT_FALSE(nitro->HasNitro());
    EXPECT_GT(nitro->RemainingSeconds(), 0.0f);
}

TEST_F(TouchControlsTest, TheKeyboardInputOfTheCarStandsAsideWhileTheControlsDrive) {
    CarController* car = MakeCar(true);
    Press(gas);
    Frames(60);
    EXPECT_FALSE(keyboard->Enabled());
    EXPECT_EQ(car->GasInput, 1.0f) << "a held touch is not overwritten by the idle keyboard";

    // Hidden at the finish: the car's own input comes back.
    controls->GetGameObject()->SetActive(false);
    EXPECT_TRUE(keyboard->Enabled());
}

TEST_F(TouchControlsTest, ANewPlayerCarGetsItsOwnNitro) {
    MakeCar(false);
    Frames(1);
    ASSERT_EQ(controls->NitroController(), nitro);
    Destroy(nitro->GetGameObject());
    Frames(1);
    EXPECT_EQ(controls->NitroController(), nullptr);
    MakeCar(false);
    nitro->GetGameObject()->Name = "Second car";
    Frames(1);
    ASSERT_NE(controls->NitroController(), nullptr);
    EXPECT_EQ(controls->NitroController()->GetGameObject()->Name, "Second car");
}

} // namespace
} // namespace podium
