#include "platform/physics/BoxCollider.h"

#include "platform/physics/internal/BulletMath.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(BoxCollider)

std::shared_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) {
    const Vector3 half = glm::max(glm::abs(Size * scale) * 0.5f, Vector3(1e-3f));
    auto shape = std::make_shared<btBoxShape>(bullet::ToBt(half));
    // Keep the margin inside small boxes so that thin walls keep their size.
    shape->setMargin(std::min(0.04, static_cast<double>(std::min({half.x, half.y, half.z})) * 0.5));
    return shape;
}

} // namespace podium
