// Every circuit of the level catalogue as the game loads it: its track, its grid, its alternative
// lines, its road and barriers, its land and scenery, and its sky.
#include "support/Catalogue.h"
#include "support/EngineFixture.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "track/road/PropMesh.h"
#include "track/road/RoadSection.h"
#include "race/StartingGrid.h"
#include "track/Track.h"
#include "track/Waypoint.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>

namespace podium {
namespace {

using testing::CatalogueScenes;

// Heading change per metre along the ring, from the waypoints `reach` either side.
std::vector<float> Curvatures(const Track& track, int reach) {
    std::vector<float> curvature;
    const int32_t n = track.WaypointCount();
    for (int32_t i = 0; i < n; ++i) {
        const Vector3 a = math::Normalized(math::Horizontal(track.GetWaypoint(i + n) - track.GetWaypoint(i + n - reach)));
        const Vector3 b = math::Normalized(math::Horizontal(track.GetWaypoint(i + reach) - track.GetWaypoint(i)));
        const float turn = std::atan2(a.x * b.z - a.z * b.x, glm::dot(a, b));
        curvature.push_back(std::abs(turn) / (track.AvgDistanceBetweenWaypoints() * static_cast<float>(reach)));
    }
    return curvature;
}

class Circuit : public testing::EngineTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        LogCapture quiet;   // renderers of a build without a window may be unknown types here
        scene = SceneManager::LoadScene(GetParam());
        ASSERT_NE(scene, nullptr);
        tracks = FindObjectsOfType<Track>();
        ASSERT_FALSE(tracks.empty());
        road = scene->Find("Road")->GetComponent<RoadSection>();
        ASSERT_NE(road, nullptr);
        line = road->CenterLinePoints();
        widths = road->CenterLineWidths();
    }

    size_t NearestLinePoint(const Vector3& at) const {
        size_t nearest = 0;
        for (size_t i = 1; i < line.size(); ++i)
            if (math::SqrMagnitude(math::Horizontal(line[i] - at)) < math::SqrMagnitude(math::Horizontal(line[nearest] - at))) nearest = i;
        return nearest;
    }

    Scene* scene = nullptr;
    std::vector<Track*> tracks;
    RoadSection* road = nullptr;
    std::vector<Vector3> line;
    std::vector<float> widths;
};

TEST_P(Circuit, TrackIsAClosedRingOverEveryNodeOnTheRoadOfARealCircuitsLength) {
    const Track& track = *tracks[0];
    EXPECT_EQ(track.GetGameObject()->Name, "Track");
    const auto nodes = track.GetGameObject()->GetComponentsInChildren<Waypoint>();
    ASSERT_GT(track.WaypointCount(), 100);
    EXPECT_EQ(track.WaypointCount(), static_cast<int32_t>(nodes.size())) << "the chain closes over every node";
    EXPECT_GE(track.Length(), 1500.0f);
    EXPECT_LE(track.Length(), 3500.0f);
    // The closing segment is no longer than the others: the ring ends where it began.
    EXPECT_LT(track.GetSegment(track.WaypointCount() - 1).Length, track.AvgDistanceBetweenWaypoints() * 2.0f);
    for (int32_t i = 0; i < track.WaypointCount(); ++i) {
        SCOPED_TRACE(i);
        const size_t nearest = NearestLinePoint(track.GetWaypoint(i));
        EXPECT_LT(glm::length(track.GetWaypoint(i) - line[nearest]), 1.5f) << "a waypoint on the road's centre line";
        EXPECT_NEAR(track.GetWidth(i), widths[nearest], 0.15f) << "the road's own width";
        EXPECT_GE(track.GetWidth(i), 10.0f);
        EXPECT_LE(track.GetWidth(i), 16.0f);
        if (::testing::Test::HasFailure()) break;
    }
}

TEST_P(Circuit, HasClimbsABankedBendAndBothFastAndSlowCorners) {
    const Track& track = *tracks[0];
    float low = math::k_MaxFloat, high = -math::k_MaxFloat;
    for (const Vector3& p : line) low = std::min(low, p.y), high = std::max(high, p.y);
    EXPECT_GE(high - low, 8.0f) << "climbs and dips";
    const RoadCenterLine sampled = road->SampleCenterLine();
    float bank = 0.0f;
    for (float b : sampled.Banks) bank = std::max(bank, std::abs(b));
    EXPECT_GE(bank, 4.0f) << "a banked bend";
    EXPECT_LE(bank, 10.0f) << "no wall of death";
    const std::vector<float> curvature = Curvatures(track, 4);
    const float tightest = *std::max_element(curvature.begin(), curvature.end());
    EXPECT_GT(1.0f / tightest, 15.0f) << "a corner a car can take";
    EXPECT_LT(1.0f / tightest, 60.0f) << "a slow corner";
    // Fast bends: a stretch of radius 90 m to 400 m.
    EXPECT_TRUE(std::any_of(curvature.begin(), curvature.end(), [](float c) { return c > 1.0f / 400.0f && c < 1.0f / 90.0f; }));
    // The start is straight and level: the grid stands on it.
    for (int32_t i = 1; i <= 8; ++i) {
        EXPECT_LT(curvature[static_cast<size_t>(track.WaypointCount() - i)], 1.0f / 1000.0f);
        EXPECT_NEAR(track.GetWaypoint(-i + track.WaypointCount()).y, track.GetWaypoint(0).y, 0.2f);
    }
}

TEST_P(Circuit, SixCarGridFitsOnTheRoadBehindTheLine) {
    const Track& track = *tracks[0];
    const std::vector<GridSlot> slots = StartingGrid::Layout(track, 6, 8.0f);
    ASSERT_EQ(slots.size(), 6u);
    for (const GridSlot& slot : slots) {
        const Vector3 at = slot.Position - math::k_Up * StartingGrid::k_LiftM;
        const size_t nearest = NearestLinePoint(at);
        // A car (about 2 m wide) stands wholly on the asphalt.
        EXPECT_LT(glm::length(line[nearest] - at), widths[nearest] * 0.5f - 1.0f);
        // Behind the line: in the segments before waypoint 0, within the last tenth of the ring.
        const int32_t segment = track.GetNearestSegmentIdx(at, 0, math::k_MaxFloat);
        EXPECT_LT(segment, 0);
        EXPECT_GT(segment, -track.WaypointCount() / 10);
    }
}

TEST_P(Circuit, AlternativeTracksShareTheRingButOverOneStretchOnTheRoad) {
    const Track& main = *tracks[0];
    for (size_t t = 1; t < tracks.size(); ++t) {
        const Track& alternative = *tracks[t];
        SCOPED_TRACE(alternative.GetGameObject()->Name);
        ASSERT_EQ(alternative.WaypointCount(), main.WaypointCount());
        std::vector<int32_t> different;
        for (int32_t i = 0; i < main.WaypointCount(); ++i)
            if (!math::ApproximatelyEqual(main.GetWaypoint(i), alternative.GetWaypoint(i))) different.push_back(i);
        ASSERT_GT(different.size(), 5u);
        EXPECT_LT(different.size(), static_cast<size_t>(main.WaypointCount() / 4));
        // One stretch, and the alternative line stays on the road.
        EXPECT_EQ(different.back() - different.front() + 1, static_cast<int32_t>(different.size()));
        for (int32_t i : different) {
            const float apart = glm::length(main.GetWaypoint(i) - alternative.GetWaypoint(i));
            EXPECT_GT(apart, 1.0f);
            EXPECT_LT(apart, main.GetWidth(i) * 0.5f - 1.0f);
        }
    }
}

TEST_P(Circuit, RoadIsSolidAndWalledInAllRoundTheLap) {
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.Flush();
    const RoadCenterLine sampled = road->SampleCenterLine();
    const std::vector<Vector3> rights = RoadMeshBuilder::RightVectors(sampled);
    const std::set<std::string> walls{RoadSection::k_BarriersName, "TyreStack"};
    for (size_t i = 0; i < line.size(); i += 10) {
        SCOPED_TRACE(i);
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(line[i] + math::k_Up * 5.0f, -math::k_Up, hit));
        EXPECT_EQ(hit.Object()->Name, RoadSection::k_SurfaceName);
        // Across the road as it leans, a car's height above it.
        const float bank = glm::radians(sampled.Banks[i]);
        const Vector3 across = rights[i] * std::cos(bank) - math::k_Up * std::sin(bank);
        const Vector3 up = math::k_Up * std::cos(bank) + rights[i] * std::sin(bank);
        for (float side : {-1.0f, 1.0f}) {
            ASSERT_TRUE(physics.Raycast(line[i] + up * 0.6f, across * side, hit));
            EXPECT_TRUE(walls.contains(hit.Object()->Name)) << hit.Object()->Name;
            // Room to spin off the road before the wall, and the wall before the scenery.
            EXPECT_GT(hit.Distance, widths[i] * 0.5f + 3.0f);
            EXPECT_LT(hit.Distance, widths[i] * 0.5f + 12.0f);
        }
        if (::testing::Test::HasFailure()) break;
    }
}

// Along the road, at every distance from its centre line, the surface bends as gently as the
// road's climbs, crests and banking do: where a bend's bank and width changed over one short step,
// the edge of the road dipped and rose again within a car's length and stopped cars dead.
TEST_P(Circuit, RoadSurfaceHasNoDipACarCouldCatchIn) {
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.Flush();
    const RoadCenterLine sampled = road->SampleCenterLine();
    const std::vector<Vector3> rights = RoadMeshBuilder::RightVectors(sampled);
    const size_t n = sampled.Points.size();
    // Heights 2 m apart along the road: their second difference, per square metre.
    constexpr float k_StepM = 2.0f;
    constexpr float k_MaxBendPerM2 = 0.05f;  // the twists that stopped cars measured 0.11
    auto heightAt = [&](size_t i, float along, float across, float& y) {
        const Vector3 forward = math::Normalized(math::Horizontal(sampled.Points[(i + 1) % n] - sampled.Points[i]));
        const Vector3 over = sampled.Points[i] + forward * along + math::Horizontal(rights[i]) * across + math::k_Up * 10.0f;
        RaycastHit hit;
        if (!physics.Raycast(over, -math::k_Up, hit, 30.0f) || hit.Object()->Name != RoadSection::k_SurfaceName) return false;
        y = hit.Point.y;
        return true;
    };
    float worst = 0.0f;
    size_t worstAt = 0;
    float worstAcross = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const float reach = sampled.Widths[i] * 0.5f - 1.0f;
        for (float across = -reach; across <= reach; across += 1.0f) {
            float a = 0.0f, b = 0.0f, c = 0.0f;
            if (!heightAt(i, -k_StepM, across, a) || !heightAt(i, 0.0f, across, b) || !heightAt(i, k_StepM, across, c)) continue;
            const float bend = std::abs(a - 2.0f * b + c) / (k_StepM * k_StepM);
            if (bend > worst) worst = bend, worstAt = i, worstAcross = across;
        }
    }
    EXPECT_LT(worst, k_MaxBendPerM2) << "at centre-line point " << worstAt << " (" << sampled.Points[worstAt].x << ", "
                                     << sampled.Points[worstAt].z << "), " << worstAcross << " m across";
}

TEST_P(Circuit, SceneryIsKnownAndStandsOffTheRoad) {
    // Props that belong on or over the road: the start, the paint, the lights' pools, piers, tyre walls.
    const std::set<std::string> onRoad{"Gantry", "FinishLine", "GridBox", "LightPool", "BridgePier", "TyreStack", "Water"};
    int props = 0;
    for (const PropMesh* prop : FindObjectsOfType<PropMesh>()) {
        ++props;
        SCOPED_TRACE(prop->GetGameObject()->Name);
        EXPECT_NE(PropMesh::MeshFor(prop->Kind, prop->Span), nullptr) << prop->Kind;
        if (onRoad.contains(prop->Kind)) continue;
        const Vector3 at = prop->GetTransform().Position();
        const size_t nearest = NearestLinePoint(at);
        EXPECT_GT(glm::length(math::Horizontal(line[nearest] - at)), widths[nearest] * 0.5f + road->KerbWidth + road->ShoulderWidth)
            << prop->Kind << " at " << at.x << ", " << at.z;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(props, 100) << "scenery that tells the theme";
}

// A city block's side goes without windows only where nobody on the road sees it: checked from
// eyes between the ones the circuit tool looks from, at a chase camera's height.
TEST_P(Circuit, BuildingSidesWithoutWindowsAreHiddenFromTheRoad) {
    struct Block {
        Vector3 At;
        Quaternion Rotation;
        float Height;
        int Sides;
    };
    std::vector<Block> blocks;
    for (const PropMesh* prop : FindObjectsOfType<PropMesh>())
        if (prop->Kind == "Building")
            blocks.push_back({prop->GetTransform().Position(), prop->GetTransform().Rotation(), std::max(prop->Span, 8.0f), prop->WindowSides});
    if (blocks.empty()) GTEST_SKIP() << "no city here";
    const float half = PropMesh::k_BuildingHalfM;
    const float reach = RenderSettings::Active().FogEnd;
    // Whether a block other than `self` stands between a and b.
    const auto blocked = [&](const Vector3& a, const Vector3& b, size_t self) {
        for (size_t k = 0; k < blocks.size(); ++k) {
            if (k == self) continue;
            if (PropMesh::SegmentCrossesBuilding(a, b, blocks[k].At, blocks[k].Rotation, blocks[k].Height)) return true;
        }
        return false;
    };
    int bare = 0;
    for (size_t b = 0; b < blocks.size(); ++b)
        for (const PropMesh::BuildingSide& side : PropMesh::k_BuildingSides) {
            if (blocks[b].Sides & side.Bit) continue;
            ++bare;
            const Vector3 normal = blocks[b].Rotation * side.Normal;
            for (size_t i = 1; i < line.size(); i += 2) {
                const Vector3 eye = line[i] + math::k_Up * 2.5f;
                for (const float u : {-0.5f, 0.5f})
                    for (const float v : {0.3f, 0.7f}) {
                        const Vector3 p = blocks[b].At + blocks[b].Rotation * (side.Normal * (half + 0.1f) + side.Across * (u * half) +
                                                                               math::k_Up * (v * blocks[b].Height));
                        if (glm::dot(eye - p, normal) <= 0.0f || glm::length(eye - p) > reach) continue;
                        ASSERT_TRUE(blocked(eye, p, b)) << "a bare side of the block at " << blocks[b].At.x << ", " << blocks[b].At.z
                                                        << " is seen from the road at " << eye.x << ", " << eye.z;
                    }
            }
        }
    EXPECT_GT(bare, 0) << "every side of every block has windows";
}

TEST_P(Circuit, BringsItsOwnSkyAndSunAheadOfTheRacesDefaults) {
    Frames(1);
    const RenderSettings& sky = RenderSettings::Active();
    EXPECT_EQ(sky.GetGameObject()->Name, "Environment");
    ASSERT_NE(Light::Sun(), nullptr);
    EXPECT_EQ(Light::Sun()->GetGameObject()->Name, "Sun");
    EXPECT_EQ(Light::Sun()->GetGameObject()->Parent()->Name, "Environment");
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Circuit, ::testing::ValuesIn(CatalogueScenes()),
                         [](const auto& info) { return testing::SceneStem(info.param); });

// Each circuit looks like itself: no two share their sky.
TEST(CircuitCatalogue, ListsSixOrMoreCircuitsEachUnderItsOwnSky) {
    const std::vector<std::string> scenes = CatalogueScenes();
    EXPECT_GE(scenes.size(), 6u);
    std::set<std::vector<float>> skies;
    for (const std::string& scene : scenes) {
        std::ifstream in(std::string(PODIUM_SOURCE_ASSETS) + "/" + scene);
        const nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(level.is_object()) << scene;
        for (const auto& object : level["objects"])
            for (const auto& c : object.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "RenderSettings") skies.insert(c["SkyTop"].get<std::vector<float>>());
    }
    EXPECT_EQ(skies.size(), scenes.size());
}

} // namespace
} // namespace podium
