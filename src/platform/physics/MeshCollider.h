#pragma once
// Colliders from triangle meshes: the mesh comes from Mesh (a mesh-library key, "model.glb#Body"),
// else from the object's MeshFilter.
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"

namespace podium {

// A triangle mesh (roads, barriers, terrain), or its convex hull when Convex is set. Only convex
// mesh colliders may sit on moving bodies; a concave one under a body is treated as its hull.
class MeshCollider : public Collider {
    PODIUM_COMPONENT(MeshCollider)
public:
    bool Convex = false;

    template <class V> void VisitFields(V& v) {
        VisitColliderFields(v);
        v("Convex", Convex);
        v("Mesh", m_Mesh);
    }

    std::shared_ptr<MeshData> Mesh();
    void SetMesh(std::shared_ptr<MeshData> mesh, std::string key = {});
    const std::string& MeshKey() const { return m_Mesh.Key; }

    std::shared_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;

private:
    ResourceSlot m_Mesh;
};

// The convex hull of a mesh (as MeshCollider) or of explicit Points when given.
class ConvexCollider : public Collider {
    PODIUM_COMPONENT(ConvexCollider)
public:
    std::vector<Vector3> Points;   // local-space hull points; empty: take the mesh

    template <class V> void VisitFields(V& v) {
        VisitColliderFields(v);
        v("Points", Points);
        v("Mesh", m_Mesh);
    }

    std::shared_ptr<MeshData> Mesh();
    void SetMesh(std::shared_ptr<MeshData> mesh, std::string key = {});

    std::shared_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;

private:
    ResourceSlot m_Mesh;
};

} // namespace podium
