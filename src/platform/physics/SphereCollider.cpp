/*
 * Builds the collider's Bullet sphere: Radius 0.5 at scale (1, 3, 2) gives 1.5, and a result below
 * 0.001 is raised to it.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/internal/BulletMath.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(SphereCollider)

std::shared_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) {
    const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::make_shared<btSphereShape>(std::max(Radius * s, 1e-3f));
}

} // namespace podium
