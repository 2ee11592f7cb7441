#pragma once
#include "platform/physics/Collider.h"

namespace podium {

// An oriented box of Size metres (full extents) around Center.
class BoxCollider : public Collider {
    PODIUM_COMPONENT(BoxCollider)
public:
    Vector3 Size{1.0f};

    template <class V> void VisitFields(V& v) {
        VisitColliderFields(v);
        v("Size", Size);
    }

    std::shared_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
};

} // namespace podium
