/*
 * Renders a scene in an offscreen window, clicks the requested buttons in order and saves a
 * picture. Once the window is open, `ok` carries the outcome from step to step, and the shutdown
 * at the end is reached on success and failure alike.
 */
#include "commands/ScreenshotCommand.h"

#include "debug/ScreenshotTaker.h"
#include "platform/app/Application.h"
#include "platform/app/FrameRunner.h"
#include "platform/app/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <optional>

namespace podium {

namespace {
// Frames after the presses, so the opened panel is laid out and drawn.
constexpr int k_FramesAfterPress = 3;
constexpr float k_FrameSeconds = 1.0f / 60.0f;
} // namespace

bool ScreenshotCommand::Run(const ScreenshotCommandOptions& options, std::string& message) {
    // Checked first, so a bad name costs no window or start-up.
    if (ScreenshotTaker::PathFor(options.Name).empty()) {
        message = "not a picture name: \"" + options.Name + "\"";
        return false;
    }
    WindowOptions window;
    window.Width = options.Width;
    window.Height = options.Height;
    window.Offscreen = true;
    if (!Window::Open(window, message)) {
        message = "cannot render: " + message;
        return false;
    }
    AppOptions app;
    app.Scene = options.Scene;
    app.Seed = 1;
    app.DataDir = options.DataDir;
    app.MemoryStore = true;   // a picture must not change the player's progress
    app.Width = options.Width;
    app.Height = options.Height;
    bool ok = Application::StartUp(app);
    if (!ok) message = "cannot start the scene " + options.Scene;
    // Optional because it may be built only after a successful start-up and must be destroyed
    // before the application shuts down.
    std::optional<FrameRunner> runner;
    if (ok) runner.emplace(FrameRunner::Settings{.Run = {.FixedFrameSeconds = k_FrameSeconds}});
    if (ok) {
        // Zero or a negative count still runs one frame.
        runner->RunFrames(std::max(options.Frames, 1));
        for (const std::string& path : options.Press) {
            GameObject* object = FindGameObject(path);
            Button* button = object ? object->GetComponent<Button>() : nullptr;
            if (!button) {
                message = "no button at " + path;
                ok = false;
                break;
            }
            button->Click();
            // Lets the click take effect before the next path is looked up, which may name a
            // button that this one reveals.
            runner->RunFrames(1);
        }
    }
    if (ok) {
        runner->RunFrames(k_FramesAfterPress);
        ok = ScreenshotTaker::TakeScreenshot(options.Name);
        message = ok ? "saved " + ScreenshotTaker::PathFor(options.Name)
                     : "no picture saved (see the log above)";
    }
    // Torn down in the reverse order of creation.
    runner.reset();
    Application::ShutDown();
    Window::Close();
    return ok;
}

} // namespace podium
