// From a level's load to its countdown, for every circuit of the catalogue: reading the scene,
// building its road, land and colliders, and spawning the grid, until the race is ready. Headless
// (window:0), or drawn and shown in a window every frame (window:1) so the GPU uploads of meshes
// and textures and the first frames' drawing count too; the window needs a display (under Xvfb:
// xvfb-run -a podium_bench --benchmark_filter=LevelLoadToCountdown).
#include "platform/app/Window.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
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
    const bool window = state.range(1) != 0;
    if (window) {
        WindowOptions options;
        options.VSync = false;
        if (!Window::Open(options, error)) {
            state.SkipWithError(("no window: " + error).c_str());
            return;
        }
    }
    for (auto _ : state) {
        TaskQueue::WaitIdle();
        World::Reset();
        SceneFile::ClearCache();
        const auto start = std::chrono::steady_clock::now();
        if (!SceneManager::LoadScene(scene)) {
            state.SkipWithError("the level did not load");
            break;
        }
        RaceManager* race = nullptr;
        for (int frame = 0; frame < 600; ++frame) {
            // As the game runs: headless frames wait for background loads (so runs repeat), a
            // window's frames go on while they finish.
            if (!window) TaskQueue::WaitIdle();
            Input::BeginFrame();
            World::Get().Frame(1.0f / 60.0f);
            if (window) Window::Present();
            if (!race) {
                const auto found = FindObjectsOfType<RaceManager>();
                race = found.empty() ? nullptr : found.front();
            }
            if (race && race->IsReady()) break;
        }
        if (window) Renderer::Get().Finish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!race || !race->IsReady()) {
            state.SkipWithError("the race never became ready");
            break;
        }
        state.SetIterationTime(seconds);
    }
    TaskQueue::WaitIdle();
    World::Reset();
    if (window) Window::Close();
}
BENCHMARK(BM_LevelLoadToCountdown)
    ->ArgNames({"level", "window"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace podium
