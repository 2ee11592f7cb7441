// Levels and cars that cannot be raced are refused as the race starts, in every mode that runs one
// without a player: the run fails with a message naming the file and the problem, and a picture
// of it is not written. They used to run until the time limit and count as a result.
#include "support/AssetsOverlay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace podium {
namespace {

using testing::AssetsOverlay;
using Json = nlohmann::json;

// One key serves as the file to break, the --scene argument and the text a refusal must contain,
// so the three cannot drift apart.
constexpr const char* k_Level = "levels/circuit1.json";
// The player's car when nothing is stored; the grid puts it down last.
constexpr const char* k_PlayerCar = "models/cars/car0.json";

// Walks the object tree depth first, an object's own components before its children, and hands
// each match over by reference so that the change lands in the document itself. The contains
// checks matter: operator[] on a non-const Json adds a null member when the key is missing, which
// would then be written out with the edited file.
void EachComponent(Json& objects, const std::string& type, const std::function<void(Json&)>& change) {
    for (Json& object : objects) {
        if (object.contains("components"))
            for (Json& component : object["components"])
                if (component["type"] == type) change(component);
        if (object.contains("children")) EachComponent(object["children"], type, change);
    }
}

// The shipped file with one change.
void Edit(AssetsOverlay& overlay, const std::string& key, const std::function<void(Json&)>& change) {
    // Text that does not parse comes back as a discarded value. The assertion leaves this helper
    // alone, so in that case nothing is replaced in the overlay.
    Json file = AssetsOverlay::ReadShipped(key);
    ASSERT_FALSE(file.is_discarded()) << key;
    change(file);
    overlay.Replace(key, file.dump());
}

void WithoutRoad(AssetsOverlay& overlay) {
    Edit(overlay, k_Level, [](Json& level) {
        Json& objects = level["objects"];
        // Erasing gives back the iterator after the removed object, so the loop steps forward by
        // itself only when an object is kept. The search covers the level's top objects, not their
        // children.
        for (auto it = objects.begin(); it != objects.end();)
            it = (*it)["name"] == "Road" ? objects.erase(it) : std::next(it);
    });
}

// The spacing is captured by value at each level of lambda, because the returned function is
// stored in the case table and runs long after this call has returned.
std::function<void(AssetsOverlay&)> PointSpacing(float metres) {
    return [metres](AssetsOverlay& overlay) {
        Edit(overlay, k_Level, [metres](Json& level) {
            EachComponent(level["objects"], "RoadSection", [metres](Json& road) { road["PointSpacing"] = metres; });
        });
    };
}

void CarWithoutWheels(AssetsOverlay& overlay) {
    Edit(overlay, k_PlayerCar, [](Json& car) {
        // The wheels are looked for among the direct children of the car file's first object; the
        // rest of the car stays as shipped.
        Json& children = car["objects"][0]["children"];
        for (auto it = children.begin(); it != children.end();)
            it = (*it)["name"] == "Wheel Colliders" ? children.erase(it) : std::next(it);
    });
}

void WheelOfRadiusZero(AssetsOverlay& overlay) {
    Edit(overlay, k_PlayerCar, [](Json& car) {
        // Shared by reference across the whole recursive walk, so a single wheel is changed: the
        // first in file order, which the case table expects to be 'Wheel_Front_Left'.
        bool first = true;
        EachComponent(car["objects"], "WheelCollider", [&first](Json& wheel) {
            if (first) wheel["Radius"] = 0.0;
            first = false;
        });
    });
}

// The count is changed in the race prefab, yet the matching case expects the message to name the
// level that was started.
void NoCarsOnTheGrid(AssetsOverlay& overlay) {
    Edit(overlay, "prefabs/Race.json", [](Json& race) {
        EachComponent(race["objects"], "RaceManager", [](Json& manager) { manager["CarCount"] = 0; });
    });
}

// The code -1 lies outside the 0 to 255 a process can exit with, so a run that gave no exit code
// cannot be taken for one that did.
struct RunResult {
    int ExitCode = -1;
    std::string Output;
};

// Runs the built program through the shell and waits for it to end. The variables in front of the
// command apply to that run alone, and the offscreen driver lets it draw without a display. Errors
// are redirected after the normal output, so both land in the one file that is read back.
RunResult RunPodium(const std::string& assets, const std::string& arguments) {
    const std::string output = assets + "/output.txt";
    const std::string command = "PODIUM_ASSETS_DIR=" + assets + " SDL_VIDEODRIVER=offscreen " + PODIUM_BINARY_DIR +
                                "/bin/podium " + arguments + " >" + output + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(output);
    // The value from std::system is a wait status, not an exit code, and has to be unpacked. A
    // status that is not a normal exit becomes -1, which fails the comparison with 1 as well as
    // the one with 0.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

TEST(UnraceableLevel, IsRefusedWithTheFileAndTheProblem) {
    struct Case {
        const char* Name;
        std::function<void(AssetsOverlay&)> Break;
        const char* Arguments;
        // Each of these phrases must appear somewhere in the output, in any order.
        std::vector<std::string> Says;
    };
    // Enough frames for the grid to be put down; the race itself must never run.
    const std::string headless = std::string("--headless --scene ") + k_Level + " --frames 3000 --data-dir DATA";
    // SHOT and DATA hold the place of paths that do not exist yet, since each case gets its own
    // folder. Both strings must outlive the table, which keeps plain pointers into them.
    const std::string picture = std::string("--screenshot SHOT --scene ") + k_Level + " --frames 600";
    const Case cases[] = {
        {"no road", WithoutRoad, "--simulate", {k_Level, "no road under the track"}},
        {"no road, headless", WithoutRoad, headless.c_str(), {k_Level, "no road under the track"}},
        {"no road, picture", WithoutRoad, picture.c_str(), {k_Level, "no road under the track"}},
        {"point spacing 0", PointSpacing(0.0f), "--simulate", {k_Level, "PointSpacing 0.000 m", "no road under the track"}},
        {"point spacing below 0", PointSpacing(-2.0f), "--simulate", {k_Level, "PointSpacing -2.000 m"}},
        {"car without wheels", CarWithoutWheels, "--simulate", {k_PlayerCar, "has no wheels"}},
        {"car without wheels, headless", CarWithoutWheels, headless.c_str(), {k_PlayerCar, "has no wheels"}},
        {"wheel of radius 0", WheelOfRadiusZero, "--simulate", {k_PlayerCar, "'Wheel_Front_Left'", "radius 0.000 m"}},
        {"no cars on the grid", NoCarsOnTheGrid, "--simulate", {k_Level, "CarCount is 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new overlay for each case keeps one breakage from leaking into the next.
        AssetsOverlay overlay;
        ASSERT_FALSE(overlay.Dir().empty());
        c.Break(overlay);
        const std::string shot = overlay.Dir() + "/shot.png";
        std::string arguments = c.Arguments;
        // The search is case-sensitive, so it passes over the option name '--screenshot' and finds
        // the placeholder after it.
        if (const size_t at = arguments.find("SHOT"); at != std::string::npos) arguments.replace(at, 4, shot);
        if (const size_t at = arguments.find("DATA"); at != std::string::npos) arguments.replace(at, 4, overlay.Dir() + "/data");
        const RunResult run = RunPodium(overlay.Dir(), arguments);
        EXPECT_EQ(run.ExitCode, 1) << run.Output;
        for (const std::string& words : c.Says) EXPECT_NE(run.Output.find(words), std::string::npos) << words << "\n" << run.Output;
        // A run stopped by the time limit is told apart by these words in its output.
        EXPECT_EQ(run.Output.find("cut off"), std::string::npos) << "refused at the start, not at the time limit\n" << run.Output;
        EXPECT_FALSE(std::filesystem::exists(shot)) << "no picture of a race that cannot run";
    }
}

// The same runs on the shipped files race (the checks refuse only what is broken).
TEST(UnraceableLevel, TheShippedLevelStartsItsRace) {
    // Nothing is replaced here, so the program reads the files as shipped.
    AssetsOverlay overlay;
    ASSERT_FALSE(overlay.Dir().empty());
    const RunResult run = RunPodium(overlay.Dir(), std::string("--headless --scene ") + k_Level + " --frames 400 --data-dir " +
                                                 overlay.Dir() + "/data");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Output.find("cannot run"), std::string::npos) << run.Output;
}

} // namespace
} // namespace podium
