#pragma once
// Groups the wheel colliders by the Rigidbody above them and simulates each group as one Bullet
// raycast vehicle inside the physics step: the wheels' torques, steering and suspension settings
// are handed over before the step and their contacts, spin and poses read back after it.
#include "platform/physics/PhysicsWorld.h"

#include <memory>
#include <utility>
#include <vector>

namespace podium {

class WheelCollider;

class VehicleSystem final : public PhysicsStepHook {
public:
    static VehicleSystem& Get();

    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);

    void BeforeStep(float stepSeconds) override;
    void AfterStep(float stepSeconds) override;
    void OnBodyRemoved(Rigidbody& body) override;
    void OnPhysicsReset() override;

    struct Rig;

private:
    VehicleSystem();
    ~VehicleSystem() override;
    void Rebuild();
    // Whether the wheels' bodies (m_Driven) group exactly as the vehicles there are.
    bool RigsMatch() const;

    std::vector<WheelCollider*> m_Wheels;
    // Each wheel's body, in the order the wheels joined; kept so that a body coming or going
    // elsewhere (a pick-up, a respawn) regroups without allocating.
    std::vector<std::pair<Rigidbody*, WheelCollider*>> m_Driven;
    std::vector<std::unique_ptr<Rig>> m_Rigs;
    bool m_Dirty = false;
};

} // namespace podium
