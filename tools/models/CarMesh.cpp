/*
 * Gathers triangles into one part per material and joins the parts into a single mesh at the end.
 * The shape methods (faces, caps, extrusions, boxes, lofts, lathes) all come down to Triangle,
 * which merges equal vertices within a part. Loft asks a callback for the material of each quad
 * and Lathe is given one, while the flat shapes use the current m_Material, so that has to be set
 * before they are called. Finish comes last: it copies the parts into a MeshData and fills
 * m_Materials, which tells which material each submesh slot stands for.
 */
#include "models/CarMesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace podium::models {

namespace {
// Quads thinner than this (the zero-height steps a loft uses where a notch is not there) are
// left out: they draw nothing and have no direction to shade by.
constexpr float k_MinQuadArea = 1e-8f;
} // namespace

void MeshBuilder::Triangle(int material, const Vector3 (&p)[3], const Vector3 (&n)[3]) {
    Part& part = m_Parts[material];
    for (int k = 0; k < 3; ++k) {
        // Corners that agree in place and shading are one vertex: smooth surfaces share theirs.
        const Part::Key key{p[k].x, p[k].y, p[k].z, n[k].x, n[k].y, n[k].z};
        // The index offered is the place the next vertex would take, and it counts if the key is
        // new; position and normal are then appended together, which keeps both arrays in step. A
        // full Box ends with 24 vertices for its 12 triangles: corners are shared within a face
        // but not across an edge, where the normals differ.
        const auto [at, added] = part.Vertices.try_emplace(key, static_cast<uint32_t>(part.Positions.size()));
        if (added) {
            part.Positions.push_back(p[k]);
            part.Normals.push_back(n[k]);
        }
        part.Indices.push_back(at->second);
    }
}

// Fans out from the first corner, so n corners give n - 2 triangles. The corners must go round a
// flat, convex outline in order, and the first three must not lie in line, since the normal comes
// from them. Only the side that outward points to counts, not its length.
void MeshBuilder::Face(std::vector<Vector3> corners, const Vector3& outward) {
    if (corners.size() < 3) return;
    Vector3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
    // The engine's meshes face where cross(b - a, c - a) points: flip the others.
    if (glm::dot(normal, outward) < 0.0f) {
        std::reverse(corners.begin(), corners.end());
        normal = -normal;
    }
    normal = math::Normalized(normal);
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        Triangle(m_Material, {corners[0], corners[i], corners[i + 1]}, {normal, normal, normal});
}

// Fans out from the ring's mean point and closes the ring by itself. Each triangle is turned on
// its own, so the ring may run either way round; the shading follows outward and not the
// triangles.
void MeshBuilder::Cap(const std::vector<Vector3>& ring, const Vector3& outward) {
    if (ring.size() < 3) return;
    Vector3 centre(0.0f);
    for (const Vector3& p : ring) centre += p;
    centre /= static_cast<float>(ring.size());
    const Vector3 normal = math::Normalized(outward);
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vector3& a = ring[i];
        const Vector3& b = ring[(i + 1) % ring.size()];
        const Vector3 facing = glm::cross(a - centre, b - centre);
        if (math::SqrMagnitude(facing) < k_MinQuadArea) continue;
        if (glm::dot(facing, outward) >= 0.0f)
            Triangle(m_Material, {centre, a, b}, {normal, normal, normal});
        else
            Triangle(m_Material, {centre, b, a}, {normal, normal, normal});
    }
}

// A profile point holds its place along z in x and its height in y. xLeft must be the smaller of
// the two, because the end there is faced towards -x.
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
        // The way from the profile's mean point to the middle of the edge tells which side is out.
        // That holds for a convex profile; in a deep notch it can point into the solid.
        const Vector2 mid = (profileZY[i] + profileZY[j]) * 0.5f - centre;
        Face({left[i], left[j], right[j], right[i]}, {0.0f, mid.y, mid.x});
    }
}

void MeshBuilder::Box(const Vector3& centre, const Vector3& size, unsigned faces) {
    Box(glm::translate(Matrix4(1.0f), centre), size, faces);
}

void MeshBuilder::Box(const Matrix4& transform, const Vector3& size, unsigned faces) {
    const Vector3 h = size * 0.5f;
    auto at = [&](float x, float y, float z) { return Vector3(transform * Vector4(x * h.x, y * h.y, z * h.z, 1.0f)); };
    const Vector3 centre = at(0, 0, 0);
    const float s[2] = {-1.0f, 1.0f};
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 2; ++k) {
            // Bit 2 * axis + k stands for one face in the box's own axes: 1 and 2 are -x and +x, 4
            // and 8 are -y and +y, 16 and 32 are -z and +z, so 63 draws all six.
            if (!(faces & (1u << (2 * axis + k)))) continue;
            const float side = s[k];
            std::vector<Vector3> corners;
            for (float u : {-1.0f, 1.0f, 1.0f, -1.0f}) {
                const float v = corners.size() < 2 ? -1.0f : 1.0f;
                Vector3 local;
                local[axis] = side;
                local[(axis + 1) % 3] = u;
                local[(axis + 2) % 3] = v;
                corners.push_back(at(local.x, local.y, local.z));
            }
            Vector3 middle(0.0f);
            for (const Vector3& c : corners) middle += c;
            Face(corners, middle * 0.25f - centre);
        }
}

// The rings must all have as many points as the first. Closing a direction adds the strip from the
// last back to the first: 8 rings of 5 points make 7 * 4 = 28 quads when open and 8 * 4 = 32 with
// closed sections.
void MeshBuilder::Loft(const LoftGrid& grid, const std::function<int(size_t, size_t)>& materialOf) {
    const size_t sections = grid.Rings.size();
    if (sections < 2) return;
    const size_t points = grid.Rings.front().size();
    const size_t quadsI = grid.ClosedSections ? sections : sections - 1;
    const size_t quadsJ = grid.ClosedRing ? points : points - 1;
    auto point = [&](size_t i, size_t j) -> const Vector3& { return grid.Rings[i % sections][j % points]; };
    // Face normals with their area as length, so that big quads weigh more in the shading.
    std::vector<Vector3> faceNormals(quadsI * quadsJ);
    for (size_t i = 0; i < quadsI; ++i)
        for (size_t j = 0; j < quadsJ; ++j) {
            // Half the cross product of the diagonals is as long as a flat quad's area, even when
            // two neighbouring corners coincide. A unit square gives 0.5 * sqrt(2) * sqrt(2) = 1.
            const Vector3 n = glm::cross(point(i, j + 1) - point(i + 1, j), point(i + 1, j + 1) - point(i, j)) * 0.5f;
            faceNormals[i * quadsJ + j] = grid.Flip ? -n : n;
        }
    auto crease = [](const std::vector<bool>& flags, size_t k) { return k < flags.size() && flags[k]; };
    // The shading at corner (ci, cj) of quad (qi, qj): the quads around that corner that no crease
    // separates from this one.
    auto cornerNormal = [&](size_t qi, size_t qj, size_t ci, size_t cj) {
        Vector3 sum(0.0f);
        for (int di = -1; di <= 0; ++di)
            for (int dj = -1; dj <= 0; ++dj) {
                // Signed, because the neighbour before the first quad is -1: a closed direction
                // wraps it to the last quad, an open one skips it.
                const long ni = static_cast<long>(ci) + di, nj = static_cast<long>(cj) + dj;
                long wi = ni, wj = nj;
                if (grid.ClosedSections) wi = (ni + static_cast<long>(quadsI)) % static_cast<long>(quadsI);
                if (grid.ClosedRing) wj = (nj + static_cast<long>(quadsJ)) % static_cast<long>(quadsJ);
                if (wi < 0 || wj < 0 || wi >= static_cast<long>(quadsI) || wj >= static_cast<long>(quadsJ)) continue;
                const bool acrossSection = static_cast<size_t>(wi) != qi;
                const bool acrossRing = static_cast<size_t>(wj) != qj;
                if (acrossSection && crease(grid.SectionCreases, ci % sections)) continue;
                if (acrossRing && crease(grid.PointCreases, cj % points)) continue;
                sum += faceNormals[static_cast<size_t>(wi) * quadsJ + static_cast<size_t>(wj)];
            }
        return math::Normalized(sum);
    };
    for (size_t i = 0; i < quadsI; ++i)
        for (size_t j = 0; j < quadsJ; ++j) {
            const Vector3& face = faceNormals[i * quadsJ + j];
            if (math::Magnitude(face) < k_MinQuadArea) continue;
            const int material = materialOf(i, j);
            // A negative material leaves a hole, yet the quad has still counted in its neighbours'
            // normals, so the shading runs up to the edge as if the surface went on.
            if (material < 0) continue;
            const Vector3 a = point(i, j), b = point(i, j + 1), c = point(i + 1, j + 1), d = point(i + 1, j);
            Vector3 na = cornerNormal(i, j, i, j), nb = cornerNormal(i, j, i, j + 1);
            Vector3 nc = cornerNormal(i, j, i + 1, j + 1), nd = cornerNormal(i, j, i + 1, j);
            // A quad with a corner on a lathe's axis is a triangle: its other half draws nothing.
            const bool firstHalf = math::SqrMagnitude(glm::cross(b - a, c - a)) > k_MinQuadArea * k_MinQuadArea;
            const bool secondHalf = math::SqrMagnitude(glm::cross(c - a, d - a)) > k_MinQuadArea * k_MinQuadArea;
            if (grid.Flip) {
                if (firstHalf) Triangle(material, {a, c, b}, {na, nc, nb});
                if (secondHalf) Triangle(material, {a, d, c}, {na, nd, nc});
            } else {
                if (firstHalf) Triangle(material, {a, b, c}, {na, nb, nc});
                if (secondHalf) Triangle(material, {a, c, d}, {na, nc, nd});
            }
        }
}

// A profile point holds the radius in x and the place along the axis in y, and creases are
// numbered by those points. A profile that leaves the axis, runs along +x and returns to the axis
// gives a closed solid facing outwards.
void MeshBuilder::Lathe(const Vector3& centre, const std::vector<Vector2>& profileRX, int segments,
                        const std::vector<bool>& creases, int material) {
    LoftGrid grid;
    grid.ClosedSections = true;
    grid.PointCreases = creases;
    // Sections turn from +y towards +z; a profile running along +x then faces away from the axis
    // only when turned round.
    grid.Flip = true;
    for (int s = 0; s < segments; ++s) {
        const float a = 2.0f * math::k_Pi * static_cast<float>(s) / static_cast<float>(segments);
        std::vector<Vector3> ring;
        for (const Vector2& p : profileRX) ring.push_back(centre + Vector3(p.y, std::cos(a) * p.x, std::sin(a) * p.x));
        grid.Rings.push_back(std::move(ring));
    }
    Loft(grid, [material](size_t, size_t) { return material; });
}

size_t MeshBuilder::TriangleCount() const {
    size_t indices = 0;
    for (const auto& [material, part] : m_Parts) indices += part.Indices.size();
    return indices / 3;
}

std::shared_ptr<MeshData> MeshBuilder::Finish() {
    auto mesh = std::make_shared<MeshData>();
    m_Materials.clear();
    for (const auto& [material, part] : m_Parts) {
        // Each part numbers its vertices from 0, so base shifts them: after a part of 24 vertices,
        // index 0 of the next becomes 24.
        const auto base = static_cast<uint32_t>(mesh->Positions.size());
        const auto first = static_cast<uint32_t>(mesh->Indices.size());
        mesh->Positions.insert(mesh->Positions.end(), part.Positions.begin(), part.Positions.end());
        mesh->Normals.insert(mesh->Normals.end(), part.Normals.begin(), part.Normals.end());
        for (uint32_t index : part.Indices) mesh->Indices.push_back(base + index);
        // The slot number is read before the material is pushed, so it is the index that material
        // gets in m_Materials.
        mesh->SubMeshes.push_back({first, static_cast<uint32_t>(part.Indices.size()), static_cast<int>(m_Materials.size())});
        m_Materials.push_back(material);
    }
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace podium::models
