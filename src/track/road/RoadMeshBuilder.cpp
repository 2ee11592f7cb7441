#include "track/road/RoadMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace podium {

namespace {

// A point of a cross-section: EdgeScale × half the local width + Lateral to the right of the
// centre, at Height above the (banked) road, or reaching down below it (to the ground plane, or
// the barrier depth over a terrain that follows the road).
struct ProfilePoint {
    float EdgeScale = 0.0f;
    float Lateral = 0.0f;
    float Height = 0.0f;
    bool OnGround = false;
};

struct Frame {
    Vector3 Center;
    Vector3 Across;   // unit, to the right along the banked road
    Vector3 Normal;   // unit, up from the banked road
    float HalfWidth;
    float Distance;
};

class Extruder {
public:
    // `groundY` is the ground plane's height, or NaN when the barriers reach `depth` below the road.
    Extruder(const std::vector<Frame>& frames, float groundY, float depth)
        : m_Frames(frames), m_GroundY(groundY), m_Depth(depth) {}

    // A band of quads over the given rows (indices into the frames) between consecutive profile
    // points; consecutive rows share their vertices, and `wrap` joins the last row to the first
    // through the same vertices. Faces look along cross(forward, next profile point − previous).
    void AddBand(MeshData& mesh, const std::vector<int>& rows, bool wrap, const std::vector<ProfilePoint>& profile,
                 const Color& color) const {
        const uint32_t base = static_cast<uint32_t>(mesh.Positions.size());
        const uint32_t columns = static_cast<uint32_t>(profile.size());
        const uint32_t rowCount = static_cast<uint32_t>(rows.size());
        if (columns < 2 || rowCount < 2) return;
        for (int row : rows) {
            const Frame& f = m_Frames[row];
            for (uint32_t k = 0; k < columns; ++k) {
                const ProfilePoint& p = profile[k];
                Vector3 position = f.Center + f.Across * (p.EdgeScale * f.HalfWidth + p.Lateral);
                if (!p.OnGround) position += f.Normal * p.Height;
                else position.y = std::isnan(m_GroundY) ? position.y - m_Depth : m_GroundY;
                mesh.Positions.push_back(position);
                mesh.UVs.emplace_back(static_cast<float>(k) / static_cast<float>(columns - 1), f.Distance * 0.25f);
                mesh.Colors.emplace_back(color.r, color.g, color.b, color.a);
            }
        }
        const uint32_t quadsAlong = wrap ? rowCount : rowCount - 1;
        for (uint32_t r = 0; r < quadsAlong; ++r) {
            const uint32_t r0 = base + r * columns;
            const uint32_t r1 = base + ((r + 1) % rowCount) * columns;
            for (uint32_t k = 0; k + 1 < columns; ++k) {
                const uint32_t a0 = r0 + k, a1 = r1 + k, b0 = r0 + k + 1, b1 = r1 + k + 1;
                mesh.Indices.insert(mesh.Indices.end(), {a0, a1, b0, b0, a1, b1});
            }
        }
    }

private:
    const std::vector<Frame>& m_Frames;
    float m_GroundY;
    float m_Depth;
};

// Mirror of a right-hand profile onto the left side, in the order that keeps its faces outward.
std::vector<ProfilePoint> Mirrored(const std::vector<ProfilePoint>& right) {
    std::vector<ProfilePoint> left(right.rbegin(), right.rend());
    for (ProfilePoint& p : left) {
        p.EdgeScale = -p.EdgeScale;
        p.Lateral = -p.Lateral;
    }
    return left;
}

std::shared_ptr<MeshData> NewMesh(const char* name) {
    auto mesh = std::make_shared<MeshData>();
    mesh->Name = name;
    return mesh;
}

void Finish(MeshData& mesh) {
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
}

} // namespace

std::vector<Vector3> RoadMeshBuilder::RightVectors(const RoadCenterLine& line) {
    const int n = static_cast<int>(line.Points.size());
    std::vector<Vector3> rights(n, math::k_Right);
    for (int i = 0; i < n; ++i) {
        int prev = i - 1, next = i + 1;
        if (line.Closed) {
            prev = (prev + n) % n;
            next = next % n;
        } else {
            prev = std::max(prev, 0);
            next = std::min(next, n - 1);
        }
        const Vector3 right = math::Normalized(math::RightOf(line.Points[next] - line.Points[prev]));
        if (math::SqrMagnitude(right) > 0.0f) rights[i] = right;
        else if (i > 0) rights[i] = rights[i - 1];
    }
    return rights;
}

RoadMeshes RoadMeshBuilder::Build(const RoadCenterLine& line, const RoadMeshSettings& s) {
    RoadMeshes meshes{NewMesh("Road Surface"), NewMesh("Kerbs"), NewMesh("Barriers"), NewMesh("Ground"), NewMesh("Terrain")};
    const int n = static_cast<int>(line.Points.size());
    if (n < 2) return meshes;

    const std::vector<Vector3> rights = RightVectors(line);
    std::vector<Frame> frames(n);
    float distance = 0.0f;
    float lowest = line.Points[0].y;
    Vector3 boundsMin = line.Points[0], boundsMax = line.Points[0];
    for (int i = 0; i < n; ++i) {
        if (i > 0) distance += glm::length(line.Points[i] - line.Points[i - 1]);
        const float bank = i < static_cast<int>(line.Banks.size()) ? glm::radians(line.Banks[i]) : 0.0f;
        const Vector3 across = rights[i] * std::cos(bank) - math::k_Up * std::sin(bank);
        const Vector3 normal = math::k_Up * std::cos(bank) + rights[i] * std::sin(bank);
        frames[i] = {line.Points[i], across, normal, line.Widths[i] * 0.5f, distance};
        lowest = std::min(lowest, line.Points[i].y);
        boundsMin = glm::min(boundsMin, line.Points[i]);
        boundsMax = glm::max(boundsMax, line.Points[i]);
    }
    const float groundY = s.Terrain ? std::numeric_limits<float>::quiet_NaN() : lowest - s.GroundDropM;
    const Extruder extruder(frames, groundY, s.BarrierDepthM);
    std::vector<int> allRows(n);
    for (int i = 0; i < n; ++i) allRows[i] = i;
    const bool wrap = line.Closed;

    // Road: left edge, centre, right edge, one shared strip.
    extruder.AddBand(*meshes.Surface, allRows, wrap, {{-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
                     s.AsphaltColor);

    // Kerbs: a low rounded hump flush with the road on one edge and the grass on the other, in
    // stripes of alternating colour (a stripe's end row is repeated so the colours stay crisp).
    const float k = s.KerbWidthM;
    const std::vector<ProfilePoint> kerbRight{{1.0f, 0.0f, 0.0f}, {1.0f, k * 0.5f, s.KerbHeightM}, {1.0f, k, 0.0f}};
    const std::vector<ProfilePoint> kerbLeft = Mirrored(kerbRight);
    const float spacing = line.Length / static_cast<float>(line.Closed ? n : n - 1);
    const int rowsPerStripe = std::max(1, static_cast<int>(std::lround(s.KerbStripeLengthM / std::max(spacing, 1e-3f))));
    const int lastRow = line.Closed ? n : n - 1;   // row n is row 0 again on a closed line
    int stripe = 0;
    for (int first = 0; first < lastRow; first += rowsPerStripe, ++stripe) {
        std::vector<int> rows;
        for (int r = first; r <= std::min(first + rowsPerStripe, lastRow); ++r) rows.push_back(r % n);
        const Color& color = stripe % 2 == 0 ? s.KerbColorA : s.KerbColorB;
        extruder.AddBand(*meshes.Kerbs, rows, false, kerbRight, color);
        extruder.AddBand(*meshes.Kerbs, rows, false, kerbLeft, color);
    }

    // Barriers: inner face, top and outer face, each its own band so the edges stay sharp. The
    // outer face reaches down to the ground, walling in roads that run above it.
    const float inner = k + s.ShoulderWidthM;
    const float outer = inner + s.BarrierThicknessM;
    const std::vector<ProfilePoint> faceRight{{1.0f, inner, 0.0f}, {1.0f, inner, s.BarrierHeightM}};
    const std::vector<ProfilePoint> topRight{{1.0f, inner, s.BarrierHeightM}, {1.0f, outer, s.BarrierHeightM}};
    const std::vector<ProfilePoint> backRight{{1.0f, outer, s.BarrierHeightM}, {1.0f, outer, 0.0f, true}};
    for (const auto* profile : {&faceRight, &backRight})
        for (const auto& side : {*profile, Mirrored(*profile)})
            extruder.AddBand(*meshes.Barriers, allRows, wrap, side, s.BarrierColor);
    for (const auto& side : {topRight, Mirrored(topRight)})
        extruder.AddBand(*meshes.Barriers, allRows, wrap, side, s.BarrierTopColor);

    // Run-off: the shoulders between kerbs and barriers, and below everything the ground: a flat
    // plane, or a terrain that follows the road and rises or falls away from it.
    const std::vector<ProfilePoint> shoulderRight{{1.0f, k, 0.0f}, {1.0f, inner, 0.0f}};
    extruder.AddBand(*meshes.Ground, allRows, wrap, shoulderRight, s.ShoulderColor);
    extruder.AddBand(*meshes.Ground, allRows, wrap, Mirrored(shoulderRight), s.ShoulderColor);
    const float margin = s.GroundMarginM;
    const Vector3 lo(boundsMin.x - margin, 0.0f, boundsMin.z - margin), hi(boundsMax.x + margin, 0.0f, boundsMax.z + margin);
    if (s.Terrain) {
        const RoadTerrain terrain(line, outer + 1.0f, s.GroundDropM, s.TerrainSettings);
        terrain.AddMesh(*meshes.Terrain, lo, hi);
    } else {
        MeshData& g = *meshes.Ground;
        const float x0 = lo.x, x1 = hi.x, z0 = lo.z, z1 = hi.z;
        // Cells of about 50 m, so vertex lighting and fog have something to work with.
        const int cellsX = std::max(1, static_cast<int>(std::ceil((x1 - x0) / 50.0f)));
        const int cellsZ = std::max(1, static_cast<int>(std::ceil((z1 - z0) / 50.0f)));
        const uint32_t base = static_cast<uint32_t>(g.Positions.size());
        const Color& c = s.GroundColor;
        for (int iz = 0; iz <= cellsZ; ++iz)
            for (int ix = 0; ix <= cellsX; ++ix) {
                const float u = static_cast<float>(ix) / static_cast<float>(cellsX);
                const float v = static_cast<float>(iz) / static_cast<float>(cellsZ);
                g.Positions.emplace_back(x0 + (x1 - x0) * u, groundY, z0 + (z1 - z0) * v);
                g.UVs.emplace_back((x1 - x0) * u * 0.05f, (z1 - z0) * v * 0.05f);
                g.Colors.emplace_back(c.r, c.g, c.b, 1.0f);
            }
        RoadTerrain::AddGridTriangles(g, base, cellsX, cellsZ);
    }

    for (const auto& mesh : {meshes.Surface, meshes.Kerbs, meshes.Barriers, meshes.Ground, meshes.Terrain}) Finish(*mesh);
    return meshes;
}

} // namespace podium
