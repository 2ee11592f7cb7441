// podium: the game. Without --headless it opens a window; with --headless it runs the same frame
// loop with no window, no sound and a fixed frame time.
#include "commands/RaceSimulation.h"
#include "commands/Telemetry.h"
#include "localization/LocalizationManager.h"
#include "platform/app/Application.h"
#include "platform/app/SystemLanguage.h"
#include "platform/app/WindowedLoop.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    podium::AppOptions options;
    CLI::App app{"Podium: a car racing game"};
    app.add_flag("--headless", options.Headless, "run without a window, sound or real time");
    app.add_option("--frames", options.Frames, "frames to run before exiting (default: until quit)");
    app.add_option("--scene", options.Scene, "start scene by name or asset path")->capture_default_str();
    uint64_t seed = 0;
    CLI::Option* seedOption = app.add_option("--seed", seed, "random seed (headless default: 1)");
    app.add_option("--data-dir", options.DataDir, "folder for settings and progress");
    app.add_option("--language", options.Language, "language code, e.g. de or ja");
    app.add_option("--input", options.InputScriptPath, "headless scripted input file");
    app.add_option("--frame-time", options.FrameSeconds, "headless frame time in seconds")->capture_default_str();
    app.add_flag("--fullscreen", options.Fullscreen, "start in fullscreen");
    std::string size;
    app.add_option("--size", size, "window size WxH, e.g. 1280x720");
    app.add_option("--screenshot", options.ScreenshotPath, "render, write a PNG to FILE and exit");
    std::string telemetryPath;
    app.add_option("--telemetry", telemetryPath, "write a CSV row per frame of the player's car to FILE");
    bool simulate = false;
    bool json = false;
    podium::SimulationOptions simulation;
    app.add_flag("--simulate", simulate, "run whole races headless, every car on autopilot, and print the results");
    app.add_option("--level", simulation.Level, "simulation: level index in the career order")->capture_default_str();
    app.add_option("--cars", simulation.Cars, "simulation: cars per race (default: the level's)");
    app.add_option("--races", simulation.Races, "simulation: races to run, seeds S, S+1, ...")->capture_default_str();
    app.add_option("--level-scene", simulation.LevelScene, "simulation: a level scene path instead of --level");
    app.add_flag("--json", json, "simulation: print one JSON object");
    CLI11_PARSE(app, argc, argv);
    if (*seedOption) options.Seed = seed;
    if (!size.empty()) {
        const size_t x = size.find('x');
        try {
            options.Width = std::stoi(size.substr(0, x));
            options.Height = std::stoi(size.substr(x + 1));
        } catch (const std::exception&) {
            std::fprintf(stderr, "--size takes WxH, e.g. 1280x720\n");
            return 2;
        }
    }
    podium::Application::SetWindowedLoop(podium::RunWindowedLoop);
    if (simulate) {
        options.Headless = true;
        options.Scene.clear();
        options.MemoryStore = options.DataDir.empty();
        if (*seedOption) simulation.Seed = seed;
        if (!podium::Application::StartUp(options)) return 1;
        const podium::SimulationResult result = podium::RaceSimulation::Run(simulation);
        podium::Application::ShutDown();
        const std::string text = json ? podium::RaceSimulation::FormatJson(result) + "\n"
                                      : podium::RaceSimulation::FormatTable(result);
        std::fputs(text.c_str(), stdout);
        for (const podium::SimulatedRace& race : result.Races)
            if (!race.Error.empty()) return 1;
        return 0;
    }
    // The menus and the race show the device's language (or the one asked for): it is loaded once,
    // before the first scene's labels fill themselves.
    if (!options.Language.empty()) podium::SetSystemLanguageOverride(options.Language);
    podium::LocalizationManager::Instance().ReloadLanguage();
    podium::Telemetry telemetry;
    if (!telemetryPath.empty()) options.AfterEveryFrame = [&telemetry] { telemetry.Record(); };
    const int status = podium::Application::Run(options);
    if (!telemetryPath.empty()) {
        std::string error;
        if (!telemetry.Save(telemetryPath, error)) {
            std::fprintf(stderr, "cannot write the telemetry %s: %s\n", telemetryPath.c_str(), error.c_str());
            return status == 0 ? 1 : status;
        }
    }
    return status;
}
