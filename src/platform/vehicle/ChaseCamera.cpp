#include "platform/vehicle/ChaseCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(ChaseCamera)

namespace {
// The pose the target is drawn at this frame: a body's blended pose, else its transform.
void TargetPose(GameObject& target, Vector3& position, Quaternion& rotation, Vector3& velocity) {
    velocity = Vector3(0.0f);
    if (auto* body = target.GetComponent<Rigidbody>()) {
        velocity = body->Velocity();
        if (PhysicsWorld::Get().RenderPose(*body, position, rotation)) return;
    }
    position = target.GetTransform().Position();
    rotation = target.GetTransform().Rotation();
}

float YawOf(const Quaternion& rotation) {
    const Vector3 f = rotation * math::k_Forward;
    return std::atan2(f.x, f.z) * math::k_Rad2Deg;
}

float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}
} // namespace

void ChaseCamera::SetTarget(GameObject* target) {
    Target = target;
    SnapToTarget();
}

void ChaseCamera::SnapToTarget() {
    m_Placed = false;
    OnLateUpdate();
}

void ChaseCamera::OnLateUpdate() {
    GameObject* target = Target.Get();
    if (!target) return;
    Vector3 position, velocity;
    Quaternion rotation;
    TargetPose(*target, position, rotation, velocity);
    const float dt = Time::DeltaTime();
    const float targetYaw = YawOf(rotation);
    if (!m_Placed) m_Yaw = targetYaw;
    else m_Yaw += DeltaAngle(m_Yaw, targetYaw) * math::Clamp01(RotationDamping * dt);
    const Vector3 behind = math::AngleAxis(m_Yaw, math::k_Up) * math::k_Forward;
    const float speedKph = math::Magnitude(velocity) * 3.6f;
    const float distance = Distance + SpeedPullBack * speedKph;
    const Vector3 wantedOffset = -behind * distance + math::k_Up * Height;
    // Damped relative to the target, so the camera does not fall behind a fast car.
    m_Offset = m_Placed ? math::Lerp(m_Offset, wantedOffset, PositionDamping * dt) : wantedOffset;
    Transform& t = GetTransform();
    t.SetPosition(position + m_Offset);
    t.LookAt(position + math::k_Up * LookHeight);
    m_Placed = true;
}

} // namespace podium
