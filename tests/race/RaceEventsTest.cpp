// The race's events and standings in a real race on the first circuit, every car on its driver.
#include "support/CircuitRace.h"

#include "ai/CarAI.h"
#include "platform/core/GameObject.h"
#include "platform/core/RunOptions.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/CarController.h"
#include "progress/LevelManager.h"
#include "race/RaceManager.h"
#include "track/PositionTracker.h"
#include "ui/race/PauseMenu.h"
#include "ui/settings/PreferencesPanel.h"

#include <map>
#include <vector>

namespace podium {
namespace {

class RaceEvents : public testing::CircuitRaceTest {
protected:
    void SetUp() override {
        CircuitRaceTest::SetUp();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // to use a missing or ambiguous race.
        ASSERT_EQ(FindObjectsOfType<RaceManager>().size(), 1u);
    }
};

TEST_F(RaceEvents, StartFinishesAndTheResultComeInOrder) {
    float startedAt = -1.0f;
    int started = 0;
    std::map<const PositionTracker*, int> finishes;
    bool finishedFlagDuringEvent = false;
    float playerFinishedAt = -1.0f;
    int32_t positionAtFinish = -1;
    float stopwatchAtFinish = -1.0f;
    std::vector<std::pair<int32_t, float>> results;
    float resultAt = -1.0f;
    // The handlers capture the locals above by reference. The connections are declared after those
    // locals and are therefore destroyed before them.
    ScopedConnection a = RaceManager::RaceStarted.Subscribe([&] {
        ++started;
        startedAt = Time::GameTime();
    });
    ScopedConnection b = PositionTracker::CarFinishedRace.Subscribe([&](PositionTracker& car) {
        ++finishes[&car];
        // Collected with |= over all the cars, so a single car whose flag is already true inside
        // its event is enough to fail the check at the end.
        finishedFlagDuringEvent |= car.FinishedRace();
        if (car.IsPlayer()) {
            playerFinishedAt = Time::GameTime();
            // Read inside the event, to be compared with the place that RaceFinished reports about
            // three seconds later.
            positionAtFinish = race->PlayerRacePosition();
        }
    });
    ScopedConnection c = RaceManager::RaceFinished.Subscribe([&](int32_t position, float time) {
        results.emplace_back(position, time);
        resultAt = Time::GameTime();
    });

    ASSERT_TRUE(RunUntil([&] { return race->IsReady(); }, 30.0f));
    EXPECT_EQ(race->Cars().size(), 6u);
    // Places count from 0, so 5 is the last of six cars.
    EXPECT_EQ(race->PlayerRacePosition(), 5) << "the player starts at the back of the grid";
    EXPECT_EQ(started, 0);

    ASSERT_TRUE(RunUntil([&] { return race->PlayerFinishedRace(); }, 400.0f));
    EXPECT_EQ(started, 1);
    EXPECT_GT(playerFinishedAt, startedAt);
    // Taken as soon as the player has finished. The exact comparisons below hold only if the
    // stopwatch stands still from here on, through the delay before the result and the other cars'
    // finishes.
    stopwatchAtFinish = race->StopwatchTime();
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 5.0f));
    ASSERT_EQ(results.size(), 1u);
    // The result follows the player's finish by 3 s of game time, give or take one and a half
    // frames at 60 per second (0.025 s).
    EXPECT_NEAR(resultAt - playerFinishedAt, 3.0f, 1.5f / 60.0f);
    EXPECT_EQ(results[0].first, positionAtFinish) << "the place frozen at the finish";
    EXPECT_EQ(results[0].second, stopwatchAtFinish) << "the stopwatch stopped at the finish";
    EXPECT_EQ(race->StopwatchTime(), stopwatchAtFinish);

    // The map is keyed by tracker, so six entries mean six different cars, and a count of 1 for
    // each means that none raised its event twice.
    ASSERT_TRUE(RunUntil([&] { return finishes.size() == 6; }, 200.0f)) << "every car finishes";
    for (const auto& [car, count] : finishes) EXPECT_EQ(count, 1);
    EXPECT_FALSE(finishedFlagDuringEvent) << "the event comes before FinishedRace turns true";
    EXPECT_EQ(results.size(), 1u) << "opponents' finishes raise no result";
    EXPECT_EQ(race->PlayerRacePosition(), results[0].first) << "no change after the player's finish";
}

TEST_F(RaceEvents, DebugFinishEndsTheRaceForThePlayerAtThatPlace) {
    std::vector<int32_t> places;
    ScopedConnection c = RaceManager::RaceFinished.Subscribe([&](int32_t position, float) { places.push_back(position); });
    ASSERT_TRUE(RunUntil([&] { return race->StopwatchTime() > 5.0f; }, 40.0f));
    // Place 2 counts from 0, so it means third. It must reach RaceFinished unchanged, wherever the
    // car really is at that moment.
    race->DebugFinishRace(2);
    EXPECT_TRUE(race->PlayerFinishedRace());
    EXPECT_FALSE(race->PlayerCar()->FinishedRace()) << "the tracker itself is left alone";
    const float stopped = race->StopwatchTime();
    // The result is not raised at once: the limit of 4 s leaves room for the delay of about 3 s
    // that follows a normal finish.
    ASSERT_TRUE(RunUntil([&] { return !places.empty(); }, 4.0f));
    EXPECT_EQ(places, std::vector<int32_t>{2});
    EXPECT_EQ(race->StopwatchTime(), stopped);
}

// The race's pause menu pauses, opens the settings over the race, and resumes.
TEST_F(RaceEvents, ThePauseMenuOpensTheSettingsOverTheRace) {
    ASSERT_TRUE(RunUntil([&] { return race->StopwatchTime() > 1.0f; }, 40.0f));
    const auto menus = FindObjectsOfType<PauseMenu>();
    ASSERT_EQ(menus.size(), 1u);
    PauseMenu& menu = *menus.front();
    ASSERT_NE(menu.Preferences.Get(), nullptr) << "the race carries a settings panel";
    menu.PauseButton->Click();
    // The condition is never true, so this call simply lets 0.1 s of frames pass after the click.
    RunUntil([] { return false; }, 0.1f);
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_TRUE(race->IsPaused());
    // Click is called from code, which does not show that a player could see the button, so its
    // visibility is checked first.
    ASSERT_TRUE(menu.OptionsButton->GetGameObject()->ActiveInHierarchy());
    menu.OptionsButton->Click();
    RunUntil([] { return false; }, 0.1f);
    EXPECT_TRUE(menu.Preferences->IsOpen());
    menu.Preferences->Close();
    menu.ResumeButton->Click();
    RunUntil([] { return false; }, 0.1f);
    EXPECT_FALSE(race->IsPaused());
    // Pausing slows the time scale, so resuming has to bring it back to exactly 1 as well as clear
    // the paused flag.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// Without the autopilot the player's car waits for the keyboard: held still on the grid, then the
// gas key takes it off the line.
TEST_F(RaceEvents, ThePlayerDrivesWithTheKeyboard) {
    const RunOptions::Scope run({});
    // The race from SetUp was loaded under other run options. The world is emptied and the circuit
    // loaded again while the empty options are in force, and the race pointer has to be fetched
    // anew because it still refers to the old race.
    World::Reset();
    ASSERT_NE(SceneManager::LoadScene("levels/circuit1.json"), nullptr);
    race = FindObjectsOfType<RaceManager>().front();
    // The stopwatch runs only after the start signal, so the car has had 3 s in which it was free
    // to move when its speed is checked.
    ASSERT_TRUE(RunUntil([&] { return race->StopwatchTime() > 3.0f; }, 40.0f));
    PositionTracker* player = race->PlayerCar();
    ASSERT_NE(player, nullptr);
    const int32_t gridSegment = player->CurrentSegmentIdx();
    EXPECT_LT(player->GetComponent<CarController>()->Speed(), 2.0f) << "no key, no drive";
    // The key counts as held until it is set to false, so the gas stays on for the whole 6 s run.
    Input::SetKey(Key::Up, true);
    RunUntil([] { return false; }, 6.0f);
    Input::SetKey(Key::Up, false);
    EXPECT_GT(player->GetComponent<CarController>()->Speed(), 60.0f);
    EXPECT_GT(player->CurrentSegmentIdx(), gridSegment + 10);
}

// A player who never leaves the grid is last from the countdown on, also while the field is out on
// the stretch where a circuit's lines part; every circuit of the catalogue.
TEST_F(RaceEvents, APlayerParkedOnTheGridIsLastThroughout) {
    std::string error;
    const std::shared_ptr<LevelManager> levels = LevelManager::Load(LevelManager::k_DefaultKey, error);
    ASSERT_TRUE(levels) << error;
    // Declared outside the loop so that the empty options cover the loading and running of every
    // circuit.
    const RunOptions::Scope run({});
    for (int32_t level = 0; level < levels->LevelCount(); ++level) {
        const std::string& scene = levels->GetLevel(level).ScenePath();
        SCOPED_TRACE(scene);
        World::Reset();
        ASSERT_NE(SceneManager::LoadScene(scene), nullptr);
        race = FindObjectsOfType<RaceManager>().front();
        ASSERT_TRUE(RunUntil([&] { return race->IsReady(); }, 20.0f));
        // Places count from 0: with six cars the last is 5. A field of one would make last 0, and
        // the test could then never fail, hence the check that follows.
        const int32_t last = static_cast<int32_t>(race->Cars().size()) - 1;
        ASSERT_GT(last, 0);
        int32_t best = last;
        float bestAt = 0.0f;
        // The third argument is called while the race runs, so even a brief spell in a better
        // place is caught, which a single check at the end would miss. The lowest place seen is
        // kept with its time. The limit of 60 s is longer than the 40 s on the stopwatch because
        // the countdown comes first.
        RunUntil([&] { return race->StopwatchTime() > 40.0f; }, 60.0f, [&] {
            if (race->PlayerRacePosition() < best) {
                best = race->PlayerRacePosition();
                bestAt = race->StopwatchTime();
            }
        });
        // Adding 1 turns the place counted from 0 into the one a player would read.
        EXPECT_EQ(best, last) << "shown in place " << best + 1 << " at " << bestAt << " s while parked";
    }
}

// The grid spawns the cars one after another; once it is complete every driver looks out for every
// other car of the race, the player's (spawned last) included.
TEST_F(RaceEvents, EveryDriverKnowsEveryOtherCarOnceTheGridIsComplete) {
    ASSERT_TRUE(RunUntil([&] { return race->IsReady(); }, 20.0f));
    const auto& spawned = race->SpawnedCars();
    ASSERT_GT(spawned.size(), 2u);
    for (const RaceManager::SpawnedCar& car : spawned) {
        ASSERT_TRUE(car.Car);
        // The player's car is in this list too and must also carry a CarAI.
        const CarAI* driver = car.Car->GetComponent<CarAI>();
        ASSERT_NE(driver, nullptr) << car.Car->Name;
        // A driver does not count its own car: with six cars each knows five. A driver told only
        // of the cars spawned before it would fall short, the first one most of all.
        EXPECT_EQ(driver->OtherCarCount(), spawned.size() - 1) << car.Car->Name;
    }
}

} // namespace
} // namespace podium
