#pragma once
// What the rendered race benchmarks share: an offscreen window, and a circuit loaded into a fresh
// world at a quality level.
#include "platform/app/Window.h"
#include "platform/core/Scene.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "race/RaceManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace podium::bench {

// False, with the case skipped, when there is no GL context.
inline bool OpenOffscreenWindow(benchmark::State& state, int width, int height) {
    WindowOptions options;
    options.Width = width;
    options.Height = height;
    options.Offscreen = true;
    std::string error;
    if (Window::Open(options, error)) return true;
    state.SkipWithError(("no GL context: " + error).c_str());
    return false;
}

// The circuit's race, or nothing, with the case skipped, when the level does not load.
inline RaceManager* LoadCircuit(benchmark::State& state, int64_t circuit, int quality) {
    TaskQueue::WaitIdle();
    World::Reset();
    QualitySettings::SetQualityLevel(quality);
    const std::string level = "levels/circuit" + std::to_string(circuit) + ".json";
    if (!SceneManager::LoadScene(level)) {
        state.SkipWithError(("cannot load " + level).c_str());
        return nullptr;
    }
    return FindObjectsOfType<RaceManager>().front();
}

// Leaves the world and the renderer as the next case expects them.
inline void UnloadCircuit() {
    Renderer::Get().SetReuseUnchangedFrames(true);
    TaskQueue::WaitIdle();
    World::Reset();
    QualitySettings::SetQualityLevel(QualitySettings::k_DefaultLevel);
}

} // namespace podium::bench
