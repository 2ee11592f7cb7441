#include "platform/app/WindowedLoop.h"

#include "platform/app/FrameRunner.h"
#include "platform/app/Window.h"
#include "platform/audio/AudioEngine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

#include <optional>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <memory>
#endif

namespace podium {

namespace {

constexpr int64_t k_DefaultScreenshotFrames = 5;

WindowOptions WindowOptionsFor(const AppOptions& options, bool offscreen) {
    WindowOptions window;
    window.Width = options.Width;
    window.Height = options.Height;
    window.Fullscreen = options.Fullscreen;
    window.Offscreen = offscreen;
    return window;
}

// Renders the start scene for a number of frames of fixed length, like a headless run, so the
// same command gives the same picture; then writes the last frame.
int RunScreenshot(AppOptions options) {
    if (!options.Seed) options.Seed = 1;
    // A picture of the game must not change the player's saved settings or progress.
    if (options.DataDir.empty()) options.MemoryStore = true;
    std::string error;
    if (!Window::Open(WindowOptionsFor(options, true), error)) {
        Log::Error("cannot render the screenshot: " + error);
        return 1;
    }
    int code = 0;
    std::optional<InputScript> script;
    if (!Application::LoadInputScript(options, script)) {
        code = 2;
    } else if (Application::StartUp(options)) {
        FrameRunner runner({.Run = Application::RunOptionsFor(options), .Script = script ? &*script : nullptr,
                           .AfterFrame = options.AfterEveryFrame, .StopOnFailure = true});
        runner.RunFrames(options.Frames > 0 ? options.Frames : k_DefaultScreenshotFrames);
        // A picture of a run that failed would show something else than was asked for.
        if (!Application::Failure().empty()) {
            code = 1;
        } else if (!Renderer::Get().SaveScreenshot(options.ScreenshotPath, error)) {
            Log::Error("cannot save the screenshot " + options.ScreenshotPath + ": " + error);
            code = 1;
        }
    } else {
        code = 1;
    }
    Application::ShutDown();
    Window::Close();
    return code;
}

int RunWindow(const AppOptions& options) {
    std::optional<InputScript> script;
    if (!Application::LoadInputScript(options, script)) return 2;
    std::string error;
    if (!Window::Open(WindowOptionsFor(options, false), error)) {
        Log::Error(error + ". Without a display run with --headless, or render a picture with --screenshot FILE.");
        return 1;
    }
    if (!Application::StartUp(options)) {
        Application::ShutDown();
        Window::Close();
        return 1;
    }
    // The drawable can differ from the size asked for (high-density screens, window managers).
    Input::SetScreenSize(Window::ScreenSize());
    // Without a sound card the game plays on, silently (the engine says so).
    AudioEngine::OpenDefaultDevice();
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: it calls a frame each time it draws, and main has to return to
    // it. Returning unwinds this stack without running destructors, so what the frames use lives
    // on the heap; the page ends with the tab.
    struct BrowserLoop {
        std::optional<InputScript> Script;
        std::unique_ptr<FrameRunner> Runner;
        int64_t FramesLeft = -1;
    };
    auto* loop = new BrowserLoop{std::move(script), nullptr, options.Frames};
    loop->Runner = std::make_unique<FrameRunner>(FrameRunner::Settings{
        .Run = Application::RunOptionsFor(options), .Script = loop->Script ? &*loop->Script : nullptr, .Present = true});
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* loop = static_cast<BrowserLoop*>(arg);
            Window::FollowCanvasSize();
            if (loop->FramesLeft == 0 || !loop->Runner->Frame()) {
                emscripten_cancel_main_loop();
                loop->Runner.reset();
                Application::ShutDown();
                AudioEngine::Shutdown();
                Window::Close();
                return;
            }
            if (loop->FramesLeft > 0) --loop->FramesLeft;
        },
        loop, 0, true);
#else
    {
        FrameRunner runner({.Run = Application::RunOptionsFor(options),
                            .Script = script ? &*script : nullptr,
                            .Present = true,
                            .AfterFrame = options.AfterEveryFrame,
                            .MaxFramesPerSecond = Window::DisplayRefreshRate()});
        runner.RunFrames(options.Frames);
    }
    Application::ShutDown();
    AudioEngine::Shutdown();
    Window::Close();
#endif
    return 0;
}

} // namespace

int RunWindowedLoop(const AppOptions& options) {
    if (!options.ScreenshotPath.empty()) return RunScreenshot(options);
    return RunWindow(options);
}

} // namespace podium
