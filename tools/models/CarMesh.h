#pragma once
// Flat-shaded low-poly mesh building: faces with their own vertices and normals, wound so that
// their fronts face the outward direction given (clockwise seen from the front, as the renderer
// draws).
#include "platform/assets/MeshData.h"

#include <vector>

namespace podium::models {

class MeshBuilder {
public:
    // Starts a sub-mesh drawn with material `material` (an index into the model's materials).
    void BeginSubMesh(int material);
    // A convex polygon, turned so that it faces `outward`.
    void Face(std::vector<Vector3> corners, const Vector3& outward);
    // A polygon in the y-z plane (points as (z, y)) extruded between x = xLeft and x = xRight,
    // with both caps. The profile must be convex.
    void ExtrudeProfile(const std::vector<Vector2>& profileZY, float xLeft, float xRight);
    void Box(const Vector3& centre, const Vector3& size);
    // A wheel: a prism of `segments` sides around the x axis.
    void Cylinder(const Vector3& centre, float radius, float width, int segments);

    std::shared_ptr<MeshData> Finish();
    // Sub-mesh i's material.
    const std::vector<int>& Materials() const { return m_Materials; }

private:
    void CloseSubMesh();
    std::shared_ptr<MeshData> m_Mesh = std::make_shared<MeshData>();
    std::vector<int> m_Materials;
    uint32_t m_SubMeshStart = 0;
};

} // namespace podium::models
