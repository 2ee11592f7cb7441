#pragma once
// A moving body. Its shape is the compound of the colliders on its object and on descendants
// that have no body of their own. The fields are read at every physics step, so a change to
// Mass, IsKinematic or CenterOfMass takes effect on the next step. The physics writes the body's
// pose into the object's transform after each step; moving the transform (or calling
// SetPosition/SetRotation) teleports the body.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

class btRigidBody;

namespace podium {

class Rigidbody : public Component {
    PODIUM_COMPONENT(Rigidbody)
public:
    float Mass = 1.0f;                 // kg
    float Drag = 0.0f;                 // linear damping, fraction of velocity lost per second
    float AngularDrag = 0.05f;
    bool UseGravity = true;
    bool IsKinematic = false;          // moved only by its transform; pushes but is not pushed
    bool Interpolate = true;           // render pose blended between the last two steps
    Vector3 CenterOfMass{0.0f};        // local frame of the object

    template <class V> void VisitFields(V& v) {
        v("Mass", Mass);
        v("Drag", Drag);
        v("AngularDrag", AngularDrag);
        v("UseGravity", UseGravity);
        v("IsKinematic", IsKinematic);
        v("Interpolate", Interpolate);
        v("CenterOfMass", CenterOfMass);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // World-space velocities (m/s and rad/s); zero before the body joins the physics.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    // Velocity of a world point carried by the body.
    Vector3 PointVelocity(const Vector3& worldPoint) const;

    // The pose of the body as of the last physics step (not interpolated).
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Teleports the body (and its object) at once.
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    Vector3 WorldCenterOfMass() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);

    // Wakes the body if it fell asleep.
    void WakeUp();

    // ---- for the physics world ----
    btRigidBody* BulletBody() const { return m_Body; }
    void SetBulletBody(btRigidBody* body) { m_Body = body; }

private:
    btRigidBody* m_Body = nullptr;     // owned by the physics world
};

} // namespace podium
