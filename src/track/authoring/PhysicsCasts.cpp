#include "track/authoring/PhysicsCasts.h"

#include "track/authoring/SceneCasts.h"

namespace podium {

// Until the level's colliders join a physics scene there is nothing to cast against: commands
// that cast report that instead of guessing.
std::unique_ptr<SceneCasts> MakePhysicsCasts(Scene&) { return nullptr; }

} // namespace podium
