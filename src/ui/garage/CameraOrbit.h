#pragma once
// Turns the garage camera around the shown car when the player drags a finger or the mouse, keeps
// turning for a moment after release and slows down smoothly. It moves only while the garage's
// main screen is shown; elsewhere it holds still and coasting resumes where it stopped.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <optional>

namespace podium {

class GarageScreenManager;

class CameraOrbit : public Component {
    PODIUM_COMPONENT(CameraOrbit)
public:
    Vector3 TargetPosition{0.0f, 0.0f, 0.0f};
    float Sensitivity = 1.0f;       // a drag over the whole screen turns by Sensitivity x 360 degrees
    float MinAngleX = -20.0f;       // degrees
    float MaxAngleX = 80.0f;        // degrees
    float InitialAngleX = 30.0f;    // degrees
    float InitialAngleY = 60.0f;    // degrees
    float Distance = 5.0f;          // metres
    Ref<GarageScreenManager> ScreenManager;

    template <class V> void VisitFields(V& v) {
        v("TargetPosition", TargetPosition);
        v("Sensitivity", Sensitivity);
        v("MinAngleX", MinAngleX);
        v("MaxAngleX", MaxAngleX);
        v("InitialAngleX", InitialAngleX);
        v("InitialAngleY", InitialAngleY);
        v("Distance", Distance);
        v("ScreenManager", ScreenManager);
    }

    // Brings an angle that has wound past a full turn back by one, then clamps it (degrees).
    static float ClampAngle(float angle, float min, float max);

    float AngleX() const { return m_X; }
    float AngleY() const { return m_Y; }
    float DeltaX() const { return m_DeltaX; }
    float DeltaY() const { return m_DeltaY; }

    void OnCreate() override;
    void OnLateUpdate() override;

private:
    // The primary pointer (the mouse, else the first touch): its position and whether it is held.
    static bool PrimaryPointer(Vector2& position);
    // Camera at Distance from the target along the current angles, looking at it.
    void ApplyPose();

    std::optional<Vector3> m_LastMousePos;
    float m_DeltaX = 0.0f;
    float m_DeltaY = 0.0f;
    float m_X = 0.0f;
    float m_Y = 0.0f;
};

} // namespace podium
