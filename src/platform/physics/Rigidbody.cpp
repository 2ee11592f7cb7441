/*
 * Turns calls from game code into calls on the Bullet body that the physics world owns. Enabling
 * and disabling add the component to that world and take it out again. Methods that need the body
 * get it through Live, which may flush the world first, and fall back to zero, the transform or
 * doing nothing when there is none. Velocity setters and forces ignore kinematic bodies; teleports
 * are passed to the physics world with a null for the part that stays.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/BulletMath.h"

namespace podium {

using bullet::FromBt;
using bullet::ToBt;

PODIUM_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(*this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().RemoveBody(*this); }
void Rigidbody::OnDestroy() { PhysicsWorld::Get().RemoveBody(*this); }

namespace {
// Builds a body that joined this frame so that game code can use it before the first step.
btRigidBody* Live(const Rigidbody& body) {
    // Only an active, enabled body triggers the flush; otherwise the pointer can stay null, which
    // is why callers test it.
    if (!body.BulletBody() && body.IsActiveAndEnabled()) PhysicsWorld::Get().Flush();
    return body.BulletBody();
}
} // namespace

Vector3 Rigidbody::Velocity() const {
    const btRigidBody* b = Live(*this);
    return b ? FromBt(b->getLinearVelocity()) : Vector3(0.0f);
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (btRigidBody* b = Live(*this); b && !IsKinematic) {
        b->setLinearVelocity(ToBt(velocity));
        // A zero velocity does not wake a body that is asleep.
        if (velocity != Vector3(0.0f)) b->activate(true);
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    const btRigidBody* b = Live(*this);
    return b ? FromBt(b->getAngularVelocity()) : Vector3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    if (btRigidBody* b = Live(*this); b && !IsKinematic) {
        b->setAngularVelocity(ToBt(angularVelocity));
        if (angularVelocity != Vector3(0.0f)) b->activate(true);
    }
}

Vector3 Rigidbody::PointVelocity(const Vector3& worldPoint) const {
    const btRigidBody* b = Live(*this);
    if (!b) return Vector3(0.0f);
    // Bullet wants the offset from the centre of mass in world axes: turning at (0, 2, 0) rad/s, a
    // point at offset (0, 0, 3) gains (6, 0, 0) m/s over the centre.
    return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

Vector3 Rigidbody::Position() const {
    const btRigidBody* b = Live(*this);
    if (!b) return GetTransform().Position();
    const Quaternion rotation = FromBt(b->getWorldTransform().getRotation());
    return FromBt(b->getWorldTransform().getOrigin()) - rotation * CenterOfMass;
}

Quaternion Rigidbody::Rotation() const {
    const btRigidBody* b = Live(*this);
    return b ? FromBt(b->getWorldTransform().getRotation()) : GetTransform().Rotation();
}

void Rigidbody::SetPosition(const Vector3& position) { PhysicsWorld::Get().TeleportBody(*this, &position, nullptr); }
void Rigidbody::SetRotation(const Quaternion& rotation) { PhysicsWorld::Get().TeleportBody(*this, nullptr, &rotation); }

Vector3 Rigidbody::WorldCenterOfMass() const {
    const btRigidBody* b = Live(*this);
    return b ? FromBt(b->getCenterOfMassPosition()) : GetTransform().TransformPoint(CenterOfMass);
}

namespace {
// Forces act over the coming step; impulses change the velocity at once.
btVector3 Scaled(const btRigidBody& b, const Vector3& v, ForceMode mode) {
    // Bullet divides by the mass again, so an acceleration of 2 on a mass of 1200 becomes a force
    // of 2400. An inverse mass of 0, an immovable body, gives 0 instead of a division by zero.
    const double mass = b.getInvMass() > 0.0 ? 1.0 / b.getInvMass() : 0.0;
    switch (mode) {
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: return ToBt(v) * mass;
        case ForceMode::Force:
        case ForceMode::Impulse: return ToBt(v);
    }
    return ToBt(v);
}
bool IsImpulse(ForceMode mode) { return mode == ForceMode::Impulse || mode == ForceMode::VelocityChange; }
} // namespace

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* b = Live(*this);
    if (!b || IsKinematic) return;
    // Bullet does not move a sleeping body in a step, so it is woken before the force is added.
    b->activate(true);
    if (IsImpulse(mode)) b->applyCentralImpulse(Scaled(*b, force, mode));
    else b->applyCentralForce(Scaled(*b, force, mode));
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    btRigidBody* b = Live(*this);
    if (!b || IsKinematic) return;
    b->activate(true);
    const btVector3 arm = ToBt(worldPoint) - b->getCenterOfMassPosition();
    if (IsImpulse(mode)) b->applyImpulse(Scaled(*b, force, mode), arm);
    else b->applyForce(Scaled(*b, force, mode), arm);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* b = Live(*this);
    if (!b || IsKinematic) return;
    b->activate(true);
    // With an inertia of 500 about the axis, an angular acceleration of 2 becomes a torque of
    // 1000, which Bullet divides back to 2.
    btVector3 t = ToBt(torque);
    // Mass-independent modes scale by the inertia so that the angular change is what was asked.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange)
        t = b->getInvInertiaTensorWorld().inverse() * t;
    if (IsImpulse(mode)) b->applyTorqueImpulse(t);
    else b->applyTorque(t);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    AddForce(Rotation() * localForce, mode);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Live(*this)) b->activate(true);
}

} // namespace podium
