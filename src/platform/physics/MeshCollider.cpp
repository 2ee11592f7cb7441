#include "platform/physics/MeshCollider.h"

#include "platform/assets/MeshData.h"
#include "platform/assets/MeshFilter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>

namespace podium {

PODIUM_REGISTER_COMPONENT(MeshCollider)
PODIUM_REGISTER_COMPONENT(ConvexCollider)

namespace {

// Bullet bounds a turned hull by the box around its upright box: under a car that pitches a few
// degrees that box reaches centimetres into the road, and every road triangle inside it goes
// through the full contact test on every step. The hull's own corners bound it exactly. The same
// pose is asked for several times a step (once per neighbour and scenery piece), and one shape
// serves every car of a model: the last few poses' boxes are kept.
class TightHullShape final : public btConvexHullShape {
public:
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        Cached& slot = m_Cache[Slot(t)];
        if (!slot.Valid || !SamePose(slot.Pose, t)) {
            slot.Pose = t;
            slot.Valid = true;
            Bound(t, slot.Min, slot.Max);
        }
        aabbMin = slot.Min;
        aabbMax = slot.Max;
    }

    void setLocalScaling(const btVector3& scaling) override {
        btConvexHullShape::setLocalScaling(scaling);
        for (Cached& slot : m_Cache) slot.Valid = false;
    }
    void setMargin(btScalar margin) override {
        btConvexHullShape::setMargin(margin);
        for (Cached& slot : m_Cache) slot.Valid = false;
    }

private:
    struct Cached {
        btTransform Pose;
        btVector3 Min, Max;
        bool Valid = false;
    };
    static constexpr size_t k_Slots = 16;

    // From the bits of the origin: any pose, a non-finite one too, has its slot.
    static size_t Slot(const btTransform& t) {
        uint64_t h = 0;
        for (int axis = 0; axis < 3; ++axis) {
            uint64_t bits;
            const double v = t.getOrigin()[axis];
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 0x100000001b3ull;
        }
        return static_cast<size_t>(h ^ (h >> 29)) % k_Slots;
    }
    static bool SamePose(const btTransform& a, const btTransform& b) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (a.getBasis()[r][c] != b.getBasis()[r][c]) return false;
        return a.getOrigin().x() == b.getOrigin().x() && a.getOrigin().y() == b.getOrigin().y() &&
               a.getOrigin().z() == b.getOrigin().z();
    }
    void Bound(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
        const btMatrix3x3& basis = t.getBasis();
        btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
        for (int i = 0; i < getNumPoints(); ++i) {
            const btVector3 p = basis * getScaledPoint(i);
            low.setMin(p);
            high.setMax(p);
        }
        const btVector3 margin(getMargin(), getMargin(), getMargin());
        aabbMin = t.getOrigin() + low - margin;
        aabbMax = t.getOrigin() + high + margin;
    }

    mutable std::array<Cached, k_Slots> m_Cache{};
};

// Shapes are shared between colliders of the same mesh at the same scale (a circuit's barrier
// pieces, a grid of identical cars); the cache holds them only while some collider does.
using ShapeKey = std::tuple<const MeshData*, uint64_t, float, float, float, bool>;
std::map<ShapeKey, std::weak_ptr<btCollisionShape>>& ShapeCache() {
    static std::map<ShapeKey, std::weak_ptr<btCollisionShape>> cache;
    return cache;
}

// Flat-shaded meshes repeat every corner once per face: the hull takes each point once, then
// keeps only its corners (a car's collision test walks them all).
std::shared_ptr<btCollisionShape> HullOf(const std::vector<Vector3>& points, const Vector3& scale) {
    std::vector<Vector3> distinct;
    distinct.reserve(points.size());
    for (const Vector3& p : points) {
        const Vector3 q = glm::round(p * scale * 1e4f) / 1e4f;
        if (std::find(distinct.begin(), distinct.end(), q) == distinct.end()) distinct.push_back(q);
    }
    if (distinct.size() < 4) return nullptr;
    auto hull = std::make_shared<TightHullShape>();
    for (const Vector3& p : distinct) hull->addPoint(bullet::ToBt(p), false);
    hull->optimizeConvexHull();
    hull->recalcLocalAabb();
    hull->setMargin(0.02);
    return hull;
}

std::shared_ptr<btCollisionShape> TriangleMeshOf(const MeshData& mesh, const Vector3& scale) {
    if (mesh.Indices.size() < 3) return nullptr;
    auto triangles = std::make_shared<btTriangleMesh>(true, false);
    const size_t count = mesh.Indices.size() / 3;
    for (size_t t = 0; t < count; ++t) {
        const uint32_t a = mesh.Indices[t * 3], b = mesh.Indices[t * 3 + 1], c = mesh.Indices[t * 3 + 2];
        if (a >= mesh.Positions.size() || b >= mesh.Positions.size() || c >= mesh.Positions.size()) continue;
        triangles->addTriangle(bullet::ToBt(mesh.Positions[a] * scale), bullet::ToBt(mesh.Positions[b] * scale),
                               bullet::ToBt(mesh.Positions[c] * scale), false);
    }
    if (triangles->getNumTriangles() == 0) return nullptr;
    auto* shape = new btBvhTriangleMeshShape(triangles.get(), true);
    // Which edges are seams inside a smooth surface: a body sliding over or along the mesh is not
    // caught on them (see the contact callback the world sets).
    auto* edges = new btTriangleInfoMap();
    btGenerateInternalEdgeInfo(shape, edges);
    return std::shared_ptr<btCollisionShape>(shape, [triangles, edges](btCollisionShape* s) {
        delete s;
        delete edges;
    });
}

std::shared_ptr<btCollisionShape> MeshShape(const std::shared_ptr<MeshData>& mesh, const Vector3& scale, bool convex) {
    if (!mesh) return nullptr;
    const ShapeKey key{mesh.get(), mesh->Version, scale.x, scale.y, scale.z, convex};
    auto& cache = ShapeCache();
    if (auto it = cache.find(key); it != cache.end())
        if (auto shape = it->second.lock()) return shape;
    auto shape = convex ? HullOf(mesh->Positions, scale) : TriangleMeshOf(*mesh, scale);
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    if (shape) cache[key] = shape;
    return shape;
}

std::shared_ptr<MeshData> ResolveMesh(Component& owner, ResourceSlot& slot) {
    if (!slot.Data && !slot.Key.empty()) {
        slot.Data = MeshLibrary::Find(slot.Key);
        if (!slot.Data) Log::Warning("collider mesh not found: " + slot.Key);
    }
    if (slot.Data) return std::static_pointer_cast<MeshData>(slot.Data);
    if (slot.Key.empty())
        if (auto* filter = owner.GetComponent<MeshFilter>()) return filter->Mesh();
    return nullptr;
}

} // namespace

std::shared_ptr<MeshData> MeshCollider::Mesh() { return ResolveMesh(*this, m_Mesh); }

void MeshCollider::SetMesh(std::shared_ptr<MeshData> mesh, std::string key) {
    m_Mesh.Data = std::move(mesh);
    m_Mesh.Key = std::move(key);
    MarkShapeChanged();
}

std::shared_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) {
    // A moving body cannot carry a concave mesh: it gets the hull.
    const bool convex = Convex || GetGameObject()->GetComponentInParent<Rigidbody>() != nullptr;
    return MeshShape(Mesh(), scale, convex);
}

std::shared_ptr<MeshData> ConvexCollider::Mesh() { return ResolveMesh(*this, m_Mesh); }

void ConvexCollider::SetMesh(std::shared_ptr<MeshData> mesh, std::string key) {
    m_Mesh.Data = std::move(mesh);
    m_Mesh.Key = std::move(key);
    MarkShapeChanged();
}

std::shared_ptr<btCollisionShape> ConvexCollider::BuildShape(const Vector3& scale) {
    if (!Points.empty()) return HullOf(Points, scale);
    return MeshShape(Mesh(), scale, true);
}

} // namespace podium
