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
    // The raycast vehicle's wheel frame: axle, up and forward turned by the spin about the axle,
    // then by the steering about the up direction. Relative to the body's object, so that the
    // wheel follows its blended render pose.
    const Quaternion local =
        glm::angleAxis(m_Steering, -m_Mount.Down) * glm::angleAxis(-m_Spin, m_Mount.Axle) * m_MountFrame;
    const Vector3 centre = m_Mount.Point + m_Mount.Down * m_Length;
    const Transform* body = m_Body ? &m_Body->GetTransform() : nullptr;
    if (!body) {
        position = centre;
        rotation = local;
        return;
    }
    const Quaternion turn = body->Rotation();
    position = body->Position() + turn * centre;
    rotation = turn * local;
}

void WheelCollider::SetMount(const WheelMount& mount) {
    m_Mount = mount;
    const Vector3 up = -mount.Down;
    const Vector3 right = mount.Axle;
    m_MountFrame = glm::quat_cast(glm::mat3(-right, up, glm::normalize(glm::cross(up, right))));
}

void WheelCollider::SetState(bool grounded, const WheelHit& hit, float rpm, float length, float steering, float spin) {
    m_Grounded = grounded;
    m_Hit = hit;
    m_Rpm = rpm;
    m_Length = length;
    m_Steering = steering;
    m_Spin = spin;
    m_HasPose = true;
}

void WheelCollider::SetAttachedRigidbody(Rigidbody* body) { m_Body = body; }

} // namespace podium
