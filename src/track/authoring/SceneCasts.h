#pragma once
// The physics queries the authoring tools make against a level being edited: which point objects
// a sphere touches, where a sphere dropped straight down lands, and how far a ray runs to a wall.
// The tools take them through this interface so they run on the engine's physics in the editor
// and on simple stand-in geometry in tests.
#include "platform/core/Math.h"

#include <optional>
#include <vector>

namespace podium {

class GameObject;

class SceneCasts {
public:
    virtual ~SceneCasts() = default;

    // Brings the colliders up to date with objects that were moved or created since the last cast.
    virtual void SyncTransforms() {}
    // Objects whose colliders overlap the sphere, in a stable order, each once.
    virtual std::vector<GameObject*> OverlapSphere(const Vector3& centre, float radius) = 0;
    // Casts a sphere from `origin` along the unit vector `direction` without a distance limit:
    // the point where it first touches something, or nothing.
    virtual std::optional<Vector3> SphereCast(const Vector3& origin, float radius, const Vector3& direction) = 0;
    // Casts a ray from `origin` along the unit vector `direction` without a distance limit: the
    // distance to the first hit, or nothing.
    virtual std::optional<float> Raycast(const Vector3& origin, const Vector3& direction) = 0;
};

} // namespace podium
