#pragma once
// Whole races with no window and every car on its AI driver, the player's included: the results
// per car and how fast the simulation ran. Same level, seed and car count, same results.
#include <cstdint>
#include <string>
#include <vector>

namespace podium {

struct SimulationOptions {
    int32_t Level = 0;        // index in the level catalogue
    std::string LevelScene;   // a scene path instead of the catalogue's (tests)
    int32_t Cars = -1;        // -1 keeps the level's car count
    uint64_t Seed = 1;
    int32_t Races = 1;        // race r runs with seed Seed + r
    int32_t PlayerCar = -1;   // catalogue index of the player's car; -1 keeps the stored choice
    float MaxRaceSeconds = 900.0f;  // a race still running after this much game time is cut off
};

struct SimulatedCar {
    std::string Car;          // the model's name in the catalogue
    int32_t CatalogueIndex = -1;
    bool Player = false;
    int32_t Place = 0;        // 1-based
    bool Finished = false;
    float Time = 0.0f;        // race time at the finish, or when the race was cut off
    int32_t Laps = 0;
    int32_t Respawns = 0;
    int32_t Flips = 0;         // times it turned past 60 degrees from upright
    int32_t NitroPickups = 0;
    int32_t NitroBurns = 0;
    // Share of the car's racing time (start signal to its finish) with its centre beyond the road's
    // half width.
    float OffRoad = 0.0f;
    std::vector<float> LapTimes;      // seconds per completed lap; the first starts on the grid
    std::vector<float> RespawnTimes;  // race clock at each respawn
    std::vector<int32_t> RespawnWaypoints;  // the waypoint it was at before each respawn
};

struct SimulatedRace {
    int32_t Level = 0;
    uint64_t Seed = 0;
    double SimSeconds = 0.0;
    double WallSeconds = 0.0;  // the frames of the race, from the level's first frame to the end
    double LoadSeconds = 0.0;  // reading the level scene before its first frame
    bool Completed = false;   // every car finished before the cut-off
    std::string Error;        // why the race could not run
    std::vector<SimulatedCar> Cars;
};

struct SimulationResult {
    std::vector<SimulatedRace> Races;
    double Speed() const;  // simulated race seconds per wall-clock second over all races
};

class RaceSimulation {
public:
    // The engine must be started (data folder, store); each race resets the world.
    static SimulationResult Run(const SimulationOptions& options);
    static std::string FormatTable(const SimulationResult& result);
    static std::string FormatJson(const SimulationResult& result);
};

} // namespace podium
