// A whole race as a player meets it, drawn with its interface, counted for heap allocations in
// every frame once warm: the stopwatch ticking, laps and positions changing, a nitro burn, a
// respawn, up to the frame the player's car finishes; the finish panel that follows is counted
// apart (it may allocate as it appears). Drawn small at Low: what is counted is our code, not
// pixels, and a race takes minutes of frames.
#include "cars/CarNitroController.h"
#include "cars/CarRespawnController.h"
#include "platform/app/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/RunOptions.h"
#include "platform/core/Scene.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "race/RaceManager.h"
#include "support/AllocationCounter.h"
#include "support/RaceFrames.h"
#include "support/RaceWindow.h"
#include "track/PositionTracker.h"

#include <benchmark/benchmark.h>

#include <string>

namespace podium {
namespace {

void BM_WholeRaceAllocations(benchmark::State& state) {
    if (!bench::OpenOffscreenWindow(state, 640, 360)) return;
    {
        ScopedMemoryStore store;
        const RunOptions::Scope run({.Autopilot = true, .CarCount = 6});
        RaceManager* race = bench::LoadCircuit(state, state.range(0), 0);
        if (!race) {
            Window::Close();
            return;
        }
        World& world = World::Get();
        Renderer::Get().SetReuseUnchangedFrames(false);
        // Warm: the grid, the countdown, "GO!" and the first seconds of driving.
        bench::RaceFramesUntil(world, *race, 5.0f);
        PositionTracker* player = race->PlayerCar();
        if (race->RaceClock() < 5.0f || !player) {
            state.SkipWithError("the race did not start");
        } else {
            GameObject* car = player->GetGameObject();
            auto* nitro = car->GetComponent<CarNitroController>();
            auto* respawn = car->GetComponent<CarRespawnController>();
            uint64_t raceAllocations = 0, finishAllocations = 0;
            int64_t frames = 0, framesAllocating = 0, positionChanges = 0, nitroBurns = 0;
            int32_t position = race->PlayerRacePosition();
            const int32_t burnsBefore = nitro ? nitro->BurnCount() : 0;
            const int32_t respawnsBefore = respawn ? respawn->RespawnCount() : 0;
            for (auto _ : state) {
                // A race of two laps takes two to three minutes; ten is plenty for a slow one.
                for (int i = 0; i < 10 * 60 * 60 && !race->PlayerFinishedRace(); ++i) {
                    // The player fires a charge picked up on the way, twice, and is put back on
                    // the road once, whatever the autopilot does on its own.
                    if ((i == 20 * 60 || i == 60 * 60) && nitro) {
                        nitro->AddNitro();
                        nitro->Activate();
                    }
                    if (i == 40 * 60 && respawn) respawn->StartRoutine(respawn->Respawn_Coroutine());
                    bench::StartCountingAllocations();
                    bench::RaceFrame(world);
                    const uint64_t counted = bench::StopCountingAllocations().Ours;
                    if (race->PlayerFinishedRace()) {
                        finishAllocations += counted;
                        break;
                    }
                    raceAllocations += counted;
                    framesAllocating += counted ? 1 : 0;
                    ++frames;
                    if (race->PlayerRacePosition() != position) ++positionChanges;
                    position = race->PlayerRacePosition();
                }
                // The finish panel appearing: two more seconds.
                bench::StartCountingAllocations();
                for (int i = 0; i < 2 * 60; ++i) bench::RaceFrame(world);
                finishAllocations += bench::StopCountingAllocations().Ours;
            }
            nitroBurns = nitro ? nitro->BurnCount() - burnsBefore : 0;
            state.counters["race_frames"] = static_cast<double>(frames);
            state.counters["race_allocations"] = static_cast<double>(raceAllocations);
            state.counters["race_frames_allocating"] = static_cast<double>(framesAllocating);
            state.counters["finish_allocations"] = static_cast<double>(finishAllocations);
            state.counters["finished"] = race->PlayerFinishedRace() ? 1.0 : 0.0;
            state.counters["laps"] = player->Lap();
            state.counters["position_changes"] = static_cast<double>(positionChanges);
            state.counters["nitro_burns"] = static_cast<double>(nitroBurns);
            state.counters["respawns"] = respawn ? respawn->RespawnCount() - respawnsBefore : 0;
        }
        bench::UnloadCircuit();
    }
    Window::Close();
}
// Circuit 1 (the first a player races) and 5 (City Night: street lights, the most props).
BENCHMARK(BM_WholeRaceAllocations)
    ->ArgName("circuit")
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
} // namespace podium
