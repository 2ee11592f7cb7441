// Keeping Bullet's world in step with the game: entries built, rebuilt and removed as bodies and
// colliders come, change and go; poses in before a step and out after it.
#include "platform/physics/internal/BulletHeap.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/physics/internal/CarContacts.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

namespace podium {

// Builds Bullet's world from the ground up. The dispatcher, the hull pairs and the world keep raw
// pointers to the parts made before them, so the order here matters and Destroy takes them down in
// reverse.
void PhysicsWorld::Impl::Create() {
    Configuration = std::make_unique<btDefaultCollisionConfiguration>();
    Dispatcher = std::make_unique<btCollisionDispatcher>(Configuration.get());
    // Two hulls (cars) meeting face to face get the points of the whole face at once, not one
    // corner first: a straight rear-end shoves the car ahead straight instead of spinning both.
    // Only hull against hull: done for every convex pair, the extra passes cost a race a quarter more.
    HullDepthSolver = std::make_unique<btGjkEpaPenetrationDepthSolver>();
    auto hullPairs = std::make_unique<btConvexConvexAlgorithm::CreateFunc>(HullDepthSolver.get());
    hullPairs->m_numPerturbationIterations = 3;
    hullPairs->m_minimumPointsPerturbationThreshold = 3;
    Dispatcher->registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE, hullPairs.get());
    HullPairs = std::move(hullPairs);
    Broadphase = std::make_unique<btDbvtBroadphase>();
    // New overlaps are looked for once a step, moving boxes against each other and against the
    // scenery, instead of once for every box that moved: a pack of cars moves every box on
    // every step.
    Broadphase->m_deferedcollide = true;
    Solver = std::make_unique<physics_internal::CarContactSolver>();
    Dynamics = std::make_unique<btDiscreteDynamicsWorld>(Dispatcher.get(), Broadphase.get(), Solver.get(),
                                                         Configuration.get());
    Dynamics->setGravity(ToBt(Owner.m_Gravity));
    // Room for the contacts of a crowded race up front, so that a pile-up does not grow these
    // lists in the middle of it.
    constexpr size_t k_ContactsReserved = 256;
    for (std::vector<PairKey>* pairs : {&Touching, &TouchingScratch}) pairs->reserve(k_ContactsReserved);
    for (std::vector<ContactEvent>* events : {&Pending, &BeganScratch, &Delivering}) events->reserve(k_ContactsReserved);
    // This callback takes the place of Bullet's own group and mask test for new pairs, which is
    // why needBroadphaseCollision repeats that test.
    Dynamics->getPairCache()->setOverlapFilterCallback(this);
    physics_internal::InstallEdgeSmoothing();
    GridDirty = true;
}

// Hooks hear of the reset first, while the world and the bodies still exist. Objects then leave
// the world before the entries that own them are freed, because the world holds raw pointers to
// them.
void PhysicsWorld::Impl::Destroy() {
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
    HullPairs.reset();
    HullDepthSolver.reset();
    Configuration.reset();
}

// Decides whether two overlapping boxes become a pair. Both directions of the filter must agree:
// static scenery has group 2 and a mask without 2, so scenery against scenery gives 2 & mask = 0
// and is dropped here. The layers come last, read from the user index set when each object was
// built.
bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (a->getUserIndex() == k_KindBody && a->getUserPointer() == b->getUserPointer()) return false;
    return Owner.LayersCollide(LayerOf(a), LayerOf(b));
}

// ---- building ----
BodyEntry* PhysicsWorld::Impl::FindBody(const Rigidbody* body) const {
    auto it = BodyIndex.find(body);
    return it == BodyIndex.end() ? nullptr : it->second;
}

// Walks from the collider's own object up through its parents and takes the first Rigidbody that
// has an entry. One without an entry is passed over, so its colliders go to the next body further
// up, or to none, which is null.
Rigidbody* PhysicsWorld::Impl::ResolveBody(Collider& collider) const {
    for (GameObject* o = collider.GetGameObject(); o; o = o->Parent())
        for (const auto& component : o->Components())
            if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && FindBody(body)) return body;
    return nullptr;
}

void PhysicsWorld::Impl::EnsureShape(ColliderEntry& entry) {
    const Vector3 scale = entry.Owner->GetTransform().LossyScale();
    // The signed scale is remembered while the shape gets its absolute value, so a flip from 1 to
    // -1 on an axis also counts as a change. When BuildShape yields null, the next call tries
    // again.
    if (entry.Shape && !entry.ShapeDirty && entry.BuiltScale == scale) return;
    entry.Shape = entry.Owner->BuildShape(glm::abs(scale));
    entry.BuiltScale = scale;
    entry.ShapeDirty = false;
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderEntry& entry) {
    if (!entry.Object) return;
    if (StaticMeshGrid::Accepts(*entry.Object)) GridDirty = true;
    Dynamics->removeCollisionObject(entry.Object.get());
    entry.Object.reset();
}

void PhysicsWorld::Impl::BuildStandalone(ColliderEntry& entry) {
    // The old object must go before EnsureShape, which may free the shape that object still points
    // to.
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
        // A trigger carried by a body moves with it, so this replaces the static flag with the
        // kinematic one instead of adding to it.
        if (entry.Body) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    if (physics_internal::SmoothsInternalEdges(*entry.Shape)) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    object->setCollisionFlags(flags);
    Dynamics->addCollisionObject(object.get(), group, mask);
    if (StaticMeshGrid::Accepts(*object)) GridDirty = true;
    entry.Object = std::move(object);
}

// Makes a new compound and a new btRigidBody from the entry's Children and the Rigidbody's fields,
// then puts it in the world. Linear and angular velocity are carried over from the old body, so a
// change of mass while moving does not stop it; a kinematic body starts at rest.
void PhysicsWorld::Impl::BuildBody(BodyEntry& entry) {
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
        // Bullet turns a body about its origin, so the compound's origin is the centre of mass.
        // With the object at (10, 0, 0), unrotated, and CenterOfMass (0, -0.2, 0), a shape at the
        // object's origin gets local (0, 0.2, 0); the body is placed at (10, -0.2, 0), and the two
        // offsets cancel out.
        const Vector3 local = inverseRotation * (position - objectPosition) - rb.CenterOfMass;
        // A collider without a shape still takes a slot, so that compound child i stays
        // Children[i], which Flush and ColliderOf count on.
        if (child->Shape)
            entry.Compound->addChildShape(ToBt(local, inverseRotation * rotation), child->Shape.get());
        else
            entry.Compound->addChildShape(btTransform::getIdentity(), EmptyShape());
    }
    const bool kinematic = rb.IsKinematic;
    // Bullet takes a mass of 0 to mean immovable, so a dynamic body gets at least 0.0001 even when
    // Mass is 0 or negative.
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
    // Bullet keeps one friction and one restitution per body, so the first child's values hold for
    // the whole compound.
    info.m_friction = entry.Children.empty() ? 0.5f : entry.Children.front()->Owner->Friction;
    info.m_restitution = entry.Children.empty() ? 0.0f : entry.Children.front()->Owner->Bounciness;
    // The component lets go of the old body before the next line frees it.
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
    // A mass of 0 makes Bullet flag the body as static, so that flag is cleared before the
    // kinematic one is set. This must happen before addRigidBody, which reads the flags.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (kinematic) {
        body.setActivationState(DISABLE_DEACTIVATION);
    } else if (body.getActivationState() == DISABLE_DEACTIVATION) {
        body.forceActivationState(ACTIVE_TAG);
    }
    // By default Bullet files a kinematic body under the static group, which triggers mask out.
    // The kinematic group lets it meet triggers, while its mask keeps it from pairing with
    // scenery.
    if (kinematic) {
        Dynamics->addRigidBody(&body, btBroadphaseProxy::KinematicFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    } else {
        Dynamics->addRigidBody(&body);
    }
    // addRigidBody gives a dynamic body the world's gravity, so the body's own choice has to be
    // applied after it.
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
    // The fields are kept as read, not clamped: with Drag 3 the body gets 1, and remembering 1
    // would make SyncFromGame see a change on every step.
    entry.AppliedKinematic = kinematic;
    entry.AppliedMass = rb.Mass;
    entry.AppliedCom = rb.CenterOfMass;
    entry.AppliedDrag = rb.Drag;
    entry.AppliedAngularDrag = rb.AngularDrag;
    rb.SetBulletBody(&body);
    // Only a body whose pose has not been written yet starts its history here, so blending does
    // not sweep in from the world's origin; a later rebuild keeps the history it has.
    if (!entry.Written) {
        entry.PreviousPosition = entry.CurrentPosition = objectPosition;
        entry.PreviousRotation = entry.CurrentRotation = objectRotation;
    }
    entry.Dirty = false;
}

void PhysicsWorld::Impl::ApplyGravity(BodyEntry& entry) {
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

btCollisionShape* PhysicsWorld::Impl::EmptyShape() {
    static btEmptyShape shape;
    return &shape;
}

// Brings Bullet in line with the entries: hands each collider to its body or builds it alone,
// marks the bodies whose compound no longer matches, then builds the marked ones. Bodies come last
// because their child lists must be complete first.
void PhysicsWorld::Impl::Flush() {
    if (TopologyDirty) {
        TopologyDirty = false;
        // Joining allocates anyway; a contact later on should not have to.
        if (Joined) physics_internal::TopUpBulletHeap();
        Joined = false;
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
            // The Dirty test in the loop condition is also a guard: a body never built has no
            // compound, and one with a different child count could be read past its end.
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
void PhysicsWorld::Impl::SyncFromGame() {
    // Flush has to run before this, since entry.Body is used below without a null test.
    for (auto& entryPtr : Bodies) {
        BodyEntry& entry = *entryPtr;
        Rigidbody& rb = *entry.Owner;
        // These fields go into the compound, the inertia or the pair filter and need a rebuild;
        // gravity and damping can be changed on the live body. BuildBody reads the current
        // transform too, so a move made in the same frame is not lost.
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
        // The local pose is compared with the one last recorded, so a difference means that game
        // code moved the object. If only a parent moved, a dynamic body is not teleported; a
        // kinematic one takes its world pose on every call.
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
                // Both ends of the blend get the new pose, so the body jumps instead of sliding
                // across the gap.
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

void PhysicsWorld::Impl::WriteBack() {
    for (auto& entryPtr : Bodies) {
        BodyEntry& entry = *entryPtr;
        if (entry.AppliedKinematic || !entry.Body) continue;
        const btTransform& pose = entry.Body->getWorldTransform();
        const Quaternion rotation = FromBt(pose.getRotation());
        // Undoes the centre-of-mass offset from BuildBody: with CenterOfMass (0, -0.2, 0),
        // unrotated, a body origin at height 0.8 puts the object at 1.0.
        const Vector3 position = FromBt(pose.getOrigin()) - rotation * entry.Owner->CenterOfMass;
        entry.PreviousPosition = entry.CurrentPosition;
        entry.PreviousRotation = entry.CurrentRotation;
        entry.CurrentPosition = position;
        entry.CurrentRotation = rotation;
        WritePose(entry, position, rotation);
    }
}

void PhysicsWorld::Impl::WritePose(BodyEntry& entry, const Vector3& position, const Quaternion& rotation) {
    Transform& t = entry.Owner->GetTransform();
    t.SetPositionAndRotation(position, rotation);
    // The local pose is read back after the transform has worked it out, so that SyncFromGame
    // finds exactly the same floats; otherwise the physics' own write could look like a teleport.
    entry.WrittenLocalPosition = t.LocalPosition;
    entry.WrittenLocalRotation = t.LocalRotation;
    entry.Written = true;
}

// ---- contacts ----
Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == k_KindCollider) {
        auto* entry = static_cast<ColliderEntry*>(object->getUserPointer());
        return entry ? entry->Owner : nullptr;
    }
    if (object->getUserIndex() == k_KindBody) {
        auto* entry = static_cast<BodyEntry*>(object->getUserPointer());
        if (!entry || entry->Children.empty()) return nullptr;
        // An index outside the children, such as -1 when no child is known, falls back to the
        // first collider.
        const size_t index = childIndex >= 0 && static_cast<size_t>(childIndex) < entry->Children.size()
                                 ? static_cast<size_t>(childIndex)
                                 : 0;
        return entry->Children[index]->Owner;
    }
    return nullptr;
}

Rigidbody* PhysicsWorld::Impl::BodyOfCollider(const Collider* collider) const {
    auto it = ColliderIndex.find(collider);
    return it == ColliderIndex.end() ? nullptr : it->second->Body;
}

} // namespace podium
