// Ray casts, sphere casts and overlaps, with results in a stable order.
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace podium {

// ---- queries ----

namespace {

// Filter behind each needsCollision here; it replaces Bullet's own group and mask test. User index
// 2 holds the object's layer. LayerBit gives 0 for a layer outside 0..31, so such an object is
// rejected even by k_AllLayers.
bool Accepts(const btCollisionObject* object, LayerMask mask, QueryTriggers triggers) {
    // CF_NO_CONTACT_RESPONSE is how a trigger is recognised at this level, before any Collider has
    // been looked up.
    if ((object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) && triggers == QueryTriggers::Ignore)
        return false;
    return (mask & LayerBit(object->getUserIndex2())) != 0;
}

// Bullet reports a compound's child as shape part -1 with the child index in m_triangleIndex. For
// a triangle mesh the part is 0 or more and the index is a triangle, which must not pass for a
// child. So part -1, index 2 gives 2, while part 0, index 57 gives -1, as does a null info.
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
}

// Ray callback with two modes. ClosestOnly keeps one hit and shortens the ray as it goes;
// otherwise Hits gathers one entry per collider, in the order Bullet visits them.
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
    Hit Closest{nullptr, 0.0, btVector3(0, 0, 0)};
    bool HasClosest = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), Mask, Triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        Collider* owner = World.ColliderOf(result.m_collisionObject, ChildIndexOf(result.m_localShapeInfo));
        // Returning the unchanged fraction ignores this hit and lets the ray go on to what lies
        // behind it.
        if (!owner) return m_closestHitFraction;
        // Bullet may hand over the normal in the object's own space; only the rotation part of the
        // transform applies to a direction.
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (ClosestOnly) {
            // Kept apart from the list: a closest-hit cast allocates nothing.
            Closest = Hit{owner, result.m_hitFraction, normal};
            HasClosest = true;
            // Lowering the fraction makes Bullet discard anything farther, so whatever was stored
            // last is the nearest hit and no comparison is needed here.
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            return result.m_hitFraction;
        }
        // A ray can cross one collider several times, as with a concave mesh. Hits at fractions
        // 0.6 and then 0.2 leave a single entry at 0.2, with the normal that belongs to it.
        auto it = std::find_if(Hits.begin(), Hits.end(), [&](const Hit& h) { return h.Owner == owner; });
        if (it == Hits.end()) Hits.push_back(Hit{owner, result.m_hitFraction, normal});
        else if (result.m_hitFraction < it->Fraction) *it = Hit{owner, result.m_hitFraction, normal};
        m_collisionObject = result.m_collisionObject;
        // The fraction is left at its initial value, so the ray keeps its full length and
        // colliders behind this one are still reported.
        return m_closestHitFraction;
    }
};

// Turns a fraction of the cast into world units; `length` must be the same capped length the ray
// was built with, and `direction` a unit vector. A fraction of 0.2 on a 50 m ray gives a Distance
// of 10 and a Point 10 m from the origin. `owner` must not be null.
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
// Collects the hits of a ray unsorted; RaycastAll puts them in order.
std::vector<RaycastHit> CastRay(PhysicsWorld& world, const Vector3& origin, const Vector3& direction, float maxDistance,
                                LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    const Vector3 d = math::Normalized(direction);
    // Written as !(x > 0) so that a NaN distance is turned away along with zero and negative ones.
    if (d == Vector3(0.0f) || !(maxDistance > 0.0f)) return hits;
    // Colliders added or changed since the last step have no up-to-date Bullet shape until the
    // flush, and the ray would miss them.
    world.Flush();
    // The default maxDistance is the largest float; the cap keeps the ray's end point at a usable
    // coordinate and the fractions fine enough to give exact distances.
    const float length = std::min(maxDistance, k_MaxCastDistance);
    AllRayHits callback(world, mask, triggers, false);
    world.BulletWorld()->rayTest(ToBt(origin), ToBt(origin + d * length), callback);
    for (const auto& h : callback.Hits) hits.push_back(MakeHit(world, h.Owner, origin, d, length, h.Fraction, h.Normal));
    return hits;
}
} // namespace

// `hit` is written only when true is returned; on a miss or an unusable direction or distance it
// keeps what the caller had in it.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, QueryTriggers triggers) {
    const Vector3 d = math::Normalized(direction);
    if (d == Vector3(0.0f) || !(maxDistance > 0.0f)) return false;
    Flush();
    const float length = std::min(maxDistance, k_MaxCastDistance);
    AllRayHits callback(*this, mask, triggers, true);
    BulletWorld()->rayTest(ToBt(origin), ToBt(origin + d * length), callback);
    if (!callback.HasClosest) return false;
    const auto& h = callback.Closest;
    hit = MakeHit(*this, h.Owner, origin, d, length, h.Fraction, h.Normal);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits = CastRay(*this, origin, direction, maxDistance, mask, triggers);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.Distance != b.Distance) return a.Distance < b.Distance;
        // Bullet's visiting order depends on its broadphase tree, so equal distances are settled
        // by instance id to give the same order each time.
        return a.HitCollider->InstanceId() < b.HitCollider->InstanceId();
    });
    return hits;
}

// Works like Raycast, but sweeps a sphere and also requires a positive radius. `hit` is left alone
// unless true is returned.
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
            // m_closestHitFraction starts at 1 and shrinks with each accepted hit, so farther
            // results are dropped here. On an exact tie the later result wins.
            if (!owner || result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
            Owner = owner;
            m_closestHitFraction = result.m_hitFraction;
            Normal = normalInWorldSpace ? result.m_hitNormalLocal
                                        : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                              result.m_hitNormalLocal;
            // Despite its field name, Bullet gives the contact point of a convex sweep in world
            // space, so it needs no transform.
            Point = result.m_hitPointLocal;
            return result.m_hitFraction;
        }
    } callback(*this, mask, triggers);
    btSphereShape sphere(radius);
    // Both ends have the same rotation, so the sweep is a pure translation of the centre.
    btTransform from = ToBt(origin, math::Identity());
    btTransform to = ToBt(origin + d * length, math::Identity());
    m_Impl->Dynamics->convexSweepTest(&sphere, from, to, callback);
    if (!callback.Owner) return false;
    hit.HitCollider = callback.Owner;
    hit.Body = BodyOf(*callback.Owner);
    // This is the travel of the sphere's centre, while Point lies on the surface that was touched.
    // Point is therefore not origin + d * Distance, as it is for a ray.
    hit.Distance = static_cast<float>(callback.m_closestHitFraction * length);
    hit.Point = FromBt(callback.Point);
    hit.Normal = math::Normalized(FromBt(callback.Normal));
    return true;
}

namespace {
// Shared by the sphere and box overlaps. A temporary object carries the shape through Bullet's
// contact test without ever joining the world, so `shape` need only live until the return. The
// result holds each collider once, sorted by instance id.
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
            // Bullet also reports pairs that are close but still apart; only those within
            // k_TouchDistance count as overlapping.
            if (point.getDistance() > k_TouchDistance) return 0;
            const btCollisionObject* object = other->getCollisionObject();
            // Compound children arrive with their own wrapper: find the child index from the shape.
            int child = -1;
            // For a compound the wrapper holds the child's shape, while its collision object is
            // still the whole compound. Comparing shape pointers recovers the child index that
            // ColliderOf needs; index1 is used only when no child matches.
            if (object->getCollisionShape()->isCompound()) {
                const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
                for (int i = 0; i < compound->getNumChildShapes(); ++i)
                    if (compound->getChildShape(i) == other->getCollisionShape()) child = i;
                if (child < 0) child = index1;
            }
            // One pair can yield several contact points, hence the search before adding.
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
    // Catches a NaN radius as well as zero and negative ones.
    if (!(radius > 0.0f)) return {};
    btSphereShape sphere(radius);
    return Overlap(*this, sphere, ToBt(centre, math::Identity()), mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& centre, const Vector3& halfExtents,
                                                const Quaternion& rotation, LayerMask mask, QueryTriggers triggers) {
    // Each half extent is raised to at least 0.0001, so a flat box still has volume: (1, 0, 1)
    // becomes (1, 0.0001, 1). Negative extents end up at the same minimum.
    btBoxShape box(ToBt(glm::max(halfExtents, Vector3(1e-4f))));
    box.setMargin(0.0);
    return Overlap(*this, box, ToBt(centre, rotation), mask, triggers);
}

} // namespace podium
