/*
 * Steers the garage's orbiting camera with simulated pointer input, frame by frame, and checks its
 * starting pose, angle limits, coasting and dependence on the open screen. The fixture sets a
 * fixed screen size and wires the camera to a screen manager that shows the main screen. Each
 * simulated frame feeds at most one pointer event and then advances the engine, with the held
 * state remembered between frames. Input is shared static state, so it is reset before and after
 * each test.
 */
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "support/EngineFixture.h"
#include "ui/garage/CameraOrbit.h"
#include "ui/garage/GarageScreenManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace podium {
namespace {

using Screen = GarageScreenManager::Screen;

class CameraOrbitTest : public testing::EngineTest {
protected:
    // With this width 1000 pixels of sideways drag are one full turn, so 10 pixels are 3.6 degrees
    // and 100 are 36.
    static constexpr float k_Width = 1000.0f;
    static constexpr float k_Height = 500.0f;

    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        Input::SetScreenSize({k_Width, k_Height});
        Scene& scene = MakeScene("Garage");
        m_Screens = scene.CreateObject("Screens")->AddComponent<GarageScreenManager>();
        m_Screens->ShowMainScreen();
        GameObject* camera = scene.CreateObject("Camera");
        // Kept inactive until ScreenManager is set, so that the camera does not start running
        // without it.
        camera->SetActive(false);
        m_Orbit = camera->AddComponent<CameraOrbit>();
        m_Orbit->ScreenManager = m_Screens;
        camera->SetActive(true);
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }

    // One frame with the mouse held at `at` (or released when `held` is false).
    void Frame(Vector2 at, bool held, float seconds = k_FrameSeconds) {
        // The input frame is opened first, then the event is fed, and only then does the engine
        // step that lets the camera read it.
        Input::BeginFrame();
        // The remembered state tells a press from a move; a frame that is neither held nor just
        // released sends nothing.
        if (held && !m_Down) Input::PointerDown(-1, at);
        else if (held) Input::PointerMove(-1, at);
        else if (m_Down) Input::PointerUp(-1, at);
        m_Down = held;
        Frames(1, seconds);
    }
    // Drags by `step` pixels per frame for `frames` frames from the screen's centre, then lets go.
    void Drag(Vector2 step, int frames) {
        Vector2 at{k_Width / 2, k_Height / 2};
        // Runs frames + 1 times because the first pass only presses the pointer down, leaving
        // `frames` moves. The position may leave the screen, and the release comes one step beyond
        // the last held position.
        for (int i = 0; i <= frames; ++i, at += step) Frame(at, true);
        Frame(at, false);
    }

    GarageScreenManager* m_Screens = nullptr;
    CameraOrbit* m_Orbit = nullptr;
    bool m_Down = false;
};

TEST_F(CameraOrbitTest, StartsFiveMetresOutAtThirtyDegreesPitchAndSixtyYawLookingAtTheTarget) {
    Frames(1);
    const Transform& t = m_Orbit->GetTransform();
    EXPECT_NEAR(glm::length(t.Position()), 5.0f, 1e-4f);
    // The target sits at the origin, so the negated position points at it.
    const Vector3 toTarget = glm::normalize(-t.Position());
    EXPECT_NEAR(glm::dot(t.Forward(), toTarget), 1.0f, 1e-5f);
    EXPECT_NEAR(t.Position().y, 5.0f * std::sin(glm::radians(30.0f)), 1e-4f) << "pitch 30 lifts the camera";
    // Yaw is measured from +z toward +x.
    const float yaw = glm::degrees(std::atan2(t.Forward().x, t.Forward().z));
    EXPECT_NEAR(yaw, 60.0f, 1e-3f);
}

TEST_F(CameraOrbitTest, PitchStopsAtItsLimitsWhateverTheDrag) {
    // 2400 pixels of travel on a screen 500 high, so that the drag runs well into the limit.
    Drag({0.0f, -40.0f}, 60);  // up: lowers the pitch
    EXPECT_FLOAT_EQ(m_Orbit->AngleX(), -20.0f);
    Drag({0.0f, 40.0f}, 60);   // down: raises it
    EXPECT_FLOAT_EQ(m_Orbit->AngleX(), 80.0f);
}

TEST_F(CameraOrbitTest, DraggingAcrossTheScreenTurnsByAFullTurnTimesSensitivity) {
    // Half the width to the right in one move: 180 degrees of yaw with sensitivity 1.
    Frame({100.0f, 250.0f}, true);
    Frame({600.0f, 250.0f}, true);
    // 500 of 1000 pixels times 360 degrees; the resulting yaw of 240 is still inside the limit of
    // 360 and is not wound back.
    EXPECT_NEAR(m_Orbit->DeltaY(), 180.0f, 1e-3f);
    EXPECT_NEAR(m_Orbit->AngleY(), 60.0f + 180.0f, 1e-3f);
}

TEST_F(CameraOrbitTest, TheFirstHeldFrameOfANewDragDoesNotJump) {
    // Lets the 0.5 s frame below through at full length, since the coasting stops only if the
    // frame is long enough.
    Time::SetMaximumDeltaTime(1.0f);
    Frame({100.0f, 100.0f}, true);
    Frame({110.0f, 100.0f}, true);
    Frame({110.0f, 100.0f}, false, 0.5f); // a long frame stops the coasting at once
    ASSERT_FLOAT_EQ(m_Orbit->DeltaY(), 0.0f);
    const float yaw = m_Orbit->AngleY();
    // Measured from the end of the last drag, these 790 pixels would turn the camera by about 284
    // degrees; a new press has to start from its own position.
    Frame({900.0f, 400.0f}, true); // far from where the last drag ended
    EXPECT_FLOAT_EQ(m_Orbit->DeltaY(), 0.0f);
    EXPECT_FLOAT_EQ(m_Orbit->AngleY(), yaw);
}

TEST_F(CameraOrbitTest, CoastingSlowsDownAndALongFrameStopsItAtOnce) {
    Time::SetMaximumDeltaTime(1.0f); // frames as long as the test asks for
    Frame({100.0f, 250.0f}, true);
    Frame({110.0f, 250.0f}, true);
    const float speed = m_Orbit->DeltaY();
    ASSERT_GT(speed, 0.0f);
    Frame({110.0f, 250.0f}, false, 0.1f); // t = 0.5
    // The blend factor is five times the frame time, so 0.1 s halves the speed from 3.6 to 1.8
    // degrees and 0.2 s takes it to zero.
    EXPECT_NEAR(m_Orbit->DeltaY(), speed * 0.5f, 1e-4f);
    const float before = m_Orbit->AngleY();
    Frame({110.0f, 250.0f}, false, 0.2f); // t = 1
    EXPECT_FLOAT_EQ(m_Orbit->DeltaY(), 0.0f);
    // The yaw stays put as well, so the speed is reduced before it is applied and the stopping
    // frame adds no last turn.
    EXPECT_FLOAT_EQ(m_Orbit->AngleY(), before);
}

TEST_F(CameraOrbitTest, YawWindsBackByAFullTurnPastEitherLimit) {
    struct Case {
        float Angle, Min, Max, Expected;
    };
    // Winding back applies only beyond a full turn: 370 becomes 10, but 200 against a maximum of
    // 80 is simply clamped. Taking a turn off it first would give -160 and end at the wrong limit,
    // -20.
    for (const Case& c : {Case{370.0f, -360.0f, 360.0f, 10.0f}, Case{-370.0f, -360.0f, 360.0f, -10.0f},
                          Case{200.0f, -20.0f, 80.0f, 80.0f}, Case{-30.0f, -20.0f, 80.0f, -20.0f},
                          Case{45.0f, -20.0f, 80.0f, 45.0f}})
        EXPECT_FLOAT_EQ(CameraOrbit::ClampAngle(c.Angle, c.Min, c.Max), c.Expected) << c.Angle;
    // 40 moves of 36 degrees add up to four full turns, so the yaw has to be wound back several
    // times on the way.
    Drag({100.0f, 0.0f}, 40); // 36 degrees a frame to the right, far past a full turn
    EXPECT_LE(m_Orbit->AngleY(), 360.0f);
    EXPECT_GE(m_Orbit->AngleY(), -360.0f);
}

TEST_F(CameraOrbitTest, OnlyTheMainScreenTurnsTheCamera) {
    Frames(1);
    const Vector3 start = m_Orbit->GetTransform().Position();
    for (Screen screen : {Screen::ModeSelection, Screen::LevelSelection, Screen::Preferences, Screen::MainScreen2}) {
        m_Screens->OpenScreen(screen);
        // On the main screen these 200 pixels would turn the yaw by 72 degrees; here both angles
        // and the position must stay exactly as they were.
        Drag({20.0f, 20.0f}, 10);
        EXPECT_FLOAT_EQ(m_Orbit->AngleX(), 30.0f) << static_cast<int>(screen);
        EXPECT_FLOAT_EQ(m_Orbit->AngleY(), 60.0f) << static_cast<int>(screen);
        EXPECT_EQ(m_Orbit->GetTransform().Position(), start);
    }
    m_Screens->ShowMainScreen();
    // The same drag now has an effect, which shows that the stillness above came from the open
    // screen and not from input that never arrived.
    Drag({20.0f, 20.0f}, 10);
    EXPECT_NE(m_Orbit->AngleY(), 60.0f);
}

} // namespace
} // namespace podium
