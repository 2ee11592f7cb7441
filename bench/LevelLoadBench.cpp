// From a level's load to its countdown, for every circuit of the catalogue: reading the scene,
// building its road, land and colliders, and spawning the grid, until the race is ready. Headless,
// so the GPU uploads a window adds are not in it.
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "progress/LevelManager.h"
#include "race/RaceManager.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace podium {
namespace {

void BM_LevelLoadToCountdown(benchmark::State& state) {
    ScopedMemoryStore store;
    std::string error;
    const std::shared_ptr<LevelManager> levels = LevelManager::Load(LevelManager::k_DefaultKey, error);
    if (!levels || state.range(0) >= levels->LevelCount()) {
        state.SkipWithError("no such level in the catalogue");
        return;
    }
    const std::string scene = levels->GetLevel(static_cast<int32_t>(state.range(0))).ScenePath();
    state.SetLabel(scene);
    for (auto _ : state) {
        TaskQueue::WaitIdle();
        World::Reset();
        SceneFile::ClearCache();
        const auto start = std::chrono::steady_clock::now();
        if (!SceneManager::LoadScene(scene)) {
            state.SkipWithError("the level did not load");
            return;
        }
        RaceManager* race = nullptr;
        for (int frame = 0; frame < 600; ++frame) {
            TaskQueue::WaitIdle();
            Input::BeginFrame();
            World::Get().Frame(1.0f / 60.0f);
            if (!race) {
                const auto found = FindObjectsOfType<RaceManager>();
                race = found.empty() ? nullptr : found.front();
            }
            if (race && race->IsReady()) break;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!race || !race->IsReady()) {
            state.SkipWithError("the race never became ready");
            return;
        }
        state.SetIterationTime(seconds);
    }
    TaskQueue::WaitIdle();
    World::Reset();
}
BENCHMARK(BM_LevelLoadToCountdown)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace podium
