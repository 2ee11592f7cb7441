// Static scenery merged per material and per patch of ground. A circuit has hundreds of props
// (buildings, lamp posts, tyre stacks), and on a software renderer a draw call costs about as much
// as a few hundred triangles; patches keep the merged draws small enough to be culled.
#include "platform/render/internal/RendererImpl.h"

#include <map>
#include <tuple>

namespace podium {

namespace {
constexpr float k_PatchMetres = 96.0f;
} // namespace

void Renderer::Impl::UpdateStaticBatches() {
    const auto& renderers = RenderRegistry::Get().MeshRenderers.Items();
    FrameSignature s;
    for (const MeshRenderer* renderer : renderers) {
        if (!renderer->Static) continue;
        const GameObject& object = *renderer->GetGameObject();
        MeshFilter* filter = object.GetComponent<MeshFilter>();
        const std::shared_ptr<MeshData> mesh = filter ? filter->Mesh() : nullptr;
        s.Pointer(renderer);
        s.Pointer(mesh.get());
        if (mesh) s.Value(mesh->Version);
        s.Value(object.Layer);
        s.Value(renderer->Materials);
        s.Value(renderer->CastShadows);
        s.Value(renderer->ReceiveShadows);
    }
    const uint64_t key = s.Digest();
    if (key == StaticKey) return;
    StaticKey = key;
    StaticBatches.clear();

    // (patch x, patch z, layer, casts, receives, material) -> batch
    using BatchKey = std::tuple<int, int, int, bool, bool, uint64_t>;
    std::map<BatchKey, size_t> batchOf;
    std::vector<uint32_t> remap;
    for (MeshRenderer* renderer : renderers) {
        renderer->InStaticBatch = false;
        if (!renderer->Static) continue;
        const GameObject& object = *renderer->GetGameObject();
        MeshFilter* filter = object.GetComponent<MeshFilter>();
        const std::shared_ptr<MeshData> mesh = filter ? filter->Mesh() : nullptr;
        if (!mesh || mesh->Positions.empty() || mesh->Indices.empty()) continue;
        const Matrix4 model = object.GetTransform().LocalToWorldMatrix();
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const Vector3 center = Vector3(model * Vector4((mesh->BoundsMin + mesh->BoundsMax) * 0.5f, 1.0f));
        const int px = static_cast<int>(std::floor(center.x / k_PatchMetres));
        const int pz = static_cast<int>(std::floor(center.z / k_PatchMetres));
        const std::vector<Vector3> normals = NormalsOf(*mesh);
        std::vector<SubMesh> subMeshes = mesh->SubMeshes;
        const uint32_t total = static_cast<uint32_t>(mesh->Indices.size());
        if (subMeshes.empty()) subMeshes.push_back({0, total, 0});
        for (size_t i = 0; i < subMeshes.size(); ++i) {
            const uint32_t first = std::min(subMeshes[i].FirstIndex, total);
            const uint32_t end = first + std::min(subMeshes[i].IndexCount, total - first);
            if (first == end) continue;
            const Material& material = renderer->MaterialFor(i);
            FrameSignature look;
            look.Value(material);
            const BatchKey batchKey{px, pz, object.Layer, renderer->CastShadows, renderer->ReceiveShadows, look.Digest()};
            auto [it, added] = batchOf.try_emplace(batchKey, StaticBatches.size());
            if (added) {
                StaticBatch& batch = StaticBatches.emplace_back();
                batch.Source = std::make_shared<MeshData>();
                batch.Source->Name = "static batch";
                batch.Mat = material;
                batch.Layer = object.Layer;
                batch.CastShadows = renderer->CastShadows;
                batch.ReceiveShadows = renderer->ReceiveShadows;
            }
            MeshData& out = *StaticBatches[it->second].Source;
            remap.assign(mesh->Positions.size(), UINT32_MAX);
            const uint32_t vertexCount = static_cast<uint32_t>(mesh->Positions.size());
            for (uint32_t k = first; k + 3 <= end; k += 3) {
                const uint32_t* corners = &mesh->Indices[k];
                if (corners[0] >= vertexCount || corners[1] >= vertexCount || corners[2] >= vertexCount) continue;
                for (int c = 0; c < 3; ++c) {
                    const uint32_t v = corners[c];
                    if (remap[v] == UINT32_MAX) {
                        remap[v] = static_cast<uint32_t>(out.Positions.size());
                        out.Positions.push_back(Vector3(model * Vector4(mesh->Positions[v], 1.0f)));
                        out.Normals.push_back(normalMatrix * normals[v]);
                        out.UVs.push_back(v < mesh->UVs.size() ? mesh->UVs[v] : Vector2(0.0f));
                        out.Colors.push_back(v < mesh->Colors.size() ? mesh->Colors[v] : Vector4(1.0f));
                    }
                    out.Indices.push_back(remap[v]);
                }
            }
        }
        renderer->InStaticBatch = true;
    }
}

} // namespace podium
