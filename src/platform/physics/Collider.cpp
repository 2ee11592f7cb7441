/*
 * Hands enabling, disabling, body lookup and shape changes straight to PhysicsWorld, passing the
 * collider itself and keeping no state here.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"

namespace podium {

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(*this); }
void Collider::OnDisable() { PhysicsWorld::Get().RemoveCollider(*this); }

Rigidbody* Collider::AttachedRigidbody() const { return PhysicsWorld::Get().BodyOf(*this); }

void Collider::MarkShapeChanged() { PhysicsWorld::Get().ColliderChanged(*this); }

} // namespace podium
