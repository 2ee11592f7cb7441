#pragma once
#include "track/authoring/AuthoringCommands.h"

namespace podium {

// The casts of the authoring commands against the engine's physics scene.
std::unique_ptr<SceneCasts> MakePhysicsCasts(Scene& scene);

} // namespace podium
