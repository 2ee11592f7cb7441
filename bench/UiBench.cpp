// Per-frame cost of the user interface for a race HUD: layout, pointer routing with two fingers
// held, and the draw list, with one label (the stopwatch) changing every frame.
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace podium {
namespace {

// Builds the HUD once, then times input routing and draw list building over the same objects, so
// object creation stays outside the measured loop.
void BM_UiHudFrame(benchmark::State& state) {
    World::Reset();
    Input::Reset();
    Scene& scene = SceneManager::CreateScene("Hud");
    GameObject* root = scene.CreateObject("Hud");
    root->AddComponent<Canvas>();
    const int labels = static_cast<int>(state.range(0));
    Text* stopwatch = nullptr;
    for (int i = 0; i < labels; ++i) {
        GameObject* object = scene.CreateObject("Label" + std::to_string(i), root);
        // Ten labels to a row: label 23 takes column 3 of row 2, at offset 200 + 120 = 320 across
        // and 60 + 180 = 240 down.
        object->AddComponent<RectTransform>()->Place({0.0f, 0.0f}, {200.0f + 40.0f * (i % 10), 60.0f + 90.0f * (i / 10)}, {400.0f, 80.0f});
        auto* text = object->AddComponent<Text>();
        text->Value = "<color=#ffcc00ff>Lap</color> 1/2  Место 3  第3名";
        // The timed loop writes through this pointer without a check, so the benchmark argument
        // must be at least 1.
        if (i == 0) stopwatch = text;
    }
    for (int i = 0; i < 10; ++i) {
        GameObject* object = scene.CreateObject("Button" + std::to_string(i), root);
        object->AddComponent<RectTransform>()->Place({0.0f, 1.0f}, {150.0f + 180.0f * i, -150.0f}, {160.0f, 160.0f});
        object->AddComponent<Image>();
        object->AddComponent<Button>();
    }
    // Pressed once and not released inside the loop. The x values are those of the first and last
    // buttons: 150 + 180 * 9 = 1770.
    Input::PointerDown(1, {150.0f, 930.0f});
    Input::PointerDown(2, {1770.0f, 930.0f});
    UiDrawList list;
    UiSystem& ui = UiSystem::Get();
    const Vector2 window{1280.0f, 720.0f};
    int frame = 0;
    for (auto _ : state) {
        // Both numbers keep their width (10 to 59, 100 to 999), so the text changes but not its
        // length: frame 57 gives "0:17.157".
        stopwatch->Value = "0:" + std::to_string(10 + frame % 50) + "." + std::to_string(100 + frame % 900);
        ++frame;
        ui.ProcessInput(window);
        ui.BuildDrawList(list, window);
        Input::BeginFrame();
        benchmark::DoNotOptimize(list.Vertices.data());
    }
    // A quad is four vertices; the figure comes from the last frame drawn.
    state.counters["quads"] = static_cast<double>(list.Vertices.size() / 4);
    World::Reset();
    Input::Reset();
}
BENCHMARK(BM_UiHudFrame)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace podium
