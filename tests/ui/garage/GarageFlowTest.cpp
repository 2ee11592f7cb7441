// The whole road of a race with no window: the game opens in the garage, the shared scene comes
// beside it, the player buys the first car and picks free ride and the first level with pointer
// taps on the real garage scene, the race runs with the player's car on its AI driver, and the
// finish panel's button brings the player back to the garage with the coins paid.
#include "game/GameManager.h"
#include "ui/settings/LanguageChoice.h"
#include "localization/LocalizedText.h"
#include "localization/LocalizationManager.h"
#include "platform/core/RunOptions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/SavedProgress.h"
#include "progress/Shop.h"
#include "race/RaceManager.h"
#include "scenes/LoadingScreen.h"
#include "support/EngineFixture.h"
#include "ui/garage/CarSelection.h"
#include "ui/garage/GarageScreenManager.h"
#include "ui/garage/LevelSelection.h"
#include "ui/garage/LoadingProgressBar.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace podium {
namespace {

using Screen = GarageScreenManager::Screen;

class GarageFlowTest : public testing::EngineTest {
protected:
    static constexpr int k_RaceFrames = 60 * 60 * 6; // six minutes of racing at most

    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        Input::Reset();
        Input::SetScreenSize({1920.0f, 1080.0f});
        m_Run.emplace(RunOptions{.Autopilot = true, .CarCount = 3});
        m_Finished = RaceManager::RaceFinished.Subscribe([this](int32_t position, float) { m_Position = position; });
    }
    void TearDown() override {
        m_Finished.Disconnect();
        m_Run.reset();
        GameManager::ResetStatics();
        Input::Reset();
        EngineTest::TearDown();
    }

    // A finger down and up again on the middle of a button, as the back ends deliver it.
    static void Tap(const std::string& path) {
        Frames(1); // a screen shown by the last tap is laid out at the end of a frame
        GameObject* object = FindGameObject(path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(object->ActiveInHierarchy()) << path;
        Button* button = object->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << path;
        const Vector2 at = button->ScreenRect().Center();
        ASSERT_GT(button->ScreenRect().Width, 0.0f) << path << " has been laid out";
        Input::BeginFrame();
        Input::PointerDown(1, at);
        Frames(1);
        Input::BeginFrame();
        Input::PointerUp(1, at);
        Frames(1);
    }
    static bool GarageReady() {
        auto* selection = FindObjectOfType<CarSelection>();
        return SceneManager::IsSceneLoaded("Garage") && SceneManager::IsSceneLoaded("Common") && selection &&
               !selection->IsRefreshing() && selection->SelectedCar();
    }
    static GarageScreenManager* Screens() { return FindObjectOfType<GarageScreenManager>(); }
    static bool StartRaceShown() { return FindObjectOfType<CarSelection>()->StartRaceButton->GetGameObject()->ActiveSelf(); }
    // The object at `path`; the test stops when it is missing.
    static GameObject& Find(const std::string& path) {
        GameObject* object = FindGameObject(path);
        if (!object) throw std::runtime_error("no object " + path);
        return *object;
    }

    ScopedMemoryStore m_Store;
    Connection m_Finished;
    std::optional<RunOptions::Scope> m_Run;
    int32_t m_Position = -1;
};

TEST_F(GarageFlowTest, FromTheGarageThroughAFreeRideRaceAndBackWithTheCoinsPaid) {
    SceneManager::LoadSceneAsync("Garage");
    ASSERT_TRUE(FramesUntil(GarageReady));
    Frames(2);
    EXPECT_EQ(Screens()->CurrentScreen(), Screen::MainScreen2);
    EXPECT_FALSE(LoadingScreen::IsShown());

    ASSERT_NO_FATAL_FAILURE(Tap("Start Canvas/Play Button"));
    ASSERT_EQ(Screens()->CurrentScreen(), Screen::MainScreen);
    EXPECT_EQ(Find("Main Canvas/Top Bar/Coins/Value").GetComponent<Text>()->GetText(), "1000");
    EXPECT_FALSE(StartRaceShown()) << "the first car is not bought yet";
    ASSERT_NO_FATAL_FAILURE(Tap("Main Canvas/Purchase Button"));
    EXPECT_EQ(Shop::Coins(), 500);
    ASSERT_NO_FATAL_FAILURE(Tap("Main Canvas/Start Race Button"));
    ASSERT_EQ(Screens()->CurrentScreen(), Screen::ModeSelection);
    ASSERT_NO_FATAL_FAILURE(Tap("Mode Canvas/Panel/Free Ride Button"));
    ASSERT_EQ(Screens()->CurrentScreen(), Screen::LevelSelection);
    ASSERT_NO_FATAL_FAILURE(Tap("Level Canvas/List/Level 1/Start Button"));
    EXPECT_EQ(GameManager::Mode(), GameMode::FreeRide);
    EXPECT_EQ(GameManager::LevelIdx(), 0);
    EXPECT_TRUE(LoadingScreen::IsShown()) << "the overlay covers the change of scene";

    // The bar moves while the level loads and again for every car put on the grid, never back.
    const LoadingProgressBar* bar = FindObjectOfType<LoadingProgressBar>(true);
    ASSERT_NE(bar, nullptr);
    std::vector<float> fills;
    ASSERT_TRUE(FramesUntil([&] {
        const float fill = bar->Fill->FillAmount;
        if (fills.empty() || fill != fills.back()) fills.push_back(fill);
        return !LoadingScreen::IsShown();
    })) << "the race hides the overlay once the cars stand";
    EXPECT_TRUE(SceneManager::IsSceneLoaded("levels/circuit1.json"));
    EXPECT_FALSE(SceneManager::IsSceneLoaded("Garage"));
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << ::testing::PrintToString(fills);
    EXPECT_GE(fills.size(), static_cast<size_t>(3 + 1)) << ::testing::PrintToString(fills);
    EXPECT_EQ(SavedProgress::SelectedCar(), 0);
    ASSERT_TRUE(FramesUntil([this] { return m_Position >= 0; }, k_RaceFrames)) << "the race finishes by itself";
    const int32_t paid = 500 + GameManager::CoinReward(m_Position);
    EXPECT_EQ(Shop::Coins(), paid);
    EXPECT_EQ(GameManager::CurrentCareerLevelIdx(), 0) << "free ride leaves the career alone";

    Frames(2);
    ASSERT_NO_FATAL_FAILURE(Tap("Race/Finish Canvas/Panel/Garage Button"));
    ASSERT_TRUE(FramesUntil(GarageReady));
    Frames(2);
    EXPECT_FALSE(SceneManager::IsSceneLoaded("levels/circuit1.json"));
    EXPECT_FALSE(LoadingScreen::IsShown());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    ASSERT_NO_FATAL_FAILURE(Tap("Start Canvas/Play Button"));
    EXPECT_EQ(Find("Main Canvas/Top Bar/Coins/Value").GetComponent<Text>()->GetText(), std::to_string(paid));
    EXPECT_TRUE(StartRaceShown()) << "the bought car stays bought";
    EXPECT_EQ(FindObjectsOfType<LoadingScreen>(true).size(), 1u) << "one overlay across the scene changes";
}

TEST_F(GarageFlowTest, ACareerRaceFromTheGarageMovesTheCareerOnAfterAPodiumFinish) {
    Shop::SetCoins(5000);
    SceneManager::LoadSceneAsync("Garage");
    ASSERT_TRUE(FramesUntil(GarageReady));
    ASSERT_NO_FATAL_FAILURE(Tap("Start Canvas/Play Button"));
    ASSERT_NO_FATAL_FAILURE(Tap("Main Canvas/Next Button"));
    ASSERT_TRUE(FramesUntil(GarageReady));
    EXPECT_EQ(SavedProgress::SelectedCar(), 1);
    ASSERT_NO_FATAL_FAILURE(Tap("Main Canvas/Purchase Button"));
    EXPECT_EQ(Shop::Coins(), 4000) << "the second car costs 1000";
    ASSERT_NO_FATAL_FAILURE(Tap("Main Canvas/Start Race Button"));
    ASSERT_NO_FATAL_FAILURE(Tap("Mode Canvas/Panel/Career Button"));
    EXPECT_EQ(GameManager::Mode(), GameMode::Career);
    ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("levels/circuit1.json"); }));
    ASSERT_TRUE(FramesUntil([this] { return m_Position >= 0; }, k_RaceFrames));
    EXPECT_EQ(Shop::Coins(), 4000 + GameManager::CoinReward(m_Position));
    EXPECT_EQ(GameManager::CurrentCareerLevelIdx(), m_Position <= 2 ? 1 : 0);
    const RaceManager* race = FindObjectOfType<RaceManager>();
    ASSERT_NE(race, nullptr);
    int players = 0;
    for (const RaceManager::SpawnedCar& car : race->SpawnedCars())
        if (!car.IsAI) {
            ++players;
            EXPECT_EQ(car.CatalogueIndex, 1) << "the player races the car picked in the garage";
        }
    EXPECT_EQ(players, 1);
}

// A level started on its own (a developer's --scene, a shortcut) brings in the shared scene: the
// overlay covers the grid being filled, and the race's own cameras draw once it is gone.
TEST_F(GarageFlowTest, ALevelStartedDirectlyBringsInTheSharedSceneAndItsOverlay) {
    ASSERT_NE(SceneManager::LoadScene("levels/circuit1.json"), nullptr);
    ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("Common"); }));
    EXPECT_TRUE(LoadingScreen::IsShown()) << "the overlay the level asked for shows as soon as it is in";
    ASSERT_TRUE(FramesUntil([] { return !LoadingScreen::IsShown(); }));
    EXPECT_EQ(FindObjectsOfType<LoadingScreen>(true).size(), 1u);
    std::vector<std::string> drawing;
    for (Camera* camera : FindObjectsOfType<Camera>())
        if (camera->Enabled()) drawing.push_back(camera->GetGameObject()->Name);
    std::sort(drawing.begin(), drawing.end());
    EXPECT_EQ(drawing, (std::vector<std::string>{"Camera Rig", "Minimap Camera"}));
    EXPECT_EQ(GameManager::LevelIdx(), 0) << "not started yet: the count-down runs";
    ASSERT_TRUE(FramesUntil([] { return FindObjectOfType<RaceManager>()->RaceClock() > 0.0f; }, 600));
    EXPECT_EQ(GameManager::LevelIdx(), GameManager::k_NoLevel) << "a race entered without the garage keeps no records";
}

// Every screen of a player's evening, by taps on the real screens: the start screen, the car
// screen (buy, pick), the modes, the level list, the race, its pause menu and the settings over
// it (the language changes and every label follows), back to the race, the finish panel, racing
// the circuit again, the next circuit, and home to the garage.
TEST_F(GarageFlowTest, TapsThroughEveryScreenFromTheStartToTheNextCircuitAndHome) {
    GameManager::SetCurrentCareerLevelIdx(1);  // the career has opened the second circuit
    SceneManager::LoadSceneAsync("Garage");
    ASSERT_TRUE(FramesUntil(GarageReady));
    ASSERT_NO_FATAL_FAILURE(Tap("Start Canvas/Play Button"));
    ASSERT_EQ(Screens()->CurrentScreen(), Screen::MainScreen) << "the start screen leads to the cars";
    ASSERT_NO_FATAL_FAILURE(Tap("Main Canvas/Purchase Button"));
    EXPECT_TRUE(StartRaceShown()) << "the bought car may race";
    ASSERT_NO_FATAL_FAILURE(Tap("Main Canvas/Start Race Button"));
    ASSERT_EQ(Screens()->CurrentScreen(), Screen::ModeSelection);
    ASSERT_NO_FATAL_FAILURE(Tap("Mode Canvas/Panel/Free Ride Button"));
    ASSERT_EQ(Screens()->CurrentScreen(), Screen::LevelSelection);
    ASSERT_NO_FATAL_FAILURE(Tap("Level Canvas/List/Level 1/Start Button"));
    ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("levels/circuit1.json") && !LoadingScreen::IsShown(); }));

    // The pause menu, the settings over it and a new language for every label.
    Ref<RaceManager> race = FindObjectOfType<RaceManager>();
    ASSERT_TRUE(race);
    ASSERT_TRUE(FramesUntil([&] { return race->RaceClock() > 1.0f; }, 600));
    ASSERT_NO_FATAL_FAILURE(Tap("Race/HUD Canvas/Pause Button"));
    EXPECT_TRUE(race->IsPaused());
    ASSERT_NO_FATAL_FAILURE(Tap("Race/Pause Menu/Pause Canvas/Options"));
    Text* title = Find("Race/Pause Menu/Pause Canvas/Title").GetComponent<Text>();
    const std::string before = title->GetText();
    const std::string language = LanguageChoice::CurrentCode();
    ASSERT_NO_FATAL_FAILURE(Tap("Race/Settings/Panel/Language/Next Button"));
    EXPECT_NE(LanguageChoice::CurrentCode(), language);
    EXPECT_NE(title->GetText(), before) << "a label under the settings panel speaks the new language";
    EXPECT_EQ(title->GetText(),
              ToUpperInvariant(LocalizationManager::GetLocalizedText(Find("Race/Pause Menu/Pause Canvas/Title").GetComponent<LocalizedText>()->TextID())));
    EXPECT_EQ(Find("Race/Settings/Panel/Language/Name").GetComponent<Text>()->GetText(), LanguageChoice::NativeName(LanguageChoice::CurrentCode()));
    ASSERT_NO_FATAL_FAILURE(Tap("Race/Settings/Panel/Window/Close Button"));
    ASSERT_NO_FATAL_FAILURE(Tap("Race/Pause Menu/Pause Canvas/Resume"));
    EXPECT_FALSE(race->IsPaused());

    // The finish, then the same circuit again.
    ASSERT_TRUE(FramesUntil([this] { return m_Position >= 0; }, k_RaceFrames));
    Frames(2);
    ASSERT_NO_FATAL_FAILURE(Tap("Race/Finish Canvas/Panel/Race Again Button"));
    ASSERT_TRUE(FramesUntil([&] { return !race && FindObjectOfType<RaceManager>() != nullptr; })) << "the level loads again";
    ASSERT_TRUE(FramesUntil([] { return !LoadingScreen::IsShown(); }));
    EXPECT_TRUE(SceneManager::IsSceneLoaded("levels/circuit1.json")) << "racing again takes the same circuit";
    EXPECT_EQ(GameManager::LevelIdx(), 0);

    // The next circuit, opened by the career.
    m_Position = -1;
    ASSERT_TRUE(FramesUntil([this] { return m_Position >= 0; }, k_RaceFrames));
    Frames(2);
    ASSERT_NO_FATAL_FAILURE(Tap("Race/Finish Canvas/Panel/Next Circuit Button"));
    ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("levels/circuit2.json") && !LoadingScreen::IsShown(); }));
    EXPECT_EQ(GameManager::LevelIdx(), 1);
    EXPECT_EQ(GameManager::Mode(), GameMode::FreeRide);

    // Home.
    m_Position = -1;
    ASSERT_TRUE(FramesUntil([this] { return m_Position >= 0; }, k_RaceFrames));
    Frames(2);
    ASSERT_NO_FATAL_FAILURE(Tap("Race/Finish Canvas/Panel/Garage Button"));
    ASSERT_TRUE(FramesUntil(GarageReady));
    EXPECT_EQ(Screens()->CurrentScreen(), Screen::MainScreen2);
    EXPECT_EQ(LanguageChoice::CurrentCode(), LanguageChoice::StoredLanguage()) << "the chosen language stays";
    LocalizationManager::ResetInstance();
}

} // namespace
} // namespace podium
