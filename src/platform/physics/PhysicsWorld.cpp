#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/StaticMeshGrid.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace podium {

using bullet::FromBt;
using bullet::ToBt;

GameObject* RaycastHit::Object() const { return HitCollider ? HitCollider->GetGameObject() : nullptr; }

namespace {

// Casts without a limit still need an end point; nothing in a level is this far away.
constexpr float k_MaxCastDistance = 100000.0f;
// Contact points closer than this count as touching (Bullet keeps points a little apart too).
constexpr double k_TouchDistance = 0.005;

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
};

using PairKey = std::pair<uint64_t, uint64_t>;

GameObject* ReceiverOf(Collider& collider, Rigidbody* body) {
    return body ? body->GetGameObject() : collider.GetGameObject();
}

// Where a collider's shape sits in the world: its object's pose with Center scaled and turned.
void ColliderWorldPose(Collider& collider, Vector3& position, Quaternion& rotation) {
    Transform& t = collider.GetTransform();
    rotation = t.Rotation();
    position = t.Position() + rotation * (collider.Center * t.LossyScale());
}

} // namespace

struct PhysicsWorld::Impl final : btOverlapFilterCallback {
    explicit Impl(PhysicsWorld& owner) : Owner(owner) { Create(); }
    ~Impl() override { Destroy(); }

    PhysicsWorld& Owner;
    std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btDbvtBroadphase> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> Dynamics;

    std::vector<std::unique_ptr<ColliderEntry>> Colliders;   // in the order they joined
    std::vector<std::unique_ptr<BodyEntry>> Bodies;
    std::unordered_map<const Collider*, ColliderEntry*> ColliderIndex;
    std::unordered_map<const Rigidbody*, BodyEntry*> BodyIndex;
    bool TopologyDirty = false;
    StaticMeshGrid Grid;
    bool GridDirty = true;                       // static scenery joined, left or moved

    std::vector<PairKey> Touching;               // sorted, as of the last step
    std::vector<ContactEvent> Pending;
    std::vector<PhysicsStepHook*> Hooks;

    void Create() {
        Configuration = std::make_unique<btDefaultCollisionConfiguration>();
        Dispatcher = std::make_unique<btCollisionDispatcher>(Configuration.get());
        Broadphase = std::make_unique<btDbvtBroadphase>();
        // New overlaps are looked for once a step, moving boxes against each other and against the
        // scenery, instead of once for every box that moved: a pack of cars moves every box on
        // every step.
        Broadphase->m_deferedcollide = true;
        Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        Dynamics = std::make_unique<btDiscreteDynamicsWorld>(Dispatcher.get(), Broadphase.get(), Solver.get(),
                                                             Configuration.get());
        Dynamics->setGravity(ToBt(Owner.m_Gravity));
        Dynamics->getPairCache()->setOverlapFilterCallback(this);
        GridDirty = true;
    }

    void Destroy() {
        for (PhysicsStepHook* hook : Hooks) hook->OnPhysicsReset();
        for (auto& c : Colliders)
            if (c->Object) Dynamics->removeCollisionObject(c->Object.get());
        for (auto& b : Bodies)
            if (b->Body && b->InWorld) Dynamics->removeRigidBody(b->Body.get());
        for (auto& c : Colliders) c->Owner = nullptr;
        for (auto& b : Bodies)
            if (b->Owner) b->Owner->SetBulletBody(nullptr);
        Colliders.clear();
        Bodies.clear();
        ColliderIndex.clear();
        BodyIndex.clear();
        Touching.clear();
        Pending.clear();
        Grid.Clear();
        Dynamics.reset();
        Solver.reset();
        Broadphase.reset();
        Dispatcher.reset();
        Configuration.reset();
    }

    // ---- layers ----
    static int LayerOf(const btCollisionObject* object) { return object->getUserIndex2(); }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->getUserIndex() == k_KindBody && a->getUserPointer() == b->getUserPointer()) return false;
        return Owner.LayersCollide(LayerOf(a), LayerOf(b));
    }

    // ---- building ----
    BodyEntry* FindBody(const Rigidbody* body) const {
        auto it = BodyIndex.find(body);
        return it == BodyIndex.end() ? nullptr : it->second;
    }

    Rigidbody* ResolveBody(Collider& collider) const {
        for (GameObject* o = collider.GetGameObject(); o; o = o->Parent())
            for (const auto& component : o->Components())
                if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && FindBody(body)) return body;
        return nullptr;
    }

    void EnsureShape(ColliderEntry& entry) {
        const Vector3 scale = entry.Owner->GetTransform().LossyScale();
        if (entry.Shape && !entry.ShapeDirty && entry.BuiltScale == scale) return;
        entry.Shape = entry.Owner->BuildShape(glm::abs(scale));
        entry.BuiltScale = scale;
        entry.ShapeDirty = false;
    }

    void RemoveStandalone(ColliderEntry& entry) {
        if (!entry.Object) return;
        if (StaticMeshGrid::Accepts(*entry.Object)) GridDirty = true;
        Dynamics->removeCollisionObject(entry.Object.get());
        entry.Object.reset();
    }

    void BuildStandalone(ColliderEntry& entry) {
        RemoveStandalone(entry);
        EnsureShape(entry);
        if (!entry.Shape) return;
        Collider& c = *entry.Owner;
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(entry.Shape.get());
        Vector3 position;
        Quaternion rotation;
        ColliderWorldPose(c, position, rotation);
        object->setWorldTransform(ToBt(position, rotation));
        object->setFriction(c.Friction);
        object->setRestitution(c.Bounciness);
        object->setUserPointer(&entry);
        object->setUserIndex(k_KindCollider);
        entry.Layer = c.GetGameObject()->Layer;
        object->setUserIndex2(entry.Layer);
        entry.LastPosition = c.GetTransform().Position();
        entry.LastRotation = c.GetTransform().Rotation();
        int group = btBroadphaseProxy::StaticFilter;
        int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.IsTrigger) {
            group = btBroadphaseProxy::SensorTrigger;
            mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^ btBroadphaseProxy::SensorTrigger;
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (entry.Body) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        object->setCollisionFlags(flags);
        Dynamics->addCollisionObject(object.get(), group, mask);
        if (StaticMeshGrid::Accepts(*object)) GridDirty = true;
        entry.Object = std::move(object);
    }

    void BuildBody(BodyEntry& entry) {
        Rigidbody& rb = *entry.Owner;
        Transform& t = rb.GetTransform();
        const Vector3 objectPosition = t.Position();
        const Quaternion objectRotation = t.Rotation();
        btVector3 linear(0, 0, 0), angular(0, 0, 0);
        if (entry.Body) {
            linear = entry.Body->getLinearVelocity();
            angular = entry.Body->getAngularVelocity();
            if (entry.InWorld) Dynamics->removeRigidBody(entry.Body.get());
            entry.InWorld = false;
        }
        entry.Compound = std::make_unique<btCompoundShape>(true, static_cast<int>(entry.Children.size()));
        const Quaternion inverseRotation = glm::inverse(objectRotation);
        for (ColliderEntry* child : entry.Children) {
            EnsureShape(*child);
            Vector3 position;
            Quaternion rotation;
            ColliderWorldPose(*child->Owner, position, rotation);
            const Vector3 local = inverseRotation * (position - objectPosition) - rb.CenterOfMass;
            if (child->Shape)
                entry.Compound->addChildShape(ToBt(local, inverseRotation * rotation), child->Shape.get());
            else
                entry.Compound->addChildShape(btTransform::getIdentity(), EmptyShape());
        }
        const bool kinematic = rb.IsKinematic;
        const double mass = kinematic ? 0.0 : std::max(rb.Mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (!kinematic) {
            if (entry.Compound->getNumChildShapes() > 0)
                entry.Compound->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1 * mass);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, entry.Compound.get(), inertia);
        const Vector3 bodyPosition = objectPosition + objectRotation * rb.CenterOfMass;
        info.m_startWorldTransform = ToBt(bodyPosition, objectRotation);
        info.m_linearDamping = glm::clamp(rb.Drag, 0.0f, 1.0f);
        info.m_angularDamping = glm::clamp(rb.AngularDrag, 0.0f, 1.0f);
        info.m_friction = entry.Children.empty() ? 0.5f : entry.Children.front()->Owner->Friction;
        info.m_restitution = entry.Children.empty() ? 0.0f : entry.Children.front()->Owner->Bounciness;
        if (entry.Body) rb.SetBulletBody(nullptr);
        entry.Body = std::make_unique<btRigidBody>(info);
        btRigidBody& body = *entry.Body;
        body.setCollisionShape(entry.Compound.get());
        body.setWorldTransform(info.m_startWorldTransform);
        body.setInterpolationWorldTransform(info.m_startWorldTransform);
        body.setUserPointer(&entry);
        body.setUserIndex(k_KindBody);
        entry.AppliedLayer = rb.GetGameObject()->Layer;
        body.setUserIndex2(entry.AppliedLayer);
        int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        if (kinematic) {
            body.setActivationState(DISABLE_DEACTIVATION);
        } else if (body.getActivationState() == DISABLE_DEACTIVATION) {
            body.forceActivationState(ACTIVE_TAG);
        }
        if (kinematic) {
            Dynamics->addRigidBody(&body, btBroadphaseProxy::KinematicFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        } else {
            Dynamics->addRigidBody(&body);
        }
        ApplyGravity(entry);
        if (!kinematic) {
            body.setLinearVelocity(linear);
            body.setAngularVelocity(angular);
        } else {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.activate(true);
        entry.InWorld = true;
        entry.AppliedKinematic = kinematic;
        entry.AppliedMass = rb.Mass;
        entry.AppliedCom = rb.CenterOfMass;
        entry.AppliedDrag = rb.Drag;
        entry.AppliedAngularDrag = rb.AngularDrag;
        rb.SetBulletBody(&body);
        if (!entry.Written) {
            entry.PreviousPosition = entry.CurrentPosition = objectPosition;
            entry.PreviousRotation = entry.CurrentRotation = objectRotation;
        }
        entry.Dirty = false;
    }

    void ApplyGravity(BodyEntry& entry) {
        btRigidBody& body = *entry.Body;
        entry.AppliedGravity = entry.Owner->UseGravity;
        if (entry.Owner->UseGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(Dynamics->getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }

    static btCollisionShape* EmptyShape() {
        static btEmptyShape shape;
        return &shape;
    }

    void Flush() {
        if (TopologyDirty) {
            TopologyDirty = false;
            for (auto& b : Bodies) b->Children.clear();
            for (auto& c : Colliders) {
                Rigidbody* body = ResolveBody(*c->Owner);
                const bool wasStandalone = c->Standalone();
                if (body != c->Body || (!wasStandalone && !body) || c->ShapeDirty) {
                    if (c->Body)
                        if (BodyEntry* old = FindBody(c->Body)) old->Dirty = true;
                    c->Body = body;
                    RemoveStandalone(*c);
                }
                if (body && !c->Owner->IsTrigger) {
                    BodyEntry* b = FindBody(body);
                    b->Children.push_back(c.get());
                } else if (!c->Standalone()) {
                    BuildStandalone(*c);
                }
            }
            for (auto& b : Bodies) {
                // A changed child list means a new compound.
                if (!b->Body || b->Compound->getNumChildShapes() != static_cast<int>(b->Children.size())) b->Dirty = true;
                for (size_t i = 0; !b->Dirty && i < b->Children.size(); ++i)
                    if (b->Compound->getChildShape(static_cast<int>(i)) != b->Children[i]->Shape.get() ||
                        b->Children[i]->ShapeDirty)
                        b->Dirty = true;
            }
        }
        for (auto& b : Bodies)
            if (b->Dirty) BuildBody(*b);
    }

    // Game code changed fields or moved objects since the last step.
    void SyncFromGame() {
        for (auto& entryPtr : Bodies) {
            BodyEntry& entry = *entryPtr;
            Rigidbody& rb = *entry.Owner;
            if (rb.IsKinematic != entry.AppliedKinematic || rb.Mass != entry.AppliedMass ||
                rb.CenterOfMass != entry.AppliedCom || rb.GetGameObject()->Layer != entry.AppliedLayer) {
                BuildBody(entry);
                continue;
            }
            btRigidBody& body = *entry.Body;
            if (rb.UseGravity != entry.AppliedGravity) ApplyGravity(entry);
            if (rb.Drag != entry.AppliedDrag || rb.AngularDrag != entry.AppliedAngularDrag) {
                body.setDamping(glm::clamp(rb.Drag, 0.0f, 1.0f), glm::clamp(rb.AngularDrag, 0.0f, 1.0f));
                entry.AppliedDrag = rb.Drag;
                entry.AppliedAngularDrag = rb.AngularDrag;
            }
            Transform& t = rb.GetTransform();
            const bool moved = !entry.Written || t.LocalPosition != entry.WrittenLocalPosition ||
                               t.LocalRotation != entry.WrittenLocalRotation;
            if (entry.AppliedKinematic || moved) {
                const Vector3 position = t.Position();
                const Quaternion rotation = t.Rotation();
                const btTransform pose = ToBt(position + rotation * rb.CenterOfMass, rotation);
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                if (moved) {
                    body.activate(true);
                    entry.PreviousPosition = entry.CurrentPosition = position;
                    entry.PreviousRotation = entry.CurrentRotation = rotation;
                    entry.WrittenLocalPosition = t.LocalPosition;
                    entry.WrittenLocalRotation = t.LocalRotation;
                    entry.Written = true;
                }
            }
        }
        for (auto& c : Colliders) {
            if (!c->Object) continue;
            Transform& t = c->Owner->GetTransform();
            const Vector3 position = t.Position();
            const Quaternion rotation = t.Rotation();
            const int layer = c->Owner->GetGameObject()->Layer;
            if (layer != c->Layer || t.LossyScale() != c->BuiltScale) {
                BuildStandalone(*c);
                continue;
            }
            if (position == c->LastPosition && rotation == c->LastRotation) continue;
            Vector3 shapePosition;
            Quaternion shapeRotation;
            ColliderWorldPose(*c->Owner, shapePosition, shapeRotation);
            c->Object->setWorldTransform(ToBt(shapePosition, shapeRotation));
            Dynamics->updateSingleAabb(c->Object.get());
            if (StaticMeshGrid::Accepts(*c->Object)) GridDirty = true;
            c->LastPosition = position;
            c->LastRotation = rotation;
        }
    }

    void WriteBack() {
        for (auto& entryPtr : Bodies) {
            BodyEntry& entry = *entryPtr;
            if (entry.AppliedKinematic || !entry.Body) continue;
            const btTransform& pose = entry.Body->getWorldTransform();
            const Quaternion rotation = FromBt(pose.getRotation());
            const Vector3 position = FromBt(pose.getOrigin()) - rotation * entry.Owner->CenterOfMass;
            entry.PreviousPosition = entry.CurrentPosition;
            entry.PreviousRotation = entry.CurrentRotation;
            entry.CurrentPosition = position;
            entry.CurrentRotation = rotation;
            WritePose(entry, position, rotation);
        }
    }

    static void WritePose(BodyEntry& entry, const Vector3& position, const Quaternion& rotation) {
        Transform& t = entry.Owner->GetTransform();
        t.SetPositionAndRotation(position, rotation);
        entry.WrittenLocalPosition = t.LocalPosition;
        entry.WrittenLocalRotation = t.LocalRotation;
        entry.Written = true;
    }

    // ---- contacts ----
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const {
        if (!object) return nullptr;
        if (object->getUserIndex() == k_KindCollider) {
            auto* entry = static_cast<ColliderEntry*>(object->getUserPointer());
            return entry ? entry->Owner : nullptr;
        }
        if (object->getUserIndex() == k_KindBody) {
            auto* entry = static_cast<BodyEntry*>(object->getUserPointer());
            if (!entry || entry->Children.empty()) return nullptr;
            const size_t index = childIndex >= 0 && static_cast<size_t>(childIndex) < entry->Children.size()
                                     ? static_cast<size_t>(childIndex)
                                     : 0;
            return entry->Children[index]->Owner;
        }
        return nullptr;
    }

    Rigidbody* BodyOfCollider(const Collider* collider) const {
        auto it = ColliderIndex.find(collider);
        return it == ColliderIndex.end() ? nullptr : it->second->Body;
    }

    void GatherContacts() {
        // Scratch lists kept between steps: a race allocates nothing per step here.
        std::vector<PairKey>& touching = TouchingScratch;
        std::vector<ContactEvent>& began = BeganScratch;
        touching.clear();
        began.clear();
        const int count = Dispatcher->getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* manifold = Dispatcher->getManifoldByIndexInternal(i);
            const btManifoldPoint* deepest = nullptr;
            double impulse = 0.0;
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                if (point.getDistance() > k_TouchDistance) continue;
                impulse += point.getAppliedImpulse();
                if (!deepest || point.getDistance() < deepest->getDistance()) deepest = &point;
            }
            if (!deepest) continue;
            Collider* a = ColliderOf(manifold->getBody0(), deepest->m_index0);
            Collider* b = ColliderOf(manifold->getBody1(), deepest->m_index1);
            if (!a || !b || a == b) continue;
            if (a->IsTrigger && b->IsTrigger) continue;
            PairKey key = a->InstanceId() < b->InstanceId() ? PairKey{a->InstanceId(), b->InstanceId()}
                                                            : PairKey{b->InstanceId(), a->InstanceId()};
            touching.push_back(key);
            if (std::binary_search(Touching.begin(), Touching.end(), key)) continue;
            ContactEvent e;
            e.A = a;
            e.B = b;
            Rigidbody* bodyA = BodyOfCollider(a);
            Rigidbody* bodyB = BodyOfCollider(b);
            e.ObjectA = ReceiverOf(*a, bodyA);
            e.ObjectB = ReceiverOf(*b, bodyB);
            e.Trigger = a->IsTrigger || b->IsTrigger;
            e.Point = FromBt((deepest->getPositionWorldOnA() + deepest->getPositionWorldOnB()) * 0.5);
            e.NormalOnB = FromBt(deepest->m_normalWorldOnB);
            Vector3 velocityA(0.0f), velocityB(0.0f);
            if (bodyA) velocityA = bodyA->PointVelocity(e.Point);
            if (bodyB) velocityB = bodyB->PointVelocity(e.Point);
            e.RelativeVelocity = velocityA - velocityB;
            e.Impulse = static_cast<float>(impulse);
            began.push_back(std::move(e));
        }
        std::sort(touching.begin(), touching.end());
        touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
        Touching.swap(touching);
        // Manifold order depends on the broadphase; deliver in creation order of the colliders.
        std::stable_sort(began.begin(), began.end(), [](const ContactEvent& x, const ContactEvent& y) {
            // By value: minmax of temporaries would hand back references to dead values.
            const auto key = [](const ContactEvent& e) {
                const uint64_t a = e.A->InstanceId();
                const uint64_t b = e.B->InstanceId();
                return a < b ? PairKey{a, b} : PairKey{b, a};
            };
            return key(x) < key(y);
        });
        for (auto& e : began) Pending.push_back(std::move(e));
        began.clear();
    }
    std::vector<PairKey> TouchingScratch;
    std::vector<ContactEvent> BeganScratch;
    std::vector<ContactEvent> Delivering;
};

// ---- PhysicsWorld ----

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld* instance = [] {
        auto* world = new PhysicsWorld();
        World::Get().AddSystem(world);
        return world;
    }();
    return *instance;
}

PhysicsWorld::PhysicsWorld() {
    m_LayerMatrix.fill(0xFFFFFFFFu);
    m_Impl = std::make_unique<Impl>(*this);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    m_Gravity = gravity;
    m_Impl->Dynamics->setGravity(ToBt(gravity));
    for (auto& b : m_Impl->Bodies)
        if (b->Body) m_Impl->ApplyGravity(*b);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerB < 0 || layerA >= k_LayerCount || layerB >= k_LayerCount) return;
    if (collide) {
        m_LayerMatrix[layerA] |= LayerBit(layerB);
        m_LayerMatrix[layerB] |= LayerBit(layerA);
    } else {
        m_LayerMatrix[layerA] &= ~LayerBit(layerB);
        m_LayerMatrix[layerB] &= ~LayerBit(layerA);
    }
    // Pairs that already exist are dropped by the broadphase on the next overlap test.
    if (m_Impl->Dynamics) m_Impl->Dynamics->getBroadphase()->resetPool(m_Impl->Dispatcher.get());
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerB < 0 || layerA >= k_LayerCount || layerB >= k_LayerCount) return true;
    return (m_LayerMatrix[layerA] & LayerBit(layerB)) != 0;
}

void PhysicsWorld::AddStepHook(PhysicsStepHook* hook) {
    if (std::find(m_Impl->Hooks.begin(), m_Impl->Hooks.end(), hook) == m_Impl->Hooks.end())
        m_Impl->Hooks.push_back(hook);
}

void PhysicsWorld::RemoveStepHook(PhysicsStepHook* hook) { std::erase(m_Impl->Hooks, hook); }

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (m_Impl->FindBody(&body)) return;
    auto entry = std::make_unique<BodyEntry>();
    entry->Owner = &body;
    m_Impl->BodyIndex[&body] = entry.get();
    m_Impl->Bodies.push_back(std::move(entry));
    m_Impl->TopologyDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    BodyEntry* entry = m_Impl->FindBody(&body);
    if (!entry) return;
    for (PhysicsStepHook* hook : m_Impl->Hooks) hook->OnBodyRemoved(body);
    if (entry->Body && entry->InWorld) m_Impl->Dynamics->removeRigidBody(entry->Body.get());
    body.SetBulletBody(nullptr);
    for (auto& c : m_Impl->Colliders)
        if (c->Body == &body) {
            c->Body = nullptr;
            c->ShapeDirty = true;
        }
    m_Impl->BodyIndex.erase(&body);
    std::erase_if(m_Impl->Bodies, [&](const std::unique_ptr<BodyEntry>& b) { return b.get() == entry; });
    m_Impl->TopologyDirty = true;
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (m_Impl->ColliderIndex.count(&collider)) return;
    auto entry = std::make_unique<ColliderEntry>();
    entry->Owner = &collider;
    entry->Id = collider.InstanceId();
    m_Impl->ColliderIndex[&collider] = entry.get();
    m_Impl->Colliders.push_back(std::move(entry));
    m_Impl->TopologyDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    auto it = m_Impl->ColliderIndex.find(&collider);
    if (it == m_Impl->ColliderIndex.end()) return;
    ColliderEntry* entry = it->second;
    m_Impl->RemoveStandalone(*entry);
    if (entry->Body)
        if (BodyEntry* body = m_Impl->FindBody(entry->Body)) {
            body->Dirty = true;
            std::erase(body->Children, entry);
        }
    m_Impl->ColliderIndex.erase(it);
    std::erase_if(m_Impl->Colliders, [&](const std::unique_ptr<ColliderEntry>& c) { return c.get() == entry; });
    m_Impl->TopologyDirty = true;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    auto it = m_Impl->ColliderIndex.find(&collider);
    if (it == m_Impl->ColliderIndex.end()) return;
    it->second->ShapeDirty = true;
    m_Impl->TopologyDirty = true;
}

Rigidbody* PhysicsWorld::BodyOf(const Collider& collider) const { return m_Impl->BodyOfCollider(&collider); }

void PhysicsWorld::Flush() { m_Impl->Flush(); }

btDiscreteDynamicsWorld* PhysicsWorld::BulletWorld() { return m_Impl->Dynamics.get(); }

const StaticMeshGrid& PhysicsWorld::StaticMeshes() {
    Impl& impl = *m_Impl;
    if (impl.GridDirty) {
        std::vector<const btCollisionObject*> objects;
        for (const auto& c : impl.Colliders)
            if (c->Object) objects.push_back(c->Object.get());
        impl.Grid.Build(objects);
        impl.GridDirty = false;
    }
    return impl.Grid;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    return m_Impl->ColliderOf(object, childIndex);
}

void PhysicsWorld::TeleportBody(Rigidbody& body, const Vector3* position, const Quaternion* rotation) {
    Flush();
    BodyEntry* entry = m_Impl->FindBody(&body);
    Transform& t = body.GetTransform();
    const Vector3 p = position ? *position : (entry && entry->Written ? entry->CurrentPosition : t.Position());
    const Quaternion r = rotation ? glm::normalize(*rotation) : (entry && entry->Written ? entry->CurrentRotation : t.Rotation());
    if (!entry || !entry->Body) {
        t.SetPositionAndRotation(p, r);
        return;
    }
    const btTransform pose = ToBt(p + r * body.CenterOfMass, r);
    entry->Body->setWorldTransform(pose);
    entry->Body->setInterpolationWorldTransform(pose);
    entry->Body->activate(true);
    m_Impl->Dynamics->updateSingleAabb(entry->Body.get());
    entry->PreviousPosition = entry->CurrentPosition = p;
    entry->PreviousRotation = entry->CurrentRotation = r;
    Impl::WritePose(*entry, p, r);
}

void PhysicsWorld::PhysicsStep(float stepSeconds) {
    Impl& impl = *m_Impl;
    impl.Flush();
    impl.SyncFromGame();
    for (PhysicsStepHook* hook : impl.Hooks) hook->BeforeStep(stepSeconds);
    // One internal step of exactly the engine's fixed step: the engine owns the accumulator.
    // The wheels' casts inside it share one copy of the moving objects' boxes.
    impl.Grid.ForgetOthers();
    impl.Dynamics->stepSimulation(stepSeconds, 0, stepSeconds);
    impl.Grid.ForgetOthers();
    impl.WriteBack();
    for (PhysicsStepHook* hook : impl.Hooks) hook->AfterStep(stepSeconds);
    impl.GatherContacts();
}

namespace {
void DeliverTo(GameObject* receiver, const std::function<void(Component&)>& call) {
    if (!receiver) return;
    // Receivers may add or destroy components while hearing of a contact: call a snapshot.
    std::vector<Ref<Component>> targets;
    targets.reserve(receiver->Components().size());
    for (const auto& c : receiver->Components()) targets.emplace_back(c.get());
    for (const Ref<Component>& target : targets)
        if (Component* c = target.Get(); c && c->IsActiveAndEnabled()) call(*c);
}

void DeliverCollision(GameObject* receiver, Collider& own, Collider& other, GameObject* otherReceiver,
                      bool otherHasBody, const Vector3& point, const Vector3& normal, const Vector3& relativeVelocity,
                      float impulse) {
    Collision collision;
    collision.Other = otherReceiver;
    collision.OtherCollider = &other;
    collision.OtherHasBody = otherHasBody;
    collision.Point = point;
    collision.Normal = normal;
    collision.RelativeVelocity = relativeVelocity;
    collision.Impulse = impulse;
    DeliverTo(receiver, [&](Component& c) { c.OnCollision(collision); });
    // A collider on a child of the body hears about its own contacts too.
    if (own.GetGameObject() != receiver) DeliverTo(own.GetGameObject(), [&](Component& c) { c.OnCollision(collision); });
}
} // namespace

void PhysicsWorld::DeliverContacts() {
    std::vector<ContactEvent>& events = m_Impl->Delivering;
    events.clear();
    events.swap(m_Impl->Pending);
    for (ContactEvent& e : events) {
        if (!e.A || !e.B) continue;
        if (e.Trigger) {
            Collider& trigger = e.A->IsTrigger ? *e.A : *e.B;
            Collider& other = e.A->IsTrigger ? *e.B : *e.A;
            Ref<Collider> otherRef = &other;
            Ref<Collider> triggerRef = &trigger;
            DeliverTo(trigger.GetGameObject(), [&](Component& c) {
                if (otherRef) c.OnTrigger(*otherRef);
            });
            GameObject* otherReceiver = e.A->IsTrigger ? e.ObjectB.Get() : e.ObjectA.Get();
            DeliverTo(otherReceiver, [&](Component& c) {
                if (triggerRef) c.OnTrigger(*triggerRef);
            });
            continue;
        }
        const bool aHasBody = BodyOf(*e.A) != nullptr;
        const bool bHasBody = BodyOf(*e.B) != nullptr;
        DeliverCollision(e.ObjectA.Get(), *e.A, *e.B, e.ObjectB.Get(), bHasBody, e.Point, e.NormalOnB, e.RelativeVelocity,
                         e.Impulse);
        if (!e.A || !e.B) continue;
        DeliverCollision(e.ObjectB.Get(), *e.B, *e.A, e.ObjectA.Get(), aHasBody, e.Point, -e.NormalOnB,
                         -e.RelativeVelocity, e.Impulse);
    }
}

namespace {
float CurrentInterpolation() {
    const World::TimeState& t = World::Get().GetTime();
    if (t.FixedDeltaTime <= 0.0f) return 1.0f;
    return std::clamp(static_cast<float>(t.Accumulator / t.FixedDeltaTime), 0.0f, 1.0f);
}

bool Blend(const BodyEntry& entry, float alpha, Vector3& position, Quaternion& rotation) {
    if (!entry.Body || entry.AppliedKinematic || !entry.Owner->Interpolate || !entry.Written) return false;
    position = glm::mix(entry.PreviousPosition, entry.CurrentPosition, alpha);
    rotation = glm::slerp(entry.PreviousRotation, entry.CurrentRotation, alpha);
    return true;
}
} // namespace

void PhysicsWorld::AfterUpdate() {
    const float alpha = CurrentInterpolation();
    for (auto& entryPtr : m_Impl->Bodies) {
        Vector3 position;
        Quaternion rotation;
        if (Blend(*entryPtr, alpha, position, rotation)) Impl::WritePose(*entryPtr, position, rotation);
    }
}

bool PhysicsWorld::RenderPose(const Rigidbody& body, Vector3& position, Quaternion& rotation) const {
    const BodyEntry* entry = m_Impl->FindBody(&body);
    if (!entry || !entry->Body) return false;
    if (Blend(*entry, CurrentInterpolation(), position, rotation)) return true;
    position = body.GetTransform().Position();
    rotation = body.GetTransform().Rotation();
    return true;
}

void PhysicsWorld::OnWorldReset() {
    m_Impl->Destroy();
    m_Impl->Create();
}

// ---- queries ----

namespace {

bool Accepts(const btCollisionObject* object, LayerMask mask, QueryTriggers triggers) {
    if ((object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) && triggers == QueryTriggers::Ignore)
        return false;
    return (mask & LayerBit(object->getUserIndex2())) != 0;
}

int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
}

struct AllRayHits : btCollisionWorld::RayResultCallback {
    AllRayHits(const PhysicsWorld& world, LayerMask mask, QueryTriggers triggers, bool closestOnly)
        : World(world), Mask(mask), Triggers(triggers), ClosestOnly(closestOnly) {}
    const PhysicsWorld& World;
    LayerMask Mask;
    QueryTriggers Triggers;
    bool ClosestOnly;
    struct Hit {
        Collider* Owner;
        double Fraction;
        btVector3 Normal;
    };
    std::vector<Hit> Hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), Mask, Triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        Collider* owner = World.ColliderOf(result.m_collisionObject, ChildIndexOf(result.m_localShapeInfo));
        if (!owner) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (ClosestOnly) {
            Hits.assign(1, Hit{owner, result.m_hitFraction, normal});
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            return result.m_hitFraction;
        }
        auto it = std::find_if(Hits.begin(), Hits.end(), [&](const Hit& h) { return h.Owner == owner; });
        if (it == Hits.end()) Hits.push_back(Hit{owner, result.m_hitFraction, normal});
        else if (result.m_hitFraction < it->Fraction) *it = Hit{owner, result.m_hitFraction, normal};
        m_collisionObject = result.m_collisionObject;
        return m_closestHitFraction;
    }
};

RaycastHit MakeHit(const PhysicsWorld& world, Collider* owner, const Vector3& origin, const Vector3& direction,
                   float length, double fraction, const btVector3& normal) {
    RaycastHit hit;
    hit.HitCollider = owner;
    hit.Body = world.BodyOf(*owner);
    hit.Distance = static_cast<float>(fraction * length);
    hit.Point = origin + direction * hit.Distance;
    hit.Normal = math::Normalized(FromBt(normal));
    return hit;
}

} // namespace

namespace {
std::vector<RaycastHit> CastRay(PhysicsWorld& world, const Vector3& origin, const Vector3& direction, float maxDistance,
                                LayerMask mask, QueryTriggers triggers, bool closestOnly) {
    std::vector<RaycastHit> hits;
    const Vector3 d = math::Normalized(direction);
    if (d == Vector3(0.0f) || !(maxDistance > 0.0f)) return hits;
    world.Flush();
    const float length = std::min(maxDistance, k_MaxCastDistance);
    AllRayHits callback(world, mask, triggers, closestOnly);
    world.BulletWorld()->rayTest(ToBt(origin), ToBt(origin + d * length), callback);
    for (const auto& h : callback.Hits) hits.push_back(MakeHit(world, h.Owner, origin, d, length, h.Fraction, h.Normal));
    return hits;
}
} // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits = CastRay(*this, origin, direction, maxDistance, mask, triggers, true);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits = CastRay(*this, origin, direction, maxDistance, mask, triggers, false);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.Distance != b.Distance) return a.Distance < b.Distance;
        return a.HitCollider->InstanceId() < b.HitCollider->InstanceId();
    });
    return hits;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask mask, QueryTriggers triggers) {
    const Vector3 d = math::Normalized(direction);
    if (d == Vector3(0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    Flush();
    const float length = std::min(maxDistance, k_MaxCastDistance);
    struct Callback : btCollisionWorld::ConvexResultCallback {
        Callback(const PhysicsWorld& world, LayerMask mask, QueryTriggers triggers)
            : World(world), Mask(mask), Triggers(triggers) {}
        const PhysicsWorld& World;
        LayerMask Mask;
        QueryTriggers Triggers;
        Collider* Owner = nullptr;
        btVector3 Normal{0, 0, 0};
        btVector3 Point{0, 0, 0};
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), Mask, Triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
            Collider* owner = World.ColliderOf(result.m_hitCollisionObject, ChildIndexOf(result.m_localShapeInfo));
            if (!owner || result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
            Owner = owner;
            m_closestHitFraction = result.m_hitFraction;
            Normal = normalInWorldSpace ? result.m_hitNormalLocal
                                        : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                              result.m_hitNormalLocal;
            Point = result.m_hitPointLocal;
            return result.m_hitFraction;
        }
    } callback(*this, mask, triggers);
    btSphereShape sphere(radius);
    btTransform from = ToBt(origin, math::Identity());
    btTransform to = ToBt(origin + d * length, math::Identity());
    m_Impl->Dynamics->convexSweepTest(&sphere, from, to, callback);
    if (!callback.Owner) return false;
    hit.HitCollider = callback.Owner;
    hit.Body = BodyOf(*callback.Owner);
    hit.Distance = static_cast<float>(callback.m_closestHitFraction * length);
    hit.Point = FromBt(callback.Point);
    hit.Normal = math::Normalized(FromBt(callback.Normal));
    return true;
}

namespace {
std::vector<Collider*> Overlap(PhysicsWorld& world, btCollisionShape& shape, const btTransform& pose, LayerMask mask,
                               QueryTriggers triggers) {
    world.Flush();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    struct Callback : btCollisionWorld::ContactResultCallback {
        Callback(const PhysicsWorld& world, LayerMask mask, QueryTriggers triggers)
            : World(world), Mask(mask), Triggers(triggers) {}
        const PhysicsWorld& World;
        LayerMask Mask;
        QueryTriggers Triggers;
        std::vector<Collider*> Found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), Mask, Triggers);
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* other, int, int index1) override {
            if (point.getDistance() > k_TouchDistance) return 0;
            const btCollisionObject* object = other->getCollisionObject();
            // Compound children arrive with their own wrapper: find the child index from the shape.
            int child = -1;
            if (object->getCollisionShape()->isCompound()) {
                const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
                for (int i = 0; i < compound->getNumChildShapes(); ++i)
                    if (compound->getChildShape(i) == other->getCollisionShape()) child = i;
                if (child < 0) child = index1;
            }
            if (Collider* c = World.ColliderOf(object, child); c && std::find(Found.begin(), Found.end(), c) == Found.end())
                Found.push_back(c);
            return 0;
        }
    } callback(world, mask, triggers);
    world.BulletWorld()->contactTest(&probe, callback);
    std::sort(callback.Found.begin(), callback.Found.end(),
              [](Collider* a, Collider* b) { return a->InstanceId() < b->InstanceId(); });
    return callback.Found;
}
} // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    if (!(radius > 0.0f)) return {};
    btSphereShape sphere(radius);
    return Overlap(*this, sphere, ToBt(centre, math::Identity()), mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& centre, const Vector3& halfExtents,
                                                const Quaternion& rotation, LayerMask mask, QueryTriggers triggers) {
    btBoxShape box(ToBt(glm::max(halfExtents, Vector3(1e-4f))));
    box.setMargin(0.0);
    return Overlap(*this, box, ToBt(centre, rotation), mask, triggers);
}

} // namespace podium
