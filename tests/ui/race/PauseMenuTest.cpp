#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

#include "platform/app/Window.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/QualitySettings.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Button.h"
#include "race/RaceManager.h"
#include "scenes/LoadingScreen.h"
#include "settings/Preferences.h"
#include "ui/race/PauseMenu.h"
#include "ui/settings/PreferencesPanel.h"

#include <functional>
#include <memory>

namespace podium {
namespace {

// A race without cars, with the pause menu, its buttons, the settings panel and an effect.
class PauseMenuTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Window::OverrideNativeDisplaySize({2400, 1080});
        closed = Preferences::Closed.Subscribe([this] { ++closedCount; });
    }
    void TearDown() override {
        closed.Disconnect();
        Window::OverrideNativeDisplaySize({1920, 1080});
        Window::SetResolution(1920, 1080, false);
        QualitySettings::SetQualityLevel(QualitySettings::k_DefaultLevel);
        Input::Reset();
        Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }

    PauseMenu* MakeMenu() {
        Scene& scene = MakeScene("Level");
        testing::BuildTrack(scene, testing::CirclePoints(40, 150.0f));
        testing::LayGround(scene, 400.0f); // a race without road is refused, and has no pause
        race = scene.Adopt(std::make_unique<GameObject>("Race"))->AddComponent<RaceManager>();
        race->CarCount = 0;
        effect = scene.Adopt(std::make_unique<GameObject>("Camera"))->AddComponent<PostProcessing>();
        GameObject* panelRoot = scene.Adopt(std::make_unique<GameObject>("Preferences"));
        panel = panelRoot->AddComponent<PreferencesPanel>();
        panel->Canvas = scene.Adopt(std::make_unique<GameObject>("Panel"), panelRoot);
        GameObject* hud = scene.Adopt(std::make_unique<GameObject>("Hud"));
        pauseButton = scene.Adopt(std::make_unique<GameObject>("Pause"), hud)->AddComponent<Button>();
        // Built apart and brought in whole, as a scene file would: the menu sees its fields when created.
        auto menuRoot = std::make_unique<GameObject>("Pause Menu");
        overlay = menuRoot->AdoptChild(std::make_unique<GameObject>("Overlay"));
        resume = overlay->AdoptChild(std::make_unique<GameObject>("Resume"))->AddComponent<Button>();
        options = overlay->AdoptChild(std::make_unique<GameObject>("Options"))->AddComponent<Button>();
        quit = overlay->AdoptChild(std::make_unique<GameObject>("Quit"))->AddComponent<Button>();
        PauseMenu* menu = menuRoot->AddComponent<PauseMenu>();
        menu->RaceManager = race;
        menu->Canvas = overlay;
        menu->ResumeButton = resume;
        menu->OptionsButton = options;
        menu->QuitButton = quit;
        menu->Preferences = panel;
        menu->PauseButton = pauseButton;
        menu->PostProcessing = effect;
        scene.Adopt(std::move(menuRoot));
        return menu;
    }

    // Held for a frame and let go, as a player presses.
    static void Press(const std::function<void(bool)>& hold) {
        Input::BeginFrame();
        hold(true);
        Frames(1);
        Input::BeginFrame();
        hold(false);
        Frames(1);
    }
    static void PressBack() {
        Press([](bool down) { Input::SetKey(Key::Escape, down); });
    }

    ScopedMemoryStore store;
    Connection closed;
    int closedCount = 0;
    RaceManager* race = nullptr;
    PostProcessing* effect = nullptr;
    PreferencesPanel* panel = nullptr;
    GameObject* overlay = nullptr;
    Button *pauseButton = nullptr, *resume = nullptr, *options = nullptr, *quit = nullptr;
};

TEST_F(PauseMenuTest, StartsHiddenWithTheDisplaySettingsApplied) {
    Preferences::SetQuality(2);
    Preferences::SetIsPostProcessingEnabled(false);
    PauseMenu* menu = MakeMenu();
    Frames(1);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(race->IsPaused());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(Window::RequestedResolution(), Vector2(2040, 918)) << "0.85 of 2400 x 1080";
    EXPECT_FALSE(effect->Enabled());
}

TEST_F(PauseMenuTest, APortraitDisplayStillGivesALandscapeResolution) {
    Window::OverrideNativeDisplaySize({1080, 2400});
    MakeMenu();
    Frames(1);
    EXPECT_EQ(Window::RequestedResolution(), Vector2(2040, 918));
}

TEST_F(PauseMenuTest, TheResolutionIsSetOnlyWhenTheMultiplierChanges) {
    PauseMenu* menu = MakeMenu();
    Frames(1);
    menu->Open();
    menu->OpenPreferences();
    ASSERT_TRUE(panel->IsOpen());
    Preferences::SetResolutionMultiplier(0.5f);
    Preferences::SetIsPostProcessingEnabled(true);
    panel->Close();
    EXPECT_EQ(Window::RequestedResolution(), Vector2(1200, 540));
    EXPECT_TRUE(effect->Enabled()) << "switched at once when the panel closes";
    EXPECT_TRUE(race->IsPaused()) << "closing the panel leaves the menu open";

    // A marker the menu would overwrite if it set the resolution again.
    Window::SetResolution(7, 7, false);
    const int before = closedCount;
    menu->Close();
    EXPECT_EQ(closedCount, before + 1) << "closing the menu closes the panel, which announces it";
    EXPECT_EQ(Window::RequestedResolution(), Vector2(7, 7));
    EXPECT_FALSE(race->IsPaused());
}

TEST_F(PauseMenuTest, TheBackKeyPausesAndResumes) {
    PauseMenu* menu = MakeMenu();
    Frames(1);
    PressBack();
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(race->IsPaused());
    EXPECT_FLOAT_EQ(Time::TimeScale(), RaceManager::k_PausedTimeScale);
    PressBack();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(race->IsPaused());
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    // With the settings panel open over the menu, the key resumes and closes both.
    PressBack();
    options->Click();
    ASSERT_TRUE(panel->IsOpen());
    PressBack();
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(race->IsPaused());

    // The gamepad's Start does the same.
    for (const bool paused : {true, false}) {
        Press([](bool down) { Input::SetGamepadButton(GamepadButton::Start, down); });
        EXPECT_EQ(menu->IsOpen(), paused);
        EXPECT_EQ(race->IsPaused(), paused);
    }
}

TEST_F(PauseMenuTest, ButtonsWorkOnlyWhileTheMenuIsEnabled) {
    PauseMenu* menu = MakeMenu();
    Frames(1);
    pauseButton->Click();
    EXPECT_TRUE(race->IsPaused());
    EXPECT_TRUE(overlay->ActiveSelf());
    options->Click();
    EXPECT_TRUE(panel->IsOpen());
    resume->Click();
    EXPECT_FALSE(race->IsPaused());
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_FALSE(panel->IsOpen());

    menu->SetEnabled(false);
    pauseButton->Click();
    EXPECT_FALSE(race->IsPaused());
    menu->SetEnabled(true);
    pauseButton->Click();
    EXPECT_TRUE(race->IsPaused());
    pauseButton->Click();
    EXPECT_TRUE(race->IsPaused()) << "opening an open menu changes nothing";
    menu->Close();
    menu->Close();
    EXPECT_FALSE(race->IsPaused());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(PauseMenuTest, QuitShowsTheLoadingScreenAndLoadsTheGarageStillPaused) {
    Scene& common = MakeScene("Common");
    GameObject* loadingRoot = common.Adopt(std::make_unique<GameObject>("Loading"));
    LoadingScreen* loading = loadingRoot->AddComponent<LoadingScreen>();
    loading->Canvas = common.Adopt(std::make_unique<GameObject>("Loading Canvas"), loadingRoot);
    MakeMenu();
    Frames(1);
    LoadingScreen::Hide();
    pauseButton->Click();
    quit->Click();
    EXPECT_TRUE(LoadingScreen::IsShown());
    EXPECT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("Garage"); }));
    EXPECT_FALSE(SceneManager::IsSceneLoaded("Level")) << "the garage replaces the race";
}

} // namespace
} // namespace podium
