/*
 * Finds a car's lamps by the emission colour of its materials, so the model needs no special names
 * or markers. Find must run first: it records which material of which renderer is a lamp, and
 * where the near tail lamps sit in the car's frame. BuildTailGlare turns those places into one
 * mesh of soft discs, and Light sets the glow of the recorded materials as often as needed.
 */
#include "props/CarLamps.h"

#include "platform/assets/MeshData.h"
#include "platform/assets/MeshFilter.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace podium {

namespace {
constexpr float k_GlareOffsetM = 0.04f;   // behind the glass, clear of the bumper
}

// The strongest channel decides, so a purely red lamp counts as much as a white one.
bool CarLamps::IsLamp(const Color& emission) { return std::max({emission.r, emission.g, emission.b}) > 0.05f; }

// Red must be more than twice the stronger of the other two: (1.0, 0.2, 0.1) is a tail lamp, while
// an amber (1.0, 0.6, 0.0) is not, as 1.0 is below 1.2.
bool CarLamps::IsTailLamp(const Color& emission) { return IsLamp(emission) && emission.r > 2.0f * std::max(emission.g, emission.b); }

// Starts from zero counts, so a repeated call replaces the earlier result. Lamps past k_MaxLamps
// are left out and keep the glow of their model.
void CarLamps::Find(const GameObject& car) {
    m_Count = 0;
    m_TailCount = 0;
    for (MeshRenderer* renderer : car.GetComponentsInChildren<MeshRenderer>(true))
        for (size_t i = 0; i < renderer->Materials.size() && m_Count < k_MaxLamps; ++i) {
            // Light changes EmissionIntensity and not this colour, so a lamp is recognised the
            // same way whatever its present glow.
            const Color& emission = renderer->Materials[i].Emission;
            if (!IsLamp(emission)) continue;
            const bool tail = IsTailLamp(emission);
            m_Lamps[static_cast<size_t>(m_Count++)] = {renderer, i, tail};
            // One glare per lamp: a far level of detail's lamps stand where the near ones do.
            if (tail && renderer->MinViewDistance <= 0.0f) FindTailLamps(car, *renderer, i);
        }
}

// The tail lamps of one material are its left and right halves (the car is built about x = 0).
void CarLamps::FindTailLamps(const GameObject& car, MeshRenderer& renderer, size_t material) {
    MeshFilter* filter = renderer.GetComponent<MeshFilter>();
    const std::shared_ptr<MeshData> mesh = filter ? filter->Mesh() : nullptr;
    if (!mesh) return;
    // A mesh without submeshes is taken whole; otherwise only the index range of the lamp's own
    // material is read.
    uint32_t first = 0, count = static_cast<uint32_t>(mesh->Indices.size());
    if (!mesh->SubMeshes.empty()) {
        if (material >= mesh->SubMeshes.size()) return;
        first = mesh->SubMeshes[material].FirstIndex;
        count = mesh->SubMeshes[material].IndexCount;
    }
    // From the renderer's frame to the world and on into the car's frame, so that the split at x =
    // 0 holds wherever the car stands and however the part is attached.
    const Matrix4 toCar = car.GetTransform().WorldToLocalMatrix() * renderer.GetTransform().LocalToWorldMatrix();
    struct Side {
        Vector3 Sum{0.0f};
        float Rear = std::numeric_limits<float>::max();
        int Points = 0;
    } sides[2];
    for (uint32_t i = first; i < first + count && i < mesh->Indices.size(); ++i) {
        // Goes through the indices because the positions may be shared with other submeshes. A
        // vertex used by several triangles counts once for each use, which weights the middle
        // towards it.
        const uint32_t index = mesh->Indices[i];
        if (index >= mesh->Positions.size()) continue;
        const Vector3 p = Vector3(toCar * Vector4(mesh->Positions[index], 1.0f));
        Side& side = sides[p.x < 0.0f ? 0 : 1];
        side.Sum += p;
        side.Rear = std::min(side.Rear, p.z);
        ++side.Points;
    }
    for (const Side& side : sides) {
        // A side without points has no middle, and skipping it avoids a division by zero.
        if (side.Points == 0 || m_TailCount >= k_MaxLamps) continue;
        const Vector3 middle = side.Sum / static_cast<float>(side.Points);
        // Centred across the lamp, but at its rearmost z rather than its mean, so that the glare
        // does not sink into a curved glass.
        m_Tails[static_cast<size_t>(m_TailCount++)] = {middle.x, middle.y, side.Rear};
    }
}

// The vertices are in the car's frame, so the object that shows the mesh must sit at the car's
// origin, unturned. Null means there is no tail lamp to cover.
std::shared_ptr<MeshData> CarLamps::BuildTailGlare(float radius) const {
    if (m_TailCount == 0) return nullptr;
    auto m = std::make_shared<MeshData>();
    m->Name = "Tail Lamp Glare";
    constexpr int k_Sides = 16;
    // Bright in the middle, a soft shoulder, nothing at the rim: a glow rather than a cone.
    const struct {
        float Radius, Alpha;
    } rings[] = {{0.3f, 0.45f}, {1.0f, 0.0f}};
    for (int t = 0; t < m_TailCount; ++t) {
        const Vector3 at = m_Tails[static_cast<size_t>(t)] - Vector3(0.0f, 0.0f, k_GlareOffsetM);
        // Indices count from this lamp's first vertex. A lamp takes 33 vertices (a centre and two
        // rings of 16), so the second one starts at 33.
        const uint32_t centre = static_cast<uint32_t>(m->Positions.size());
        m->Positions.push_back(at);
        m->Colors.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
        for (const auto& ring : rings)
            for (int i = 0; i < k_Sides; ++i) {
                const float a = 2.0f * math::k_Pi * static_cast<float>(i) / static_cast<float>(k_Sides);
                m->Positions.push_back(at + Vector3(std::cos(a), std::sin(a), 0.0f) * (radius * ring.Radius));
                m->Colors.emplace_back(1.0f, 1.0f, 1.0f, ring.Alpha);
            }
        for (int i = 0; i < k_Sides; ++i) {
            // The remainder joins the last side back to the first: after 15 comes 0.
            const uint32_t next = static_cast<uint32_t>((i + 1) % k_Sides), here = static_cast<uint32_t>(i);
            const uint32_t inner = centre + 1, outer = centre + 1 + k_Sides;
            // One triangle from the centre to the inner ring, then two between the rings. They are
            // wound to face backwards, in agreement with the normals set below.
            m->Indices.insert(m->Indices.end(), {centre, inner + next, inner + here});
            m->Indices.insert(m->Indices.end(), {inner + here, inner + next, outer + next});
            m->Indices.insert(m->Indices.end(), {inner + here, outer + next, outer + here});
        }
    }
    m->UVs.assign(m->Positions.size(), Vector2(0.0f));
    m->Normals.assign(m->Positions.size(), Vector3(0.0f, 0.0f, -1.0f));
    m->RecalculateBounds();
    return m;
}

void CarLamps::Light(float headGlow, float tailGlow) {
    for (int i = 0; i < m_Count; ++i) {
        const Lamp& lamp = m_Lamps[static_cast<size_t>(i)];
        MeshRenderer* renderer = lamp.Renderer.Get();
        // The renderer may be gone or its material list shorter than when Find ran, so both are
        // tested on every call.
        if (!renderer || lamp.Material >= renderer->Materials.size()) continue;
        // Sets the value outright rather than scaling the last one, so repeated calls do not build
        // up.
        renderer->Materials[lamp.Material].EmissionIntensity = lamp.Tail ? tailGlow : headGlow;
    }
}

} // namespace podium
