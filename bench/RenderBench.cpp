// Frame time of a rendered race-like scene: six car-sized models on a road with scenery under a
// sky with clouds and mountains, seen from a chase camera at 1280x720, at each quality level with
// and without post-processing, on whatever GL the machine has (Mesa's software renderer here).
// Each iteration is one whole engine frame, finished on the GPU.
#include "platform/app/Window.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Scene.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_RenderSixCarsChaseCamera(benchmark::State& state) {
    podium::WindowOptions options;
    options.Width = 1280;
    options.Height = 720;
    options.Offscreen = true;
    std::string error;
    if (!podium::Window::Open(options, error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    podium::World::Reset();
    podium::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    auto roots = podium::SceneFile::LoadFile(std::string(PODIUM_SOURCE_ASSETS) + "/../tests/render_refs/scenes/SixCars.json", error);
    if (roots.empty()) {
        state.SkipWithError(("cannot read the scene: " + error).c_str());
        podium::Window::Close();
        return;
    }
    podium::World::Get().AttachRoots(podium::SceneManager::CreateScene("Bench"), std::move(roots));
    if (state.range(1) != 0 && podium::Camera::Main())
        podium::Camera::Main()->GetGameObject()->AddComponent<podium::PostProcessing>();
    podium::World& world = podium::World::Get();
    // A still scene would otherwise be drawn once and then shown again.
    podium::Renderer::Get().SetReuseUnchangedFrames(false);
    for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60.0f);   // uploads and shadow map out of the way
    podium::Renderer::Get().Finish();
    uint64_t allocations = 0, driverAllocations = 0;
    for (auto _ : state) {
        // The whole frame, then the wait for the picture. Heap use is counted over the render
        // step alone (the renderer's CPU side and the GL driver on this thread).
        world.BeginFrame(1.0f / 60.0f);
        podium::TaskQueue::PumpMainThread();
        world.RunFixedSteps();
        world.RunStarts();
        world.RunUpdates();
        world.RunRoutines();
        world.RunLateUpdates();
        podium::bench::StartCountingAllocations();
        world.RunRender();
        const podium::bench::AllocationCounts counts = podium::bench::StopCountingAllocations();
        allocations += counts.Ours;
        driverAllocations += counts.GlDriver;
        world.FlushDestroys();
        podium::Renderer::Get().Finish();
    }
    state.counters["render_allocations_per_frame"] =
        state.iterations() ? static_cast<double>(allocations) / static_cast<double>(state.iterations()) : 0.0;
    state.counters["gl_driver_allocations_per_frame"] =
        state.iterations() ? static_cast<double>(driverAllocations) / static_cast<double>(state.iterations()) : 0.0;
    const podium::RenderStats& stats = podium::Renderer::Get().LastFrameStats();
    state.counters["draws"] = stats.DrawCalls;
    state.counters["triangles"] = stats.Triangles;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    podium::World::Reset();
    podium::Renderer::Get().SetReuseUnchangedFrames(true);
    podium::QualitySettings::SetQualityLevel(podium::QualitySettings::k_DefaultLevel);
    podium::Window::Close();
}
// Quality 0 Low, 1 Medium (the target), 2 High; post-processing 0 off (the players' default), 1 on.
BENCHMARK(BM_RenderSixCarsChaseCamera)
    ->ArgNames({"quality", "post"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
