#include "platform/vehicle/WheelCollider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleSystem.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(WheelCollider)

void WheelCollider::OnEnable() { VehicleSystem::Get().AddWheel(*this); }

void WheelCollider::OnDisable() {
    VehicleSystem::Get().RemoveWheel(*this);
    m_Grounded = false;
    m_HasPose = false;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!m_Grounded) return false;
    hit = m_Hit;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = GetTransform();
    if (!m_HasPose) {
        // At rest the wheel hangs half its travel below the mount.
        rotation = t.Rotation();
        position = t.Position() - t.Up() * (SuspensionDistance * 0.5f);
        return;
    }
    // Stored relative to the body's object so that the wheel follows its blended render pose.
    const Transform* frame = m_Body ? &m_Body->GetTransform() : nullptr;
    position = frame ? frame->Position() + frame->Rotation() * m_Position : m_Position;
    rotation = frame ? frame->Rotation() * m_Rotation : m_Rotation;
}

void WheelCollider::SetState(bool grounded, const WheelHit& hit, float rpm, const Vector3& position,
                             const Quaternion& rotation) {
    m_Grounded = grounded;
    m_Hit = hit;
    m_Rpm = rpm;
    const Transform* frame = m_Body ? &m_Body->GetTransform() : nullptr;
    if (frame) {
        const Quaternion inverse = glm::inverse(frame->Rotation());
        m_Position = inverse * (position - frame->Position());
        m_Rotation = inverse * rotation;
    } else {
        m_Position = position;
        m_Rotation = rotation;
    }
    m_HasPose = true;
}

void WheelCollider::SetAttachedRigidbody(Rigidbody* body) { m_Body = body; }

} // namespace podium
