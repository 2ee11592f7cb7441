#pragma once
// The physics system of the frame, on Bullet in double precision. At each fixed step it builds
// the bodies and static shapes that joined since the last one, teleports what game code moved,
// steps the simulation once, writes the bodies' poses back into their transforms and buffers the
// contacts that began; after the step the buffered contacts go to the components of both
// objects. Between steps the rendered transforms of moving bodies are blended between the last
// two poses.
//
// A contact is reported once, on the step it begins, to the components of both sides: the body's
// object (or the collider's, for static scenery) and the collider's own object when that differs.
// Collision::Normal points away from the other side, towards the receiver. A trigger tells both
// sides with OnTrigger; two triggers never meet.
//
// Queries return hits in a stable order (by distance, then by the colliders' creation order) and
// see the physics scene as of the last step plus anything that joined since.
#include "platform/core/World.h"
#include "platform/physics/PhysicsTypes.h"

#include <array>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btRigidBody;

namespace podium {

class Collider;
class Rigidbody;
class StaticMeshGrid;

// Extra simulation that runs inside the step (the raycast vehicles).
class PhysicsStepHook {
public:
    virtual ~PhysicsStepHook() = default;
    virtual void BeforeStep(float stepSeconds) {}   // bodies are built and synced
    virtual void AfterStep(float stepSeconds) {}    // poses are written back
    virtual void OnBodyRemoved(Rigidbody& body) {}  // its Bullet body is about to go
    virtual void OnPhysicsReset() {}                // the Bullet world is about to go
};

class PhysicsWorld final : public EngineSystem {
public:
    // Joins the frame on first use.
    static PhysicsWorld& Get();

    Vector3 Gravity() const { return m_Gravity; }
    void SetGravity(const Vector3& gravity);

    // Which layers collide; every pair collides by default. Casts filter by their own mask.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    // Closest hit of a ray; `direction` need not be normalized.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = math::k_MaxFloat,
                 LayerMask mask = k_AllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider the ray crosses, nearest first (one hit per collider).
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance = math::k_MaxFloat, LayerMask mask = k_AllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    // A sphere of `radius` swept from `origin`; Distance is how far its centre travelled.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = math::k_MaxFloat, LayerMask mask = k_AllLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders overlapping a sphere or an oriented box (half extents), in creation order.
    std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, LayerMask mask = k_AllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    std::vector<Collider*> OverlapBox(const Vector3& centre, const Vector3& halfExtents, const Quaternion& rotation,
                                      LayerMask mask = k_AllLayers, QueryTriggers triggers = QueryTriggers::Collide);

    // The pose a body is drawn at this frame (its transform after the blend), for cameras that
    // follow it from their late update. False for bodies not in the physics.
    bool RenderPose(const Rigidbody& body, Vector3& position, Quaternion& rotation) const;

    void AddStepHook(PhysicsStepHook* hook);
    void RemoveStepHook(PhysicsStepHook* hook);

    // ---- EngineSystem ----
    void PhysicsStep(float stepSeconds) override;
    void DeliverContacts() override;
    // Blends the moving bodies' transforms between their last two step poses, after the frame's
    // late updates so that every system that draws or listens sees the blended pose.
    void AfterUpdate() override;
    void OnWorldReset() override;

    // ---- for bodies, colliders and hooks ----
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    Rigidbody* BodyOf(const Collider& collider) const;
    // Builds whatever joined since the last step so that queries and hooks see it.
    void Flush();
    btDiscreteDynamicsWorld* BulletWorld();
    // The collider behind a Bullet object and a compound child index (-1: the first one).
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    // The static triangle-mesh scenery in cells, for the wheels' rays; as of the last flush.
    const StaticMeshGrid& StaticMeshes();
    // A teleport of a body from game code.
    void TeleportBody(Rigidbody& body, const Vector3* position, const Quaternion* rotation);

    struct Impl;

private:
    PhysicsWorld();
    ~PhysicsWorld() override;
    std::unique_ptr<Impl> m_Impl;
    Vector3 m_Gravity{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, k_LayerCount> m_LayerMatrix;
};

} // namespace podium
