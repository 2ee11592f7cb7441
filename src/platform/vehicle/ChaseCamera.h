#pragma once
// The race camera: follows its target from behind and above, turning with it smoothly and pulling
// back a little at speed. It only moves its own object; the camera component that renders sits on
// the same object.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace podium {

class ChaseCamera : public Component {
    PODIUM_COMPONENT(ChaseCamera)
public:
    Ref<GameObject> Target;
    float Distance = 6.5f;           // m behind the target
    float Height = 2.2f;             // m above the target
    float LookHeight = 0.9f;         // m above the target's origin the camera looks at
    float PositionDamping = 8.0f;    // 1/s, how fast the camera catches up
    float RotationDamping = 4.0f;    // 1/s, how fast it swings round behind the car
    float SpeedPullBack = 0.012f;    // extra metres behind per km/h

    template <class V> void VisitFields(V& v) {
        v("Target", Target);
        v("Distance", Distance);
        v("Height", Height);
        v("LookHeight", LookHeight);
        v("PositionDamping", PositionDamping);
        v("RotationDamping", RotationDamping);
        v("SpeedPullBack", SpeedPullBack);
    }

    // Follows `target` from now on and jumps behind it at once.
    void SetTarget(GameObject* target);
    // Places the camera behind the target without smoothing.
    void SnapToTarget();

    void OnLateUpdate() override;

private:
    float m_Yaw = 0.0f;          // degrees, the heading the camera looks along
    Vector3 m_Offset{0.0f};      // from the target to the camera
    bool m_Placed = false;
};

} // namespace podium
