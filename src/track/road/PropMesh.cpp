#include "track/road/PropMesh.h"

#include "platform/assets/MeshFilter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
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

// The faces of a box, each a bit.
constexpr int k_FaceMinusZ = 1, k_FacePlusZ = 2, k_FaceMinusX = 4, k_FacePlusX = 8, k_FaceTop = 16, k_FaceBottom = 32,
              k_AllFaces = 63;

// An axis-aligned box from min to max, the chosen faces, every face outward.
void AddBox(MeshData& m, const Vector3& lo, const Vector3& hi, const Color& color, int faces = k_AllFaces) {
    const Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    if (faces & k_FaceMinusZ) AddQuad(m, p[0], p[3], p[2], p[1], color);
    if (faces & k_FacePlusZ) AddQuad(m, p[5], p[6], p[7], p[4], color);
    if (faces & k_FaceMinusX) AddQuad(m, p[4], p[7], p[3], p[0], color);
    if (faces & k_FacePlusX) AddQuad(m, p[1], p[2], p[6], p[5], color);
    if (faces & k_FaceTop) AddQuad(m, p[3], p[7], p[6], p[2], color);
    if (faces & k_FaceBottom) AddQuad(m, p[0], p[1], p[5], p[4], color);
}

// Copies a part built on its own into the mesh, moved by `offset`.
void Append(MeshData& m, const MeshData& part, const Vector3& offset) {
    const uint32_t base = static_cast<uint32_t>(m.Positions.size());
    for (const Vector3& p : part.Positions) m.Positions.push_back(p + offset);
    m.Colors.insert(m.Colors.end(), part.Colors.begin(), part.Colors.end());
    m.UVs.insert(m.UVs.end(), part.UVs.begin(), part.UVs.end());
    for (uint32_t i : part.Indices) m.Indices.push_back(base + i);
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
        // The back of each step but the last stands against the next, taller one.
        const int faces = k_AllFaces & ~k_FaceBottom & ~(step < 4 ? k_FacePlusZ : 0);
        AddBox(*m, {-halfLength, 0.0f, z0}, {halfLength, top, z0 + 1.6f}, step % 2 == 0 ? concrete : seats, faces);
    }
    for (float x : {-halfLength, 0.0f, halfLength - 0.4f})
        AddBox(*m, {x, 0.0f, 7.6f}, {x + 0.4f, 8.0f, 8.0f}, concrete, k_AllFaces & ~k_FaceBottom & ~k_FaceTop);
    AddBox(*m, {-halfLength - 0.5f, 8.0f, -0.5f}, {halfLength + 0.5f, 8.3f, 8.5f}, roof);
    return m;
}


// A pine whose upper tiers carry snow.
std::shared_ptr<MeshData> BuildSnowPine() {
    auto m = std::make_shared<MeshData>();
    const Color trunk{0.34f, 0.24f, 0.16f, 1.0f};
    const Color needles{0.10f, 0.26f, 0.18f, 1.0f};
    const Color snow{0.92f, 0.94f, 0.98f, 1.0f};
    AddRing(*m, 6, 0.0f, 0.35f, 2.0f, 0.25f, trunk);
    AddRing(*m, 7, 1.5f, 2.6f, 4.0f, 1.5f, needles);
    AddRing(*m, 7, 4.0f, 1.5f, 5.5f, 0.0f, snow);
    AddRing(*m, 7, 3.8f, 2.0f, 5.8f, 1.0f, needles);
    AddRing(*m, 7, 5.8f, 1.0f, 7.5f, 0.0f, snow);
    AddRing(*m, 7, 5.8f, 1.4f, 9.0f, 0.0f, snow);
    return m;
}

// A round broadleaf crown of three lumps on a trunk, in the given autumn colour.
std::shared_ptr<MeshData> BuildBroadleaf(const Color& leaves) {
    auto m = std::make_shared<MeshData>();
    const Color trunk{0.36f, 0.25f, 0.17f, 1.0f};
    AddRing(*m, 6, 0.0f, 0.4f, 3.5f, 0.28f, trunk);
    const Color darker{leaves.r * 0.8f, leaves.g * 0.8f, leaves.b * 0.8f, 1.0f};
    const struct {
        float X, Y, Z, R;
    } lumps[] = {{0.0f, 5.2f, 0.0f, 2.8f}, {1.5f, 4.2f, 0.8f, 1.9f}, {-1.2f, 4.4f, -1.0f, 2.0f}};
    for (const auto& l : lumps) {
        MeshData lump;
        // A round-ish crown: a short drum between a dome-like cone above and a cone below.
        AddRing(lump, 8, 0.0f, l.R, l.R * 0.5f, l.R * 0.8f, leaves);
        AddRing(lump, 8, l.R * 0.5f, l.R * 0.8f, l.R * 1.1f, 0.0f, leaves);
        AddRing(lump, 8, -l.R * 0.7f, 0.05f, 0.0f, l.R, darker);
        Append(*m, lump, {l.X, l.Y, l.Z});
    }
    return m;
}

// A boulder: two irregular cones meeting at a belt, rough faces from fixed jitter.
std::shared_ptr<MeshData> BuildRock(const Color& color, float height, float radius) {
    auto m = std::make_shared<MeshData>();
    const int sides = 7;
    const float jitter[7] = {1.0f, 0.82f, 1.12f, 0.9f, 1.05f, 0.78f, 0.96f};
    const Vector3 top(0.15f * radius, height, -0.1f * radius);
    const float belt = height * 0.35f;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * math::k_Pi * static_cast<float>(i) / sides;
        const float a1 = 2.0f * math::k_Pi * static_cast<float>(i + 1) / sides;
        const float r0 = radius * jitter[i], r1 = radius * jitter[(i + 1) % sides];
        const Vector3 b0(r0 * std::sin(a0), belt, r0 * std::cos(a0)), b1(r1 * std::sin(a1), belt, r1 * std::cos(a1));
        const Vector3 g0(b0.x * 0.8f, -0.3f, b0.z * 0.8f), g1(b1.x * 0.8f, -0.3f, b1.z * 0.8f);
        const float shade = 0.85f + 0.15f * jitter[i];
        const Color c{color.r * shade, color.g * shade, color.b * shade, 1.0f};
        AddTriangle(*m, b0, b1, top, c);
        AddQuad(*m, g0, g1, b1, b0, color);
    }
    return m;
}

// A tall rock pillar of stacked, narrowing slabs: the canyon's landmark.
std::shared_ptr<MeshData> BuildMesa() {
    auto m = std::make_shared<MeshData>();
    const Color bands[3] = {{0.72f, 0.36f, 0.20f, 1.0f}, {0.80f, 0.48f, 0.28f, 1.0f}, {0.64f, 0.30f, 0.18f, 1.0f}};
    float y = -1.0f, r = 9.0f;
    for (int i = 0; i < 5; ++i) {
        const float h = 5.0f + 1.5f * static_cast<float>(i % 2);
        AddRing(*m, 7, y, r, y + h, r * 0.88f, bands[i % 3]);
        y += h;
        r *= 0.88f;
    }
    AddRing(*m, 7, y, r, y + 0.01f, 0.0f, bands[1]);
    return m;
}

std::shared_ptr<MeshData> BuildCactus() {
    auto m = std::make_shared<MeshData>();
    const Color green{0.24f, 0.46f, 0.22f, 1.0f};
    const Color tip{0.32f, 0.56f, 0.28f, 1.0f};
    AddRing(*m, 8, 0.0f, 0.45f, 4.2f, 0.42f, green);
    AddRing(*m, 8, 4.2f, 0.42f, 4.6f, 0.0f, tip);
    // Two arms: out, then up.
    for (float side : {-1.0f, 1.0f}) {
        const float y0 = side > 0 ? 1.6f : 2.2f;
        AddBox(*m, {side > 0 ? 0.3f : -1.3f, y0, -0.25f}, {side > 0 ? 1.3f : -0.3f, y0 + 0.5f, 0.25f}, green);
        MeshData arm;
        AddRing(arm, 6, 0.0f, 0.3f, 1.6f, 0.28f, green);
        AddRing(arm, 6, 1.6f, 0.28f, 1.9f, 0.0f, tip);
        Append(*m, arm, {side * 1.1f, y0 + 0.3f, 0.0f});
    }
    return m;
}

// A house with a pitched roof, its ridge along x.
std::shared_ptr<MeshData> BuildHouse(const Color& walls, const Color& roof) {
    auto m = std::make_shared<MeshData>();
    const float w = 5.0f, d = 4.0f, h = 4.5f, ridge = 7.0f;
    AddBox(*m, {-w, 0.0f, -d}, {w, h, d}, walls);
    const Vector3 a(-w - 0.5f, h, -d - 0.6f), b(w + 0.5f, h, -d - 0.6f), c(w + 0.5f, ridge, 0.0f), e(-w - 0.5f, ridge, 0.0f);
    const Vector3 f(-w - 0.5f, h, d + 0.6f), g(w + 0.5f, h, d + 0.6f);
    AddQuad(*m, a, e, c, b, roof);
    AddQuad(*m, g, c, e, f, roof);
    AddTriangle(*m, Vector3(-w, h, -d), Vector3(-w, h, d), Vector3(-w, ridge - 0.4f, 0.0f), walls);
    AddTriangle(*m, Vector3(w, h, d), Vector3(w, h, -d), Vector3(w, ridge - 0.4f, 0.0f), walls);
    const Color door{0.30f, 0.20f, 0.14f, 1.0f};
    AddBox(*m, {-0.8f, 0.0f, -d - 0.05f}, {0.8f, 2.2f, -d + 0.1f}, door);
    const Color glass{0.30f, 0.42f, 0.55f, 1.0f};
    for (float x : {-3.2f, 2.2f}) AddBox(*m, {x, 1.6f, -d - 0.05f}, {x + 1.0f, 2.8f, -d + 0.1f}, glass);
    return m;
}

// A city block: a tower of the given height whose windows are a second sub-mesh, lit at night.
std::shared_ptr<MeshData> BuildBuilding(float height, const Color& walls, int sides) {
    auto m = std::make_shared<MeshData>();
    const float half = PropMesh::k_BuildingHalfM;
    AddBox(*m, {-half, 0.0f, -half}, {half, height, half}, walls, k_AllFaces & ~k_FaceBottom & ~k_FaceTop);   // under the roof
    AddBox(*m, {-half - 0.3f, height, -half - 0.3f}, {half + 0.3f, height + 0.6f, half + 0.3f},
           {walls.r * 0.8f, walls.g * 0.8f, walls.b * 0.8f, 1.0f});
    const uint32_t walled = static_cast<uint32_t>(m->Indices.size());
    const Color lit{0.95f, 0.82f, 0.50f, 1.0f};
    // Rows of windows on all four faces; every third one left dark, in a fixed pattern. Each is a
    // single pane just off the wall: a city has thousands, and boxes would cost six times the
    // triangles for sides nobody sees.
    int counter = 0;
    const float out = half + 0.08f;
    for (float y = 3.0f; y + 2.0f < height; y += 3.5f)
        for (float u = -half + 1.0f; u + 1.6f < half; u += 2.6f) {
            ++counter;
            if (counter % 3 == 0 || counter % 7 == 0) continue;
            const float top = y + 2.0f, v = u + 1.6f;
            if (sides & PropMesh::k_SideMinusZ) AddQuad(*m, {u, y, -out}, {u, top, -out}, {v, top, -out}, {v, y, -out}, lit);
            if (sides & PropMesh::k_SidePlusZ) AddQuad(*m, {v, y, out}, {v, top, out}, {u, top, out}, {u, y, out}, lit);
            if (sides & PropMesh::k_SideMinusX) AddQuad(*m, {-out, y, v}, {-out, top, v}, {-out, top, u}, {-out, y, u}, lit);
            if (sides & PropMesh::k_SidePlusX) AddQuad(*m, {out, y, u}, {out, top, u}, {out, top, v}, {out, y, v}, lit);
        }
    m->SubMeshes = {{0, walled, 0}, {walled, static_cast<uint32_t>(m->Indices.size()) - walled, 1}};
    return m;
}

// A street light: a mast on the spot, an arm reaching over +x, and the lamp (its own sub-mesh,
// which glows).
std::shared_ptr<MeshData> BuildLampPost() {
    auto m = std::make_shared<MeshData>();
    const Color metal{0.52f, 0.54f, 0.58f, 1.0f};
    AddRing(*m, 6, 0.0f, 0.22f, 8.2f, 0.14f, metal);
    AddBox(*m, {0.0f, 7.95f, -0.1f}, {2.6f, 8.2f, 0.1f}, metal);
    AddBox(*m, {1.9f, 7.9f, -0.36f}, {3.5f, 8.1f, 0.36f}, metal);
    const uint32_t mast = static_cast<uint32_t>(m->Indices.size());
    AddBox(*m, {2.0f, 7.55f, -0.3f}, {3.4f, 7.9f, 0.3f}, {1.0f, 0.92f, 0.75f, 1.0f}, k_AllFaces & ~k_FaceTop);   // under the head
    m->SubMeshes = {{0, mast, 0}, {mast, static_cast<uint32_t>(m->Indices.size()) - mast, 1}};
    return m;
}

// The pool of light a street lamp throws on the road: a disc `radius` across whose colour fades to
// nothing at its rim, drawn unlit and see-through over the asphalt.
std::shared_ptr<MeshData> BuildLightPool(float radius) {
    auto m = std::make_shared<MeshData>();
    const int sides = 16;
    const Vector4 centre{1.0f, 0.80f, 0.50f, 0.30f}, rim{1.0f, 0.80f, 0.50f, 0.0f};
    m->Positions.emplace_back(0.0f, 0.0f, 0.0f);
    m->Colors.push_back(centre);
    m->UVs.emplace_back(0.0f, 0.0f);
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * math::k_Pi * static_cast<float>(i) / static_cast<float>(sides);
        // Longer along the road than across it, as a lamp on an arm lights it.
        m->Positions.emplace_back(radius * 0.75f * std::sin(a), 0.0f, radius * std::cos(a));
        m->Colors.push_back(rim);
        m->UVs.emplace_back(0.0f, 0.0f);
    }
    for (int i = 0; i < sides; ++i) {
        const uint32_t a = 1 + static_cast<uint32_t>(i), b = 1 + static_cast<uint32_t>((i + 1) % sides);
        m->Indices.insert(m->Indices.end(), {0u, a, b});
    }
    return m;
}

// The start/finish gantry over a road `span` wide: two masts and a beam with a chequered band and
// a row of start lights (the lights glow, as a second sub-mesh).
std::shared_ptr<MeshData> BuildGantry(float span) {
    auto m = std::make_shared<MeshData>();
    const float half = span * 0.5f;
    const Color frame{0.82f, 0.84f, 0.88f, 1.0f};
    const Color black{0.06f, 0.06f, 0.07f, 1.0f};
    const Color white{0.95f, 0.95f, 0.95f, 1.0f};
    for (float x : {-half - 0.8f, half}) AddBox(*m, {x, 0.0f, -0.4f}, {x + 0.8f, 8.5f, 0.4f}, frame, k_AllFaces & ~k_FaceBottom & ~k_FaceTop);
    AddBox(*m, {-half - 0.8f, 8.5f, -0.6f}, {half + 0.8f, 10.5f, 0.6f}, frame);
    // Chequered band on both faces of the beam: of each square only what is off the beam and off
    // its neighbours.
    const int squares = std::max(4, static_cast<int>(span / 1.0f));
    const float size = (span + 1.6f) / static_cast<float>(squares);
    for (int i = 0; i < squares; ++i)
        for (int row = 0; row < 2; ++row) {
            const float x0 = -half - 0.8f + size * static_cast<float>(i);
            const float y0 = 8.7f + 0.8f * static_cast<float>(row);
            const Color& c = (i + row) % 2 == 0 ? black : white;
            int faces = row == 0 ? k_FaceBottom : k_FaceTop;
            if (i == 0) faces |= k_FaceMinusX;
            if (i + 1 == squares) faces |= k_FacePlusX;
            AddBox(*m, {x0, y0, -0.66f}, {x0 + size, y0 + 0.8f, -0.6f}, c, faces | k_FaceMinusZ);
            AddBox(*m, {x0, y0, 0.6f}, {x0 + size, y0 + 0.8f, 0.66f}, c, faces | k_FacePlusZ);
        }
    AddBox(*m, {-3.2f, 7.3f, -0.5f}, {3.2f, 8.5f, 0.5f}, black, k_AllFaces & ~k_FaceTop);   // under the beam
    const uint32_t body = static_cast<uint32_t>(m->Indices.size());
    for (int i = 0; i < 5; ++i) {
        const float x = -2.6f + 1.3f * static_cast<float>(i);
        AddBox(*m, {x - 0.4f, 7.5f, -0.56f}, {x + 0.4f, 8.3f, -0.5f}, {0.9f, 0.1f, 0.08f, 1.0f}, k_AllFaces & ~k_FacePlusZ);
    }
    m->SubMeshes = {{0, body, 0}, {body, static_cast<uint32_t>(m->Indices.size()) - body, 1}};
    return m;
}

// The finish line painted across a road `span` wide: two rows of black and white squares.
std::shared_ptr<MeshData> BuildFinishLine(float span) {
    auto m = std::make_shared<MeshData>();
    const int squares = std::max(4, static_cast<int>(std::round(span / 0.8f)));
    const float size = span / static_cast<float>(squares);
    for (int i = 0; i < squares; ++i)
        for (int row = 0; row < 2; ++row) {
            const float x0 = -span * 0.5f + size * static_cast<float>(i);
            const float z0 = -size + size * static_cast<float>(row);
            const Color c = (i + row) % 2 == 0 ? Color{0.05f, 0.05f, 0.05f, 1.0f} : Color{0.95f, 0.95f, 0.95f, 1.0f};
            AddQuad(*m, {x0, 0.0f, z0}, {x0, 0.0f, z0 + size}, {x0 + size, 0.0f, z0 + size}, {x0 + size, 0.0f, z0}, c);
        }
    return m;
}

// A grid box painted on the road round a car's place, open towards the back: a line across in
// front and one down each side.
std::shared_ptr<MeshData> BuildGridBox() {
    auto m = std::make_shared<MeshData>();
    const Color paint{0.94f, 0.94f, 0.90f, 1.0f};
    const float half = 1.5f, line = 0.18f, front = 2.6f, back = -1.4f;
    auto flat = [&](float x0, float z0, float x1, float z1) {
        AddQuad(*m, {x0, 0.0f, z0}, {x0, 0.0f, z1}, {x1, 0.0f, z1}, {x1, 0.0f, z0}, paint);
    };
    flat(-half, front - line, half, front);
    flat(-half, back, -half + line, front);
    flat(half - line, back, half, front);
    return m;
}

// Old tyres stacked three high in a row of four, 3 m long along x, standing on the spot. A column's
// tyres of one colour are one wall and only the top tyre has its ring: flat shading shows no seam
// between tyres, and the ground shows through the hole as it would down a real stack. Tyre walls
// line every slow corner, so they would otherwise cost more triangles than the road's edge. From
// afar, where a stack is a few pixels, square columns stand in for the round ones.
std::shared_ptr<MeshData> BuildTyreStack() {
    const Color rubber{0.08f, 0.08f, 0.09f, 1.0f};
    const Color band{0.85f, 0.85f, 0.85f, 1.0f};
    constexpr int k_Sides = 10, k_Columns = 4;
    constexpr float k_RadiusM = 0.38f, k_HoleM = 0.18f, k_TyreM = 0.3f, k_PitchM = 0.76f;
    // The rings' corners start on the axis across the row: their extent along it is a little less.
    const float halfAlong = k_RadiusM * std::sin(2.0f * math::k_Pi * 2.0f / static_cast<float>(k_Sides));
    auto m = std::make_shared<MeshData>();
    auto far = std::make_shared<MeshData>();
    for (int i = 0; i < k_Columns; ++i) {
        const float x = -1.5f * k_PitchM + k_PitchM * static_cast<float>(i);
        // The middle tyre of every other column is painted.
        const bool painted = i % 2 == 0;
        const int levels = painted ? 3 : 1;
        const float levelM = 3.0f * k_TyreM / static_cast<float>(levels);
        MeshData column;
        for (int level = 0; level < levels; ++level) {
            const float y0 = levelM * static_cast<float>(level);
            const Color& color = painted && level == 1 ? band : rubber;
            AddRing(column, k_Sides, y0, k_RadiusM, y0 + levelM, k_RadiusM, color);
            int faces = k_FaceMinusZ | k_FacePlusZ | (level + 1 == levels ? k_FaceTop : 0);
            if (i == 0) faces |= k_FaceMinusX;
            if (i + 1 == k_Columns) faces |= k_FacePlusX;
            AddBox(*far, {x - halfAlong, y0, -k_RadiusM}, {x + halfAlong, y0 + levelM, k_RadiusM}, color, faces);
        }
        AddRing(column, k_Sides, 3.0f * k_TyreM, k_RadiusM, 3.0f * k_TyreM, k_HoleM, rubber);
        Append(*m, column, {x, 0.0f, 0.0f});
    }
    far->Name = "TyreStack far";
    far->RecalculateNormals();
    far->RecalculateBounds();
    m->Far = far;
    m->FarFromMetres = 200.0f;
    return m;
}

// A square of still water `span` across, at the object's height.
std::shared_ptr<MeshData> BuildWater(float span) {
    auto m = std::make_shared<MeshData>();
    const Color sea{0.10f, 0.32f, 0.45f, 1.0f};
    const float h = span * 0.5f;
    // Cells, so the fog and the light have vertices to work with.
    const int cells = std::max(1, static_cast<int>(span / 100.0f));
    const float size = span / static_cast<float>(cells);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const float x0 = -h + size * static_cast<float>(i), z0 = -h + size * static_cast<float>(j);
            AddQuad(*m, {x0, 0.0f, z0}, {x0, 0.0f, z0 + size}, {x0 + size, 0.0f, z0 + size}, {x0 + size, 0.0f, z0}, sea);
        }
    return m;
}

// A bridge pier under a deck `span` wide: a tapering concrete wall from the deck down 30 m.
std::shared_ptr<MeshData> BuildBridgePier(float span) {
    auto m = std::make_shared<MeshData>();
    const Color concrete{0.66f, 0.66f, 0.63f, 1.0f};
    const float half = span * 0.5f;
    AddBox(*m, {-half, -1.2f, -1.5f}, {half, 0.0f, 1.5f}, concrete);
    for (float x : {-half * 0.6f, half * 0.6f})
        AddBox(*m, {x - 1.2f, -30.0f, -1.0f}, {x + 1.2f, -1.2f, 1.0f}, concrete, k_AllFaces & ~k_FaceBottom & ~k_FaceTop);
    return m;
}
} // namespace

bool PropMesh::SegmentCrossesBuilding(const Vector3& a, const Vector3& b, const Vector3& at, const Quaternion& rotation,
                                      float height, float insetM) {
    const Quaternion inverse = glm::inverse(rotation);
    const Vector3 from = inverse * (a - at), to = inverse * (b - at);
    const Vector3 lo(-k_BuildingHalfM + insetM, insetM, -k_BuildingHalfM + insetM);
    const Vector3 hi(k_BuildingHalfM - insetM, height - insetM, k_BuildingHalfM - insetM);
    // The part of the segment inside each pair of faces in turn.
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float step = to[axis] - from[axis];
        if (std::abs(step) < 1e-6f) {
            if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
            continue;
        }
        const float t0 = (lo[axis] - from[axis]) / step, t1 = (hi[axis] - from[axis]) / step;
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    }
    return enter <= leave;
}

std::string PropMesh::KeyFor(const std::string& kind, float span, int windowSides) {
    windowSides = kind == "Building" ? windowSides & k_AllSides : k_AllSides;
    return "generated/props/" + kind + (span > 0.0f ? "@" + std::to_string(static_cast<int>(std::lround(span * 10.0f))) : "") +
           (windowSides != k_AllSides ? "/" + std::to_string(windowSides) : "");
}

std::shared_ptr<MeshData> PropMesh::MeshFor(const std::string& kind, float span, int windowSides) {
    const std::string key = KeyFor(kind, span, windowSides);
    if (auto mesh = MeshLibrary::Find(key)) return mesh;
    const float across = span > 0.0f ? span : 12.0f;
    std::shared_ptr<MeshData> mesh;
    if (kind == "Tree") mesh = BuildTree();
    else if (kind == "Stand") mesh = BuildStand();
    else if (kind == "SnowPine") mesh = BuildSnowPine();
    else if (kind == "AutumnTree") mesh = BuildBroadleaf({0.88f, 0.46f, 0.12f, 1.0f});
    else if (kind == "AutumnTreeRed") mesh = BuildBroadleaf({0.72f, 0.16f, 0.10f, 1.0f});
    else if (kind == "AutumnTreeGold") mesh = BuildBroadleaf({0.90f, 0.70f, 0.18f, 1.0f});
    else if (kind == "Rock") mesh = BuildRock({0.50f, 0.50f, 0.50f, 1.0f}, 2.4f, 2.0f);
    else if (kind == "SandRock") mesh = BuildRock({0.74f, 0.44f, 0.26f, 1.0f}, 3.5f, 3.0f);
    else if (kind == "Mesa") mesh = BuildMesa();
    else if (kind == "Cactus") mesh = BuildCactus();
    else if (kind == "House") mesh = BuildHouse({0.93f, 0.92f, 0.88f, 1.0f}, {0.70f, 0.22f, 0.15f, 1.0f});
    else if (kind == "SeaHouse") mesh = BuildHouse({0.95f, 0.96f, 0.97f, 1.0f}, {0.16f, 0.34f, 0.62f, 1.0f});
    else if (kind == "Chalet") mesh = BuildHouse({0.45f, 0.30f, 0.18f, 1.0f}, {0.92f, 0.94f, 0.98f, 1.0f});
    else if (kind == "Building") mesh = BuildBuilding(std::max(across, 8.0f), {0.34f, 0.35f, 0.40f, 1.0f}, windowSides);
    else if (kind == "LampPost") mesh = BuildLampPost();
    else if (kind == "LightPool") mesh = BuildLightPool(span > 0.0f ? span : 7.0f);
    else if (kind == "Gantry") mesh = BuildGantry(across);
    else if (kind == "FinishLine") mesh = BuildFinishLine(across);
    else if (kind == "GridBox") mesh = BuildGridBox();
    else if (kind == "TyreStack") mesh = BuildTyreStack();
    else if (kind == "Water") mesh = BuildWater(across);
    else if (kind == "BridgePier") mesh = BuildBridgePier(across);
    if (!mesh) return nullptr;
    mesh->Name = kind;
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    MeshLibrary::Add(key, mesh);
    return mesh;
}

void PropMesh::OnCreate() {
    std::shared_ptr<MeshData> mesh = MeshFor(Kind, Span, WindowSides);
    if (!mesh) {
        Log::Warning("prop '" + GetGameObject()->Name + "' has unknown kind '" + Kind + "'");
        return;
    }
    auto* filter = GetGameObject()->GetComponent<MeshFilter>();
    if (!filter) filter = GetGameObject()->AddComponent<MeshFilter>();
    filter->SetMesh(std::move(mesh), KeyFor(Kind, Span, WindowSides));
    // Props stand where the circuit put them: the renderer may merge them with their neighbours.
    if (auto* renderer = GetGameObject()->GetComponent<MeshRenderer>()) renderer->Static = true;
}

} // namespace podium
