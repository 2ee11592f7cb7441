/*
 * Runs races one after another, each in a freshly reset world, and turns the figures gathered into
 * a text table or JSON. Run settles the scene once and calls RunOne with a seed of its own for
 * each race. RunOne loads the scene and steps it frame by frame, passing the race to WatchCars
 * after every frame that finds a working one; at the end AssignPlaces joins those watches with the
 * race's standings. A failure is stored in that race's Error and does not stop the races after it.
 */
#include "commands/RaceSimulation.h"

#include "cars/CarNitroController.h"
#include "cars/CarRespawnController.h"
#include "platform/app/FrameRunner.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/vehicle/CarController.h"
#include "progress/LevelManager.h"
#include "progress/SavedProgress.h"
#include "race/RaceManager.h"
#include "track/PositionTracker.h"
#include "track/Track.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace podium {

namespace {

// Game time per frame, however long the frame takes to compute: a minute of racing is about 3600
// frames.
constexpr float k_FrameSeconds = 1.0f / 60.0f;

struct Counters {
    int32_t Respawns = 0;
    int32_t Flips = 0;
    int32_t NitroPickups = 0;
    int32_t NitroBurns = 0;
};

// A car lacking either controller keeps zeros for the counts that controller would supply.
Counters ReadCounters(const GameObject& car) {
    Counters counters;
    if (const auto* respawn = car.GetComponent<CarRespawnController>()) {
        counters.Respawns = respawn->RespawnCount();
        counters.Flips = respawn->FlipCount();
    }
    if (const auto* nitro = car.GetComponent<CarNitroController>()) {
        counters.NitroPickups = nitro->PickupCount();
        counters.NitroBurns = nitro->BurnCount();
    }
    return counters;
}

// An empty result means failure, with the reason in `error`; Run tests for the empty path. With 10
// levels the valid indices are 0 to 9.
std::string LevelScene(int32_t level, std::string& error) {
    std::shared_ptr<LevelManager> levels = LevelManager::Load(LevelManager::k_DefaultKey, error);
    if (!levels) return {};
    if (level < 0 || level >= levels->LevelCount()) {
        error = Format("there is no level {0}; the catalogue lists {1}", level, levels->LevelCount());
        return {};
    }
    return levels->GetLevel(level).ScenePath();
}

RaceManager* FindRace() {
    const auto races = FindObjectsOfType<RaceManager>();
    return races.empty() ? nullptr : races.front();
}

// What each car did while racing: frames raced and how many of them with its centre off the road,
// the clock at each line crossing and at each respawn.
struct CarWatch {
    Ref<PositionTracker> Car;
    int64_t Racing = 0;
    int64_t Off = 0;
    int32_t Lap = 0;
    float LapStart = 0.0f;
    std::vector<float> LapTimes;
    int32_t Respawns = 0;
    std::vector<float> RespawnTimes;
    std::vector<int32_t> RespawnWaypoints;
    int32_t LastWaypoint = 0;  // where it was on the frame before, in case it is put back now
};

// Must be called once per frame, since it counts frames. Nothing is recorded until the race clock
// is above zero, and the list of watches is filled on the first such call.
void WatchCars(const RaceManager& race, std::vector<CarWatch>& watches) {
    const float clock = race.RaceClock();
    if (clock <= 0.0f) return;
    if (watches.empty())
        for (PositionTracker* car : race.Cars()) {
            CarWatch& watch = watches.emplace_back();
            watch.Car = car;
        }
    for (CarWatch& watch : watches) {
        PositionTracker* car = watch.Car.Get();
        if (!car) continue;
        // Checked before the finished test below, so the last lap's time is still recorded on the
        // frame the car finishes. Crossings at 30.0 and 61.5 seconds give lap times of 30.0 and
        // 31.5.
        if (car->Lap() > watch.Lap) {
            watch.Lap = car->Lap();
            watch.LapTimes.push_back(clock - watch.LapStart);
            watch.LapStart = clock;
        }
        if (car->FinishedRace()) continue;
        ++watch.Racing;
        // The lateral position is signed, hence the absolute value: on a road 10 wide, offsets of
        // 5.2 and -5.2 both count as off.
        if (std::fabs(car->GetLateralPosition()) > 0.5f * car->GetCurrentTrackWidth()) ++watch.Off;
        const int32_t respawns = ReadCounters(*car->GetGameObject()).Respawns;
        // Catches up with the controller's count, adding one entry to both lists per respawn, so
        // the lists stay the same length.
        for (; watch.Respawns < respawns; ++watch.Respawns) {
            watch.RespawnTimes.push_back(clock);
            watch.RespawnWaypoints.push_back(watch.LastWaypoint);
        }
        // Updated after the respawns are recorded, so those entries hold the waypoint from before
        // the car was put back. The remainder brings a segment index that runs past the end back
        // onto the track, 205 of 200 waypoints becoming 5, and the count test prevents a division
        // by zero.
        if (const Track* track = car->CurrentTrack(); track && track->WaypointCount() > 0)
            watch.LastWaypoint = car->CurrentSegmentIdx() % track->WaypointCount();
    }
}

// Finished cars in the order they crossed the line, then the rest in standings order.
void AssignPlaces(const RaceManager& race, const std::vector<CarWatch>& watches, std::vector<SimulatedCar>& out) {
    struct Entry {
        PositionTracker* Car;
        int32_t Standing;
    };
    std::vector<Entry> entries;
    const auto cars = race.Cars();
    for (size_t i = 0; i < cars.size(); ++i) entries.push_back({cars[i], static_cast<int32_t>(i)});
    // A negative finish order means the car has not finished. With A unfinished and first in the
    // standings, B at order 1 and C at order 0, the result is C, B, A.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        const int32_t fa = race.FinishOrder(*a.Car);
        const int32_t fb = race.FinishOrder(*b.Car);
        if ((fa >= 0) != (fb >= 0)) return fa >= 0;
        if (fa >= 0) return fa < fb;
        return a.Standing < b.Standing;
    });
    for (size_t place = 0; place < entries.size(); ++place) {
        PositionTracker& car = *entries[place].Car;
        SimulatedCar result;
        const RaceManager::SpawnedCar* spawned = race.SpawnInfo(*car.GetGameObject());
        // Stays -1 for a car the race manager has no spawn record of.
        result.CatalogueIndex = spawned ? spawned->CatalogueIndex : -1;
        result.Car = car.GetGameObject()->Name;
        result.Player = car.IsPlayer();
        result.Place = static_cast<int32_t>(place) + 1;
        const int32_t order = race.FinishOrder(car);
        result.Finished = order >= 0;
        result.Time = result.Finished ? race.FinishTime(car) : race.RaceClock();
        // Capped, so a lap counter that has gone past the race length still reports the full
        // number of laps.
        result.Laps = std::min(car.Lap(), RaceManager::LapCount);
        const Counters counters = ReadCounters(*car.GetGameObject());
        result.Respawns = counters.Respawns;
        result.Flips = counters.Flips;
        result.NitroPickups = counters.NitroPickups;
        result.NitroBurns = counters.NitroBurns;
        // Watches are matched by car, because the entries have been sorted and no longer share
        // their order. A car with no racing frames keeps an off-road share of 0; 90 frames off out
        // of 3600 give 0.025.
        for (const CarWatch& watch : watches) {
            if (watch.Car.Get() != &car) continue;
            if (watch.Racing > 0)
                result.OffRoad = static_cast<float>(static_cast<double>(watch.Off) / static_cast<double>(watch.Racing));
            result.LapTimes = watch.LapTimes;
            result.RespawnTimes = watch.RespawnTimes;
            result.RespawnWaypoints = watch.RespawnWaypoints;
        }
        out.push_back(result);
    }
}

SimulatedRace RunOne(const std::string& scene, int32_t level, uint64_t seed, const SimulationOptions& options) {
    SimulatedRace race;
    race.Level = level;
    race.Seed = seed;
    // Background work left over from earlier is finished before the world it may refer to is
    // reset.
    TaskQueue::WaitIdle();
    World::Reset();
    // Seeded before the scene loads, so random draws made during loading repeat along with those
    // made in the race.
    Random::Seed(seed);
    if (options.PlayerCar >= 0) SavedProgress::SetSelectedCar(options.PlayerCar);
    // Every car on its driver, the asked-for grid, nobody looking, loads landing on the same frame
    // in every run; the world cleared afterwards, whichever way the race ends.
    struct ResetAfterwards {
        // Locals are destroyed in reverse order, so the runner and the watches declared below are
        // gone before the world is reset. The return after a failed load passes through here too.
        ~ResetAfterwards() {
            TaskQueue::WaitIdle();
            World::Reset();
        }
    } reset;
    FrameRunner runner({.Run = {.FixedFrameSeconds = k_FrameSeconds,
                                .Autopilot = true,
                                .CarCount = options.Cars,
                                .Unwatched = true,
                                .WaitForLoads = true}});
    const auto loadStart = std::chrono::steady_clock::now();
    if (!SceneManager::LoadScene(scene)) {
        race.Error = "the level scene " + scene + " could not be loaded";
        return race;
    }
    // Nobody looks at a simulation: its screens are not laid out or updated.
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) canvas->GetGameObject()->SetActive(false);
    // The scenery's collision shapes are part of reading the level too.
    PhysicsWorld::Get().Flush();
    // Reading the level is not racing: its time is reported on its own.
    const auto wallStart = std::chrono::steady_clock::now();
    race.LoadSeconds = std::chrono::duration<double>(wallStart - loadStart).count();
    const double limit = options.MaxRaceSeconds;
    Ref<RaceManager> found;
    RaceManager* manager = nullptr;
    std::vector<CarWatch> watches;
    while (runner.Frame()) {
        // Looked up once: a search walks every object of the level.
        if (!found) found = FindRace();
        manager = found.Get();
        if (!manager) {
            race.Error = "the level has no race";
            break;
        }
        if (manager->HasFailed()) {
            race.Error = manager->FailureReason();
            break;
        }
        if (manager->IsReady() && manager->Cars().empty()) {
            race.Error = scene + ": CarCount is 0; a race with no cars never finishes";
            Log::Error(race.Error);
            break;
        }
        // Runs before both end tests, so the frame on which the race ends is counted as well.
        WatchCars(*manager, watches);
        // Tested before the time limit: a race whose last car finishes on the frame that passes
        // the limit still counts as completed.
        if (manager->EveryCarFinished()) {
            race.Completed = true;
            break;
        }
        if (manager->RaceClock() > limit) {
            // Say where the stragglers are, so a car that can never finish can be found.
            for (PositionTracker* car : manager->Cars()) {
                if (car->FinishedRace()) continue;
                const Vector3 at = car->GetTransform().Position();
                std::string state;
                if (const auto* controller = car->GetComponent<CarController>())
                    state = Format(", {0} km/h, gas {1}, brake {2}, direction {3}", controller->Speed(), controller->GasInput,
                                   controller->BrakeInput, controller->Direction);
                if (const auto* respawn = car->GetComponent<CarRespawnController>())
                    state += respawn->IsActiveAndEnabled() ? ", respawn watching" : ", respawn off";
                Log::Warning(Format("cut off: {0} on lap {1}, segment {2}, {3} m off the centre line, at ({4}, {5}, {6}){7}",
                                    car->GetGameObject()->Name, car->Lap(), car->CurrentSegmentIdx(),
                                    car->GetLateralPosition(), at.x, at.y, at.z, state));
            }
            // Error stays empty on a cut-off, so the cars still get places below and FormatTable
            // marks the race as cut off.
            break;
        }
    }
    race.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    race.SimSeconds = Time::GameTimeAsDouble();
    // A race with an error keeps an empty car list. The manager is still alive here because the
    // world is reset only as the function returns.
    if (manager && race.Error.empty()) AssignPlaces(*manager, watches, race.Cars);
    return race;
}

} // namespace

// Divides the totals instead of averaging the races' own speeds: 100 s simulated in 2 s and 100 s
// in 8 s give 200 / 10 = 20. The result is 0 when no wall time was measured, as when no race could
// start.
double SimulationResult::Speed() const {
    double sim = 0.0;
    double wall = 0.0;
    for (const SimulatedRace& race : Races) {
        sim += race.SimSeconds;
        wall += race.WallSeconds;
    }
    return wall > 0.0 ? sim / wall : 0.0;
}

SimulationResult RaceSimulation::Run(const SimulationOptions& options) {
    SimulationResult result;
    std::string error;
    std::string scene = options.LevelScene;
    // The catalogue is read only when no scene path was given; with one, Level merely labels the
    // results.
    if (scene.empty()) scene = LevelScene(options.Level, error);
    for (int32_t r = 0; r < options.Races; ++r) {
        if (scene.empty()) {
            // A scene that cannot be resolved still yields one entry per requested race, each with
            // its own seed and the same error. Seed 7 with three races gives 7, 8 and 9.
            SimulatedRace failed;
            failed.Level = options.Level;
            failed.Seed = options.Seed + static_cast<uint64_t>(r);
            failed.Error = error;
            result.Races.push_back(failed);
            continue;
        }
        result.Races.push_back(RunOne(scene, options.Level, options.Seed + static_cast<uint64_t>(r), options));
    }
    return result;
}

// Each formatted line goes through a 256-byte buffer that snprintf cuts off when full; error texts
// are appended directly, so they keep their full length.
std::string RaceSimulation::FormatTable(const SimulationResult& result) {
    std::string out;
    char line[256];
    for (const SimulatedRace& race : result.Races) {
        // The "(cut off)" mark appears only when the race neither completed nor has an error,
        // since an error gets a line of its own.
        std::snprintf(line, sizeof line, "race: level %d, seed %llu, %.1f s simulated in %.2f s (level read in %.2f s)%s\n",
                      race.Level, static_cast<unsigned long long>(race.Seed), race.SimSeconds, race.WallSeconds, race.LoadSeconds,
                      race.Completed ? "" : (race.Error.empty() ? " (cut off)" : ""));
        out += line;
        if (!race.Error.empty()) {
            out += "  error: " + race.Error + "\n";
            continue;
        }
        out += "  place  car                   player  finished  time      laps  respawns  flips  nitro pick-ups  burns  off road\n";
        for (const SimulatedCar& car : race.Cars) {
            // OffRoad is a fraction and is scaled here for display: 0.025 prints as 2.5%. The JSON
            // keeps the fraction.
            std::snprintf(line, sizeof line, "  %-5d  %-20s  %-6s  %-8s  %8.3f  %4d  %8d  %5d  %14d  %5d  %7.1f%%\n", car.Place,
                          car.Car.c_str(), car.Player ? "yes" : "", car.Finished ? "yes" : "no", car.Time, car.Laps,
                          car.Respawns, car.Flips, car.NitroPickups, car.NitroBurns, 100.0f * car.OffRoad);
            out += line;
        }
    }
    std::snprintf(line, sizeof line, "speed: %.1f simulated race seconds per wall-clock second\n", result.Speed());
    out += line;
    return out;
}

// The ordered JSON type writes keys in the order they are set here. "error" is present only for a
// failed race, while "cars" is always there, possibly empty. The whole document is dumped on one
// line.
std::string RaceSimulation::FormatJson(const SimulationResult& result) {
    nlohmann::ordered_json root;
    root["speed"] = result.Speed();
    root["races"] = nlohmann::ordered_json::array();
    for (const SimulatedRace& race : result.Races) {
        nlohmann::ordered_json r;
        r["level"] = race.Level;
        r["seed"] = race.Seed;
        r["sim_seconds"] = race.SimSeconds;
        r["wall_seconds"] = race.WallSeconds;
        r["load_seconds"] = race.LoadSeconds;
        if (!race.Error.empty()) r["error"] = race.Error;
        r["cars"] = nlohmann::ordered_json::array();
        for (const SimulatedCar& car : race.Cars) {
            nlohmann::ordered_json c;
            c["car"] = car.Car;
            c["player"] = car.Player;
            c["place"] = car.Place;
            c["finished"] = car.Finished;
            c["time"] = car.Time;
            c["laps"] = car.Laps;
            c["respawns"] = car.Respawns;
            c["flips"] = car.Flips;
            c["nitro_pickups"] = car.NitroPickups;
            c["nitro_burns"] = car.NitroBurns;
            c["off_road"] = car.OffRoad;
            c["lap_times"] = car.LapTimes;
            c["respawn_times"] = car.RespawnTimes;
            c["respawn_waypoints"] = car.RespawnWaypoints;
            r["cars"].push_back(c);
        }
        root["races"].push_back(r);
    }
    return root.dump();
}

} // namespace podium
