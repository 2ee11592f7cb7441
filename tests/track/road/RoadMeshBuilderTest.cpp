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

namespace podium {
namespace {

// A straight of 100 m along +z whose middle control point leans `bank` degrees.
RoadCenterLine BankedStraight(float bank) {
    return RoadSpline::Sample({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}, {12, 12, 12}, 12.0f, false, 2.0f, {0.0f, bank, 0.0f});
}

TEST(RoadMeshBuilder, ABankedRoadLeansDownToTheRightAboutItsCentreLine) {
    const struct {
        float Bank;
    } cases[] = {{6.0f}, {-6.0f}, {0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bank);
        const RoadCenterLine line = BankedStraight(c.Bank);
        ASSERT_EQ(line.Banks.size(), line.Points.size());
        const size_t mid = line.Points.size() / 2;
        EXPECT_NEAR(line.Banks[mid], c.Bank, 0.01f);
        EXPECT_FLOAT_EQ(line.Banks.front(), 0.0f) << "level where the control points are";
        const RoadMeshes meshes = RoadMeshBuilder::Build(line, {});
        // The surface's row in the middle: left edge, centre, right edge, 12 m wide on the slope.
        const MeshData& road = *meshes.Surface;
        const Vector3 left = road.Positions[3 * mid], centre = road.Positions[3 * mid + 1], right = road.Positions[3 * mid + 2];
        const float drop = 6.0f * std::sin(glm::radians(c.Bank));
        EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
        EXPECT_NEAR(right.y, -drop, 1e-3f);
        EXPECT_NEAR(left.y, drop, 1e-3f);
        EXPECT_NEAR(glm::length(right - left), 12.0f, 1e-3f);
        // The barrier's top stands its height above the leaning road, on both sides.
        const RoadMeshSettings s;
        const float inner = 6.0f + s.KerbWidthM + s.ShoulderWidthM;
        const float b = glm::radians(c.Bank);
        bool rightTop = false, leftTop = false;
        for (const Vector3& p : meshes.Barriers->Positions) {
            if (std::abs(p.z - centre.z) > 1e-3f) continue;
            for (const float side : {-1.0f, 1.0f}) {
                // Across the leaning road by the barrier's distance, then up from it by its height.
                const float x = side * inner * std::cos(b) + s.BarrierHeightM * std::sin(b);
                const float y = -side * inner * std::sin(b) + s.BarrierHeightM * std::cos(b);
                if (std::abs(p.x - x) < 1e-3f && std::abs(p.y - y) < 1e-3f) (side > 0.0f ? rightTop : leftTop) = true;
            }
        }
        EXPECT_TRUE(rightTop);
        EXPECT_TRUE(leftTop);
    }
}

TEST(RoadMeshBuilder, ATerrainLiesUnderTheRoadsWorksAndRisesOrFallsAwayFromThem) {
    const RoadCenterLine line = HillyLoop();
    const RoadMeshSettings flat;
    const float edge = flat.KerbWidthM + flat.ShoulderWidthM + flat.BarrierThicknessM + 1.0f;
    for (const float rise : {30.0f, -20.0f}) {
        SCOPED_TRACE(rise);
        RoadMeshSettings s;
        s.Terrain = true;
        s.TerrainSettings.RiseM = rise;
        s.TerrainSettings.RiseDistanceM = 40.0f;
        s.TerrainSettings.HillM = 8.0f;
        const RoadMeshes meshes = RoadMeshBuilder::Build(line, s);
        ASSERT_FALSE(meshes.Terrain->Positions.empty());
        for (size_t t = 0; t < meshes.Terrain->Indices.size(); t += 3) EXPECT_GT(FaceNormal(*meshes.Terrain, t).y, 0.0f);
        const RoadTerrain terrain(line, edge, s.GroundDropM, s.TerrainSettings);
        // Beneath every point of the road's cross-section, out to the barriers' backs.
        const std::vector<Vector3> rights = RoadMeshBuilder::RightVectors(line);
        for (size_t i = 0; i < line.Points.size(); i += 3)
            for (float across : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
                const Vector3 p = line.Points[i] + rights[i] * (across * (line.Widths[i] * 0.5f + edge));
                EXPECT_LE(terrain.HeightAt(p.x, p.z), p.y - s.GroundDropM + 1e-3f) << "row " << i << ", " << across;
            }
        // Far from the road, without hills, the land has risen (or fallen) by the rise from some
        // height between the road's lowest and highest.
        RoadTerrainSettings smooth = s.TerrainSettings;
        smooth.HillM = 0.0f;
        const RoadTerrain bare(line, edge, s.GroundDropM, smooth);
        float low = math::k_MaxFloat, high = -math::k_MaxFloat;
        for (const Vector3& p : line.Points) low = std::min(low, p.y), high = std::max(high, p.y);
        const Vector3 far = line.Points[0] + rights[0] * -150.0f;
        EXPECT_GT(bare.DistanceFromEdge(far.x, far.z), 100.0f);
        EXPECT_GE(bare.HeightAt(far.x, far.z), low - s.GroundDropM + rise - 1e-3f);
        EXPECT_LE(bare.HeightAt(far.x, far.z), high - s.GroundDropM + rise + 1e-3f);
        // The flat plane is not built as well.
        EXPECT_TRUE(meshes.Ground->Positions.size() < 4 * line.Points.size() + 1);
    }
}

TEST(RoadMeshBuilder, UnderABridgeTheLandSinksToItsFloor) {
    const RoadCenterLine line = HillyLoop();
    RoadTerrainSettings settings;
    settings.BridgeFloorY = -15.0f;
    settings.Bridges = {{40.0f, 100.0f}};
    const RoadTerrain terrain(line, 5.6f, 0.3f, settings);
    const RoadTerrain solid(line, 5.6f, 0.3f, {});
    float distance = 0.0f;
    for (size_t i = 1; i < line.Points.size(); ++i) {
        distance += glm::length(line.Points[i] - line.Points[i - 1]);
        const Vector3& p = line.Points[i];
        if (distance > 55.0f && distance < 85.0f) {
            EXPECT_LT(terrain.HeightAt(p.x, p.z), -8.0f) << distance;
        }
        if (distance > 160.0f && distance < 200.0f) {
            EXPECT_NEAR(terrain.HeightAt(p.x, p.z), solid.HeightAt(p.x, p.z), 0.5f) << distance;
        }
    }
}

} // namespace
} // namespace podium
