/*
 * Puts a row of cars through real frames and checks which car stays active, how an index outside
 * the row is brought back into it, and what the first frame does to two global settings, the time
 * scale and the screen's keep-on flag. Tests build a row with MakeRow, let one frame pass, then
 * read the switcher's index and the cars' own active flags.
 */
#include "props/CarRowSwitcher.h"

#include "platform/app/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace podium {
namespace {

class CarRowSwitcherTest : public testing::EngineTest {
protected:
    // Each car goes both into the switcher's list and into m_Cars, so ShownCount can judge the
    // result without asking the switcher.
    CarRowSwitcher& MakeRow(int cars, int shown) {
        Scene& scene = MakeScene("Showroom");
        GameObject* row = scene.CreateObject("Row");
        auto* switcher = row->AddComponent<CarRowSwitcher>();
        for (int i = 0; i < cars; ++i) {
            GameObject* car = scene.CreateObject("Car " + std::to_string(i), row);
            switcher->Cars.emplace_back(car);
            m_Cars.push_back(car);
        }
        switcher->ShownIndex = shown;
        return *switcher;
    }
    int ShownCount() const {
        int shown = 0;
        for (GameObject* car : m_Cars) shown += car->ActiveSelf() ? 1 : 0;
        return shown;
    }
    std::vector<GameObject*> m_Cars;
};

TEST_F(CarRowSwitcherTest, TheFirstFrameShowsOneCarRestoresTheTimeScaleAndKeepsTheScreenOn) {
    Window::SetKeepScreenOn(false);
    Time::SetTimeScale(0.0001f); // as a paused race leaves it
    MakeRow(19, 4);
    Frames(1);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Window::KeepsScreenOn());
    EXPECT_EQ(ShownCount(), 1);
    EXPECT_TRUE(m_Cars[4]->ActiveSelf());
}

TEST_F(CarRowSwitcherTest, BrowsingWrapsAtBothEndsOfTheRow) {
    CarRowSwitcher& row = MakeRow(19, 0);
    Frames(1);
    row.Previous();
    EXPECT_EQ(row.ShownIndex, 18);
    EXPECT_TRUE(m_Cars[18]->ActiveSelf());
    row.Next();
    EXPECT_EQ(row.ShownIndex, 0);
    // Show wraps too: 40 is 2 * 19 + 2, so index 2 is shown.
    row.Show(40);
    EXPECT_EQ(row.ShownIndex, 2);
    EXPECT_EQ(ShownCount(), 1);
}

TEST_F(CarRowSwitcherTest, AnEmptyRowStillKeepsTheScreenOn) {
    Window::SetKeepScreenOn(false);
    CarRowSwitcher& row = MakeRow(0, 3);
    Frames(1);
    // With no cars there is no count to wrap by, so the index has to stay at 3.
    row.Next();
    EXPECT_TRUE(Window::KeepsScreenOn());
    EXPECT_EQ(row.ShownIndex, 3);
}

} // namespace
} // namespace podium
