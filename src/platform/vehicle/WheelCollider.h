#pragma once
// One wheel of a car: a ray from the wheel's mount point down to the ground, a spring and damper,
// and tyre friction, simulated as a wheel of the raycast vehicle of the Rigidbody above it. The
// object's position is the top of the suspension: at full extension the wheel's centre hangs
// SuspensionDistance below it. Torques are read at every physics step, so whoever writes last
// before the step (the car controller, then a nitro boost) wins.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace podium {

class Rigidbody;

struct WheelHit {
    Vector3 Point{0.0f};
    Vector3 Normal{0.0f};
    float Force = 0.0f;          // suspension force, newtons
    // From the tyre model: 0 while the tyre grips, 1 in a full slide.
    float ForwardSlip = 0.0f;    // a locked wheel skidding along its travel
    float SidewaysSlip = 0.0f;   // past the peak of sideways grip (full at three times its slip angle)
    float Friction = 1.0f;       // of the collider the wheel stands on
};

// Where the vehicle system holds a wheel, in the frame of the body's object: the top of the
// suspension, the direction it extends in and the axle.
struct WheelMount {
    Vector3 Point{0.0f};
    Vector3 Down{0.0f, -1.0f, 0.0f};
    Vector3 Axle{-1.0f, 0.0f, 0.0f};
};

class WheelCollider : public Component {
    PODIUM_COMPONENT(WheelCollider)
public:
    float Radius = 0.34f;                  // m
    float SuspensionDistance = 0.1f;       // m of travel
    float ForceAppPointDistance = 0.1f;    // m above the contact where sideways grip acts, at least
    float SuspensionSpring = 50000.0f;     // N/m
    float SuspensionDamper = 4500.0f;      // N·s/m
    // N/m of the bar to the wheel across the axle: it pushes back on the difference in their
    // compression, so that a car leans a little in a bend.
    float AntiRoll = 12000.0f;
    float Grip = 1.5f;                     // peak friction coefficient on tarmac
    float MotorTorque = 0.0f;              // N·m, positive drives forwards
    float BrakeTorque = 0.0f;              // N·m, +infinity locks the wheel
    float SteerAngle = 0.0f;               // degrees, positive turns right
    float Lock = 0.0f;                     // 0 rolling .. 1 held locked (the handbrake)
    bool Steers = false;                   // front wheels: follow the steering
    bool Drives = true;                    // the engine drives this wheel

    template <class V> void VisitFields(V& v) {
        v("Radius", Radius);
        v("SuspensionDistance", SuspensionDistance);
        v("ForceAppPointDistance", ForceAppPointDistance);
        v("SuspensionSpring", SuspensionSpring);
        v("SuspensionDamper", SuspensionDamper);
        v("AntiRoll", AntiRoll);
        v("Grip", Grip);
        v("Steers", Steers);
        v("Drives", Drives);
    }

    void OnEnable() override;
    void OnDisable() override;

    // As of the last physics step.
    bool IsGrounded() const { return m_Grounded; }
    bool GetGroundHit(WheelHit& hit) const;
    float Rpm() const { return m_Rpm; }
    // Where the wheel's centre is and how it is turned (spin and steering), for the visible wheel.
    // Worked out on request from the last step's travel, steering and spin: a race without a
    // screen never asks.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    Rigidbody* AttachedRigidbody() const { return m_Body.Get(); }

    // ---- for the vehicle system ----
    // Where the vehicle holds the wheel, given once when the vehicle is built.
    void SetMount(const WheelMount& mount);
    // `length`: how far the wheel's centre hangs below the mount; `steering`, `spin`: radians.
    void SetState(bool grounded, const WheelHit& hit, float rpm, float length, float steering, float spin);
    void SetAttachedRigidbody(Rigidbody* body);

private:
    Ref<Rigidbody> m_Body;
    bool m_Grounded = false;
    WheelHit m_Hit;
    float m_Rpm = 0.0f;
    WheelMount m_Mount;
    Quaternion m_MountFrame{1.0f, 0.0f, 0.0f, 0.0f};   // the wheel's frame unsteered and unspun
    float m_Length = 0.0f;
    float m_Steering = 0.0f;
    float m_Spin = 0.0f;
    bool m_HasPose = false;
};

} // namespace podium
