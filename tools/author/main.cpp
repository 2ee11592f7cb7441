// podium-author: the authoring commands, run on scene and model files by their editor labels.
//   podium-author "Generate Waypoints" assets/levels/circuit1.json --object "Circuit/Track"
//   podium-author "Vehicle Setup" assets/models/cars/car0.json
//   podium-author "Take Screenshot" levels/circuit1.json --name "Level 1" --frames 300
//   podium-author "Add Coins" --data-dir ~/.local/share/podium
// The file is written back only when the command succeeds; otherwise the reason is printed and
// the exit code is 1 (2 for a bad command line).
#include "cars/authoring/VehicleSetupCommand.h"
#include "commands/AddCoinsCommand.h"
#include "commands/ScreenshotCommand.h"
#include "debug/ScreenshotTaker.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "track/authoring/AuthoringCommands.h"
#include "track/authoring/PhysicsCasts.h"
#include "track/authoring/SceneCasts.h"
#include "ui/garage/CarSelection.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

namespace {

// The help footer, the --list output and the unknown-command error all print this text. It takes
// each label from the command that owns it, the same constants main compares against, so the list
// cannot drift from what is accepted. Every entry ends in a newline, so callers add none.
std::string CommandList() {
    std::string text = "commands:\n";
    for (const podium::AuthoringCommandInfo& info : podium::AuthoringCommands::List())
        text += "  \"" + std::string(info.Label) + "\" on an object with a " + info.On + "\n";
    text += "  \"" + std::string(podium::VehicleSetupCommand::k_Label) +
            "\" on a car model file (--object optional: the file's car by default)\n";
    text += "  \"" + std::string(podium::ScreenshotTaker::k_CommandLabel) +
            "\" on a scene (name or asset key): saves <data dir>/_Main/Images/<--name>.png, never over an existing one\n";
    text += "  \"" + std::string(podium::AddCoinsCommand::k_Label) + "\" on the player's progress (--data-dir, or the default data folder): " +
            std::to_string(podium::CarSelection::k_AddCoinsAmount) + " coins more\n";
    return text;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Podium authoring commands"};
    // Set before parsing, because --help is answered inside CLI11_PARSE.
    app.footer(CommandList());
    std::string label, file, object, assets;
    bool list = false;
    app.add_flag("--list", list, "list the commands and exit");
    app.add_option("command", label, "command label, e.g. \"Generate Waypoints\"");
    app.add_option("file", file, "scene file to change");
    app.add_option("--object", object, "object to run on: a path from the file's roots or a name");
    app.add_option("--assets", assets, "assets folder for prefabs the level refers to");
    // Filled directly by the options below. DataDir also serves "Add Coins", although the struct
    // belongs to the screenshot command.
    podium::ScreenshotCommandOptions shot;
    app.add_option("--name", shot.Name, "\"Take Screenshot\": the picture's name")->capture_default_str();
    app.add_option("--frames", shot.Frames, "\"Take Screenshot\": frames to run first")->capture_default_str();
    app.add_option("--press", shot.Press, "\"Take Screenshot\": buttons (object paths) to click before the shot");
    app.add_option("--data-dir", shot.DataDir, "\"Take Screenshot\", \"Add Coins\": the player's data folder");
    // This macro returns from main itself on --help or a parse error, so nothing below runs in
    // those cases.
    CLI11_PARSE(app, argc, argv);
    if (list) {
        std::fputs(CommandList().c_str(), stdout);
        return 0;
    }
    // Handled ahead of the file and object checks because it works on the player's progress and
    // needs neither.
    if (label == podium::AddCoinsCommand::k_Label) {
        std::string message;
        const bool ok = podium::AddCoinsCommand::Run(shot.DataDir, message);
        std::fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "podium-author: ", message.c_str());
        return ok ? 0 : 1;
    }
    const bool vehicleSetup = label == podium::VehicleSetupCommand::k_Label;
    const bool screenshot = label == podium::ScreenshotTaker::k_CommandLabel;
    // An empty label is let through so that the usage check below reports it, rather than an
    // unknown command with no name.
    if (!label.empty() && !vehicleSetup && !screenshot && !podium::AuthoringCommands::Find(label)) {
        std::fprintf(stderr, "podium-author: unknown command \"%s\"\n%s", label.c_str(), CommandList().c_str());
        return 2;
    }
    // A screenshot without a file skips this block and ends at the usage check, so a screenshot
    // never reaches the scene commands at the bottom.
    if (screenshot && !file.empty()) {
        shot.Scene = file;
        // Must come before Run, which works with the assets folder in force; without --assets the
        // default stays.
        if (!assets.empty()) podium::Paths::SetAssetsDir(assets);
        std::string message;
        const bool ok = podium::ScreenshotCommand::Run(shot, message);
        std::fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "podium-author: ", message.c_str());
        return ok ? 0 : 1;
    }
    // For example, "Generate Waypoints" with a file but no --object exits with 2 here, while
    // "Vehicle Setup" with the same arguments goes on with an empty object, meaning the file's own
    // car.
    if (label.empty() || file.empty() || (object.empty() && !vehicleSetup)) {
        std::fprintf(stderr, "podium-author needs a command and a file (and --object, except for \"Vehicle Setup\")\n%s", app.help().c_str());
        return 2;
    }
    if (!assets.empty()) podium::Paths::SetAssetsDir(assets);

    std::string message;
    // Only "Vehicle Setup" or a label that Find recognised gets this far, so two branches are
    // enough.
    const bool ok = vehicleSetup
                        ? podium::VehicleSetupCommand::RunOnFile(file, object, message)
                        : podium::AuthoringCommands::RunOnFile(label, file, object, podium::MakePhysicsCasts, message);
    // Success goes to stdout as the bare message; failure goes to stderr with the program's name
    // in front, which keeps the two apart in scripts.
    std::fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "podium-author: ", message.c_str());
    return ok ? 0 : 1;
}
