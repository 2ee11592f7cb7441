#include "models/CarMesh.h"

#include <algorithm>
#include <cmath>

namespace podium::models {

void MeshBuilder::BeginSubMesh(int material) {
    CloseSubMesh();
    m_Materials.push_back(material);
    m_SubMeshStart = static_cast<uint32_t>(m_Mesh->Indices.size());
}

void MeshBuilder::CloseSubMesh() {
    if (m_Materials.empty()) return;
    const auto end = static_cast<uint32_t>(m_Mesh->Indices.size());
    const int index = static_cast<int>(m_Mesh->SubMeshes.size());
    if (index < static_cast<int>(m_Materials.size()))
        m_Mesh->SubMeshes.push_back({m_SubMeshStart, end - m_SubMeshStart, index});
}

void MeshBuilder::Face(std::vector<Vector3> corners, const Vector3& outward) {
    if (corners.size() < 3) return;
    Vector3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
    // The engine's meshes face where cross(b - a, c - a) points: flip the others.
    if (glm::dot(normal, outward) < 0.0f) {
        std::reverse(corners.begin(), corners.end());
        normal = -normal;
    }
    normal = math::Normalized(normal);
    const auto base = static_cast<uint32_t>(m_Mesh->Positions.size());
    for (const Vector3& c : corners) {
        m_Mesh->Positions.push_back(c);
        m_Mesh->Normals.push_back(normal);
    }
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) m_Mesh->Indices.insert(m_Mesh->Indices.end(), {base, base + i, base + i + 1});
}

void MeshBuilder::ExtrudeProfile(const std::vector<Vector2>& profileZY, float xLeft, float xRight) {
    if (profileZY.size() < 3) return;
    Vector2 centre(0.0f);
    for (const Vector2& p : profileZY) centre += p;
    centre /= static_cast<float>(profileZY.size());
    std::vector<Vector3> left, right;
    for (const Vector2& p : profileZY) {
        left.emplace_back(xLeft, p.y, p.x);
        right.emplace_back(xRight, p.y, p.x);
    }
    Face(left, {-1, 0, 0});
    Face(right, {1, 0, 0});
    for (size_t i = 0; i < profileZY.size(); ++i) {
        const size_t j = (i + 1) % profileZY.size();
        const Vector2 mid = (profileZY[i] + profileZY[j]) * 0.5f - centre;
        Face({left[i], left[j], right[j], right[i]}, {0.0f, mid.y, mid.x});
    }
}

void MeshBuilder::Box(const Vector3& centre, const Vector3& size) {
    const Vector3 h = size * 0.5f;
    const float z0 = centre.z - h.z, z1 = centre.z + h.z, y0 = centre.y - h.y, y1 = centre.y + h.y;
    ExtrudeProfile({{z0, y0}, {z1, y0}, {z1, y1}, {z0, y1}}, centre.x - h.x, centre.x + h.x);
}

void MeshBuilder::Cylinder(const Vector3& centre, float radius, float width, int segments) {
    std::vector<Vector2> ring;
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * math::k_Pi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        ring.emplace_back(centre.z + std::cos(a) * radius, centre.y + std::sin(a) * radius);
    }
    ExtrudeProfile(ring, centre.x - width * 0.5f, centre.x + width * 0.5f);
}

std::shared_ptr<MeshData> MeshBuilder::Finish() {
    CloseSubMesh();
    m_Mesh->RecalculateBounds();
    return m_Mesh;
}

} // namespace podium::models
