// Static scenery merged per material and per patch of ground. A circuit has hundreds of props
// (buildings, lamp posts, tyre stacks), and on a software renderer a draw call costs about as much
// as a few hundred triangles. Patches keep the merged draws small enough to be culled, and cut the
// circuit-long meshes (road, kerbs, barriers, terrain) into pieces, so that the view and the sun's
// small shadow box take only the pieces they hold.
#include "platform/render/internal/RendererImpl.h"

#include <map>
#include <tuple>

namespace podium {

namespace {
constexpr float k_PatchMetres = 96.0f;

std::pair<int, int> PatchOf(const Vector3& p) {
    return {static_cast<int>(std::floor(p.x / k_PatchMetres)), static_cast<int>(std::floor(p.z / k_PatchMetres))};
}
} // namespace

bool Renderer::Impl::StaticBatchShown(const StaticBatch& batch, const Vector3& eye) {
    if (batch.ShownFromMetres <= 0.0f && batch.ShownUntilMetres <= 0.0f) return true;
    // Over the ground to the batch's patch, the same for both versions of the props in it, so that
    // exactly one of them shows.
    const float x0 = static_cast<float>(batch.PatchX) * k_PatchMetres, z0 = static_cast<float>(batch.PatchZ) * k_PatchMetres;
    const float dx = std::max({x0 - eye.x, eye.x - (x0 + k_PatchMetres), 0.0f});
    const float dz = std::max({z0 - eye.z, eye.z - (z0 + k_PatchMetres), 0.0f});
    const float distance = std::sqrt(dx * dx + dz * dz);
    return MeshRenderer::InViewBand(distance, batch.ShownFromMetres, batch.ShownUntilMetres);
}

void Renderer::Impl::UpdateStaticBatches() {
    const auto& renderers = RenderRegistry::Get().MeshRenderers.Items();
    FrameSignature s;
    for (const MeshRenderer* renderer : renderers) {
        if (!renderer->Batched()) continue;
        const GameObject& object = *renderer->GetGameObject();
        MeshFilter* filter = object.GetComponent<MeshFilter>();
        const std::shared_ptr<MeshData> mesh = filter ? filter->Mesh() : nullptr;
        s.Pointer(renderer);
        s.Pointer(mesh.get());
        if (mesh) {
            s.Value(mesh->Version);
            s.Pointer(mesh->Far.get());
            s.Value(mesh->FarFromMetres);
            if (mesh->Far) s.Value(mesh->Far->Version);
        }
        s.Value(object.Layer);
        s.Value(object.GetTransform().LocalToWorldMatrix());
        s.Value(renderer->Materials);
        s.Value(renderer->CastShadows);
        s.Value(renderer->ReceiveShadows);
    }
    const uint64_t key = s.Digest();
    if (key == StaticKey) return;
    StaticKey = key;
    StaticBatches.clear();

    // The props with a far version are drawn as themselves up to its distance and as it beyond;
    // the rest from everywhere.
    enum Band { k_Everywhere, k_Near, k_Far };
    // (patch x, patch z, band, layer, casts, receives, material) -> batch
    using BatchKey = std::tuple<int, int, int, int, bool, bool, uint64_t>;
    std::map<BatchKey, size_t> batchOf;
    // Per vertex of the mesh being merged: the batch it was last copied into, and its index there.
    std::vector<std::pair<size_t, uint32_t>> copied;
    std::vector<Vector3> world;
    const auto merge = [&](const MeshRenderer& renderer, const MeshData& mesh, const Matrix4& model, Band band, float farFrom) {
        const GameObject& object = *renderer.GetGameObject();
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        world.resize(mesh.Positions.size());
        Vector3 lo(1e30f), hi(-1e30f);
        for (size_t v = 0; v < world.size(); ++v) {
            world[v] = Vector3(model * Vector4(mesh.Positions[v], 1.0f));
            lo = glm::min(lo, world[v]);
            hi = glm::max(hi, world[v]);
        }
        // A prop goes whole into the patch of its middle; a mesh larger than a patch is cut by
        // the patch each triangle's middle lies in.
        const bool cut = std::max(hi.x - lo.x, hi.z - lo.z) > k_PatchMetres * 0.5f;
        const std::pair<int, int> wholePatch = PatchOf((lo + hi) * 0.5f);
        const std::vector<Vector3> normals = NormalsOf(mesh);
        std::vector<SubMesh> subMeshes = mesh.SubMeshes;
        const uint32_t total = static_cast<uint32_t>(mesh.Indices.size());
        const uint32_t vertexCount = static_cast<uint32_t>(world.size());
        if (subMeshes.empty()) subMeshes.push_back({0, total, 0});
        copied.assign(world.size(), {SIZE_MAX, 0});
        // The far version casts no shadow: the sun's shadow is drawn from the props themselves.
        const bool casts = renderer.CastShadows && band != k_Far;
        for (size_t i = 0; i < subMeshes.size(); ++i) {
            const uint32_t first = std::min(subMeshes[i].FirstIndex, total);
            const uint32_t end = first + std::min(subMeshes[i].IndexCount, total - first);
            const Material& material = renderer.MaterialFor(i);
            FrameSignature look;
            look.Value(material);
            const uint64_t lookKey = look.Digest();
            for (uint32_t k = first; k + 3 <= end; k += 3) {
                const uint32_t* corners = &mesh.Indices[k];
                if (corners[0] >= vertexCount || corners[1] >= vertexCount || corners[2] >= vertexCount) continue;
                const auto [px, pz] = cut ? PatchOf((world[corners[0]] + world[corners[1]] + world[corners[2]]) / 3.0f) : wholePatch;
                const BatchKey batchKey{px, pz, band, object.Layer, casts, renderer.ReceiveShadows, lookKey};
                const auto [it, added] = batchOf.try_emplace(batchKey, StaticBatches.size());
                if (added) {
                    StaticBatch& batch = StaticBatches.emplace_back();
                    batch.Source = std::make_shared<MeshData>();
                    batch.Source->Name = "static batch";
                    batch.Mat = material;
                    batch.Layer = object.Layer;
                    batch.CastShadows = casts;
                    batch.ReceiveShadows = renderer.ReceiveShadows;
                    batch.PatchX = px;
                    batch.PatchZ = pz;
                    if (band == k_Near) batch.ShownUntilMetres = farFrom;
                    if (band == k_Far) batch.ShownFromMetres = farFrom;
                }
                const size_t target = it->second;
                MeshData& out = *StaticBatches[target].Source;
                for (int c = 0; c < 3; ++c) {
                    const uint32_t v = corners[c];
                    if (copied[v].first != target) {
                        copied[v] = {target, static_cast<uint32_t>(out.Positions.size())};
                        out.Positions.push_back(world[v]);
                        out.Normals.push_back(normalMatrix * normals[v]);
                        out.UVs.push_back(v < mesh.UVs.size() ? mesh.UVs[v] : Vector2(0.0f));
                        out.Colors.push_back(v < mesh.Colors.size() ? mesh.Colors[v] : Vector4(1.0f));
                    }
                    out.Indices.push_back(copied[v].second);
                }
            }
        }
    };
    for (MeshRenderer* renderer : renderers) {
        renderer->InStaticBatch = false;
        if (!renderer->Batched()) continue;
        const GameObject& object = *renderer->GetGameObject();
        MeshFilter* filter = object.GetComponent<MeshFilter>();
        const std::shared_ptr<MeshData> mesh = filter ? filter->Mesh() : nullptr;
        if (!mesh || mesh->Positions.empty() || mesh->Indices.empty()) continue;
        const Matrix4 model = object.GetTransform().LocalToWorldMatrix();
        const MeshData* far = mesh->Far.get();
        if (far && mesh->FarFromMetres > 0.0f && !far->Positions.empty()) {
            merge(*renderer, *mesh, model, k_Near, mesh->FarFromMetres);
            merge(*renderer, *far, model, k_Far, mesh->FarFromMetres);
        } else {
            merge(*renderer, *mesh, model, k_Everywhere, 0.0f);
        }
        renderer->InStaticBatch = true;
    }
}

} // namespace podium
