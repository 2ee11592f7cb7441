#pragma once
// The physics world's own state: Bullet's world, the entries that mirror the game's bodies and
// colliders, and the contacts of the last step. Keeping it in step with the game is in
// PhysicsWorldSync.cpp, contacts in PhysicsContacts.cpp, casts and overlaps in PhysicsQueries.cpp.
#include "platform/physics/PhysicsWorld.h"


#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/StaticMeshGrid.h"

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btConvexPenetrationDepthSolver.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace podium {

namespace physics_internal {


// Casts without a limit still need an end point; nothing in a level is this far away.
inline constexpr float k_MaxCastDistance = 100000.0f;
// Contact points closer than this count as touching (Bullet keeps points a little apart too).
inline constexpr double k_TouchDistance = 0.005;

enum ObjectKind : int { k_KindBody = 1, k_KindCollider = 2 };

struct BodyEntry;

struct ColliderEntry {
    Collider* Owner = nullptr;
    uint64_t Id = 0;
    Rigidbody* Body = nullptr;                  // resolved owner body, null for static
    std::shared_ptr<btCollisionShape> Shape;
    std::unique_ptr<btCollisionObject> Object;  // standalone: static scenery and triggers
    Vector3 BuiltScale{0.0f};
    Vector3 LastPosition{0.0f};
    Quaternion LastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int Layer = 0;
    bool ShapeDirty = true;
    bool Standalone() const { return Object != nullptr; }
};

struct BodyEntry {
    Rigidbody* Owner = nullptr;
    std::unique_ptr<btRigidBody> Body;
    std::unique_ptr<btCompoundShape> Compound;
    std::vector<ColliderEntry*> Children;       // compound child i is Children[i]
    bool Dirty = true;
    bool InWorld = false;
    bool AppliedKinematic = false;
    float AppliedMass = 0.0f;
    bool AppliedGravity = true;
    float AppliedDrag = -1.0f;
    float AppliedAngularDrag = -1.0f;
    int AppliedLayer = 0;
    Vector3 AppliedCom{0.0f};
    Vector3 PreviousPosition{0.0f}, CurrentPosition{0.0f};
    Quaternion PreviousRotation{1.0f, 0.0f, 0.0f, 0.0f}, CurrentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 WrittenLocalPosition{0.0f};
    Quaternion WrittenLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool Written = false;
};

struct ContactEvent {
    Ref<Collider> A, B;
    Ref<GameObject> ObjectA, ObjectB;            // the receivers: each side's body object or collider object
    bool Trigger = false;
    Vector3 Point{0.0f};
    Vector3 NormalOnB{0.0f};                     // from B towards A
    Vector3 RelativeVelocity{0.0f};              // A's minus B's at the point
    float Impulse = 0.0f;
    uint32_t Sequence = 0;                       // gathered n-th in its step: the tie-break of the delivery order
};

using PairKey = std::pair<uint64_t, uint64_t>;

inline GameObject* ReceiverOf(Collider& collider, Rigidbody* body) {
    return body ? body->GetGameObject() : collider.GetGameObject();
}

// Where a collider's shape sits in the world: its object's pose with Center scaled and turned.
inline void ColliderWorldPose(Collider& collider, Vector3& position, Quaternion& rotation) {
    Transform& t = collider.GetTransform();
    rotation = t.Rotation();
    position = t.Position() + rotation * (collider.Center * t.LossyScale());
}

} // namespace physics_internal

using namespace physics_internal;
using bullet::FromBt;
using bullet::ToBt;

struct PhysicsWorld::Impl final : btOverlapFilterCallback {
    explicit Impl(PhysicsWorld& owner) : Owner(owner) { Create(); }
    ~Impl() override { Destroy(); }

    PhysicsWorld& Owner;
    std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btConvexPenetrationDepthSolver> HullDepthSolver;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> HullPairs;   // hull against hull
    std::unique_ptr<btDbvtBroadphase> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> Dynamics;

    std::vector<std::unique_ptr<ColliderEntry>> Colliders;   // in the order they joined
    std::vector<std::unique_ptr<BodyEntry>> Bodies;
    std::unordered_map<const Collider*, ColliderEntry*> ColliderIndex;
    std::unordered_map<const Rigidbody*, BodyEntry*> BodyIndex;
    bool TopologyDirty = false;
    bool Joined = false;                         // a body or collider joined since the last flush
    StaticMeshGrid Grid;
    bool GridDirty = true;                       // static scenery joined, left or moved

    std::vector<PairKey> Touching;               // sorted, as of the last step
    std::vector<ContactEvent> Pending;
    std::vector<PhysicsStepHook*> Hooks;

    void Create();

    void Destroy();

    // ---- layers ----
    static int LayerOf(const btCollisionObject* object) { return object->getUserIndex2(); }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    // ---- building ----
    BodyEntry* FindBody(const Rigidbody* body) const;

    Rigidbody* ResolveBody(Collider& collider) const;

    void EnsureShape(ColliderEntry& entry);

    void RemoveStandalone(ColliderEntry& entry);

    void BuildStandalone(ColliderEntry& entry);

    void BuildBody(BodyEntry& entry);

    void ApplyGravity(BodyEntry& entry);

    static btCollisionShape* EmptyShape();

    void Flush();

    // Game code changed fields or moved objects since the last step.
    void SyncFromGame();

    void WriteBack();

    static void WritePose(BodyEntry& entry, const Vector3& position, const Quaternion& rotation);

    // ---- contacts ----
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;

    Rigidbody* BodyOfCollider(const Collider* collider) const;

    void GatherContacts();
    std::vector<PairKey> TouchingScratch;
    std::vector<ContactEvent> BeganScratch;
    std::vector<ContactEvent> Delivering;
};

} // namespace podium
