// Every shipped menu played with keys and the pad alone: each case opens a screen of the real
// garage or race, presses what a player would, and checks that the action happened. In the race
// itself no widget holds the focus, so the arrows are the car's.
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/RunOptions.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/CarController.h"
#include "progress/SavedProgress.h"
#include "progress/Shop.h"
#include "race/RaceManager.h"
#include "scenes/LoadingScreen.h"
#include "settings/Preferences.h"
#include "support/EngineFixture.h"
#include "ui/garage/CarSelection.h"
#include "ui/garage/GarageScreenManager.h"
#include "ui/race/PauseMenu.h"
#include "ui/settings/PreferencesPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

namespace podium {
namespace {

using Screen = GarageScreenManager::Screen;

// Picks which scene OpenPressCheck loads before it calls the case's Open.
enum class Place { Garage, Race };

// A key of the keyboard or a button of the pad, pressed for a frame and let go.
struct Press {
    // K and P fill one of the two and leave the other empty; PressAndRelease skips the empty one.
    std::optional<Key> KeyCode;
    std::optional<GamepadButton> Pad;
};
Press K(Key key) { return {key, std::nullopt}; }
Press P(GamepadButton button) { return {std::nullopt, button}; }

// One row of the table. OpenPressCheck runs it in a fixed order: Open, the check of FocusedAtOpen,
// the Keys one after another, then Check.
struct MenuCase {
    const char* Name;
    Place Where;
    std::function<void()> Open;     // brings up the screen (with the pointer-free calls a scene makes)
    std::vector<Press> Keys;
    std::function<void()> Check;
    const char* FocusedAtOpen;      // the object the focus starts on
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MenuCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.Name; }

class MenuKeysTest : public testing::EngineTest, public ::testing::WithParamInterface<MenuCase> {
protected:
    // GameManager and Input hold static state that outlives a test, so it is cleared on the way in
    // as well as on the way out. The screen size is set after the reset and gives pointer
    // positions their scale.
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        Input::Reset();
        Input::SetScreenSize({1920.0f, 1080.0f});
    }
    void TearDown() override {
        // Ends the run options while the engine is still up. Left to the fixture's destructor, the
        // scope would last until after EngineTest::TearDown.
        m_Run.reset();
        GameManager::ResetStatics();
        Input::Reset();
        // A case may end with the pause menu still open, as the one that opens the settings over
        // the race does, and its time scale must not carry over into the next test.
        Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }

    // GoogleTest builds a new fixture for each test, so saved coins and the selected car do not
    // pass from one case to the next. The checks against Shop::k_StartingCoins rely on that.
    ScopedMemoryStore m_Store;
    // Held by the fixture because the options must outlast the block that sets them and stay in
    // force through the whole race.
    std::optional<RunOptions::Scope> m_Run;
};

// These look the object up on each call instead of keeping a pointer, since a scene change
// replaces the objects. They give null where the loaded scenes have no such object.
GarageScreenManager* Screens() { return FindObjectOfType<GarageScreenManager>(); }
CarSelection* Cars() { return FindObjectOfType<CarSelection>(); }
PauseMenu* Pause() { return FindObjectOfType<PauseMenu>(); }
// The order of the tests matters: Cars() is null until the garage is in, and a car still being
// loaded does not count as shown.
bool CarShown() { return Cars() && !Cars()->IsRefreshing() && Cars()->SelectedCar(); }

// As the fixture's frames: one of a 60 Hz display.
constexpr float k_FrameSeconds = 1.0f / 60.0f;

void Frame() {
    Input::BeginFrame();
    World::Get().Frame(k_FrameSeconds);
}

// Frames with input held as it is; screens shown by a click are laid out at the end of a frame.
void Settle(int frames = 3) {
    for (int i = 0; i < frames; ++i) Frame();
}

// Tests the condition before each frame, so one that already holds costs no frames. It is asked
// once more at the end and must therefore be free of side effects. The default limit of 600 frames
// is ten seconds of game time.
template <class F>
bool FramesUntil(F done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        // Background work is waited for before the frame, so the number of frames needed depends
        // less on how fast the machine is.
        TaskQueue::WaitIdle();
        Frame();
    }
    return done();
}

// Down for a frame, up the next.
void PressAndRelease(const Press& press) {
    auto hold = [&](bool down) {
        if (press.KeyCode) Input::SetKey(*press.KeyCode, down);
        if (press.Pad) Input::SetGamepadButton(*press.Pad, down);
    };
    // Input changes after BeginFrame and before the world's frame, so the first frame sees the key
    // go down and the second sees it come up. Frame() does not fit here, as it leaves no room
    // between the two calls.
    Input::BeginFrame();
    hold(true);
    World::Get().Frame(k_FrameSeconds);
    Input::BeginFrame();
    hold(false);
    World::Get().Frame(k_FrameSeconds);
}

// A failed assertion returns from this function alone, which is why OpenPressCheck wraps the call
// in ASSERT_NO_FATAL_FAILURE. In a race there is no CarSelection, so the wait ends at once.
void PressOnce(const Press& press) {
    PressAndRelease(press);
    // A car being loaded holds the car screen's buttons off for a moment.
    ASSERT_TRUE(FramesUntil([] { return !Cars() || !Cars()->IsRefreshing(); }));
    Settle();
}

// Gives a readable name even when nothing holds the focus, so checks can compare against "(none)"
// and failures print it.
std::string FocusedName() {
    const Selectable* focused = UiSystem::Get().FocusedWidget();
    return focused ? focused->GetGameObject()->Name : std::string("(none)");
}

// Jumps straight to a screen without the clicks that lead there. The garage must be loaded
// already; the settling frames let the focus land before it is checked.
void OpenGarageScreen(Screen screen) {
    Screens()->OpenScreen(screen);
    Settle();
}

// A panel that is not in the loaded scenes counts as closed.
bool SettingsOpen() {
    const auto* panel = FindObjectOfType<PreferencesPanel>();
    return panel && panel->IsOpen();
}

// Reports a result directly, without driving the laps. Places count from zero: 0 is on the podium
// and 5 is off it.
void FinishRace(int32_t place) {
    auto* game = FindObjectOfType<GameManager>();
    ASSERT_NE(game, nullptr);
    game->OnRaceFinished(place, 95.25f);
    Settle();
}

TEST_P(MenuKeysTest, OpenPressCheck) {
    const MenuCase& c = GetParam();
    if (c.Where == Place::Garage) {
        SceneManager::LoadSceneAsync("Garage");
        // Both scenes can be in while the car is still loading, so the car is waited for as well.
        ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("Garage") && SceneManager::IsSceneLoaded("Common") && CarShown(); }));
    } else {
        m_Run.emplace(RunOptions{.Autopilot = true, .CarCount = 2});
        // The career's level 0 is the base for the finish cases: the next circuit is then level 1,
        // and racing again stays at 0.
        GameManager::PrepareRace(GameMode::Career, 0);
        ASSERT_NE(SceneManager::LoadScene("levels/circuit1.json"), nullptr);
        // The loading screen stays over the race, keys and all, until the grid stands.
        ASSERT_TRUE(FramesUntil([] { return FindObjectOfType<RaceManager>()->IsReady() && !LoadingScreen::IsShown(); }));
    }
    Settle();
    c.Open();
    // An expectation, not an assertion: with the wrong focus the keys are still pressed, and the
    // result of Check is reported too.
    EXPECT_EQ(FocusedName(), c.FocusedAtOpen) << "the screen's main action";
    for (const Press& press : c.Keys) ASSERT_NO_FATAL_FAILURE(PressOnce(press));
    c.Check();
}

// The lambdas are stored when the program starts and run inside the test, once the scene exists.
// An empty Open leaves the garage on its start screen.
const std::vector<MenuCase> k_Cases = {
    {"StartScreenEnterPlays", Place::Garage, [] {}, {K(Key::Enter)},
     [] { EXPECT_EQ(Screens()->CurrentScreen(), Screen::MainScreen); }, "Play Button"},
    {"StartScreenDownEnterOpensTheSettings", Place::Garage, [] {}, {K(Key::Down), K(Key::Enter)},
     [] { EXPECT_TRUE(SettingsOpen()); }, "Play Button"},
    {"SettingsEscapeGoesBackToTheStartScreen", Place::Garage, [] { OpenGarageScreen(Screen::Preferences); }, {K(Key::Escape)},
     [] {
         EXPECT_FALSE(SettingsOpen());
         // MainScreen2 is the start screen, while MainScreen is the car screen that Play leads to.
         EXPECT_EQ(Screens()->CurrentScreen(), Screen::MainScreen2);
     },
     "Slider"},
    {"SettingsSlidersMoveWithLeftAndRight", Place::Garage, [] { OpenGarageScreen(Screen::Preferences); },
     {K(Key::Left), K(Key::Left), K(Key::Down), P(GamepadButton::DpadLeft)},
     [] {
         // A step is 0.1 and both volumes start at 1.0: two presses of Left give 0.8, and after
         // Down one step on the pad gives 0.9. The tolerance absorbs float rounding.
         EXPECT_NEAR(Preferences::MusicVolume(), 0.8f, 1e-4f) << "music, two steps down from full";
         EXPECT_NEAR(Preferences::SfxVolume(), 0.9f, 1e-4f) << "then the effects slider below it";
     },
     "Slider"},
    {"CarScreenRightShowsTheNextCar", Place::Garage, [] { OpenGarageScreen(Screen::MainScreen); }, {K(Key::Right)},
     [] {
         // Cars count from zero, so one step from the first gives 1. The shoulder buttons in the
         // next case go 0, 1, 2 and back to 1.
         EXPECT_EQ(SavedProgress::SelectedCar(), 1);
         EXPECT_EQ(FocusedName(), "Purchase Button") << "the focus stays on the main action";
     },
     "Purchase Button"},
    {"CarScreenPadShouldersBrowseBothWays", Place::Garage, [] { OpenGarageScreen(Screen::MainScreen); },
     {P(GamepadButton::RightShoulder), P(GamepadButton::RightShoulder), P(GamepadButton::LeftShoulder)},
     [] { EXPECT_EQ(SavedProgress::SelectedCar(), 1); }, "Purchase Button"},
    {"CarScreenEnterBuysThenRaces", Place::Garage, [] { OpenGarageScreen(Screen::MainScreen); }, {K(Key::Enter), K(Key::Enter)},
     [] {
         // The first Enter spends the 500 coins; the second lands on the race button and opens the
         // mode screen.
         EXPECT_EQ(Shop::Coins(), Shop::k_StartingCoins - 500) << "the first car bought";
         EXPECT_EQ(Screens()->CurrentScreen(), Screen::ModeSelection) << "the race button took the buy button's place";
     },
     "Purchase Button"},
    {"CarScreenEscapeGoesBackToTheStartScreen", Place::Garage, [] { OpenGarageScreen(Screen::MainScreen); }, {K(Key::Escape)},
     [] { EXPECT_EQ(Screens()->CurrentScreen(), Screen::MainScreen2); }, "Purchase Button"},
    {"ModeScreenEnterStartsTheCareer", Place::Garage, [] { OpenGarageScreen(Screen::ModeSelection); }, {K(Key::Enter)},
     [] {
         EXPECT_EQ(GameManager::Mode(), GameMode::Career);
         EXPECT_TRUE(LoadingScreen::IsShown()) << "the career's circuit loads";
     },
     "Career Button"},
    {"ModeScreenRightAOpensTheLevelList", Place::Garage, [] { OpenGarageScreen(Screen::ModeSelection); },
     {P(GamepadButton::DpadRight), P(GamepadButton::South)},
     [] { EXPECT_EQ(Screens()->CurrentScreen(), Screen::LevelSelection); }, "Career Button"},
    {"ModeScreenPadBGoesBack", Place::Garage, [] { OpenGarageScreen(Screen::ModeSelection); }, {P(GamepadButton::East)},
     [] { EXPECT_EQ(Screens()->CurrentScreen(), Screen::MainScreen); }, "Career Button"},
    {"LevelListSpaceRacesTheFirstCircuit", Place::Garage, [] { OpenGarageScreen(Screen::LevelSelection); }, {K(Key::Space), K(Key::Enter)},
     [] {
         // Space alone starts the race. The Enter after it is pressed on purpose while the loading
         // screen is up.
         EXPECT_EQ(GameManager::Mode(), GameMode::FreeRide);
         EXPECT_EQ(GameManager::LevelIdx(), 0);
         EXPECT_TRUE(LoadingScreen::IsShown());
         EXPECT_EQ(Shop::Coins(), Shop::k_StartingCoins) << "Enter under the loading screen buys nothing on the car screen behind it";
     },
     "Start Button"},
    {"LevelListSkipsTheLockedCircuits", Place::Garage, [] { OpenGarageScreen(Screen::LevelSelection); }, {K(Key::Right), K(Key::Enter)},
     [] {
         EXPECT_EQ(GameManager::Mode(), GameMode::FreeRide) << "only the first circuit is open: Right finds nothing to go to";
         EXPECT_EQ(GameManager::LevelIdx(), 0);
     },
     "Start Button"},
    {"PauseMenuDownDownEnterQuitsToTheGarage", Place::Race, [] { PressOnce(K(Key::Escape)); },
     {K(Key::Down), K(Key::Down)},
     [] {
         // Pressed here, not with the keys: their settling frames can see the whole garage in when
         // its load is quick, and the cover gone again.
         PressAndRelease(K(Key::Enter));
         // PressAndRelease has run two frames at this point; PressOnce would have run at least
         // five.
         EXPECT_TRUE(LoadingScreen::IsShown()) << "the change to the garage is covered";
         EXPECT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("Garage"); })) << "the garage loads";
     },
     "Resume"},
    {"PauseMenuEnterResumes", Place::Race, [] { PressOnce(K(Key::Escape)); }, {K(Key::Enter)},
     [] {
         EXPECT_FALSE(Pause()->IsOpen());
         EXPECT_EQ(Time::TimeScale(), 1.0f);
         EXPECT_EQ(FocusedName(), "(none)") << "back in the race, the arrows drive";
     },
     "Resume"},
    {"PauseMenuPadBResumes", Place::Race, [] { PressOnce(P(GamepadButton::Start)); }, {P(GamepadButton::East)},
     [] { EXPECT_FALSE(Pause()->IsOpen()); }, "Resume"},
    {"PauseMenuOptionsOpenTheSettingsOverTheRace", Place::Race, [] { PressOnce(K(Key::Escape)); },
     {K(Key::Down), K(Key::Enter), K(Key::Right)},
     [] {
         EXPECT_TRUE(SettingsOpen());
         EXPECT_TRUE(Pause()->IsOpen());
         // The last key, Right, went to the slider and neither moved the focus nor reached the
         // pause menu below.
         EXPECT_EQ(FocusedName(), "Slider") << "the panel over the pause menu holds the focus";
     },
     "Resume"},
    {"FinishPanelAfterAPodiumEnterGoesToTheNextCircuit", Place::Race, [] { FinishRace(0); }, {K(Key::Enter)},
     [] {
         EXPECT_EQ(GameManager::Mode(), GameMode::Career);
         EXPECT_EQ(GameManager::LevelIdx(), 1);
         EXPECT_TRUE(LoadingScreen::IsShown());
     },
     "Next Circuit Button"},
    {"FinishPanelOffThePodiumStartsOnRaceAgain", Place::Race, [] { FinishRace(5); }, {K(Key::Enter)},
     [] {
         EXPECT_EQ(GameManager::LevelIdx(), 0) << "the same circuit again";
         EXPECT_TRUE(LoadingScreen::IsShown());
     },
     "Race Again Button"},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(ShippedScreens, MenuKeysTest, ::testing::ValuesIn(k_Cases),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.Name); });

// A tap hides the ring, a key brings it back; in the running race nothing holds the focus at all.
class MenuRingTest : public MenuKeysTest {};

TEST_F(MenuRingTest, ATapHidesTheRingAndAKeyBringsItBack) {
    SceneManager::LoadSceneAsync("Garage");
    ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("Garage") && CarShown(); }));
    Settle();
    ASSERT_EQ(FocusedName(), "Play Button");
    EXPECT_TRUE(UiSystem::Get().FocusRingShown());
    // A spot in the corner with no widget under it, so the tap changes the ring and leaves the
    // screen as it was.
    const Vector2 empty{40.0f, 40.0f};
    Input::BeginFrame();
    Input::PointerDown(-1, empty);
    Frames(1);
    Input::BeginFrame();
    Input::PointerUp(-1, empty);
    Frames(1);
    EXPECT_FALSE(UiSystem::Get().FocusRingShown());
    EXPECT_EQ(Screens()->CurrentScreen(), Screen::MainScreen2);
    // The key that brings the ring back also moves the focus, from Play to Settings; it is not
    // used up by showing the ring.
    PressOnce(K(Key::Down));
    EXPECT_TRUE(UiSystem::Get().FocusRingShown());
    EXPECT_EQ(FocusedName(), "Settings Button");
}

TEST_F(MenuRingTest, TheArrowsDriveTheCarWhileNoMenuIsUp) {
    // Autopilot is not asked for here, since the keys are meant to steer the player's car.
    m_Run.emplace(RunOptions{.CarCount = 2});
    GameManager::PrepareRace(GameMode::FreeRide, 0);
    ASSERT_NE(SceneManager::LoadScene("levels/circuit1.json"), nullptr);
    ASSERT_TRUE(FramesUntil([] { return FindObjectOfType<RaceManager>() && FindObjectOfType<RaceManager>()->IsReady(); }, 60 * 8));
    Input::BeginFrame();
    Input::SetKey(Key::Up, true);
    Input::SetKey(Key::Right, true);
    // The keys are set once and stay down for thirty frames, half a second. BeginFrame closes each
    // pass because the first one had to come before the keys were set. TearDown's Input::Reset
    // lets them go.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        Input::BeginFrame();
    }
    EXPECT_EQ(FocusedName(), "(none)");
    EXPECT_FALSE(Pause()->IsOpen());
    const CarController* car = CarController::CurrentPlayerVehicle();
    ASSERT_NE(car, nullptr);
    EXPECT_GT(car->SteerInput, 0.0f) << "Right steers the car";
}

} // namespace
} // namespace podium
