#include "track/road/PropMesh.h"

#include "platform/assets/MeshFilter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(PropMesh)

namespace {

void AddTriangle(MeshData& m, const Vector3& a, const Vector3& b, const Vector3& c, const Color& color) {
    // Flat-shaded: every face has its own corners.
    const uint32_t base = static_cast<uint32_t>(m.Positions.size());
    for (const Vector3& p : {a, b, c}) {
        m.Positions.push_back(p);
        m.Colors.emplace_back(color.r, color.g, color.b, color.a);
        m.UVs.emplace_back(0.0f, 0.0f);
    }
    m.Indices.insert(m.Indices.end(), {base, base + 1, base + 2});
}

// A quad a-b-c-d, clockwise seen from the side it faces.
void AddQuad(MeshData& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color) {
    AddTriangle(m, a, b, c, color);
    AddTriangle(m, a, c, d, color);
}

// A cone or prism round the up axis: `sides` faces from a ring at y0 of radius r0 to one at y1.
void AddRing(MeshData& m, int sides, float y0, float r0, float y1, float r1, const Color& color) {
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * math::k_Pi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * math::k_Pi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vector3 b0(r0 * std::sin(a0), y0, r0 * std::cos(a0)), b1(r0 * std::sin(a1), y0, r0 * std::cos(a1));
        const Vector3 t0(r1 * std::sin(a0), y1, r1 * std::cos(a0)), t1(r1 * std::sin(a1), y1, r1 * std::cos(a1));
        if (r1 > 0.0f) AddQuad(m, b0, b1, t1, t0, color);
        else AddTriangle(m, b0, b1, t0, color);
    }
}

// An axis-aligned box from min to max, every face outward.
void AddBox(MeshData& m, const Vector3& lo, const Vector3& hi, const Color& color) {
    const Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    AddQuad(m, p[0], p[3], p[2], p[1], color);   // -z
    AddQuad(m, p[5], p[6], p[7], p[4], color);   // +z
    AddQuad(m, p[4], p[7], p[3], p[0], color);   // -x
    AddQuad(m, p[1], p[2], p[6], p[5], color);   // +x
    AddQuad(m, p[3], p[7], p[6], p[2], color);   // top
    AddQuad(m, p[0], p[1], p[5], p[4], color);   // bottom
}

std::shared_ptr<MeshData> BuildTree() {
    auto m = std::make_shared<MeshData>();
    m->Name = "Tree";
    const Color trunk{0.40f, 0.26f, 0.14f, 1.0f};
    const Color needles{0.12f, 0.36f, 0.16f, 1.0f};
    AddRing(*m, 6, 0.0f, 0.35f, 2.0f, 0.25f, trunk);
    AddRing(*m, 7, 1.5f, 2.6f, 5.5f, 0.0f, needles);
    AddRing(*m, 7, 3.8f, 2.0f, 7.5f, 0.0f, needles);
    AddRing(*m, 7, 5.8f, 1.4f, 9.0f, 0.0f, needles);
    return m;
}

// Stepped seating facing -z (towards a road laid along its front), with a roof on posts.
std::shared_ptr<MeshData> BuildStand() {
    auto m = std::make_shared<MeshData>();
    m->Name = "Stand";
    const Color concrete{0.62f, 0.62f, 0.60f, 1.0f};
    const Color seats{0.15f, 0.30f, 0.70f, 1.0f};
    const Color roof{0.85f, 0.85f, 0.88f, 1.0f};
    const float halfLength = 15.0f;
    for (int step = 0; step < 5; ++step) {
        const float z0 = static_cast<float>(step) * 1.6f;
        const float top = 0.8f + static_cast<float>(step) * 0.8f;
        AddBox(*m, {-halfLength, 0.0f, z0}, {halfLength, top, z0 + 1.6f}, step % 2 == 0 ? concrete : seats);
    }
    for (float x : {-halfLength, 0.0f, halfLength - 0.4f})
        AddBox(*m, {x, 0.0f, 7.6f}, {x + 0.4f, 8.0f, 8.0f}, concrete);
    AddBox(*m, {-halfLength - 0.5f, 8.0f, -0.5f}, {halfLength + 0.5f, 8.3f, 8.5f}, roof);
    return m;
}

} // namespace

std::shared_ptr<MeshData> PropMesh::MeshFor(const std::string& kind) {
    const std::string key = "generated/props/" + kind;
    if (auto mesh = MeshLibrary::Find(key)) return mesh;
    std::shared_ptr<MeshData> mesh;
    if (kind == "Tree") mesh = BuildTree();
    else if (kind == "Stand") mesh = BuildStand();
    if (!mesh) return nullptr;
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    MeshLibrary::Add(key, mesh);
    return mesh;
}

void PropMesh::OnCreate() {
    std::shared_ptr<MeshData> mesh = MeshFor(Kind);
    if (!mesh) {
        Log::Warning("prop '" + GetGameObject()->Name + "' has unknown kind '" + Kind + "'");
        return;
    }
    auto* filter = GetGameObject()->GetComponent<MeshFilter>();
    if (!filter) filter = GetGameObject()->AddComponent<MeshFilter>();
    filter->SetMesh(std::move(mesh), "generated/props/" + Kind);
}

} // namespace podium
