// podium: the game. Without --headless it opens a window; with --headless it runs the same frame
// loop with no window, no sound and a fixed frame time.
#include "commands/RaceSimulation.h"
#include "commands/Telemetry.h"
#include "localization/LocalizationManager.h"
#include "platform/app/Application.h"
#include "platform/app/SystemLanguage.h"
#include "platform/app/WindowedLoop.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {
// "WxH" with both sides from 1 to 16384 pixels and nothing else around them.
bool ParseSize(std::string_view text, int& width, int& height) {
    constexpr int k_MaxSidePixels = 16384;
    // Splits at the first "x": a second one, as in "800x600x2", lands in the height, where parsing
    // stops after "600" and the end check refuses the rest.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto side = [](std::string_view digits, int& out) {
        const auto [end, code] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return code == std::errc() && end == digits.data() + digits.size() && !digits.empty() && digits[0] != '-' &&
               out >= 1 && out <= k_MaxSidePixels;
    };
    // Each side stores its number before the range is checked, so width and height count only when
    // the result is true.
    return side(text.substr(0, x), width) && side(text.substr(x + 1), height);
}
} // namespace

// Reads the options, then takes one of two ways: a batch of simulated races that prints its
// results and exits, or the game loop until it ends. The exit code is 2 for a bad --size and 1
// when the simulation cannot start, one of its races does not finish, or the telemetry cannot be
// saved after a run that returned 0. A finished simulation gives 0; otherwise the code comes from
// CLI11 or Application::Run.
int main(int argc, char** argv) {
    podium::AppOptions options;
    CLI::App app{"Podium: a car racing game"};
    app.add_flag("--headless", options.Headless, "run without a window, sound or real time");
    // The upper bound is built from a 64-bit one, because shifting a 32-bit int by 40 places is
    // undefined.
    app.add_option("--frames", options.Frames, "frames to run before exiting (default: until quit)")
        ->check(CLI::Range(int64_t{0}, int64_t{1} << 40));
    app.add_option("--scene", options.Scene, "start scene by name or asset path")->capture_default_str();
    uint64_t seed = 0;
    // The option object is kept because the value alone cannot tell a missing --seed from --seed
    // 0.
    CLI::Option* seedOption = app.add_option("--seed", seed, "random seed (headless default: 1)");
    app.add_option("--data-dir", options.DataDir, "folder for settings and progress");
    app.add_option("--language", options.Language, "language code, e.g. de or ja");
    app.add_option("--input", options.InputScriptPath, "scripted input file (key and pointer actions by frame; frames of fixed length)")->check(CLI::ExistingFile);
    app.add_option("--frame-time", options.FrameSeconds, "headless frame time in seconds")
        ->capture_default_str()
        ->check(CLI::Range(0.0001f, 1.0f));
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
    app.add_option("--level", simulation.Level, "simulation: level index in the career order")
        ->capture_default_str()
        ->check(CLI::Range(0, 9999));
    // Serves both ways: the number stays in the simulation options and is also copied to
    // options.CarCount below.
    app.add_option("--cars", simulation.Cars, "cars per race (default: the level's)")->check(CLI::Range(1, 100));
    app.add_flag("--autopilot", options.Autopilot, "the player's car drives itself, e.g. for a picture of a race");
    app.add_option("--races", simulation.Races, "simulation: races to run, seeds S, S+1, ...")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--car", simulation.PlayerCar, "simulation: catalogue index of the player's car (default: the stored choice)")
        ->check(CLI::Range(0, 9999));
    app.add_option("--max-race-seconds", simulation.MaxRaceSeconds, "simulation: game time after which a race is cut off")
        ->capture_default_str()
        ->check(CLI::Range(1.0f, 36000.0f));
    app.add_option("--level-scene", simulation.LevelScene, "simulation: a level scene path instead of --level");
    app.add_flag("--json", json, "simulation: print one JSON object");
    // The macro returns from main on a bad option and on --help, so the code below sees only
    // values that passed the checks above.
    CLI11_PARSE(app, argc, argv);
    if (*seedOption) options.Seed = seed;
    options.CarCount = simulation.Cars;
    if (!size.empty() && !ParseSize(size, options.Width, options.Height)) {
        std::fprintf(stderr, "--size takes WxH from 1x1 to 16384x16384, e.g. 1280x720 (not \"%s\")\n", size.c_str());
        return 2;
    }

    // A language the game has no texts for shows English: say so rather than leave the player guessing.
    if (const auto language = podium::ParseLanguageCode(options.Language);
        !options.Language.empty() && (!language || *language == podium::SystemLanguage::Other))
        std::fprintf(stderr, "podium: no texts in the language \"%s\"; English is shown\n", options.Language.c_str());
    podium::Application::SetWindowedLoop(podium::RunWindowedLoop);
    if (simulate) {
        // A simulation runs headless and with no start scene, whatever --headless and --scene
        // said.
        options.Headless = true;
        options.Scene.clear();
        options.MemoryStore = options.DataDir.empty();
        if (*seedOption) simulation.Seed = seed;
        if (!podium::Application::StartUp(options)) return 1;
        const podium::SimulationResult result = podium::RaceSimulation::Run(simulation);
        podium::Application::ShutDown();
        // The result is a value held here, so it can be formatted after ShutDown. Only the JSON
        // form gets its line end added here.
        const std::string text = json ? podium::RaceSimulation::FormatJson(result) + "\n"
                                      : podium::RaceSimulation::FormatTable(result);
        std::fputs(text.c_str(), stdout);
        // A race that failed or ran into the time limit is no result.
        int status = 0;
        // One bad race among many is enough for exit code 1; the results are already printed by
        // then.
        for (const podium::SimulatedRace& race : result.Races)
            if (!race.Error.empty() || !race.Completed) status = 1;
        if (status != 0) std::fprintf(stderr, "podium: a race did not finish (see the results above)\n");
        return status;
    }
    // The menus and the race show the device's language (or the one asked for): it is loaded once,
    // before the first scene's labels fill themselves.
    if (!options.Language.empty()) podium::SetSystemLanguageOverride(options.Language);
    // An override must be set before this call, which asks GetSystemLanguage for the language to
    // load. The first use of Instance() loads the English fallback table before that.
    podium::LocalizationManager::Instance().ReloadLanguage();
    podium::Telemetry telemetry;
    // The hook holds telemetry by reference, which works because the object outlives the Run call
    // below.
    if (!telemetryPath.empty()) options.AfterEveryFrame = [&telemetry] { telemetry.Record(); };
    const int status = podium::Application::Run(options);
    if (!telemetryPath.empty()) {
        std::string error;
        if (!telemetry.Save(telemetryPath, error)) {
            std::fprintf(stderr, "cannot write the telemetry %s: %s\n", telemetryPath.c_str(), error.c_str());
            // A failed save turns a status of 0 into 1 but does not hide an error from the run: 3
            // stays 3.
            return status == 0 ? 1 : status;
        }
    }
    return status;
}
