// Whole races with no window, on every circuit of the catalogue: every car on its AI driver from
// the grid to the finish. Slow-ish (a few seconds of wall time per race), so one race serves
// several checks.
#include "support/Catalogue.h"
#include "support/EngineFixture.h"

#include "commands/RaceSimulation.h"
#include "platform/core/RunOptions.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "race/RaceManager.h"
#include "track/Track.h"

#include <algorithm>
#include <set>

namespace podium {
namespace {

class WholeRace : public testing::EngineTest {
protected:
    static SimulationResult Race(uint64_t seed, int32_t cars = 6, int32_t level = 0) {
        SimulationOptions options;
        options.Level = level;
        options.Seed = seed;
        options.Cars = cars;
        return RaceSimulation::Run(options);
    }
    ScopedMemoryStore store;
};

class WholeRaceOnEveryCircuit : public WholeRace, public ::testing::WithParamInterface<int32_t> {};

TEST_P(WholeRaceOnEveryCircuit, SixCarsRaceTwoLapsToTheFinish) {
    const std::string scene = testing::CatalogueScenes()[static_cast<size_t>(GetParam())];
    ASSERT_NE(SceneManager::LoadScene(scene), nullptr);
    const float lapM = FindObjectsOfType<Track>().front()->Length();
    const SimulationResult result = Race(7, 6, GetParam());
    ASSERT_EQ(result.Races.size(), 1u);
    const SimulatedRace& race = result.Races.front();
    ASSERT_TRUE(race.Error.empty()) << race.Error;
    EXPECT_TRUE(race.Completed) << "every car should finish within the cut-off";
    ASSERT_EQ(race.Cars.size(), 6u);
    std::set<int32_t> places;
    int players = 0;
    float lastTime = 0.0f;
    for (const SimulatedCar& car : race.Cars) {
        SCOPED_TRACE(car.Car);
        places.insert(car.Place);
        players += car.Player ? 1 : 0;
        EXPECT_TRUE(car.Finished);
        EXPECT_EQ(car.Laps, RaceManager::LapCount);
        EXPECT_GE(car.Time, lastTime) << "places follow the finishing times";
        lastTime = car.Time;
        // Two laps: far quicker than walking pace, slower than a car's top speed.
        EXPECT_GT(car.Time, 2 * lapM / (300.0f / 3.6f));
        EXPECT_LT(car.Time, 2 * lapM / (40.0f / 3.6f));
        EXPECT_LE(car.Respawns, 6) << "an AI that keeps crashing is not racing";
        // Its laps add up to its race: the first from the grid, the second line to line.
        ASSERT_EQ(car.LapTimes.size(), 2u);
        EXPECT_NEAR(car.LapTimes[0] + car.LapTimes[1], car.Time, 0.05f);
        EXPECT_EQ(car.RespawnTimes.size(), static_cast<size_t>(car.Respawns));
        EXPECT_EQ(car.RespawnWaypoints.size(), static_cast<size_t>(car.Respawns));
    }
    EXPECT_EQ(places, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(players, 1);
    // The simulation's settings do not outlive it: the next race is the player's to drive.
    EXPECT_FALSE(RunOptions::Current().Autopilot);
    EXPECT_EQ(RunOptions::Current().CarCount, -1);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, WholeRaceOnEveryCircuit,
                         ::testing::Range(0, static_cast<int32_t>(testing::CatalogueScenes().size())),
                         [](const auto& info) { return testing::SceneStem(testing::CatalogueScenes()[static_cast<size_t>(info.param)]); });

// A car raced alone is the one asked for, whatever the store had chosen.
TEST_F(WholeRace, TheAskedForCarRacesAlone) {
    for (const int32_t car : {0, 3}) {
        SimulationOptions options;
        options.Cars = 1;
        options.PlayerCar = car;
        const SimulatedRace race = RaceSimulation::Run(options).Races.front();
        ASSERT_TRUE(race.Error.empty()) << race.Error;
        ASSERT_EQ(race.Cars.size(), 1u);
        EXPECT_TRUE(race.Cars.front().Player);
        EXPECT_EQ(race.Cars.front().CatalogueIndex, car);
    }
}

TEST_F(WholeRace, TheSameSeedGivesTheSameRace) {
    const SimulatedRace a = Race(11, 3).Races.front();
    const SimulatedRace b = Race(11, 3).Races.front();
    ASSERT_TRUE(a.Error.empty()) << a.Error;
    ASSERT_EQ(a.Cars.size(), b.Cars.size());
    EXPECT_EQ(a.SimSeconds, b.SimSeconds);
    for (size_t i = 0; i < a.Cars.size(); ++i) {
        EXPECT_EQ(a.Cars[i].Car, b.Cars[i].Car);
        EXPECT_EQ(a.Cars[i].Time, b.Cars[i].Time) << "to the last digit";
        EXPECT_EQ(a.Cars[i].Respawns, b.Cars[i].Respawns);
        EXPECT_EQ(a.Cars[i].NitroPickups, b.Cars[i].NitroPickups);
    }
}

} // namespace
} // namespace podium
