#pragma once
// The race camera: follows its target from behind and above, pulling back a little and widening
// its view at speed. At speed it swings round behind the car's travel rather than its nose, so a
// car in a slide stays in view sideways on instead of the picture spinning with it; and it never
// sits behind the road, a barrier or the scenery as seen from the car (a ray from the car to the
// camera pulls it in). It moves its own object and sets the field of view of the camera component
// on the same object.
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
    float FieldOfView = 60.0f;       // degrees, standing
    float SpeedFieldOfView = 0.04f;  // extra degrees per km/h
    float MaxFieldOfView = 70.0f;    // degrees
    float TravelFromKph = 15.0f;     // below this the camera follows the nose; above, the travel

    template <class V> void VisitFields(V& v) {
        v("Target", Target);
        v("Distance", Distance);
        v("Height", Height);
        v("LookHeight", LookHeight);
        v("PositionDamping", PositionDamping);
        v("RotationDamping", RotationDamping);
        v("SpeedPullBack", SpeedPullBack);
        v("FieldOfView", FieldOfView);
        v("SpeedFieldOfView", SpeedFieldOfView);
        v("MaxFieldOfView", MaxFieldOfView);
        v("TravelFromKph", TravelFromKph);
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
