#pragma once
// The game's two back ends around one frame loop: a window (SDL2 and OpenGL) or headless (no
// window, no sound, a fixed frame time, scripted input) for tests and simulations.
#include "platform/core/RunOptions.h"
#include "platform/input/InputScript.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace podium {

struct AppOptions {
    bool Headless = false;
    int64_t Frames = -1;                 // frames to run, -1 until quit
    std::string Scene = "Garage";        // the start scene; empty starts with none
    std::optional<uint64_t> Seed;        // random seed; headless runs default to 1
    std::string DataDir;                 // overrides PODIUM_DATA_DIR and XDG_DATA_HOME
    std::string Language;                // overrides the device language
    std::string InputScriptPath;         // scripted input, in every mode
    float FrameSeconds = 1.0f / 60.0f;   // the frame time of headless, picture and scripted runs
    int Width = 1280;
    int Height = 720;
    bool Fullscreen = false;
    std::string ScreenshotPath;          // render, save a PNG and exit
    bool MemoryStore = false;            // settings and progress in memory only, never saved
    bool Autopilot = false;              // the player's car drives itself (pictures of a race)
    int32_t CarCount = -1;               // cars on a race's grid; -1 keeps the level's
    std::function<void()> AfterEveryFrame;  // after every frame of the run, in every mode
};

class Application {
public:
    // Runs the game until it quits or the frame count is reached; returns the exit code.
    static int Run(const AppOptions& options);
    // Asks the loop to end after the current frame.
    static void Quit();
    static bool IsHeadless();
    static const AppOptions& Options();

    // Content the run cannot go on with (a level that cannot be raced): the reason goes to the
    // log as an error; headless runs and pictures stop after the frame and exit non-zero, while a
    // window stays open so the player can leave through the menus. Cleared by StartUp.
    static void ReportFailure(const std::string& reason);
    static const std::string& Failure();

    // The window back end plugs in here (the windowed loop lives beside the window code).
    using WindowedLoop = std::function<int(const AppOptions&)>;
    static void SetWindowedLoop(WindowedLoop loop);

    // Shared by both back ends: data folder, store, language, seed, start scene.
    static bool StartUp(const AppOptions& options);
    static void ShutDown();
    static bool QuitRequested();

    // The scripted input the options name, if any; false (and a message in the log) when it cannot
    // be read or parsed.
    static bool LoadInputScript(const AppOptions& options, std::optional<InputScript>& script);
    // How the frames of a run with these options go.
    static RunOptions RunOptionsFor(const AppOptions& options);
};

} // namespace podium
