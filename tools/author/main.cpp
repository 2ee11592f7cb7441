// podium-author: the level authoring commands, run on scene files by their editor labels.
//   podium-author "Generate Waypoints" assets/levels/circuit1.json --object "Circuit/Track"
// The file is written back only when the command succeeds; otherwise the reason is printed and
// the exit code is 1 (2 for a bad command line).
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
    return text;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Podium level authoring commands"};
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
    if (label.empty() || file.empty() || object.empty()) {
        std::fprintf(stderr, "podium-author needs a command, a file and --object\n%s", app.help().c_str());
        return 2;
    }
    if (!podium::AuthoringCommands::Find(label)) {
        std::fprintf(stderr, "unknown command \"%s\"\n%s", label.c_str(), CommandList().c_str());
        return 2;
    }
    if (!assets.empty()) podium::Paths::SetAssetsDir(assets);

    std::string message;
    const bool ok = podium::AuthoringCommands::RunOnFile(label, file, object, podium::MakePhysicsCasts, message);
    std::fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "podium-author: ", message.c_str());
    return ok ? 0 : 1;
}
