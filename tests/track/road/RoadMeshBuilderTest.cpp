#include "track/road/RoadMeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace podium {
namespace {

// A loop with a long climb, a tight bend and a wide stretch.
RoadCenterLine HillyLoop() {
    const std::vector<Vector3> controls{{0, 0, 0}, {0, 4, 120}, {40, 6, 160}, {90, 2, 120}, {90, 0, 20}, {50, 0, -30}};
    return RoadSpline::Sample(controls, {12, 12, 16, 12, 10, 12}, 12.0f, true, 2.0f);
}

Vector3 FaceNormal(const MeshData& m, size_t t) {
    const Vector3 a = m.Positions[m.Indices[t]], b = m.Positions[m.Indices[t + 1]], c = m.Positions[m.Indices[t + 2]];
    return math::Normalized(glm::cross(b - a, c - a));
}

// Directed edge use counts of a triangle mesh, by vertex index.
std::map<std::pair<uint32_t, uint32_t>, int> DirectedEdges(const MeshData& m) {
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t + 2 < m.Indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) ++edges[{m.Indices[t + e], m.Indices[t + (e + 1) % 3]}];
    return edges;
}

TEST(RoadMeshBuilder, ClosedSurfaceIsOneStripWithSharedVerticesAndOnlyItsTwoEdgesOpen) {
    const RoadCenterLine line = HillyLoop();
    const RoadMeshes meshes = RoadMeshBuilder::Build(line, {});
    const MeshData& road = *meshes.Surface;
    const size_t n = line.Points.size();
    ASSERT_EQ(road.Positions.size(), 3 * n);
    ASSERT_EQ(road.TriangleCount(), 4 * n);

    int open = 0;
    const auto edges = DirectedEdges(road);
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << "edge used twice in one direction: flipped triangle";
        // An edge whose reverse is missing lies on the border of the mesh.
        if (!edges.contains({edge.second, edge.first})) ++open;
    }
    // Only the left and right borders, one edge per row each: the loop closes through shared
    // vertices, so no seam across the road is open anywhere.
    EXPECT_EQ(open, static_cast<int>(2 * n));
}

TEST(RoadMeshBuilder, CrossSectionsAreFlatAndNormalsSmoothAndUpward) {
    const RoadCenterLine line = HillyLoop();
    const RoadMeshes meshes = RoadMeshBuilder::Build(line, {});
    const MeshData& road = *meshes.Surface;
    const std::vector<Vector3> rights = RoadMeshBuilder::RightVectors(line);
    for (size_t i = 0; i < line.Points.size(); ++i) {
        const Vector3 left = road.Positions[3 * i], centre = road.Positions[3 * i + 1], right = road.Positions[3 * i + 2];
        EXPECT_TRUE(math::ApproximatelyEqual(centre, line.Points[i]));
        EXPECT_FLOAT_EQ(left.y, centre.y);
        EXPECT_FLOAT_EQ(right.y, centre.y);
        EXPECT_NEAR(glm::length(right - left), line.Widths[i], 1e-3f);
        EXPECT_GT(glm::dot(right - centre, rights[i]), 0.0f) << "right edge on the left at row " << i;
        // A smooth normal: across the row it is level (no banking) and it leans only with the slope.
        const Vector3 normal = road.Normals[3 * i + 1];
        EXPECT_NEAR(glm::dot(normal, rights[i]), 0.0f, 1e-3f);
        EXPECT_GT(normal.y, 0.98f);
        // The edges lean a little more or less than the centre on a climbing bend (the inner edge
        // climbs over a shorter run), but never by more than a degree or two.
        EXPECT_GT(glm::dot(road.Normals[3 * i], normal), 0.999f) << "row " << i;
        EXPECT_GT(glm::dot(road.Normals[3 * i + 2], normal), 0.999f) << "row " << i;
    }
    for (size_t t = 0; t < road.Indices.size(); t += 3) EXPECT_GT(FaceNormal(road, t).y, 0.9f);
}

TEST(RoadMeshBuilder, KerbsAlternateRedAndWhiteBesideTheRoadEdges) {
    const RoadCenterLine line = RoadSpline::Sample({{0, 0, 0}, {0, 0, 100}}, {}, 12.0f, false, 2.0f);
    RoadMeshSettings settings;
    const RoadMeshes meshes = RoadMeshBuilder::Build(line, settings);
    const MeshData& kerbs = *meshes.Kerbs;
    ASSERT_FALSE(kerbs.Positions.empty());
    ASSERT_EQ(kerbs.Colors.size(), kerbs.Positions.size());
    const Vector4 red(RoadMeshBuilder::k_KerbRedColor.r, RoadMeshBuilder::k_KerbRedColor.g,
                      RoadMeshBuilder::k_KerbRedColor.b, 1.0f);
    const Vector4 white(RoadMeshBuilder::k_KerbWhiteColor.r, RoadMeshBuilder::k_KerbWhiteColor.g,
                        RoadMeshBuilder::k_KerbWhiteColor.b, 1.0f);
    // Walking up the right kerb (x > 0) the colour changes every stripe length (4 m), and every
    // triangle has a single colour.
    std::map<int, Vector4> stripeColors;
    for (size_t t = 0; t < kerbs.Indices.size(); t += 3) {
        const uint32_t a = kerbs.Indices[t], b = kerbs.Indices[t + 1], c = kerbs.Indices[t + 2];
        EXPECT_EQ(kerbs.Colors[a], kerbs.Colors[b]);
        EXPECT_EQ(kerbs.Colors[a], kerbs.Colors[c]);
        EXPECT_GT(FaceNormal(kerbs, t).y, 0.5f);
        const Vector3 centroid = (kerbs.Positions[a] + kerbs.Positions[b] + kerbs.Positions[c]) / 3.0f;
        const float lateral = std::fabs(centroid.x);
        EXPECT_GT(lateral, 6.0f);
        EXPECT_LT(lateral, 6.0f + settings.KerbWidthM);
        if (centroid.x > 0) stripeColors[static_cast<int>(centroid.z / 4.0f)] = kerbs.Colors[a];
    }
    ASSERT_GE(stripeColors.size(), 20u);
    for (const auto& [stripe, color] : stripeColors) {
        EXPECT_EQ(color, stripe % 2 == 0 ? red : white) << "stripe " << stripe;
    }
    // Both kerb edges sit flush with the road and the grass.
    for (const Vector3& p : kerbs.Positions) {
        const float lateral = std::fabs(p.x);
        if (std::fabs(lateral - 6.0f) < 1e-4f || std::fabs(lateral - 7.0f) < 1e-4f) {
            EXPECT_FLOAT_EQ(p.y, 0.0f);
        }
    }
}

TEST(RoadMeshBuilder, BarriersWallTheRoadInOnBothSides) {
    const RoadCenterLine line = HillyLoop();
    RoadMeshSettings settings;
    const RoadMeshes meshes = RoadMeshBuilder::Build(line, settings);
    const MeshData& barriers = *meshes.Barriers;
    const std::vector<Vector3> rights = RoadMeshBuilder::RightVectors(line);
    ASSERT_FALSE(barriers.Positions.empty());

    // For every row, the faces that look at the road stand at the barrier line on each side and
    // reach the barrier height above the road.
    const float inner = settings.KerbWidthM + settings.ShoulderWidthM;
    int facingRoad = 0;
    for (size_t t = 0; t < barriers.Indices.size(); t += 3) {
        const Vector3 a = barriers.Positions[barriers.Indices[t]];
        const Vector3 normal = FaceNormal(barriers, t);
        if (std::fabs(normal.y) > 0.1f) continue;   // the top
        // Nearest centre-line point to this vertex.
        size_t best = 0;
        for (size_t i = 1; i < line.Points.size(); ++i)
            if (math::SqrMagnitude(math::Horizontal(line.Points[i] - a)) < math::SqrMagnitude(math::Horizontal(line.Points[best] - a)))
                best = i;
        const Vector3 toCentre = math::Horizontal(line.Points[best] - a);
        const float lateral = glm::length(toCentre);
        const float half = line.Widths[best] * 0.5f;
        if (glm::dot(normal, toCentre) > 0.0f) {
            ++facingRoad;
            EXPECT_NEAR(lateral, half + inner, 0.2f);
        } else {
            EXPECT_NEAR(lateral, half + inner + settings.BarrierThicknessM, 0.2f);
        }
    }
    EXPECT_GT(facingRoad, static_cast<int>(2 * line.Points.size()));
    float lowestRoad = math::k_MaxFloat;
    for (const Vector3& p : line.Points) lowestRoad = std::min(lowestRoad, p.y);
    for (size_t i = 0; i < line.Points.size(); ++i) {
        // The top of each side is BarrierHeight above the road at that row.
        bool foundTop = false;
        for (const Vector3& p : barriers.Positions)
            if (std::fabs(glm::dot(p - line.Points[i], rights[i])) > 1.0f &&
                math::SqrMagnitude(math::Horizontal(p - line.Points[i])) < 15.0f * 15.0f &&
                std::fabs(p.y - (line.Points[i].y + settings.BarrierHeightM)) < 1e-3f)
                foundTop = true;
        EXPECT_TRUE(foundTop) << "row " << i;
    }
    EXPECT_NEAR(meshes.Ground->BoundsMin.y, lowestRoad - settings.GroundDropM, 1e-4f);
}

TEST(RoadMeshBuilder, GroundFacesUpAndCoversTheRoadWithItsMargin) {
    const RoadCenterLine line = HillyLoop();
    RoadMeshSettings settings;
    const RoadMeshes meshes = RoadMeshBuilder::Build(line, settings);
    const MeshData& ground = *meshes.Ground;
    for (size_t t = 0; t < ground.Indices.size(); t += 3) EXPECT_GT(FaceNormal(ground, t).y, 0.99f);
    for (const Vector3& p : line.Points) {
        EXPECT_LT(ground.BoundsMin.x, p.x - settings.GroundMarginM + 1.0f);
        EXPECT_GT(ground.BoundsMax.z, p.z + settings.GroundMarginM - 1.0f);
    }
}

TEST(RoadMeshBuilder, TooShortALineGivesEmptyMeshes) {
    RoadCenterLine line;
    line.Points = {{0, 0, 0}};
    line.Widths = {12};
    const RoadMeshes meshes = RoadMeshBuilder::Build(line, {});
    EXPECT_TRUE(meshes.Surface->Positions.empty());
    EXPECT_TRUE(meshes.Barriers->Indices.empty());
}

} // namespace
} // namespace podium
