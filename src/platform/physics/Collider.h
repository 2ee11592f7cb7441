#pragma once
// Colliders give an object a shape in the physics scene. A collider under a Rigidbody (on its own
// object or an ancestor) is part of that body's compound shape; one without a body is static
// scenery that follows its object if the object is moved. Triggers never push anything: they only
// report the colliders that enter them.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <memory>

class btCollisionShape;

namespace podium {

class Rigidbody;
struct MeshData;

class Collider : public Component {
public:
    bool IsTrigger = false;
    Vector3 Center{0.0f};          // shape offset in the object's local frame
    float Friction = 0.6f;         // combined with the other side's by product
    float Bounciness = 0.0f;

    template <class V> void VisitColliderFields(V& v) {
        v("IsTrigger", IsTrigger);
        v("Center", Center);
        v("Friction", Friction);
        v("Bounciness", Bounciness);
    }

    void OnEnable() override;
    void OnDisable() override;

    // The body this collider belongs to (null for static scenery), as of the last physics step.
    Rigidbody* AttachedRigidbody() const;
    // Rebuild the shape at the next step after its parameters or mesh changed.
    void MarkShapeChanged();

    // ---- for the physics world ----
    // A new Bullet shape with the object's scale baked in, or null if there is nothing to build.
    virtual std::shared_ptr<btCollisionShape> BuildShape(const Vector3& scale) = 0;
};

} // namespace podium
