// Whole races on the first circuit, every car on its AI driver: how many simulated race seconds
// one wall-clock second buys, for a normal grid and a crowded one; and the heap use of the race's
// per-frame logic and physics (trackers, standings, drivers, respawn and nitro checks, the step) while it runs.
#include "commands/RaceSimulation.h"
#include "platform/core/RunOptions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Canvas.h"
#include "race/RaceManager.h"
#include "settings/MusicPlayer.h"
#include "support/AllocationCounter.h"
#include "support/RaceFrames.h"

#include <benchmark/benchmark.h>

namespace podium {
namespace {

void BM_WholeRace(benchmark::State& state) {
    ScopedMemoryStore store;
    SimulationOptions options;
    options.Level = 0;
    options.Cars = static_cast<int32_t>(state.range(0));
    options.Seed = 3;
    double sim = 0.0;
    double wall = 0.0;
    int64_t unfinished = 0;
    for (auto _ : state) {
        const SimulationResult result = RaceSimulation::Run(options);
        for (const SimulatedRace& race : result.Races) {
            sim += race.SimSeconds;
            wall += race.WallSeconds;
            for (const SimulatedCar& car : race.Cars) unfinished += car.Finished ? 0 : 1;
            if (!race.Error.empty()) state.SkipWithError(race.Error.c_str());
        }
        ++options.Seed;
    }
    state.counters["sim_s_per_wall_s"] = wall > 0.0 ? sim / wall : 0.0;
    state.counters["unfinished_cars"] = static_cast<double>(unfinished);
}
BENCHMARK(BM_WholeRace)->Arg(6)->Arg(50)->Unit(benchmark::kSecond)->Iterations(2);

// Whole race frames, the physics step with its wheel rays and contacts included, counted for heap
// allocations (every thread, every form of new and malloc) over 20 s of racing once warm.
void BM_RaceFrameLogic(benchmark::State& state) {
    ScopedMemoryStore store;
    TaskQueue::WaitIdle();
    World::Reset();
    const RunOptions::Scope run({.Autopilot = true, .CarCount = static_cast<int32_t>(state.range(0))});
    if (!SceneManager::LoadScene("levels/circuit1.json")) {
        state.SkipWithError("the first circuit did not load");
        return;
    }
    World& world = World::Get();
    RaceManager* race = FindObjectsOfType<RaceManager>().front();
    // The screens and the music are not race logic: their label texts may allocate when they
    // change (once a second for the stopwatch), which is fine for them but not what is measured.
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) canvas->GetGameObject()->SetActive(false);
    for (MusicPlayer* music : FindObjectsOfType<MusicPlayer>()) music->GetGameObject()->SetActive(false);
    // Into the race: the grid, the countdown, and a few seconds to get every car going.
    bench::RaceFramesUntil(world, *race, 5.0f);
    if (race->RaceClock() < 5.0f) {
        state.SkipWithError("the race did not start");
        return;
    }
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20 * 60; ++i) {
            bench::StartCountingAllocations();
            bench::RaceFrame(world);
            allocations += bench::StopCountingAllocations().Ours;
            ++frames;
        }
    }
    state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["allocations"] = static_cast<double>(allocations);
    TaskQueue::WaitIdle();
    World::Reset();
}
BENCHMARK(BM_RaceFrameLogic)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace podium
