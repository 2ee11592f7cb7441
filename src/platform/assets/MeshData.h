#pragma once
// Triangle meshes on the CPU side, shared by the renderer (which uploads them) and the physics
// (which builds colliders from them). Meshes come from model files or are generated (roads).
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace podium {

struct SubMesh {
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
    int MaterialIndex = 0;
};

struct MeshData {
    std::string Name;
    std::vector<Vector3> Positions;
    std::vector<Vector3> Normals;
    std::vector<Vector2> UVs;
    std::vector<Vector4> Colors;      // optional per-vertex colours
    std::vector<uint32_t> Indices;    // triangles
    std::vector<SubMesh> SubMeshes;   // empty means one sub-mesh over all indices
    Vector3 BoundsMin{0.0f};
    Vector3 BoundsMax{0.0f};
    // Bumped on every change so that GPU copies know to re-upload.
    uint64_t Version = 1;
    // A coarser stand-in with the same sub-meshes that the renderer may show instead from
    // FarFromMetres away (static scenery, whose small props cost triangles far off for a few pixels).
    std::shared_ptr<MeshData> Far;
    float FarFromMetres = 0.0f;

    void RecalculateBounds();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    void MarkChanged() { ++Version; }
    size_t TriangleCount() const { return Indices.size() / 3; }
};

// Meshes by key ("models/car.glb#Body"), filled by model importers; thread-safe.
class MeshLibrary {
public:
    static void Add(const std::string& key, std::shared_ptr<MeshData> mesh);
    static std::shared_ptr<MeshData> Find(const std::string& key);
    static void Clear();
};

} // namespace podium
