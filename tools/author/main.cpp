// podium-author: the authoring commands, run on scene and model files by their editor labels.
//   podium-author "Generate Waypoints" assets/levels/circuit1.json --object "Circuit/Track"
//   podium-author "Vehicle Setup" assets/models/cars/car0.json
// The file is written back only when the command succeeds; otherwise the reason is printed and
// the exit code is 1 (2 for a bad command line).
#include "cars/authoring/VehicleSetupCommand.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "track/authoring/AuthoringCommands.h"
#include "track/authoring/PhysicsCasts.h"
#include "track/authoring/SceneCasts.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

namespace {

std::string CommandList() {
    std::string text = "commands:\n";
    for (const podium::AuthoringCommandInfo& info : podium::AuthoringCommands::List())
        text += "  \"" + std::string(info.Label) + "\" on an object with a " + info.On + "\n";
    text += "  \"" + std::string(podium::VehicleSetupCommand::k_Label) +
            "\" on a car model file (--object optional: the file's car by default)\n";
    return text;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Podium authoring commands"};
    app.footer(CommandList());
    std::string label, file, object, assets;
    bool list = false;
    app.add_flag("--list", list, "list the commands and exit");
    app.add_option("command", label, "command label, e.g. \"Generate Waypoints\"");
    app.add_option("file", file, "scene file to change");
    app.add_option("--object", object, "object to run on: a path from the file's roots or a name");
    app.add_option("--assets", assets, "assets folder for prefabs the level refers to");
    CLI11_PARSE(app, argc, argv);
    if (list) {
        std::fputs(CommandList().c_str(), stdout);
        return 0;
    }
    const bool vehicleSetup = label == podium::VehicleSetupCommand::k_Label;
    if (label.empty() || file.empty() || (object.empty() && !vehicleSetup)) {
        std::fprintf(stderr, "podium-author needs a command and a file (and --object, except for \"Vehicle Setup\")\n%s", app.help().c_str());
        return 2;
    }
    if (!vehicleSetup && !podium::AuthoringCommands::Find(label)) {
        std::fprintf(stderr, "unknown command \"%s\"\n%s", label.c_str(), CommandList().c_str());
        return 2;
    }
    if (!assets.empty()) podium::Paths::SetAssetsDir(assets);

    std::string message;
    const bool ok = vehicleSetup
                        ? podium::VehicleSetupCommand::RunOnFile(file, object, message)
                        : podium::AuthoringCommands::RunOnFile(label, file, object, podium::MakePhysicsCasts, message);
    std::fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "podium-author: ", message.c_str());
    return ok ? 0 : 1;
}
