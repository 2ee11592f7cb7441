#pragma once
// The authoring commands by their editor labels, run on a level file: the file is loaded into a
// scene of its own, the command runs on the named object, and the level is saved back only when
// the command succeeded. Objects that the level's components make for themselves when it loads
// (road meshes and the like) are no part of the file and are left out of the saved level.
#include "platform/core/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace podium {

class GameObject;
class Scene;
class SceneCasts;

struct AuthoringCommandInfo {
    const char* Label;
    const char* On;     // the component the target object must carry
    bool NeedsCasts;    // whether it may cast against the level's physics
};

// Makes the casts for a level once it is live (the engine's physics in the tool, stand-ins in tests).
using SceneCastsFactory = std::function<std::unique_ptr<SceneCasts>(Scene&)>;

class AuthoringCommands {
public:
    static const std::vector<AuthoringCommandInfo>& List();
    static const AuthoringCommandInfo* Find(const std::string& label);

    // Runs `label` on the object at `objectPath` (a path from the file's roots, or the name of
    // the first object so named). On failure `message` says why and the file is not written.
    static bool RunOnFile(const std::string& label, const std::string& filePath, const std::string& objectPath,
                          const SceneCastsFactory& makeCasts, std::string& message);

    // Runs `label` on a live object; `casts` may be null for commands that cast nothing.
    static bool Run(const std::string& label, GameObject& object, SceneCasts* casts, std::string& error);
};

} // namespace podium
