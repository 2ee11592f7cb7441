/*
 * Keeps the registry of bodies and colliders, runs the fixed step and supplies the poses drawn
 * between steps. Adding, removing or changing something mostly edits the entry lists and raises
 * dirty flags; Flush then brings the Bullet side up to date, at the start of a step or before a
 * query or teleport. The step syncs from the game, simulates, writes poses back and gathers
 * contacts, in that order. Each body entry keeps its last two step poses, which AfterUpdate and
 * RenderPose blend by the time left in the engine's accumulator.
 */
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace podium {

GameObject* RaycastHit::Object() const { return HitCollider ? HitCollider->GetGameObject() : nullptr; }

// ---- PhysicsWorld ----

PhysicsWorld& PhysicsWorld::Get() {
    // The initializer runs once, so the system is registered with World a single time however
    // often Get is called.
    static PhysicsWorld* instance = [] {
        auto* world = new PhysicsWorld();
        World::Get().AddSystem(world);
        return world;
    }();
    return *instance;
}

PhysicsWorld::PhysicsWorld() {
    // Every bit set means every pair of layers collides. Filled before Impl is made, because Impl
    // receives this object.
    m_LayerMatrix.fill(0xFFFFFFFFu);
    m_Impl = std::make_unique<Impl>(*this);
}

// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    m_Gravity = gravity;
    m_Impl->Dynamics->setGravity(ToBt(gravity));
    // Bullet stores gravity per body as well, so built bodies are updated one by one. An entry
    // with a null Body has not been built yet.
    for (auto& b : m_Impl->Bodies)
        if (b->Body) m_Impl->ApplyGravity(*b);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerB < 0 || layerA >= k_LayerCount || layerB >= k_LayerCount) return;
    if (collide) {
        // The matrix is kept symmetric, so LayersCollide may read either row. Switching off 3 and
        // 5 clears bit 5 in row 3 and bit 3 in row 5.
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
    // A layer out of range has no row, and counts as colliding with everything.
    if (layerA < 0 || layerB < 0 || layerA >= k_LayerCount || layerB >= k_LayerCount) return true;
    return (m_LayerMatrix[layerA] & LayerBit(layerB)) != 0;
}

// Hooks are not owned: one must be removed before it is destroyed. They are called while the list
// is being walked, so a hook must not add or remove hooks from its callbacks.
void PhysicsWorld::AddStepHook(PhysicsStepHook* hook) {
    if (std::find(m_Impl->Hooks.begin(), m_Impl->Hooks.end(), hook) == m_Impl->Hooks.end())
        m_Impl->Hooks.push_back(hook);
}

void PhysicsWorld::RemoveStepHook(PhysicsStepHook* hook) { std::erase(m_Impl->Hooks, hook); }

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (m_Impl->FindBody(&body)) return;
    auto entry = std::make_unique<BodyEntry>();
    entry->Owner = &body;
    // The index points at the heap entry, whose address stays the same when the Bodies vector
    // grows.
    m_Impl->BodyIndex[&body] = entry.get();
    m_Impl->Bodies.push_back(std::move(entry));
    m_Impl->TopologyDirty = true;
    m_Impl->Joined = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    BodyEntry* entry = m_Impl->FindBody(&body);
    if (!entry) return;
    // Hooks hear first, while the Bullet body still exists and can be let go of.
    for (PhysicsStepHook* hook : m_Impl->Hooks) hook->OnBodyRemoved(body);
    // Must leave the Bullet world before the entry, which owns it, is erased below.
    if (entry->Body && entry->InWorld) m_Impl->Dynamics->removeRigidBody(entry->Body.get());
    body.SetBulletBody(nullptr);
    for (auto& c : m_Impl->Colliders)
        if (c->Body == &body) {
            // These colliders outlive the body. Clearing the pointer keeps it from dangling, and
            // the dirty flag has their shapes set up again without it.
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
    m_Impl->Joined = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    auto it = m_Impl->ColliderIndex.find(&collider);
    if (it == m_Impl->ColliderIndex.end()) return;
    ColliderEntry* entry = it->second;
    m_Impl->RemoveStandalone(*entry);
    if (entry->Body)
        if (BodyEntry* body = m_Impl->FindBody(entry->Body)) {
            body->Dirty = true;
            // The body lists its colliders by raw pointer, so this one has to go before the entry
            // is freed.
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
    // Rebuilt only when asked for after a change. It takes the colliders that have a Bullet object
    // of their own, and does not flush first.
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
    // A body added this frame gets its Bullet body here, so the teleport reaches it too.
    Flush();
    BodyEntry* entry = m_Impl->FindBody(&body);
    Transform& t = body.GetTransform();
    // A part not given comes from the last step pose, not the transform, which may hold a blended
    // pose. With steps at x = 0 and x = 10 and a blend of 0.5, reading the transform would pull a
    // rotation-only teleport back to x = 5.
    const Vector3 p = position ? *position : (entry && entry->Written ? entry->CurrentPosition : t.Position());
    const Quaternion r = rotation ? glm::normalize(*rotation) : (entry && entry->Written ? entry->CurrentRotation : t.Rotation());
    if (!entry || !entry->Body) {
        t.SetPositionAndRotation(p, r);
        return;
    }
    // Bullet places a body by its centre of mass. At p = (0, 2, 0), unrotated, with a centre of
    // (0, -0.5, 0), the Bullet origin is (0, 1.5, 0).
    const btTransform pose = ToBt(p + r * body.CenterOfMass, r);
    entry->Body->setWorldTransform(pose);
    entry->Body->setInterpolationWorldTransform(pose);
    entry->Body->activate(true);
    // Refreshes the broadphase box now, so queries made before the next step find the body at its
    // new place.
    m_Impl->Dynamics->updateSingleAabb(entry->Body.get());
    // Setting both poses alike stops the blend from sliding the body across the gap.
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
    // The bodies have moved, so boxes cached during the step are out of date for later casts.
    impl.Grid.ForgetOthers();
    impl.WriteBack();
    for (PhysicsStepHook* hook : impl.Hooks) hook->AfterStep(stepSeconds);
    impl.GatherContacts();
}


namespace {
// How far the frame lies between the last two steps: 0.005 s accumulated at a 0.02 s step gives
// 0.25. Without a fixed step it is 1, the newest pose.
float CurrentInterpolation() {
    const World::TimeState& t = World::Get().GetTime();
    if (t.FixedDeltaTime <= 0.0f) return 1.0f;
    return std::clamp(static_cast<float>(t.Accumulator / t.FixedDeltaTime), 0.0f, 1.0f);
}

// On false the outputs are untouched and the caller keeps the transform as it is: for bodies that
// are unbuilt, kinematic, not interpolated or without a step pose yet.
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
    // Computes the blend afresh, because during late updates AfterUpdate has not yet written this
    // frame's pose to the transform.
    if (Blend(*entry, CurrentInterpolation(), position, rotation)) return true;
    position = body.GetTransform().Position();
    rotation = body.GetTransform().Rotation();
    return true;
}

void PhysicsWorld::OnWorldReset() {
    m_Impl->Destroy();
    m_Impl->Create();
}

} // namespace podium
