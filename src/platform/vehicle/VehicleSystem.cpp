#include "platform/vehicle/VehicleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/CarContacts.h"
#include "platform/physics/internal/StaticMeshGrid.h"
#include "platform/vehicle/TyreModel.h"
#include "platform/vehicle/WheelCollider.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace podium {

using bullet::FromBt;
using bullet::ToBt;

namespace {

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
                // Tyres do not climb onto other cars: the bodies meet and push each other level.
                if (object->getUserIndex3() == physics_internal::k_CarChassisTag) return false;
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
        LastFriction = callback.m_collisionObject->getFriction();
        return const_cast<btCollisionObject*>(callback.m_collisionObject);
    }

    double LastFriction = 1.0;   // of what the last ray hit

private:
    btDynamicsWorld& m_World;
    const btCollisionObject& m_Chassis;
};

constexpr double k_Gravity = 9.81;
// Grip follows the load on a tyre only up to this many times its share of the car's weight: the
// spike of a kerb strike or a landing would otherwise grip hard enough to trip the car.
constexpr double k_MaxLoadShare = 2.0;
// A spring and damper push at most this many times the wheel's share of the car's weight, and
// the damper stiffens no further past this closing speed: a kerb strike or a wheel caught under a
// tipped car does not throw it into the air.
constexpr double k_MaxSuspensionShare = 8.0;
constexpr double k_MaxDamperMps = 4.0;
// The spring pushes harder on a slanted ground only up to this factor.
constexpr double k_MaxSuspensionSlant = 1.5;
// The sideways grip of a tyre acts at least this share of the way from the ground up to the centre
// of mass: the car leans a few degrees in a hard bend, but the lever stays short enough that the
// tyres slide long before the inside wheels could lift.
constexpr double k_GripLift = 0.4;
// Rear tyres grip this much more than the front ones: past the limit the nose runs wide before the
// tail steps out, which a driver with keys can catch.
constexpr double k_RearGripFactor = 1.15;
// Once the handbrake is let go, a car sliding at more than a few degrees to its travel and turning
// further into the slide has its turning held to what its front wheels ask for, as a stability
// control would brake it: with the wheel straight the car stops spinning and its tyres carry it
// out along where it points, so a player need not countersteer out of a handbrake turn. Below k_SteadyFromRad of slide a car
// corners untouched; the hold is full at k_SteadyFullRad and never turns the car faster than
// k_MaxSteadyRadPerS2. A car that has spun past k_SteadyUntilRad is left to its spin, the hold
// fading over the k_SteadyFadeRad before it.
constexpr double k_SteadyFromRad = 6.0 * math::k_Deg2Rad;
constexpr double k_SteadyFullRad = 15.0 * math::k_Deg2Rad;
constexpr double k_SteadyUntilRad = 95.0 * math::k_Deg2Rad;
constexpr double k_SteadyFadeRad = 10.0 * math::k_Deg2Rad;
constexpr double k_MaxSteadyRadPerS2 = 5.0;
// The turning the front wheels ask for is what the tyres could hold at this grip.
constexpr double k_SteadyGrip = 1.5;
constexpr double k_SteadyMinMps = 4.0;

// Bullet's raycast vehicle for the rays and wheel frames, with our own suspension (springs,
// dampers, anti-roll bars) and tyres (TyreModel) in place of its friction. Drive and brake push at
// the contact, as a tyre does; sideways grip pushes higher up (see k_GripLift).
class TyreVehicle final : public btRaycastVehicle {
public:
    static constexpr int k_MaxWheels = 16;

    TyreVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, WheelRaycaster* raycaster,
                const std::vector<WheelCollider*>& wheels)
        : btRaycastVehicle(tuning, chassis, raycaster), m_Body(chassis), m_Raycaster(*raycaster), m_Wheels(wheels) {}

    // Pairs each wheel with the one across its axle, once the wheels are added.
    void FindAxles() {
        const int n = getNumWheels();
        m_Partner.assign(static_cast<size_t>(n), -1);
        m_Friction.assign(static_cast<size_t>(n), 1.0);
        m_Forces.assign(static_cast<size_t>(n), tyre::Force{});
        for (int i = 0; i < n; ++i) {
            const btVector3& a = m_wheelInfo[i].m_chassisConnectionPointCS;
            double best = 0.5;   // m along the car within which two wheels share an axle
            for (int j = 0; j < n; ++j) {
                const btVector3& b = m_wheelInfo[j].m_chassisConnectionPointCS;
                if (j == i || a.x() * b.x() >= 0.0) continue;
                const double d = std::fabs(a.z() - b.z());
                if (d < best) {
                    best = d;
                    m_Partner[static_cast<size_t>(i)] = j;
                }
            }
        }
    }

    double SurfaceFriction(int wheel) const { return m_Friction[static_cast<size_t>(wheel)]; }
    // The tyre model's slide across and along the wheel, as of the last step.
    const tyre::Force& TyreForceOf(int wheel) const { return m_Forces[static_cast<size_t>(wheel)]; }

    void updateVehicle(btScalar step) override {
        const int n = getNumWheels();
        if (n == 0 || static_cast<int>(m_Wheels.size()) != n) return;
        for (int i = 0; i < n; ++i) {
            updateWheelTransform(i, false);
            m_Raycaster.LastFriction = 1.0;
            rayCast(m_wheelInfo[i]);
            m_Friction[static_cast<size_t>(i)] = m_Raycaster.LastFriction;
        }
        Suspend(step);
        Grip(step);
        Steady(step);
        for (int i = 0; i < n; ++i) Spin(i, step);
    }

private:
    double Mass() const {
        const double inverse = m_Body->getInvMass();
        return inverse > 0.0 ? 1.0 / inverse : 1.0;
    }

    void Suspend(double step) {
        const int n = std::min(getNumWheels(), k_MaxWheels);
        const double maxForce = k_MaxSuspensionShare * Mass() * k_Gravity / std::max(getNumWheels(), 1);
        double compression[k_MaxWheels] = {};
        double force[k_MaxWheels] = {};
        for (int i = 0; i < n; ++i) {
            const btWheelInfo& w = m_wheelInfo[i];
            if (!w.m_raycastInfo.m_isInContact) continue;
            const WheelCollider& wheel = *m_Wheels[static_cast<size_t>(i)];
            const double x = w.getSuspensionRestLength() - w.m_raycastInfo.m_suspensionLength;
            compression[i] = x;
            // Bullet scales both by how slanted the ray meets the ground, up to tenfold; on a car
            // tipped over on its tyres that turns the sideways slide into a kick that throws it up.
            const double slant = std::max(w.m_clippedInvContactDotSuspension, 1.0);
            const double tilt = std::min(slant, k_MaxSuspensionSlant);
            const double closing = std::clamp(w.m_suspensionRelativeVelocity / slant * tilt, -k_MaxDamperMps, k_MaxDamperMps);
            const double f = wheel.SuspensionSpring * x * tilt - wheel.SuspensionDamper * closing;
            force[i] = std::clamp(f, 0.0, maxForce);
        }
        const btVector3 com = m_Body->getCenterOfMassPosition();
        for (int i = 0; i < n; ++i) {
            btWheelInfo& w = m_wheelInfo[i];
            w.m_wheelsSuspensionForce = 0.0;
            if (!w.m_raycastInfo.m_isInContact) continue;
            // The bar moves load from the less compressed wheel of the axle to the more compressed
            // one, never more than the lighter one carries: one in the air has nothing to give.
            double total = force[i];
            const int partner = m_Partner[static_cast<size_t>(i)];
            if (partner >= 0 && partner < n && m_wheelInfo[partner].m_raycastInfo.m_isInContact)
                total += std::clamp(m_Wheels[static_cast<size_t>(i)]->AntiRoll * (compression[i] - compression[partner]),
                                    -force[i], force[partner]);
            total = std::min(total, w.m_maxSuspensionForce);
            w.m_wheelsSuspensionForce = total;
            const btVector3 impulse = w.m_raycastInfo.m_contactNormalWS * (total * step);
            m_Body->applyImpulse(impulse, w.m_raycastInfo.m_contactPointWS - com);
        }
    }

    void Grip(double step) {
        const int n = getNumWheels();
        int grounded = 0;
        for (int i = 0; i < n; ++i) grounded += m_wheelInfo[i].m_raycastInfo.m_isInContact ? 1 : 0;
        if (grounded == 0) return;
        const double mass = Mass();
        const double loadCap = k_MaxLoadShare * mass * k_Gravity / n;
        const btVector3 com = m_Body->getCenterOfMassPosition();
        const btMatrix3x3& basis = m_Body->getWorldTransform().getBasis();
        const btVector3 chassisUp = basis.getColumn(1);
        const btVector3 chassisForward = basis.getColumn(2);
        // Worked out from the velocities before any tyre pushes, as all four push at once.
        struct Push {
            btVector3 Impulse, At;
        };
        Push pushes[2 * k_MaxWheels];
        int count = 0;
        for (int i = 0; i < n && count < 2 * k_MaxWheels; ++i) {
            btWheelInfo& w = m_wheelInfo[i];
            const WheelCollider& wheel = *m_Wheels[static_cast<size_t>(i)];
            w.m_skidInfo = 1.0;
            m_Forces[static_cast<size_t>(i)] = {};
            if (!w.m_raycastInfo.m_isInContact) continue;
            const btVector3 normal = w.m_raycastInfo.m_contactNormalWS;
            btVector3 axle = w.m_worldTransform.getBasis().getColumn(0);
            axle -= normal * axle.dot(normal);
            if (axle.length2() < 1e-8) continue;
            axle.normalize();
            btVector3 forward = normal.cross(axle);
            if (forward.dot(chassisForward) < 0.0) forward = -forward;
            const btVector3 contact = w.m_raycastInfo.m_contactPointWS;
            const btVector3 velocity = m_Body->getVelocityInLocalPoint(contact - com);

            const tyre::Surface surface = tyre::SurfaceOf(m_Friction[static_cast<size_t>(i)]);
            tyre::Contact c;
            c.Load = std::min(w.m_wheelsSuspensionForce, loadCap);
            c.DriveLoad = mass * k_Gravity / n;
            c.Grip = wheel.Grip * surface.Grip * (wheel.Steers ? 1.0 : k_RearGripFactor);
            c.RollingResistance = surface.RollingResistance;
            c.ForwardSpeed = velocity.dot(forward);
            c.SideSpeed = velocity.dot(axle);
            const double radius = std::max(w.m_wheelsRadius, 0.05);
            const double drive = wheel.MotorTorque / radius;
            c.DriveForce = std::isfinite(drive) ? drive : 0.0;
            const double brake = wheel.BrakeTorque / radius;
            const bool locked = std::isinf(brake) && brake > 0.0;
            c.BrakeForce = std::isfinite(brake) ? std::max(brake, 0.0) : 0.0;
            c.Lock = locked ? 1.0 : std::clamp(static_cast<double>(wheel.Lock), 0.0, 1.0);
            const double share = 1.0 / (grounded * step);
            c.ForwardStopForce = std::fabs(c.ForwardSpeed) / m_Body->computeImpulseDenominator(contact, forward) * share;
            c.SideStopForce = std::fabs(c.SideSpeed) / m_Body->computeImpulseDenominator(contact, axle) * share;
            const tyre::Force f = tyre::TyreForce(c);
            w.m_skidInfo = 1.0 - f.Sliding;
            m_Forces[static_cast<size_t>(i)] = f;

            const double depth = (com - contact).dot(chassisUp);
            const double lift = depth > 0.0 ? std::clamp(std::max<double>(wheel.ForceAppPointDistance, depth * k_GripLift), 0.0, depth) : 0.0;
            pushes[count++] = {axle * (f.Side * step), contact + chassisUp * lift - com};
            pushes[count++] = {forward * (f.Forward * step), contact - com};
        }
        for (int k = 0; k < count; ++k) m_Body->applyImpulse(pushes[k].Impulse, pushes[k].At);
    }

    void Steady(double step) {
        const int n = getNumWheels();
        int grounded = 0;
        bool handbrake = false;
        for (int i = 0; i < n; ++i) {
            grounded += m_wheelInfo[i].m_raycastInfo.m_isInContact ? 1 : 0;
            const WheelCollider& wheel = *m_Wheels[static_cast<size_t>(i)];
            handbrake = handbrake || wheel.Lock >= 0.5f || std::isinf(wheel.BrakeTorque);
        }
        const btMatrix3x3& basis = m_Body->getWorldTransform().getBasis();
        const btVector3 up = basis.getColumn(1);
        btVector3 travel = m_Body->getLinearVelocity();
        travel -= up * travel.dot(up);
        const double speed = travel.length();
        if (handbrake || grounded < 2 || speed < k_SteadyMinMps) return;
        const auto flat = [&](btVector3 v) {
            v -= up * v.dot(up);
            return v.length2() > 1e-8 ? v.normalized() : btVector3(0.0, 0.0, 0.0);
        };
        const auto angleAbout = [&](const btVector3& from, const btVector3& to) {
            return std::atan2(from.cross(to).dot(up), from.dot(to));
        };
        const btVector3 heading = flat(basis.getColumn(2));
        if (heading.length2() < 0.5) return;
        const double slip = angleAbout(heading, travel / speed);
        const double size = std::fabs(slip);
        const double engage = std::clamp((size - k_SteadyFromRad) / (k_SteadyFullRad - k_SteadyFromRad), 0.0, 1.0) *
                              std::clamp((k_SteadyUntilRad - size) / k_SteadyFadeRad, 0.0, 1.0);
        if (engage <= 0.0) return;
        // What the steered wheels ask for, on a wheelbase from the mounts.
        double steer = 0.0, frontZ = 0.0, rearZ = 0.0;
        int steered = 0;
        for (int i = 0; i < n; ++i) {
            const btWheelInfo& w = m_wheelInfo[i];
            if (!m_Wheels[static_cast<size_t>(i)]->Steers) {
                rearZ += w.m_chassisConnectionPointCS.z();
                continue;
            }
            btVector3 rolling = flat(up.cross(w.m_worldTransform.getBasis().getColumn(0)));
            if (rolling.dot(heading) < 0.0) rolling = -rolling;
            steer += angleAbout(heading, rolling);
            frontZ += w.m_chassisConnectionPointCS.z();
            ++steered;
        }
        const int unsteered = n - steered;
        if (steered == 0 || unsteered == 0) return;
        const double wheelbase = frontZ / steered - rearZ / unsteered;
        if (wheelbase < 0.5) return;
        const double forwardSpeed = m_Body->getLinearVelocity().dot(heading);
        const double gripLimit = k_SteadyGrip * k_Gravity / speed;
        const double asked = std::clamp(forwardSpeed * std::tan(steer / steered) / wheelbase, -gripLimit, gripLimit);
        // Only a turn that opens the slide further is held back: a car swinging back into line
        // by itself is left to do so.
        const double yaw = m_Body->getAngularVelocity().dot(up);
        if ((asked - yaw) * slip <= 0.0) return;
        const double change = std::clamp(asked - yaw, -k_MaxSteadyRadPerS2 * step, k_MaxSteadyRadPerS2 * step) * engage;
        const double inverse = up.dot(m_Body->getInvInertiaTensorWorld() * up);
        if (inverse > 0.0) m_Body->applyTorqueImpulse(up * (change / inverse));
    }

    void Spin(int i, double step) {
        btWheelInfo& w = m_wheelInfo[i];
        const WheelCollider& wheel = *m_Wheels[static_cast<size_t>(i)];
        if (wheel.Lock >= 0.5f || std::isinf(wheel.BrakeTorque)) {
            w.m_deltaRotation = 0.0;
            return;
        }
        if (w.m_raycastInfo.m_isInContact) {
            // Rolls with the ground under it.
            const btVector3 normal = w.m_raycastInfo.m_contactNormalWS;
            btVector3 forward = m_Body->getWorldTransform().getBasis().getColumn(2);
            forward -= normal * forward.dot(normal);
            const btVector3 velocity =
                m_Body->getVelocityInLocalPoint(w.m_raycastInfo.m_contactPointWS - m_Body->getCenterOfMassPosition());
            w.m_deltaRotation = forward.dot(velocity) * step / std::max(w.m_wheelsRadius, 0.05);
        }
        w.m_rotation += w.m_deltaRotation;
        // A wheel in the air slows down by itself.
        w.m_deltaRotation *= 0.99;
    }

    btRigidBody* m_Body;
    WheelRaycaster& m_Raycaster;
    const std::vector<WheelCollider*>& m_Wheels;
    std::vector<int> m_Partner;
    std::vector<double> m_Friction;
    std::vector<tyre::Force> m_Forces;
};

} // namespace

struct VehicleSystem::Rig {
    Rigidbody* Body = nullptr;
    btRigidBody* Chassis = nullptr;          // the Bullet body the vehicle was built on
    std::vector<WheelCollider*> Wheels;      // vehicle wheel i is Wheels[i]
    std::unique_ptr<WheelRaycaster> Raycaster;
    std::unique_ptr<TyreVehicle> Vehicle;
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

bool VehicleSystem::RigsMatch() const {
    size_t grouped = 0, firstAt = 0;
    for (const auto& rig : m_Rigs) {
        if (rig->Wheels.empty()) return false;
        // The vehicles go in the order of their first wheels.
        size_t wheel = 0, first = m_Driven.size();
        for (size_t i = 0; i < m_Driven.size(); ++i) {
            if (m_Driven[i].first != rig->Body) continue;
            if (wheel == rig->Wheels.size() || rig->Wheels[wheel] != m_Driven[i].second) return false;
            first = std::min(first, i);
            ++wheel;
        }
        if (wheel != rig->Wheels.size() || first < firstAt) return false;
        firstAt = first;
        grouped += wheel;
    }
    return grouped == m_Driven.size();
}

void VehicleSystem::Rebuild() {
    btDiscreteDynamicsWorld* world = PhysicsWorld::Get().BulletWorld();
    // Group the wheels by body, in the order the wheels joined.
    m_Driven.clear();
    for (WheelCollider* wheel : m_Wheels) {
        Rigidbody* body = wheel->GetGameObject()->GetComponentInParent<Rigidbody>();
        if (body && !body->IsActiveAndEnabled()) body = nullptr;
        wheel->SetAttachedRigidbody(body);
        if (body) m_Driven.emplace_back(body, wheel);
    }
    m_Dirty = false;
    if (RigsMatch()) return;
    std::vector<std::unique_ptr<Rig>> rigs;
    for (const auto& driven : m_Driven) {
        Rigidbody* body = driven.first;
        auto it = std::find_if(rigs.begin(), rigs.end(), [&](const auto& r) { return r->Body == body; });
        if (it == rigs.end()) {
            rigs.push_back(std::make_unique<Rig>());
            rigs.back()->Body = body;
            it = rigs.end() - 1;
        }
        (*it)->Wheels.push_back(driven.second);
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
}

namespace {

void BuildVehicle(VehicleSystem::Rig& rig, btDiscreteDynamicsWorld& world) {
    rig.Detach(&world);
    btRigidBody* chassis = rig.Body->BulletBody();
    if (!chassis) return;
    chassis->setActivationState(DISABLE_DEACTIVATION);
    physics_internal::MarkCarChassis(*chassis);
    rig.Chassis = chassis;
    rig.Raycaster = std::make_unique<WheelRaycaster>(world, *chassis);
    rig.Vehicle = std::make_unique<TyreVehicle>(rig.Tuning, chassis, rig.Raycaster.get(), rig.Wheels);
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
    rig.Vehicle->FindAxles();
    // The chassis turns with the body's object; its origin is the centre of mass.
    for (size_t i = 0; i < rig.Wheels.size(); ++i) {
        const btWheelInfo& info = rig.Vehicle->getWheelInfo(static_cast<int>(i));
        rig.Wheels[i]->SetMount({FromBt(info.m_chassisConnectionPointCS) + rig.Body->CenterOfMass,
                                 FromBt(info.m_wheelDirectionCS), FromBt(info.m_wheelAxleCS)});
    }
    world.addAction(rig.Vehicle.get());
}

void PushWheel(btWheelInfo& info, const WheelCollider& wheel) {
    info.m_wheelsRadius = std::max(wheel.Radius, 0.05f);
    info.m_suspensionRestLength1 = std::max(wheel.SuspensionDistance, 0.01f);
    info.m_maxSuspensionTravelCm = info.m_suspensionRestLength1 * 100.0;
    info.m_maxSuspensionForce = 1e7;
    info.m_steering = wheel.SteerAngle * math::k_Deg2Rad;
}

} // namespace

void VehicleSystem::BeforeStep(float /*stepSeconds*/) {
    if (m_Dirty) Rebuild();
    btDiscreteDynamicsWorld* world = PhysicsWorld::Get().BulletWorld();
    for (auto& rigPtr : m_Rigs) {
        Rig& rig = *rigPtr;
        if (rig.Body->BulletBody() != rig.Chassis || !rig.Vehicle) BuildVehicle(rig, *world);
        if (!rig.Vehicle) continue;
        for (size_t i = 0; i < rig.Wheels.size(); ++i)
            PushWheel(rig.Vehicle->getWheelInfo(static_cast<int>(i)), *rig.Wheels[i]);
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
                const tyre::Force& tyre = rig.Vehicle->TyreForceOf(static_cast<int>(i));
                hit.ForwardSlip = static_cast<float>(std::clamp(tyre.ForwardSliding, 0.0, 1.0));
                hit.SidewaysSlip = static_cast<float>(std::clamp(tyre.SideSliding, 0.0, 1.0));
                hit.Friction = static_cast<float>(rig.Vehicle->SurfaceFriction(static_cast<int>(i)));
            }
            const float rpm = static_cast<float>(info.m_deltaRotation / stepSeconds * 60.0 / (2.0 * math::k_Pi));
            rig.Wheels[i]->SetState(contact.m_isInContact, hit, rpm, static_cast<float>(contact.m_suspensionLength),
                                    static_cast<float>(info.m_steering),
                                    static_cast<float>(std::remainder(info.m_rotation, 2.0 * math::k_Pi)));
        }
    }
}

} // namespace podium
