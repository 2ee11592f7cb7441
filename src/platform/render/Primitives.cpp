/*
 * Builds the generated meshes and puts them into the mesh library. Cube, Plane, Cylinder and Tube
 * are made of separate flat quads, so their faces share no vertices and keep hard edges; Sphere
 * shares a grid of vertices with smooth normals. Each builder ends in Finish, which must come
 * after the last vertex because it computes the bounds.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace podium {

namespace {
// One flat quad: corners in clockwise order as seen from its front.
void AddQuad(MeshData& mesh, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    const uint32_t first = static_cast<uint32_t>(mesh.Positions.size());
    // Taken from the first three corners only, so these must not lie on one line; the fourth may
    // repeat the third.
    const Vector3 normal = math::Normalized(glm::cross(b - a, c - a));
    for (const Vector3& p : {a, b, c, d}) {
        mesh.Positions.push_back(p);
        mesh.Normals.push_back(normal);
    }
    mesh.UVs.insert(mesh.UVs.end(), {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
    // Both triangles share the diagonal a-c. When d equals c, the second one has no area and draws
    // nothing.
    mesh.Indices.insert(mesh.Indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

std::shared_ptr<MeshData> Finish(std::shared_ptr<MeshData> mesh, const char* name) {
    mesh->Name = name;
    mesh->RecalculateBounds();
    return mesh;
}
} // namespace

std::shared_ptr<MeshData> Primitives::Cube() {
    auto mesh = std::make_shared<MeshData>();
    const float h = 0.5f;
    // Each face seen from outside, corners clockwise starting bottom left.
    AddQuad(*mesh, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});   // back (-z)
    AddQuad(*mesh, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});       // front (+z)
    AddQuad(*mesh, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});   // left (-x)
    AddQuad(*mesh, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});       // right (+x)
    AddQuad(*mesh, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});       // top (+y)
    AddQuad(*mesh, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});   // bottom (-y)
    return Finish(std::move(mesh), "Cube");
}

std::shared_ptr<MeshData> Primitives::Plane() {
    auto mesh = std::make_shared<MeshData>();
    AddQuad(*mesh, {-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f});
    return Finish(std::move(mesh), "Plane");
}

std::shared_ptr<MeshData> Primitives::Sphere(int segments) {
    // Four segments give two rings, the least that still has a row between the poles. An odd count
    // rounds down: 5 segments also make 2 rings.
    segments = std::max(segments, 4);
    const int rings = segments / 2;
    auto mesh = std::make_shared<MeshData>();
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float polar = v * math::k_Pi;
        // One column more than there are segments: the last repeats the positions of the first
        // with u = 1, so a texture does not run backwards across the seam. The default 16 segments
        // give 9 rows of 17, 153 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float azimuth = u * 2.0f * math::k_Pi;
            const Vector3 n{std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
            // The unit direction is the normal as it is; half of it is the position on a sphere 1
            // m across.
            mesh->Positions.push_back(n * 0.5f);
            mesh->Normals.push_back(n);
            mesh->UVs.push_back({u, v});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // a and b are neighbours in one row, c and d lie below them. At the top pole a and b
            // coincide, at the bottom c and d, so one triangle of each pair there is empty.
            const uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            mesh->Indices.insert(mesh->Indices.end(), {a, b, c, b, d, c});
        }
    return Finish(std::move(mesh), "Sphere");
}

std::shared_ptr<MeshData> Primitives::Cylinder(int segments) {
    segments = std::max(segments, 3);
    auto mesh = std::make_shared<MeshData>();
    auto at = [&](int s, float y) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * math::k_Pi;
        return Vector3{0.5f * std::cos(a), y, 0.5f * std::sin(a)};
    };
    for (int s = 0; s < segments; ++s) {
        const Vector3 b0 = at(s, -0.5f), b1 = at(s + 1, -0.5f), t0 = at(s, 0.5f), t1 = at(s + 1, 0.5f);
        // Corners run so that the normal points away from the axis; Tube uses the opposite order.
        AddQuad(*mesh, b0, t0, t1, b1);
        // Caps as fans of single triangles (a degenerate fourth corner keeps AddQuad usable).
        AddQuad(*mesh, {0.0f, 0.5f, 0.0f}, t1, t0, t0);
        // The rim corners run the other way round from the top cap, which turns this normal
        // downwards.
        AddQuad(*mesh, {0.0f, -0.5f, 0.0f}, b0, b1, b1);
    }
    return Finish(std::move(mesh), "Cylinder");
}

std::shared_ptr<MeshData> Primitives::Tube(int segments) {
    segments = std::max(segments, 3);
    auto mesh = std::make_shared<MeshData>();
    for (int s = 0; s < segments; ++s) {
        const float a0 = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * math::k_Pi;
        const float a1 = static_cast<float>(s + 1) / static_cast<float>(segments) * 2.0f * math::k_Pi;
        const Vector3 r0{0.5f * std::cos(a0), 0.0f, 0.5f * std::sin(a0)}, r1{0.5f * std::cos(a1), 0.0f, 0.5f * std::sin(a1)};
        const Vector3 up{0.0f, 0.5f, 0.0f};
        // Starting from the far edge r1 turns the winding round, so the wall faces the axis and is
        // seen from within.
        AddQuad(*mesh, r1 - up, r1 + up, r0 + up, r0 - up);
    }
    return Finish(std::move(mesh), "Tube");
}

void Primitives::Register() {
    // Cube answers for the whole set, which keeps repeated calls down to one lookup; the renderer
    // makes this call every frame.
    if (MeshLibrary::Find("primitives/Cube")) return;
    MeshLibrary::Add("primitives/Cube", Cube());
    MeshLibrary::Add("primitives/Plane", Plane());
    MeshLibrary::Add("primitives/Sphere", Sphere());
    MeshLibrary::Add("primitives/Cylinder", Cylinder());
    // Round to the eye at any size: a turntable or a room filling the view.
    MeshLibrary::Add("primitives/RoundCylinder", Cylinder(48));
    MeshLibrary::Add("primitives/Tube", Tube());
}

} // namespace podium
