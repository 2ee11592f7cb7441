/*
 * Carries a run from its options to an exit code: a headless run is started, stepped and shut down
 * here, while a windowed one is handed whole to a plugged-in loop. The state sits in file-level
 * statics, so the process can hold one run at a time. StartUp resets the quit flag and the failure
 * text, Quit and ReportFailure set them, and the frame runner reads them after each frame.
 * ShutDown has to follow StartUp, even a failed one, because a store has been opened by then.
 */
#include "platform/app/Application.h"

#include "platform/app/FrameRunner.h"
#include "platform/app/SystemLanguage.h"
#include "platform/core/Build.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/storage/Store.h"

#include <chrono>
#include <memory>

namespace podium {

namespace {
AppOptions s_Options;
bool s_QuitRequested = false;
std::string s_Failure;
Application::WindowedLoop s_WindowedLoop;
// Set only while a run keeps its data in memory; ShutDown tells from it which kind of store to
// end.
std::unique_ptr<ScopedMemoryStore> s_MemoryStore;

// Returns 2 when the input script cannot be read or parsed, 1 when a failure has been reported
// since StartUp, else 0. The runner keeps a bare pointer to the script, so `script` is declared
// first and outlives it.
int RunHeadless(const AppOptions& options) {
    std::optional<InputScript> script;
    if (!Application::LoadInputScript(options, script)) return 2;
    FrameRunner runner({.Run = Application::RunOptionsFor(options), .Script = script ? &*script : nullptr,
                           .AfterFrame = options.AfterEveryFrame, .StopOnFailure = true});
    runner.RunFrames(options.Frames);
    return Application::Failure().empty() ? 0 : 1;
}
} // namespace

bool Application::LoadInputScript(const AppOptions& options, std::optional<InputScript>& script) {
    // Emptied first, so a caller never keeps an earlier script when there is no path or the read
    // fails.
    script.reset();
    if (options.InputScriptPath.empty()) return true;
    const std::optional<std::string> text = ReadFile(options.InputScriptPath);
    if (!text) {
        Log::Error("cannot read the input script " + options.InputScriptPath);
        return false;
    }
    std::string error;
    script = InputScript::Parse(*text, error);
    if (!script) {
        Log::Error(error);
        return false;
    }
    return true;
}

RunOptions Application::RunOptionsFor(const AppOptions& options) {
    RunOptions run;
    run.Autopilot = options.Autopilot;
    run.CarCount = options.CarCount;
    // Headless runs, pictures and scripted runs are reproducible: every frame is as long as the
    // next, and loads land on the same frame however busy the machine is. A script counts frames,
    // so in a window too it drives as it does headless (slower than real time where frames are).
    if (options.Headless || !options.ScreenshotPath.empty() || !options.InputScriptPath.empty()) {
        run.FixedFrameSeconds = options.FrameSeconds;
        run.WaitForLoads = true;
    }
    return run;
}

bool Application::StartUp(const AppOptions& options) {
    s_Options = options;
    s_QuitRequested = false;
    s_Failure.clear();
    SetCurrentPlatform(options.Headless ? RuntimePlatform::Headless : RuntimePlatform::LinuxPlayer);
    if (!options.DataDir.empty()) Paths::SetDataDir(options.DataDir);
    if (!options.Language.empty() && !SetSystemLanguageOverride(options.Language))
        Log::Warning("unknown language \"" + options.Language + "\": using the device language");
    // A given seed counts even when it is 0, since the optional is tested and not its value.
    // Seeding comes before the scene load, so random draws made while loading belong to the same
    // sequence.
    const uint64_t seed = options.Seed ? *options.Seed
                          : options.Headless
                              ? 1
                              : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::Seed(seed);
    if (options.MemoryStore) {
        s_MemoryStore = std::make_unique<ScopedMemoryStore>();
    } else {
        Store::OpenDefault();
    }
    Input::SetScreenSize({static_cast<float>(options.Width), static_cast<float>(options.Height)});
    if (!options.Scene.empty() && !SceneManager::LoadScene(options.Scene)) {
        Log::Error("the start scene \"" + options.Scene + "\" could not be loaded");
        return false;
    }
    return true;
}

void Application::ShutDown() {
    // Background tasks end before the world is reset, so none is still running while its objects
    // go away.
    TaskQueue::WaitIdle();
    World::Reset();
    // With a memory store StartUp never opened the default one, so there is nothing to flush or
    // close.
    if (s_MemoryStore) {
        s_MemoryStore.reset();
        return;
    }
    Store::Flush();
    Store::Close();
}

int Application::Run(const AppOptions& options) {
    if (!options.Headless) {
        if (!s_WindowedLoop) {
            Log::Error("this build has no window back end; run with --headless");
            return 1;
        }
        // StartUp has not run at this point: on this path start-up and shut-down are left to the
        // loop.
        return s_WindowedLoop(options);
    }
    if (!StartUp(options)) {
        ShutDown();
        return 1;
    }
    const int code = RunHeadless(options);
    ShutDown();
    return code;
}

void Application::Quit() { s_QuitRequested = true; }

void Application::ReportFailure(const std::string& reason) {
    Log::Error(reason);
    // The first reason is the one that explains the rest.
    if (s_Failure.empty()) s_Failure = reason.empty() ? "unnamed failure" : reason;
}

const std::string& Application::Failure() { return s_Failure; }
bool Application::QuitRequested() { return s_QuitRequested; }
bool Application::IsHeadless() { return s_Options.Headless; }
// Refers to the copy StartUp made, so it stays valid after the caller's options are gone; the next
// StartUp overwrites it.
const AppOptions& Application::Options() { return s_Options; }
void Application::SetWindowedLoop(WindowedLoop loop) { s_WindowedLoop = std::move(loop); }

} // namespace podium
