// The race's debug panel, as the race prefab wires it, in a real race on the first circuit.
#include "debug/DebugWindow.h"

#include "platform/core/Build.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "race/RaceManager.h"
#include "support/CircuitRace.h"

#include <vector>

namespace podium {
namespace {

class DebugWindowRace : public testing::CircuitRaceTest {
protected:
    DebugWindow* Window() const { return FindObjectOfType<DebugWindow>(true); }
};

TEST_F(DebugWindowRace, ExistsOnlyInDevelopmentBuildsWithItsPanelHidden) {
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
    ASSERT_EQ(window->FinishButtons.size(), 6u);
    for (const Ref<Button>& button : window->FinishButtons) EXPECT_NE(button.Get(), nullptr);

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
    ScopedConnection c = RaceManager::RaceFinished.Subscribe([&](int32_t position, float) { places.push_back(position); });
    ASSERT_TRUE(FramesUntil([&] { return race->StopwatchTime() > 2.0f; }, 2400));
    DebugWindow* window = Window();
    ASSERT_NE(window, nullptr);
    window->GetComponent<Button>()->Click();
    window->FinishButtons[2].Get()->Click();
    EXPECT_TRUE(race->PlayerFinishedRace());
    EXPECT_EQ(race->PlayerRacePosition(), 2);
    ASSERT_TRUE(FramesUntil([&] { return !places.empty(); }, 240)) << "the result follows as after a real finish";
    EXPECT_EQ(places, std::vector<int32_t>{2});
}

TEST_F(DebugWindowRace, DisablingUnbindsEveryButton) {
    if (!k_IsDevelopmentBuild) GTEST_SKIP() << "the debug panel is not in release builds";
    ASSERT_TRUE(FramesUntil([&] { return race->StopwatchTime() > 1.0f; }, 2400));
    DebugWindow* window = Window();
    ASSERT_NE(window, nullptr);
    Button* own = window->GetComponent<Button>();
    EXPECT_EQ(own->OnClick.ListenerCount(), 1u);
    for (const Ref<Button>& button : window->FinishButtons) EXPECT_EQ(button.Get()->OnClick.ListenerCount(), 1u);
    window->SetEnabled(false);
    EXPECT_EQ(own->OnClick.ListenerCount(), 0u);
    for (const Ref<Button>& button : window->FinishButtons) EXPECT_EQ(button.Get()->OnClick.ListenerCount(), 0u);
    window->SetEnabled(true);
    EXPECT_EQ(own->OnClick.ListenerCount(), 1u) << "enabling again binds once, not twice";
    own->Click();
    window->FinishButtons[0].Get()->Click();
    EXPECT_TRUE(race->PlayerFinishedRace());
    EXPECT_EQ(race->PlayerRacePosition(), 0);
}

} // namespace
} // namespace podium
