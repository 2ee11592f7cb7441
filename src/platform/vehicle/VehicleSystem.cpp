#include "platform/vehicle/VehicleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/StaticMeshGrid.h"
#include "platform/vehicle/WheelCollider.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace podium {

using bullet::FromBt;
using bullet::ToBt;

namespace {

// A locked wheel: the largest brake impulse that still keeps Bullet's arithmetic finite.
constexpr double k_LockedBrakeImpulse = 1e9;
// Cosine of the steepest ground a wheel stands on (about 78 degrees).
constexpr double k_SteepestContact = 0.2;

// Wheel rays see everything solid except the car's own body and what its layer ignores.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis) : m_World(world), m_Chassis(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& a, const btVector3& b, const btCollisionObject& self)
                : ClosestRayResultCallback(a, b), Self(self) {}
            const btCollisionObject& Self;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (object == &Self || !object->hasContactResponse()) return false;
                return PhysicsWorld::Get().LayersCollide(Self.getUserIndex2(), object->getUserIndex2());
            }
        } callback(from, to, m_Chassis);
        PhysicsWorld::Get().StaticMeshes().RayTest(m_World, from, to, callback);
        if (!callback.hasHit() || callback.m_hitNormalWorld.length2() < 1e-12) return nullptr;
        // A wheel cannot stand on a surface nearly along its ray (a car on its side touching the
        // ground or a wall): Bullet's tyre frame degenerates there (the axle along the normal).
        const btVector3 up = (from - to).normalized();
        if (callback.m_hitNormalWorld.normalized().dot(up) < k_SteepestContact) return nullptr;
        result.m_hitPointInWorld = callback.m_hitPointWorld;
        result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
        result.m_distFraction = callback.m_closestHitFraction;
        return const_cast<btCollisionObject*>(callback.m_collisionObject);
    }

private:
    btDynamicsWorld& m_World;
    const btCollisionObject& m_Chassis;
};

} // namespace

struct VehicleSystem::Rig {
    Rigidbody* Body = nullptr;
    btRigidBody* Chassis = nullptr;          // the Bullet body the vehicle was built on
    std::vector<WheelCollider*> Wheels;      // vehicle wheel i is Wheels[i]
    std::unique_ptr<WheelRaycaster> Raycaster;
    std::unique_ptr<btRaycastVehicle> Vehicle;
    btRaycastVehicle::btVehicleTuning Tuning;

    void Detach(btDynamicsWorld* world) {
        if (Vehicle && world) world->removeAction(Vehicle.get());
        Vehicle.reset();
        Raycaster.reset();
        Chassis = nullptr;
    }
};

VehicleSystem& VehicleSystem::Get() {
    static VehicleSystem* instance = [] {
        auto* system = new VehicleSystem();
        PhysicsWorld::Get().AddStepHook(system);
        return system;
    }();
    return *instance;
}

VehicleSystem::VehicleSystem() = default;
VehicleSystem::~VehicleSystem() = default;

void VehicleSystem::AddWheel(WheelCollider& wheel) {
    if (std::find(m_Wheels.begin(), m_Wheels.end(), &wheel) == m_Wheels.end()) m_Wheels.push_back(&wheel);
    m_Dirty = true;
}

void VehicleSystem::RemoveWheel(WheelCollider& wheel) {
    std::erase(m_Wheels, &wheel);
    for (auto& rig : m_Rigs)
        if (std::find(rig->Wheels.begin(), rig->Wheels.end(), &wheel) != rig->Wheels.end()) {
            rig->Detach(PhysicsWorld::Get().BulletWorld());
            std::erase(rig->Wheels, &wheel);
        }
    wheel.SetAttachedRigidbody(nullptr);
    m_Dirty = true;
}

void VehicleSystem::OnBodyRemoved(Rigidbody& body) {
    btDynamicsWorld* world = PhysicsWorld::Get().BulletWorld();
    for (auto& rig : m_Rigs)
        if (rig->Body == &body) rig->Detach(world);
    std::erase_if(m_Rigs, [&](const std::unique_ptr<Rig>& rig) { return rig->Body == &body; });
    m_Dirty = true;
}

void VehicleSystem::OnPhysicsReset() {
    btDynamicsWorld* world = PhysicsWorld::Get().BulletWorld();
    for (auto& rig : m_Rigs) rig->Detach(world);
    m_Rigs.clear();
    m_Dirty = true;
}

void VehicleSystem::Rebuild() {
    btDiscreteDynamicsWorld* world = PhysicsWorld::Get().BulletWorld();
    // Group the wheels by body, in the order the wheels joined.
    std::vector<std::unique_ptr<Rig>> rigs;
    for (WheelCollider* wheel : m_Wheels) {
        Rigidbody* body = wheel->GetGameObject()->GetComponentInParent<Rigidbody>();
        if (body && !body->IsActiveAndEnabled()) body = nullptr;
        wheel->SetAttachedRigidbody(body);
        if (!body) continue;
        auto it = std::find_if(rigs.begin(), rigs.end(), [&](const auto& r) { return r->Body == body; });
        if (it == rigs.end()) {
            rigs.push_back(std::make_unique<Rig>());
            rigs.back()->Body = body;
            it = rigs.end() - 1;
        }
        (*it)->Wheels.push_back(wheel);
    }
    // Keep the vehicles whose wheel list did not change.
    for (auto& rig : rigs)
        for (auto& old : m_Rigs)
            if (old && old->Body == rig->Body && old->Wheels == rig->Wheels) {
                rig = std::move(old);
                break;
            }
    for (auto& old : m_Rigs)
        if (old) old->Detach(world);
    m_Rigs = std::move(rigs);
    m_Dirty = false;
}

namespace {

void BuildVehicle(VehicleSystem::Rig& rig, btDiscreteDynamicsWorld& world) {
    rig.Detach(&world);
    btRigidBody* chassis = rig.Body->BulletBody();
    if (!chassis) return;
    chassis->setActivationState(DISABLE_DEACTIVATION);
    rig.Chassis = chassis;
    rig.Raycaster = std::make_unique<WheelRaycaster>(world, *chassis);
    rig.Vehicle = std::make_unique<btRaycastVehicle>(rig.Tuning, chassis, rig.Raycaster.get());
    rig.Vehicle->setCoordinateSystem(0, 1, 2);
    // Mount points in the chassis frame, whose origin is the centre of mass.
    const btTransform chassisPose = chassis->getWorldTransform();
    const btTransform toChassis = chassisPose.inverse();
    for (WheelCollider* wheel : rig.Wheels) {
        const Transform& t = wheel->GetTransform();
        const btVector3 mount = toChassis * ToBt(t.Position());
        const btVector3 down = toChassis.getBasis() * ToBt(-t.Up());
        const btVector3 axle = toChassis.getBasis() * ToBt(-t.Right());
        rig.Vehicle->addWheel(mount, down, axle, wheel->SuspensionDistance, wheel->Radius, rig.Tuning, wheel->Steers);
    }
    // The chassis turns with the body's object; its origin is the centre of mass.
    for (size_t i = 0; i < rig.Wheels.size(); ++i) {
        const btWheelInfo& info = rig.Vehicle->getWheelInfo(static_cast<int>(i));
        rig.Wheels[i]->SetMount({FromBt(info.m_chassisConnectionPointCS) + rig.Body->CenterOfMass,
                                 FromBt(info.m_wheelDirectionCS), FromBt(info.m_wheelAxleCS)});
    }
    world.addAction(rig.Vehicle.get());
}

void PushWheel(btWheelInfo& info, const WheelCollider& wheel, const btVector3& mountInChassis, double chassisMass,
               float dt) {
    const double radius = std::max(wheel.Radius, 0.05f);
    info.m_wheelsRadius = radius;
    info.m_suspensionRestLength1 = std::max(wheel.SuspensionDistance, 0.01f);
    info.m_maxSuspensionTravelCm = info.m_suspensionRestLength1 * 100.0;
    info.m_maxSuspensionForce = 1e7;
    // Bullet's spring and damper are per kilogram of chassis.
    info.m_suspensionStiffness = wheel.SuspensionSpring / chassisMass;
    info.m_wheelsDampingCompression = wheel.SuspensionDamper / chassisMass;
    info.m_wheelsDampingRelaxation = wheel.SuspensionDamper / chassisMass;
    info.m_frictionSlip = wheel.Grip;
    info.m_steering = wheel.SteerAngle * math::k_Deg2Rad;
    // Bullet's friction circle lets a wheel push along its rolling direction twice as hard as the
    // grip allows sideways; hold drive and brake to the grip of the load the wheel carried on the
    // last step.
    const double traction = wheel.Grip * info.m_wheelsSuspensionForce;
    const double motorForce = wheel.MotorTorque / radius;
    info.m_engineForce = std::isfinite(motorForce) ? std::clamp(motorForce, -traction, traction) : 0.0;
    const double brakeForce = wheel.BrakeTorque / radius;
    info.m_brake = std::isnan(brakeForce) ? 0.0
                   : std::isfinite(brakeForce) ? std::clamp(brakeForce, 0.0, traction) * dt
                                               : k_LockedBrakeImpulse;
    // Grip forces act ForceAppPointDistance above the contact: Bullet takes that as a fraction of
    // the contact's depth below the centre of mass.
    const double contactDepth = -(mountInChassis.y() - info.m_suspensionRestLength1 * 0.5 - radius);
    info.m_rollInfluence =
        contactDepth > 1e-3 ? std::clamp((contactDepth - wheel.ForceAppPointDistance) / contactDepth, 0.0, 1.0) : 0.0;
}

} // namespace

void VehicleSystem::BeforeStep(float stepSeconds) {
    if (m_Dirty) Rebuild();
    btDiscreteDynamicsWorld* world = PhysicsWorld::Get().BulletWorld();
    for (auto& rigPtr : m_Rigs) {
        Rig& rig = *rigPtr;
        if (rig.Body->BulletBody() != rig.Chassis || !rig.Vehicle) BuildVehicle(rig, *world);
        if (!rig.Vehicle) continue;
        const double inverseMass = rig.Chassis->getInvMass();
        const double mass = inverseMass > 0.0 ? 1.0 / inverseMass : std::max(rig.Body->Mass, 1.0f);
        for (size_t i = 0; i < rig.Wheels.size(); ++i) {
            btWheelInfo& info = rig.Vehicle->getWheelInfo(static_cast<int>(i));
            PushWheel(info, *rig.Wheels[i], info.m_chassisConnectionPointCS, mass, stepSeconds);
        }
    }
}

void VehicleSystem::AfterStep(float stepSeconds) {
    for (auto& rigPtr : m_Rigs) {
        Rig& rig = *rigPtr;
        if (!rig.Vehicle) continue;
        for (size_t i = 0; i < rig.Wheels.size(); ++i) {
            const btWheelInfo& info = rig.Vehicle->getWheelInfo(static_cast<int>(i));
            const btWheelInfo::RaycastInfo& contact = info.m_raycastInfo;
            WheelHit hit;
            if (contact.m_isInContact) {
                hit.Point = FromBt(contact.m_contactPointWS);
                hit.Normal = FromBt(contact.m_contactNormalWS);
                hit.Force = static_cast<float>(info.m_wheelsSuspensionForce);
                hit.ForwardSlip = static_cast<float>(std::clamp(1.0 - info.m_skidInfo, 0.0, 1.0));
                const btVector3 velocity =
                    rig.Chassis->getVelocityInLocalPoint(contact.m_contactPointWS -
                                                         rig.Chassis->getCenterOfMassPosition());
                // The wheel's frame as this step's update left it: the chassis has not moved
                // since, and the spin does not turn the axle.
                const btVector3 axle = info.m_worldTransform.getBasis().getColumn(0);
                const double side = std::fabs(velocity.dot(axle));
                hit.SidewaysSlip = static_cast<float>(std::clamp(side / std::max(velocity.length(), 1.0), 0.0, 1.0));
            }
            const float rpm = static_cast<float>(info.m_deltaRotation / stepSeconds * 60.0 / (2.0 * math::k_Pi));
            rig.Wheels[i]->SetState(contact.m_isInContact, hit, rpm, static_cast<float>(contact.m_suspensionLength),
                                    static_cast<float>(info.m_steering),
                                    static_cast<float>(std::remainder(info.m_rotation, 2.0 * math::k_Pi)));
        }
    }
}

} // namespace podium
