#include "ui/garage/CameraOrbit.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "ui/garage/GarageScreenManager.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(CameraOrbit)

namespace {
constexpr float k_CoastRate = 5.0f; // fraction of the drag speed lost per second of frame time
constexpr float k_FullTurnDeg = 360.0f;
} // namespace

float CameraOrbit::ClampAngle(float angle, float min, float max) {
    if (angle < -k_FullTurnDeg) angle += k_FullTurnDeg;
    if (angle > k_FullTurnDeg) angle -= k_FullTurnDeg;
    return std::clamp(angle, min, max);
}

void CameraOrbit::OnCreate() {
    m_X = InitialAngleX;
    m_Y = InitialAngleY;
    // The garage opens on another screen, where the orbit holds still: it must hold still at its
    // starting point, not wherever the camera was placed.
    ApplyPose();
}

void CameraOrbit::ApplyPose() {
    const Quaternion rotation = math::Euler(m_X, m_Y, 0.0f);
    GetTransform().SetPositionAndRotation(TargetPosition + rotation * Vector3(0.0f, 0.0f, -1.0f) * Distance, rotation);
}

bool CameraOrbit::PrimaryPointer(Vector2& position) {
    const std::vector<Pointer>& pointers = Input::Pointers();
    for (const Pointer& pointer : pointers)
        if (pointer.Id == -1 && pointer.Held) {
            position = pointer.Position;
            return true;
        }
    for (const Pointer& pointer : pointers)
        if (pointer.Held) {
            position = pointer.Position;
            return true;
        }
    position = Input::MousePosition();
    return false;
}

void CameraOrbit::OnLateUpdate() {
    if (!ScreenManager || ScreenManager->CurrentScreen() != GarageScreenManager::Screen::MainScreen) return;
    Vector2 pointer{0.0f};
    const bool held = PrimaryPointer(pointer);
    // Window pixels run downwards; the orbit counts upwards so that dragging up lowers the view.
    const Vector2 screen = Input::ScreenSize();
    const Vector3 p{pointer.x, screen.y - pointer.y, 0.0f};
    if (held) {
        if (m_LastMousePos) {
            const Vector3 d = p - *m_LastMousePos;
            if (screen.y > 0.0f) m_DeltaX = Sensitivity * (d.y / screen.y) * k_FullTurnDeg;
            if (screen.x > 0.0f) m_DeltaY = Sensitivity * (d.x / screen.x) * k_FullTurnDeg;
        }
        m_LastMousePos = p;
    } else {
        const float t = std::clamp(Time::DeltaTime() * k_CoastRate, 0.0f, 1.0f);
        m_DeltaX += (0.0f - m_DeltaX) * t;
        m_DeltaY += (0.0f - m_DeltaY) * t;
        m_LastMousePos.reset();
    }
    m_X = ClampAngle(m_X - m_DeltaX, MinAngleX, MaxAngleX);
    m_Y = ClampAngle(m_Y + m_DeltaY, -k_FullTurnDeg, k_FullTurnDeg);
    ApplyPose();
}

} // namespace podium
