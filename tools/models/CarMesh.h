#pragma once
// Low-poly mesh building for the car models. Faces are gathered per material and written as one
// sub-mesh per material, so a surface can change paint from one quad to the next. Flat pieces
// (boxes, caps) carry their face's normal; lofts (a grid of cross-sections) share normals between
// neighbouring quads so that round surfaces shade smoothly, except across the section and ring
// lines marked as creases, where the shading breaks as the metal does. Fronts face the outward
// direction (clockwise seen from the front, as the renderer draws).
#include "platform/assets/MeshData.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace podium::models {

// A grid of points: Rings[i][j] is point j of cross-section i. Quads join section i to i + 1 and
// ring point j to j + 1; with the ring running up a section's right side (+x) while sections run
// along +z, the quads face outwards. Flip turns every quad round.
struct LoftGrid {
    std::vector<std::vector<Vector3>> Rings;
    std::vector<bool> SectionCreases;   // per section: the shading breaks across it
    std::vector<bool> PointCreases;     // per ring point: the shading breaks along it
    bool ClosedRing = false;            // the last ring point joins the first
    bool ClosedSections = false;        // the last section joins the first (a lathe)
    bool Flip = false;
};

// A box's faces, by the direction each faces.
enum BoxFace : unsigned {
    k_NegX = 1, k_PosX = 2, k_NegY = 4, k_PosY = 8, k_NegZ = 16, k_PosZ = 32, k_AllFaces = 63
};

class MeshBuilder {
public:
    // The material the following flat faces use (an index into the model's materials).
    void SetMaterial(int material) { m_Material = material; }
    // A convex polygon, turned so that it faces `outward`.
    void Face(std::vector<Vector3> corners, const Vector3& outward);
    // A star-shaped polygon, fanned from its centre and turned to face `outward`.
    void Cap(const std::vector<Vector3>& ring, const Vector3& outward);
    // A polygon in the y-z plane (points as (z, y)) extruded between x = xLeft and x = xRight,
    // with both caps. The profile must be convex.
    void ExtrudeProfile(const std::vector<Vector2>& profileZY, float xLeft, float xRight);
    // A box, with only the faces in `faces` (a piece set into the body needs no face inside it).
    void Box(const Vector3& centre, const Vector3& size, unsigned faces = k_AllFaces);
    // A box of `size` around the origin, moved by `transform`; `faces` name the box's own sides.
    void Box(const Matrix4& transform, const Vector3& size, unsigned faces = k_AllFaces);
    // Quad (i, j) of the grid takes the material `materialOf(i, j)` returns (-1: left out).
    void Loft(const LoftGrid& grid, const std::function<int(size_t i, size_t j)>& materialOf);
    // A profile of (radius, x) points turned about the x axis in `segments` steps around
    // `centre`, smoothly shaded all round. Running the profile towards +x faces it outwards.
    void Lathe(const Vector3& centre, const std::vector<Vector2>& profileRX, int segments,
               const std::vector<bool>& creases, int material);

    size_t TriangleCount() const;
    std::shared_ptr<MeshData> Finish();
    // Sub-mesh i's material.
    const std::vector<int>& Materials() const { return m_Materials; }

private:
    struct Part {
        using Key = std::array<float, 6>;   // position and normal
        std::vector<Vector3> Positions, Normals;
        std::vector<uint32_t> Indices;
        std::map<Key, uint32_t> Vertices;
    };
    void Triangle(int material, const Vector3 (&p)[3], const Vector3 (&n)[3]);

    std::map<int, Part> m_Parts;
    std::vector<int> m_Materials;
    int m_Material = 0;
};

} // namespace podium::models
