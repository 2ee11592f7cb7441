#include "platform/physics/internal/StaticMeshGrid.h"

#include <BulletCollision/CollisionShapes/btTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace podium {

namespace {

// Cells of a couple of metres hold a handful of road triangles each (a wheel's ray reads about
// seven); smaller ones cost memory and gain nothing measurable.
constexpr double k_CellSize = 2.0;
constexpr size_t k_MaxCells = size_t{1} << 22;
// A ray longer than this many cells is cast by Bullet alone: the grid pays off for short rays.
constexpr int k_MaxRayCells = 16;
// The boxes only pick candidates: kept a little loose so that rounding never drops a triangle.
constexpr double k_BoxSlack = 1e-2;
// Other objects wider than this along x are always tried; the rest are looked up by their box.
constexpr double k_WideObject = 50.0;
// A ray this far outside a triangle's outline, seen from above, misses it; Bullet's own test
// lets hits a fraction of a millimetre outside a side count, and those are left to it.
constexpr double k_OutlineSlack = 1e-2;

// The outline of a triangle of world corners a, b, c seen from above.
bool OutlineOf(const btVector3& a, const btVector3& b, const btVector3& c, double (&nx)[3], double (&nz)[3],
               double (&offset)[3]) {
    const btVector3* corners[3] = {&a, &b, &c};
    // Twice the signed area from above: its sign says which way round the corners go.
    const double area = (b.x() - a.x()) * (c.z() - a.z()) - (c.x() - a.x()) * (b.z() - a.z());
    for (int i = 0; i < 3; ++i) {
        const btVector3& p = *corners[i];
        const btVector3& q = *corners[(i + 1) % 3];
        const double ex = q.x() - p.x(), ez = q.z() - p.z();
        const double length = std::sqrt(ex * ex + ez * ez);
        // Nearly on edge from above: no side to judge by.
        if (!(std::fabs(area) > 1e-6 * length * length) || !(length > 1e-9)) return false;
        // The inward normal of side p -> q.
        const double sign = area > 0.0 ? 1.0 : -1.0;
        nx[i] = -ez / length * sign;
        nz[i] = ex / length * sign;
        offset[i] = nx[i] * p.x() + nz[i] * p.z();
    }
    return true;
}

class TriangleCollector final : public btInternalTriangleIndexCallback {
public:
    explicit TriangleCollector(std::vector<btVector3>& corners, std::vector<int>& ids)
        : m_Corners(corners), m_Ids(ids) {}
    void internalProcessTriangleIndex(btVector3* triangle, int partId, int triangleIndex) override {
        m_Corners.insert(m_Corners.end(), triangle, triangle + 3);
        m_Ids.push_back(partId);
        m_Ids.push_back(triangleIndex);
    }

private:
    std::vector<btVector3>& m_Corners;
    std::vector<int>& m_Ids;
};

// Bullet's ray-triangle test, reporting as its own mesh ray test does.
class TriangleReporter final : public btTriangleRaycastCallback {
public:
    TriangleReporter(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback,
                     const btCollisionObject& object)
        : btTriangleRaycastCallback(from, to, callback.m_flags), m_Callback(callback), m_Object(object) {}

    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo shape;
        shape.m_shapePart = partId;
        shape.m_triangleIndex = triangleIndex;
        const btVector3 normal = m_Object.getWorldTransform().getBasis() * hitNormalLocal;
        btCollisionWorld::LocalRayResult result(&m_Object, &shape, normal, hitFraction);
        return m_Callback.addSingleResult(result, true);
    }

private:
    btCollisionWorld::RayResultCallback& m_Callback;
    const btCollisionObject& m_Object;
};

} // namespace

bool StaticMeshGrid::Accepts(const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    return object.isStaticObject() && object.hasContactResponse() && shape &&
           shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

void StaticMeshGrid::Clear() {
    m_Objects.clear();
    m_Sorted.clear();
    m_Triangles.clear();
    m_CellStart.clear();
    m_CellItems.clear();
    m_CellsX = m_CellsZ = 0;
    ForgetOthers();
}

void StaticMeshGrid::ForgetOthers() {
    m_Others.clear();
    m_WideOthers.clear();
    m_OthersTaken = false;
}

void StaticMeshGrid::TakeOthers(const btCollisionWorld& world) const {
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    m_Widest = 0.0;
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* object = objects[i];
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (!proxy || (Accepts(*object) && Contains(object))) continue;
        const Other other{proxy->m_aabbMin, proxy->m_aabbMax, object};
        const double width = other.Max.x() - other.Min.x();
        if (!(width <= k_WideObject)) {
            m_WideOthers.push_back(other);
            continue;
        }
        m_Others.push_back(other);
        m_Widest = std::max(m_Widest, width);
    }
    // By the left side of the box, so that a ray looks only at the boxes around it; ties keep the
    // world's order. A plain sort with that tie-break needs no buffer, where a stable sort takes
    // one from the heap every step.
    std::sort(m_Others.begin(), m_Others.end(), [](const Other& a, const Other& b) {
        if (a.Min.x() != b.Min.x()) return a.Min.x() < b.Min.x();
        return a.Object->getWorldArrayIndex() < b.Object->getWorldArrayIndex();
    });
    m_OthersTaken = true;
}

void StaticMeshGrid::Build(const std::vector<const btCollisionObject*>& objects) {
    Clear();
    std::vector<btVector3> corners;
    std::vector<int> ids;
    std::vector<Box> boxes;   // world boxes, parallel to m_Triangles
    for (const btCollisionObject* object : objects) {
        if (!object || !Accepts(*object)) continue;
        const auto* shape = static_cast<const btTriangleMeshShape*>(object->getCollisionShape());
        corners.clear();
        ids.clear();
        TriangleCollector collector(corners, ids);
        const btVector3 far(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        shape->getMeshInterface()->InternalProcessAllTriangles(&collector, -far, far);
        const uint32_t objectIndex = static_cast<uint32_t>(m_Objects.size());
        m_Objects.push_back(object);
        const btTransform& pose = object->getWorldTransform();
        for (size_t t = 0; t * 3 < corners.size(); ++t) {
            Triangle triangle{{corners[t * 3], corners[t * 3 + 1], corners[t * 3 + 2]}, objectIndex, ids[t * 2],
                              ids[t * 2 + 1], {}};
            Box box;
            for (int axis = 0; axis < 3; ++axis) {
                double low = BT_LARGE_FLOAT, high = -BT_LARGE_FLOAT;
                for (const btVector3& corner : triangle.Corners) {
                    const double v = (pose * corner)[axis];
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
                box.Min[axis] = static_cast<float>(low - k_BoxSlack);
                box.Max[axis] = static_cast<float>(high + k_BoxSlack);
            }
            Outline& above = triangle.Above;
            above.HasSides = OutlineOf(pose * triangle.Corners[0], pose * triangle.Corners[1], pose * triangle.Corners[2],
                                   above.Nx, above.Nz, above.C);
            m_Triangles.push_back(triangle);
            boxes.push_back(box);
        }
    }
    m_Sorted = m_Objects;
    std::sort(m_Sorted.begin(), m_Sorted.end());
    if (m_Triangles.empty()) return;

    double lowX = BT_LARGE_FLOAT, lowZ = BT_LARGE_FLOAT, highX = -BT_LARGE_FLOAT, highZ = -BT_LARGE_FLOAT;
    for (const Box& box : boxes) {
        lowX = std::min<double>(lowX, box.Min[0]);
        lowZ = std::min<double>(lowZ, box.Min[2]);
        highX = std::max<double>(highX, box.Max[0]);
        highZ = std::max<double>(highZ, box.Max[2]);
    }
    m_OriginX = lowX;
    m_OriginZ = lowZ;
    m_CellSize = k_CellSize;
    const auto cellsAlong = [&](double extent) { return static_cast<int>(std::floor(extent / m_CellSize)) + 1; };
    while (static_cast<size_t>(cellsAlong(highX - lowX)) * static_cast<size_t>(cellsAlong(highZ - lowZ)) > k_MaxCells)
        m_CellSize *= 2.0;
    m_CellsX = cellsAlong(highX - lowX);
    m_CellsZ = cellsAlong(highZ - lowZ);

    const auto cellRange = [&](const Box& box, int& x0, int& x1, int& z0, int& z1) {
        x0 = std::clamp(static_cast<int>(std::floor((box.Min[0] - m_OriginX) / m_CellSize)), 0, m_CellsX - 1);
        x1 = std::clamp(static_cast<int>(std::floor((box.Max[0] - m_OriginX) / m_CellSize)), 0, m_CellsX - 1);
        z0 = std::clamp(static_cast<int>(std::floor((box.Min[2] - m_OriginZ) / m_CellSize)), 0, m_CellsZ - 1);
        z1 = std::clamp(static_cast<int>(std::floor((box.Max[2] - m_OriginZ) / m_CellSize)), 0, m_CellsZ - 1);
    };
    // A cell lists the triangles that reach into it seen from above, not every one whose box does:
    // a road's long, slanted triangles have boxes far wider than themselves.
    const auto reaches = [&](uint32_t t, int x, int z) {
        const double cellX = m_OriginX + x * m_CellSize, cellZ = m_OriginZ + z * m_CellSize;
        const btVector3 low(cellX, 0.0, cellZ), high(cellX + m_CellSize, 0.0, cellZ + m_CellSize);
        const Outline& outline = m_Triangles[t].Above;
        return !outline.HasSides || !OutsideOutline(outline, low, high);
    };
    // Two passes, counts then items, each cell keeping the triangles in their build order.
    m_CellStart.assign(static_cast<size_t>(m_CellsX) * m_CellsZ + 1, 0);
    int x0, x1, z0, z1;
    for (uint32_t t = 0; t < boxes.size(); ++t) {
        cellRange(boxes[t], x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                if (reaches(t, x, z)) ++m_CellStart[static_cast<size_t>(z) * m_CellsX + x + 1];
    }
    for (size_t c = 1; c < m_CellStart.size(); ++c) m_CellStart[c] += m_CellStart[c - 1];
    m_CellItems.resize(m_CellStart.back());
    std::vector<uint32_t> next(m_CellStart.begin(), m_CellStart.end() - 1);
    for (uint32_t t = 0; t < boxes.size(); ++t) {
        cellRange(boxes[t], x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                if (reaches(t, x, z)) m_CellItems[next[static_cast<size_t>(z) * m_CellsX + x]++] = {boxes[t], t};
    }
}

bool StaticMeshGrid::OutsideOutline(const Outline& outline, const btVector3& low, const btVector3& high) {
    for (int i = 0; i < 3; ++i) {
        // The corner of the ray's box furthest inside this side.
        const double inside = outline.Nx[i] * (outline.Nx[i] > 0.0 ? high.x() : low.x()) +
                              outline.Nz[i] * (outline.Nz[i] > 0.0 ? high.z() : low.z());
        if (inside < outline.C[i] - k_OutlineSlack) return true;
    }
    return false;
}

bool StaticMeshGrid::Contains(const btCollisionObject* object) const {
    return std::binary_search(m_Sorted.begin(), m_Sorted.end(), object);
}

void StaticMeshGrid::RayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                             btCollisionWorld::RayResultCallback& callback) const {
    const btVector3 low(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::min(from.z(), to.z()));
    const btVector3 high(std::max(from.x(), to.x()), std::max(from.y(), to.y()), std::max(from.z(), to.z()));
    const double x0d = std::floor((low.x() - m_OriginX) / m_CellSize), x1d = std::floor((high.x() - m_OriginX) / m_CellSize);
    const double z0d = std::floor((low.z() - m_OriginZ) / m_CellSize), z1d = std::floor((high.z() - m_OriginZ) / m_CellSize);
    // Long, odd or off-grid rays go to Bullet whole.
    if (m_Objects.empty() || !((x1d - x0d + 1.0) * (z1d - z0d + 1.0) <= k_MaxRayCells) || x1d < 0.0 || z1d < 0.0 ||
        x0d >= m_CellsX || z0d >= m_CellsZ) {
        world.rayTest(from, to, callback);
        return;
    }
    const int x0 = static_cast<int>(x0d), x1 = static_cast<int>(x1d), z0 = static_cast<int>(z0d), z1 = static_cast<int>(z1d);
    const float lowF[3] = {static_cast<float>(low.x()), static_cast<float>(low.y()), static_cast<float>(low.z())};
    const float highF[3] = {static_cast<float>(high.x()), static_cast<float>(high.y()), static_cast<float>(high.z())};

    // Which objects the callback takes, and the ray in each one's space, worked out on first need.
    constexpr size_t k_Inline = 16;
    int8_t wanted[k_Inline];
    std::fill(std::begin(wanted), std::end(wanted), int8_t{-1});
    btVector3 localFrom[k_Inline], localTo[k_Inline];
    const size_t tracked = std::min(m_Objects.size(), k_Inline);

    for (int z = std::max(z0, 0); z <= std::min(z1, m_CellsZ - 1); ++z)
        for (int x = std::max(x0, 0); x <= std::min(x1, m_CellsX - 1); ++x) {
            const size_t cell = static_cast<size_t>(z) * m_CellsX + x;
            const CellItem* const first = m_CellItems.data() + m_CellStart[cell];
            const CellItem* const last = m_CellItems.data() + m_CellStart[cell + 1];
            for (const CellItem* item = first; item != last; ++item) {
                if (callback.m_closestHitFraction == btScalar(0)) break;
                const Box& box = item->Bounds;
                if (box.Max[0] < lowF[0] || box.Min[0] > highF[0] || box.Max[1] < lowF[1] || box.Min[1] > highF[1] ||
                    box.Max[2] < lowF[2] || box.Min[2] > highF[2])
                    continue;
                const Triangle& triangle = m_Triangles[item->Triangle];
                if (triangle.Above.HasSides && OutsideOutline(triangle.Above, low, high)) continue;
                const btCollisionObject& object = *m_Objects[triangle.Object];
                btVector3 rayFrom, rayTo;
                if (triangle.Object < tracked) {
                    int8_t& state = wanted[triangle.Object];
                    if (state < 0) {
                        state = callback.needsCollision(const_cast<btBroadphaseProxy*>(object.getBroadphaseHandle())) ? 1 : 0;
                        const btTransform toLocal = object.getWorldTransform().inverse();
                        localFrom[triangle.Object] = toLocal * from;
                        localTo[triangle.Object] = toLocal * to;
                    }
                    if (state == 0) continue;
                    rayFrom = localFrom[triangle.Object];
                    rayTo = localTo[triangle.Object];
                } else {
                    if (!callback.needsCollision(const_cast<btBroadphaseProxy*>(object.getBroadphaseHandle()))) continue;
                    const btTransform toLocal = object.getWorldTransform().inverse();
                    rayFrom = toLocal * from;
                    rayTo = toLocal * to;
                }
                TriangleReporter reporter(rayFrom, rayTo, callback, object);
                reporter.m_hitFraction = callback.m_closestHitFraction;
                btVector3 corners[3] = {triangle.Corners[0], triangle.Corners[1], triangle.Corners[2]};
                reporter.processTriangle(corners, triangle.Part, triangle.Index);
            }
        }
    // The rest of the world (cars, mostly) by their broadphase boxes, copied side by side once a
    // step: a scan of those is cheaper than a walk of the broadphase's trees for a ray this short.
    if (!m_OthersTaken) TakeOthers(world);
    const btTransform rayFrom(btMatrix3x3::getIdentity(), from), rayTo(btMatrix3x3::getIdentity(), to);
    const auto tryOther = [&](const Other& other) {
        if (callback.m_closestHitFraction == btScalar(0)) return;
        if (!TestAabbAgainstAabb2(low, high, other.Min, other.Max)) return;
        btCollisionObject* object = other.Object;
        if (!callback.needsCollision(object->getBroadphaseHandle())) return;
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, object, object->getCollisionShape(), object->getWorldTransform(),
                                        callback);
    };
    const double firstLeft = low.x() - m_Widest;
    auto it = std::lower_bound(m_Others.begin(), m_Others.end(), firstLeft,
                               [](const Other& other, double x) { return other.Min.x() < x; });
    for (; it != m_Others.end() && it->Min.x() <= high.x(); ++it) tryOther(*it);
    for (const Other& other : m_WideOthers) tryOther(other);
}

} // namespace podium
