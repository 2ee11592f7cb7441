// The race's debug panel, as the race prefab wires it, in a real race on the first circuit.
#include "debug/DebugWindow.h"

#include "platform/core/Build.h"
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "progress/SavedProgress.h"
#include "platform/ui/Button.h"
#include "race/RaceManager.h"
#include "support/CircuitRace.h"

#include <vector>

namespace podium {
namespace {

class DebugWindowRace : public testing::CircuitRaceTest {
protected:
    // Looked up anew on each call, inactive objects included. In a release build it gives null, so
    // the tests check the build's flag before they use it.
    DebugWindow* Window() const { return FindObjectOfType<DebugWindow>(true); }
};

TEST_F(DebugWindowRace, ExistsOnlyInDevelopmentBuildsWithItsPanelHidden) {
    // One frame is enough for a release build to remove the debug canvas.
    Frames(1);
    if (!k_IsDevelopmentBuild) {
        EXPECT_EQ(Window(), nullptr);
        EXPECT_EQ(FindGameObject("Race/Debug Canvas"), nullptr) << "the whole debug canvas goes";
        return;
    }
    DebugWindow* window = Window();
    ASSERT_NE(window, nullptr);
    GameObject* panel = window->Panel.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    // One button for each finishing place, and the index in this list is the place it gives,
    // counted from 0.
    ASSERT_EQ(window->FinishButtons.size(), 6u);
    for (const Ref<Button>& button : window->FinishButtons) EXPECT_NE(button.Get(), nullptr);

    // The button that opens and closes the panel sits on the window's own object, not inside the
    // panel, so it can still be pressed while the panel is hidden.
    Button* own = window->GetComponent<Button>();
    ASSERT_NE(own, nullptr);
    own->Click();
    EXPECT_TRUE(panel->ActiveSelf());
    own->Click();
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(DebugWindowRace, FinishButtonIFinishesThePlayerAtPlaceI) {
    if (!k_IsDevelopmentBuild) GTEST_SKIP() << "the debug panel is not in release builds";
    std::vector<int32_t> places;
    // The connection ends with the test, so the handler cannot outlive the list it writes to by
    // reference.
    ScopedConnection c = RaceManager::RaceFinished.Subscribe([&](int32_t position, float) { places.push_back(position); });
    // The stopwatch has to be running before a finish makes sense; the second number limits the
    // wait to 2400 frames.
    ASSERT_TRUE(FramesUntil([&] { return race->StopwatchTime() > 2.0f; }, 2400));
    DebugWindow* window = Window();
    ASSERT_NE(window, nullptr);
    window->GetComponent<Button>()->Click();
    // Index 2 is the third place, as places count from 0. The race marks the player as finished at
    // once, while the event with the result comes some frames later.
    window->FinishButtons[2].Get()->Click();
    EXPECT_TRUE(race->PlayerFinishedRace());
    EXPECT_EQ(race->PlayerRacePosition(), 2);
    ASSERT_TRUE(FramesUntil([&] { return !places.empty(); }, 240)) << "the result follows as after a real finish";
    // Comparing the whole list also catches a result that is raised twice.
    EXPECT_EQ(places, std::vector<int32_t>{2});
}

TEST_F(DebugWindowRace, DisablingUnbindsEveryButton) {
    if (!k_IsDevelopmentBuild) GTEST_SKIP() << "the debug panel is not in release builds";
    ASSERT_TRUE(FramesUntil([&] { return race->StopwatchTime() > 1.0f; }, 2400));
    DebugWindow* window = Window();
    ASSERT_NE(window, nullptr);
    Button* own = window->GetComponent<Button>();
    // An exact count of one on every button is the starting point; a second listener would toggle
    // the panel twice for one click.
    EXPECT_EQ(own->OnClick.ListenerCount(), 1u);
    for (const Ref<Button>& button : window->FinishButtons) EXPECT_EQ(button.Get()->OnClick.ListenerCount(), 1u);
    window->SetEnabled(false);
    EXPECT_EQ(own->OnClick.ListenerCount(), 0u);
    for (const Ref<Button>& button : window->FinishButtons) EXPECT_EQ(button.Get()->OnClick.ListenerCount(), 0u);
    window->SetEnabled(true);
    EXPECT_EQ(own->OnClick.ListenerCount(), 1u) << "enabling again binds once, not twice";
    own->Click();
    // Clicking after the rebinding shows that the listeners work again and are not merely counted.
    // Index 0 is the win.
    window->FinishButtons[0].Get()->Click();
    EXPECT_TRUE(race->PlayerFinishedRace());
    EXPECT_EQ(race->PlayerRacePosition(), 0);
}

// Development aids leave the player's records alone and never cover the game's own panels.
TEST_F(DebugWindowRace, ADebugFinishStoresNoRecordAndLeavesTheScreenToTheFinishPanel) {
    if (!k_IsDevelopmentBuild) GTEST_SKIP() << "the debug panel is not in release builds";
    // The race needs a level chosen as in the garage: a race without one keeps no records anyway,
    // and the check for a missing record would prove nothing.
    GameManager::PrepareRace(GameMode::FreeRide, 0);  // as the level list starts it
    // The button positions checked at the end depend on the screen size, so it is fixed here.
    Input::SetScreenSize({1920.0f, 1080.0f});
    ASSERT_TRUE(FramesUntil([&] { return race->StopwatchTime() > 4.5f; }, 2400));
    DebugWindow* window = Window();
    ASSERT_NE(window, nullptr);
    window->GetComponent<Button>()->Click();
    window->FinishButtons[0].Get()->Click();
    GameManager* manager = FindObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
    // The finish panel appears some time after the click, so the checks wait for it, and one more
    // frame lets its layout settle.
    ASSERT_TRUE(FramesUntil([&] { return manager->RaceFinishedCanvas->ActiveSelf(); }, 400));
    Frames(1);
    EXPECT_EQ(SavedProgress::RecordTime(0), SavedProgress::k_NoRecordSeconds);
    EXPECT_FALSE(manager->NewRecord());

    GameObject* debugCanvas = FindGameObject("Race/Debug Canvas");
    ASSERT_NE(debugCanvas, nullptr);
    for (Canvas* canvas : FindObjectsOfType<Canvas>(true))
        if (canvas->GetGameObject() != debugCanvas && canvas->IsRootCanvas()) {
            // The debug canvas must sort strictly below each other root canvas, since equal orders
            // would leave open which is on top. Nested canvases are left out of the comparison.
            EXPECT_LT(debugCanvas->GetComponent<Canvas>()->SortOrder, canvas->SortOrder) << canvas->GetGameObject()->Name;
        }
    EXPECT_FALSE(window->GetGameObject()->ActiveInHierarchy()) << "the debug controls went with the result";
    // Every control of the finish panel takes the presses on it.
    for (Button* button : manager->RaceFinishedCanvas->GetComponentsInChildren<Button>()) {
        const Vector2 centre = button->ScreenRect().Center();
        // The widget found at the centre of a button must be the button itself; anything lying
        // over it would be found in its place and take the press.
        EXPECT_EQ(UiSystem::Get().WidgetAt(centre), button) << button->GetGameObject()->Name;
    }
}

} // namespace
} // namespace podium
