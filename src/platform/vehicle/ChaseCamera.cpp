#include "platform/vehicle/ChaseCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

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

// The camera stays this far short of what the ray from the car meets.
constexpr float k_WallClearanceM = 0.3f;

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
    const float speedKph = math::Magnitude(velocity) * 3.6f;
    // Behind the travel at speed, behind the nose when slow or reversing; the two blend over the
    // first few km/h past TravelFromKph so the swing is smooth.
    float targetYaw = YawOf(rotation);
    const Vector3 travel = math::Horizontal(velocity);
    const Vector3 nose = math::Horizontal(rotation * math::k_Forward);
    if (math::Magnitude(travel) > 0.1f && glm::dot(travel, nose) > 0.0f) {
        const float travelYaw = std::atan2(travel.x, travel.z) * math::k_Rad2Deg;
        const float blend = math::Clamp01((speedKph - TravelFromKph) / std::max(TravelFromKph, 1.0f));
        targetYaw += DeltaAngle(targetYaw, travelYaw) * blend;
    }
    if (!m_Placed) m_Yaw = targetYaw;
    else m_Yaw += DeltaAngle(m_Yaw, targetYaw) * math::Clamp01(RotationDamping * dt);
    const Vector3 behind = math::AngleAxis(m_Yaw, math::k_Up) * math::k_Forward;
    const float distance = Distance + SpeedPullBack * speedKph;
    const Vector3 wantedOffset = -behind * distance + math::k_Up * Height;
    // Damped relative to the target, so the camera does not fall behind a fast car.
    m_Offset = m_Placed ? math::Lerp(m_Offset, wantedOffset, PositionDamping * dt) : wantedOffset;
    const Vector3 lookAt = position + math::k_Up * LookHeight;
    Vector3 cameraAt = position + m_Offset;
    // Seen from the car, no scenery may stand between it and the camera (the road, a barrier, a
    // bank); cars, this one included, do not count: the ray goes on through them.
    const Vector3 toCamera = cameraAt - lookAt;
    const float reach = math::Magnitude(toCamera);
    if (reach > 0.01f) {
        const Vector3 direction = toCamera / reach;
        float from = 0.0f;
        RaycastHit hit;
        for (int cast = 0; cast < 4 && PhysicsWorld::Get().Raycast(lookAt + direction * from, direction, hit,
                                                                   reach + k_WallClearanceM - from);
             ++cast) {
            if (!hit.Body) {
                cameraAt = lookAt + direction * std::max(from + hit.Distance - k_WallClearanceM, 0.5f);
                break;
            }
            from += hit.Distance + 0.05f;
        }
    }
    Transform& t = GetTransform();
    t.SetPosition(cameraAt);
    t.LookAt(lookAt);
    if (Camera* camera = GetComponent<Camera>())
        camera->FieldOfView = std::min(FieldOfView + SpeedFieldOfView * speedKph, std::max(MaxFieldOfView, FieldOfView));
    m_Placed = true;
}

} // namespace podium
