#pragma once
#include "platform/physics/Collider.h"

namespace podium {

// A sphere of Radius metres around Center; non-uniform scale takes the largest axis.
class SphereCollider : public Collider {
    PODIUM_COMPONENT(SphereCollider)
public:
    float Radius = 0.5f;

    template <class V> void VisitFields(V& v) {
        VisitColliderFields(v);
        v("Radius", Radius);
    }

    std::shared_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
};

} // namespace podium
