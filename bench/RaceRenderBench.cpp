// Whole race frames as a player sees them: a circuit with six cars on their drivers, the chase
// camera on the player's car, at 1280x720 in an offscreen window, at each quality level with and
// without post-processing. Each iteration is one whole engine frame (physics, drivers, effects,
// interface, rendering), finished on the GPU.
#include "platform/app/Window.h"
#include "platform/core/RunOptions.h"
#include "platform/core/Scene.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "race/RaceManager.h"
#include "support/AllocationCounter.h"
#include "support/RaceFrames.h"
#include "support/RaceWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

namespace podium {
namespace {

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1.0e-9;
}

void BM_RaceFrameRendered(benchmark::State& state) {
    if (!bench::OpenOffscreenWindow(state, 1280, 720)) return;
    {
        ScopedMemoryStore store;
        const RunOptions::Scope run({.Autopilot = true, .CarCount = 6});
        RaceManager* race = bench::LoadCircuit(state, state.range(0), static_cast<int>(state.range(1)));
        if (!race) {
            Window::Close();
            return;
        }
        World& world = World::Get();
        // Into the race (the grid, the countdown and a few seconds of driving): mostly without
        // drawing, so that getting there costs little, then drawn small for a while, so that
        // everything a race frame draws has been seen once.
        world.RemoveSystem(&Renderer::Get());
        bench::RaceFramesUntil(world, *race, 2.0f);
        world.AddSystem(&Renderer::Get());
        Renderer::SetRenderScale(0.25f);
        bench::RaceFramesUntil(world, *race, 4.0f);
        // The player's resolution setting at full: the window's own 1280x720 (a quality level may
        // still draw the scene smaller).
        Renderer::SetRenderScale(1.0f);
        if (race->RaceClock() < 4.0f) {
            state.SkipWithError("the race did not start");
        } else {
            for (PostProcessing* post : FindObjectsOfType<PostProcessing>(true)) post->SetEnabled(state.range(2) != 0);
            Renderer::Get().SetReuseUnchangedFrames(false);
            Renderer::Get().SetCountVertexShaderRuns(true);
            for (int i = 0; i < 60; ++i) bench::RaceFrame(world);
            Renderer::Get().Finish();
            uint64_t allocations = 0, driverAllocations = 0;
            // Every thread's CPU (the driver's rasterisers too) and the main thread's apart: both
            // move far less with the machine's load than wall time does.
            const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), mainStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            double worstSeconds = 0.0;
            for (auto _ : state) {
                const auto start = std::chrono::steady_clock::now();
                bench::StartCountingAllocations();
                bench::RaceFrame(world);
                const bench::AllocationCounts counts = bench::StopCountingAllocations();
                allocations += counts.Ours;
                driverAllocations += counts.GlDriver;
                Renderer::Get().Finish();
                worstSeconds = std::max(worstSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
            // Work done now and then (the static shadow map) must not make single frames stutter.
            state.counters["worst_frame_ms"] = worstSeconds * 1000.0;
            const double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
            state.counters["process_cpu_ms"] = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) * 1000.0 / frames;
            state.counters["main_cpu_ms"] = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart) * 1000.0 / frames;
            state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
            state.counters["gl_driver_allocations_per_frame"] = static_cast<double>(driverAllocations) / frames;
            const RenderStats& stats = Renderer::Get().LastFrameStats();
            state.counters["draws"] = stats.DrawCalls;
            state.counters["triangles"] = stats.Triangles;
            state.counters["vertices"] = stats.Vertices;
            // Counted by the driver in every pass, and far steadier under load than any time.
            if (stats.VertexShaderRuns >= 0) state.counters["vertex_shader_runs"] = static_cast<double>(stats.VertexShaderRuns);
            state.counters["shadow_triangles"] = stats.ShadowTriangles;
            state.counters["particles"] = stats.Particles;
            state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        }
        Renderer::Get().SetCountVertexShaderRuns(false);
        bench::UnloadCircuit();
    }
    Window::Close();
}
// Circuit 5 (City Night) has the most to draw: the most props and renderers, and street lights.
// Circuit 2 (Autumn Hills) has the rain and the wet road.
// Quality 0 Low, 1 Medium, 2 High; post-processing 0 off (the players' default), 1 on.
BENCHMARK(BM_RaceFrameRendered)
    ->ArgNames({"circuit", "quality", "post"})
    ->Args({5, 1, 0})
    ->Args({5, 1, 1})
    ->Args({5, 0, 0})
    ->Args({5, 0, 1})
    ->Args({5, 2, 0})
    ->Args({5, 2, 1})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 2, 0})
    ->Args({1, 2, 1})
    ->Args({2, 0, 0})
    ->Args({2, 1, 0})
    ->Args({6, 0, 0})
    ->Args({6, 1, 0})
    ->Unit(benchmark::kMillisecond)
    // One setup per case: getting into the race takes longer than the timed frames.
    ->Iterations(60)
    ->UseRealTime();

} // namespace
} // namespace podium
