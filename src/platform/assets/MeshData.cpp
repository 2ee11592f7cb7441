/*
 * Rebuilds a mesh's derived data from its positions and triangles, and keeps the map behind
 * MeshLibrary. The mutex guards only that map: Find hands out the shared mesh itself, so threads
 * that change its contents must coordinate on their own.
 */
#include "platform/assets/MeshData.h"

#include <map>

namespace podium {

void MeshData::RecalculateBounds() {
    if (Positions.empty()) {
        BoundsMin = BoundsMax = Vector3(0.0f);
        return;
    }
    BoundsMin = BoundsMax = Positions.front();
    for (const Vector3& p : Positions) {
        BoundsMin = glm::min(BoundsMin, p);
        BoundsMax = glm::max(BoundsMax, p);
    }
}

void MeshData::RecalculateNormals() {
    Normals.assign(Positions.size(), Vector3(0.0f));
    for (size_t i = 0; i + 2 < Indices.size(); i += 3) {
        const uint32_t a = Indices[i], b = Indices[i + 1], c = Indices[i + 2];
        if (a >= Positions.size() || b >= Positions.size() || c >= Positions.size()) continue;
        // Clockwise triangles face the viewer in this left-handed frame.
        const Vector3 n = glm::cross(Positions[b] - Positions[a], Positions[c] - Positions[a]);
        // The cross product is not normalised yet: its length is twice the triangle's area, so
        // larger triangles pull a shared vertex's normal further towards their own.
        Normals[a] += n;
        Normals[b] += n;
        Normals[c] += n;
    }
    for (Vector3& n : Normals) n = math::Normalized(n);
    MarkChanged();
}

namespace {
std::mutex s_Mutex;
std::map<std::string, std::shared_ptr<MeshData>> s_Meshes;
} // namespace

void MeshLibrary::Add(const std::string& key, std::shared_ptr<MeshData> mesh) {
    std::lock_guard lock(s_Mutex);
    // An existing key is replaced; holders of the old mesh keep it.
    s_Meshes[key] = std::move(mesh);
}

std::shared_ptr<MeshData> MeshLibrary::Find(const std::string& key) {
    std::lock_guard lock(s_Mutex);
    auto it = s_Meshes.find(key);
    return it == s_Meshes.end() ? nullptr : it->second;
}

void MeshLibrary::Clear() {
    std::lock_guard lock(s_Mutex);
    s_Meshes.clear();
}

} // namespace podium
