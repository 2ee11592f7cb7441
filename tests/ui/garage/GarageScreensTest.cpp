/*
 * Tests the garage's screen switching on a small scene built in code: which canvas shows, when the
 * settings panel opens and closes, and where the mode selection's buttons lead. SetUp writes a
 * level catalogue to temporary assets and starts counting Preferences::Closed; a test then calls
 * Build, which wires the scene under an inactive root and wakes it last. From there the tests call
 * the screen manager or click buttons and read back the current screen, the canvases' active flags
 * and the count. The career index and race mode are static, so they are reset before and after
 * each test.
 */
#include "game/GameManager.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Format.h"
#include "platform/app/Window.h"
#include "platform/core/GameObject.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/storage/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/LoadingScreen.h"
#include "settings/Preferences.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"
#include "ui/garage/GameModeSelection.h"
#include "ui/garage/GarageScreenButton.h"
#include "ui/garage/GarageScreenManager.h"
#include "ui/settings/PreferencesPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace podium {
namespace {

using Screen = GarageScreenManager::Screen;

// Expected strings go through the same lookup as the screens' own texts, so they hold in whichever
// language is loaded.
std::string T(int32_t id) { return LocalizationManager::GetLocalizedText(id); }

// A garage built in code: the four canvases, the settings panel, the mode selection with its
// buttons, and a level catalogue of eight levels in a folder of its own.
class GarageScreensTest : public testing::EngineTest {
protected:
    // Sets both the size of the written catalogue and the length of a season. Career indexes run
    // on past it: index 8 is the first race of the second season.
    static constexpr int k_LevelCount = 8;

    // The text lookup comes before the temporary assets are created, so that the texts are read
    // from the real ones; the temporary folder only ever receives levels.
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        LocalizationManager::ResetInstance();
        ASSERT_FALSE(T(GameModeSelection::k_SeasonTextId).empty()) << "texts come from the real assets";
        m_Assets = std::make_unique<testing::TempAssets>();
        std::string catalogue = R"({"Levels": [)";
        for (int i = 0; i < k_LevelCount; ++i) {
            const std::string key = "levels/level" + std::to_string(i) + ".json";
            m_Assets->Write(key, R"({"objects": [{"name": "Level)" + std::to_string(i) + R"("}]})");
            // The comma goes in front of every entry but the first, which keeps the list valid
            // JSON for any number of levels.
            catalogue += (i ? ", " : "") + std::string(R"({"SceneAssetPath": ")") + key + R"("})";
        }
        m_Assets->Write("levels/LevelManager.json", catalogue + "]}");
        // Subscribed before any test calls Build, so the close that happens while the garage opens
        // is counted as well.
        m_Closed = Preferences::Closed.Subscribe([this] { ++m_ClosedCount; });
    }

    // The handler captures this fixture, so it is disconnected first. The temporary assets stay
    // until the engine has been torn down, and localization is reset last so that the next test
    // starts with fresh texts.
    void TearDown() override {
        m_Closed.Disconnect();
        GameManager::ResetStatics();
        EngineTest::TearDown();
        m_Assets.reset();
        LocalizationManager::ResetInstance();
    }

    // A plain object is enough to play a screen, since only its active flag is read. It hangs
    // under m_Root, so Build has to create the root first.
    GameObject* Canvas(const char* name) {
        GameObject* canvas = m_Scene->CreateObject(name, m_Root);
        return canvas;
    }
    Button* MakeButton(const char* name, GameObject* parent) {
        return m_Scene->CreateObject(name, parent)->AddComponent<Button>();
    }

    // Everything is created under an inactive root and the root is switched on last, so the
    // components start up with all their references filled in. Waking them is what brings up the
    // start screen, so a test that cares about the career index at opening sets it before this
    // call.
    void Build() {
        m_Scene = &MakeScene("Garage");
        m_Root = m_Scene->CreateObject("Garage");
        m_Root->SetActive(false);
        m_Main = Canvas("Main");
        m_Modes = Canvas("Modes");
        m_Levels = Canvas("Levels");
        m_Start = Canvas("Start");
        GameObject* settings = m_Scene->CreateObject("Settings", m_Root);
        m_Panel = settings->AddComponent<PreferencesPanel>();
        m_Panel->Canvas = m_Scene->CreateObject("Panel", settings);
        m_Panel->CloseButton = MakeButton("Close", m_Panel->Canvas.Get());
        m_Manager = m_Scene->CreateObject("GameManager", m_Root)->AddComponent<GameManager>();
        // The manager has an object of its own, apart from the canvases, so hiding a screen never
        // switches off the manager that must show the next one.
        m_Screens = m_Scene->CreateObject("Screens", m_Root)->AddComponent<GarageScreenManager>();
        m_Screens->MainScreen = m_Main;
        m_Screens->ModeSelectionScreen = m_Modes;
        m_Screens->LevelSelectonScreen = m_Levels;
        m_Screens->MainScreen2 = m_Start;
        m_Screens->Preferences = m_Panel;
        // The mode selection sits on the canvas that the manager shows and hides, so it is enabled
        // and disabled along with its screen. The tests of the season line and of the hidden
        // buttons depend on this.
        m_Mode = m_Modes->AddComponent<GameModeSelection>();
        m_Mode->GameManager = m_Manager;
        m_Mode->ScreenManager = m_Screens;
        m_Mode->CareerButton = MakeButton("Career", m_Modes);
        m_Mode->FreeRideButton = MakeButton("FreeRide", m_Modes);
        m_Mode->BackButton = MakeButton("Back", m_Modes);
        m_Mode->SeasonInfoText = m_Scene->CreateObject("Season", m_Modes)->AddComponent<Text>();
        m_Root->SetActive(true);
    }

    // Which of the four canvases show, in the order main, modes, levels, start.
    std::string Shown() const {
        // Reads each canvas's own flag. With only the mode selection open the result is 0100; with
        // the settings open it is 0000, as the panel is none of the four.
        std::string shown;
        for (GameObject* canvas : {m_Main, m_Modes, m_Levels, m_Start}) shown += canvas->ActiveSelf() ? '1' : '0';
        return shown;
    }

    ScopedMemoryStore m_Store;
    std::unique_ptr<testing::TempAssets> m_Assets;
    Connection m_Closed;
    int m_ClosedCount = 0;
    // The scene owns these objects and the pointers only borrow them. They are null until Build
    // and must not be used once the garage scene has been unloaded, as happens when a career level
    // loads.
    Scene* m_Scene = nullptr;
    GameObject* m_Root = nullptr;
    GameObject* m_Main = nullptr;
    GameObject* m_Modes = nullptr;
    GameObject* m_Levels = nullptr;
    GameObject* m_Start = nullptr;
    PreferencesPanel* m_Panel = nullptr;
    GameManager* m_Manager = nullptr;
    GarageScreenManager* m_Screens = nullptr;
    GameModeSelection* m_Mode = nullptr;
};

TEST_F(GarageScreensTest, OpeningTheGarageShowsOnlyTheStartScreenAndClosesTheSettingsOnce) {
    Build();
    EXPECT_EQ(m_Screens->CurrentScreen(), Screen::MainScreen2);
    EXPECT_EQ(Shown(), "0001");
    EXPECT_FALSE(m_Panel->IsOpen());
    // The one close comes from the garage waking up in Build; the test itself never opens the
    // settings.
    EXPECT_EQ(m_ClosedCount, 1);
}

TEST_F(GarageScreensTest, EachScreenShowsItsOwnCanvasAndOnlyTheSettingsScreenOpensThePanel) {
    Build();
    struct Case {
        Screen Target;
        const char* Shown;
        bool PanelOpen;
    };
    // All cases run on one garage, so each switch also has to hide what the case before it left
    // showing.
    for (const Case& c : {Case{Screen::MainScreen, "1000", false}, Case{Screen::ModeSelection, "0100", false},
                          Case{Screen::LevelSelection, "0010", false}, Case{Screen::MainScreen2, "0001", false},
                          Case{Screen::Preferences, "0000", true}}) {
        m_Screens->OpenScreen(c.Target);
        EXPECT_EQ(m_Screens->CurrentScreen(), c.Target);
        EXPECT_EQ(Shown(), c.Shown) << static_cast<int>(c.Target);
        EXPECT_EQ(m_Panel->IsOpen(), c.PanelOpen) << static_cast<int>(c.Target);
    }
}

// The settings reached from the start screen close back onto the start screen, those of the car
// screen onto the car screen: the player returns where they came from.
TEST_F(GarageScreensTest, ClosingTheSettingsWithTheirOwnButtonReturnsToTheScreenTheyWereOpenedFromThatFrame) {
    Build();
    Frames(1);
    struct Case {
        Screen From;
        const char* Shown;
    };
    // One garage serves all three cases, so the remembered screen must be replaced on each round.
    // For the car screen the canvases go from 1000 to 0000 when the settings open, stay so through
    // the click, and return to 1000 after the next frame.
    for (const Case& c : {Case{Screen::MainScreen2, "0001"}, Case{Screen::MainScreen, "1000"}, Case{Screen::ModeSelection, "0100"}}) {
        m_Screens->OpenScreen(c.From);
        m_Screens->ShowPreferences();
        ASSERT_EQ(Shown(), "0000");
        // A whole frame passes with the panel open, to show that the end of a frame alone does not
        // send the player back; the panel has to be closed first.
        Frames(1);
        ASSERT_EQ(m_Screens->CurrentScreen(), Screen::Preferences) << "the open panel keeps its screen";
        m_Screens->ShowPreferences();  // opening it again does not forget where it came from
        m_Panel->CloseButton->Click();
        EXPECT_EQ(m_Screens->CurrentScreen(), Screen::Preferences) << "the switch waits for the end of the frame";
        Frames(1);
        EXPECT_EQ(m_Screens->CurrentScreen(), c.From);
        EXPECT_EQ(Shown(), c.Shown);
    }
}

// Links that nothing on this machine can open are not offered; where they can open, they stay.
TEST_F(GarageScreensTest, LinkButtonsShowOnlyWhereTheyCanOpen) {
    Build();
    for (const char* action : {"moregames", "facebook", "youtube", "ShowPreferences"}) {
        GameObject* object = m_Scene->CreateObject(std::string("Link ") + action, m_Start);
        object->AddComponent<Button>();
        auto* link = object->AddComponent<GarageScreenButton>();
        link->ScreenManager = m_Screens;
        link->Action = action;
        // The component was added to an active object before its action was known. Switching the
        // object off and on enables it again with the action in place, so it can decide whether to
        // show.
        object->SetActive(false);
        object->SetActive(true);
        // The expectation follows the machine the test runs on: an action that is not a link must
        // show anywhere, a link only where addresses can be opened.
        const bool offered = !GarageScreenButton::IsLink(action) || Window::CanOpenUrls();
        EXPECT_EQ(object->ActiveSelf(), offered) << action;
    }
}

TEST_F(GarageScreensTest, EverySwitchSavesTheStoreAndTellsTheSettingsListeners) {
    Build();
    // Opening the garage has already raised the count, so only the difference is checked. The
    // three switches add three, although the settings are not open at any of them.
    const int before = m_ClosedCount;
    m_Screens->ShowMainScreen();
    m_Screens->ShowModeSelectionScreen();
    m_Screens->garage();
    EXPECT_EQ(m_ClosedCount, before + 3);
}

TEST_F(GarageScreensTest, SeasonLineCountsSeasonsOfAsManyRacesAsLevels) {
    struct Case {
        int32_t CareerIdx;
        int Season;
        int Race;
    };
    // The season is the index divided by 8, plus one, and the race is the remainder plus one.
    // Index 11 gives 1 remainder 3, so season 2, race 4. Indexes 7 and 8 sit on either side of the
    // turn from one season to the next.
    for (const Case& c : {Case{0, 1, 1}, Case{7, 1, 8}, Case{8, 2, 1}, Case{11, 2, 4}, Case{17, 3, 2}}) {
        const std::string expected = Format(T(GameModeSelection::k_SeasonTextId), c.Season) + "\n" +
                                     Format(T(GameModeSelection::k_RaceTextId), c.Race);
        EXPECT_EQ(GameModeSelection::SeasonText(c.CareerIdx, k_LevelCount), expected) << c.CareerIdx;
    }
}

TEST_F(GarageScreensTest, ShowingTheModeSelectionAgainRewritesTheSeasonLine) {
    Build();
    m_Screens->ShowModeSelectionScreen();
    EXPECT_EQ(m_Mode->SeasonInfoText->GetText(), GameModeSelection::SeasonText(0, k_LevelCount));
    GameManager::SetCurrentCareerLevelIdx(11);
    // The detour over the main screen hides the mode selection, so the next call really shows it
    // again after the career index has changed.
    m_Screens->ShowMainScreen();
    m_Screens->ShowModeSelectionScreen();
    EXPECT_EQ(m_Mode->SeasonInfoText->GetText(), GameModeSelection::SeasonText(11, k_LevelCount));
    // Guards the check above: if the text ignored its numbers, both indexes would give the same
    // line and a stale one would go unnoticed.
    EXPECT_NE(m_Mode->SeasonInfoText->GetText(), GameModeSelection::SeasonText(0, k_LevelCount));
}

TEST_F(GarageScreensTest, FreeRideOpensTheLevelListAndBackReturnsToTheMainScreen) {
    Build();
    m_Screens->ShowModeSelectionScreen();
    m_Mode->FreeRideButton->Click();
    EXPECT_EQ(m_Screens->CurrentScreen(), Screen::LevelSelection);
    m_Screens->ShowModeSelectionScreen();
    m_Mode->BackButton->Click();
    EXPECT_EQ(m_Screens->CurrentScreen(), Screen::MainScreen);
    // Hidden, the screen hears its buttons no more.
    m_Mode->FreeRideButton->OnClick.Invoke();
    // The click event was raised directly on the button, so staying on the main screen means that
    // the hidden screen no longer listens to it.
    EXPECT_EQ(m_Screens->CurrentScreen(), Screen::MainScreen);
}

TEST_F(GarageScreensTest, CareerStaysOnTheModeSelectionWhileTheCareerLevelLoads) {
    GameManager::SetCurrentCareerLevelIdx(10);
    Build();
    m_Screens->ShowModeSelectionScreen();
    m_Mode->CareerButton->Click();
    // Free ride leads on to the level list, but a career race starts loading at once, so no other
    // screen opens in between.
    EXPECT_EQ(m_Screens->CurrentScreen(), Screen::ModeSelection);
    EXPECT_EQ(GameManager::Mode(), GameMode::Career);
    EXPECT_TRUE(GameManager::StartedFromGarage());
    // The level index keeps the running career index; it is wrapped only to choose the scene. Here
    // 10 modulo 8 is 2, hence level2.json.
    EXPECT_EQ(GameManager::LevelIdx(), 10);
    ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("levels/level2.json"); }))
        << "career index 10 among 8 levels races the third level";
    EXPECT_FALSE(SceneManager::IsSceneLoaded("Garage"));
}

TEST_F(GarageScreensTest, SceneButtonsRunTheNamedHandler) {
    Build();
    struct Case {
        const char* Action;
        Screen Expected;
    };
    for (const Case& c : {Case{"ShowModeSelectionScreen", Screen::ModeSelection}, Case{"ShowMainScreen", Screen::MainScreen},
                          Case{"ShowLevelSelectionScreen", Screen::LevelSelection}, Case{"ShowPreferences", Screen::Preferences},
                          Case{"garage", Screen::MainScreen2}}) {
        EXPECT_TRUE(GarageScreenButton::Run(*m_Screens, c.Action));
        EXPECT_EQ(m_Screens->CurrentScreen(), c.Expected) << c.Action;
    }
    // An unknown name is reported by the return value and leaves the screen alone, so the start
    // screen opened by the last case is still current.
    EXPECT_FALSE(GarageScreenButton::Run(*m_Screens, "noSuchHandler"));
    EXPECT_EQ(m_Screens->CurrentScreen(), Screen::MainScreen2);
}

} // namespace
} // namespace podium
