/*
 * Checks that a road section turns control points into named child objects with meshes and
 * colliders, and that the result survives rebuilding, saving and reloading. The points come either
 * from the section's own list or from child objects that carry a RoadControlPoint. The tests judge
 * the outcome through the center line, the children found by name and physics raycasts. A test
 * that sets points on a road already in a scene calls Build itself, while a road adopted with its
 * points in place is expected to have its meshes at once.
 */
#include "support/EngineFixture.h"

#include "platform/assets/MeshFilter.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "track/road/RoadControlPoint.h"
#include "track/road/RoadSection.h"

namespace podium {
namespace {

class RoadSectionTest : public testing::EngineTest {};

// Adds the comparison as 0 or 1 for each direct child. Unlike Find, which hands back a single
// object, the count reveals a duplicate.
int ChildrenNamed(const GameObject& object, const std::string& name) {
    int count = 0;
    for (const auto& child : object.Children()) count += child->Name == name;
    return count;
}

TEST_F(RoadSectionTest, BuildsItsMeshesOnChildrenWhenCreated) {
    Scene& scene = MakeScene();
    auto road = std::make_unique<GameObject>("Road");
    auto* section = road->AddComponent<RoadSection>();
    // The road is not in a scene yet, so the points are in place before Adopt, and the checks
    // below expect finished meshes without a call to Build.
    section->ControlPoints = {{0, 0, 0}, {0, 0, 100}, {60, 0, 100}, {60, 0, 0}};
    GameObject* live = scene.Adopt(std::move(road));

    for (const char* name : {RoadSection::k_SurfaceName, RoadSection::k_KerbsName, RoadSection::k_BarriersName,
                             RoadSection::k_GroundName}) {
        GameObject* child = live->Find(name);
        ASSERT_NE(child, nullptr) << name;
        auto* filter = child->GetComponent<MeshFilter>();
        ASSERT_NE(filter, nullptr) << name;
        ASSERT_NE(filter->Mesh(), nullptr) << name;
        EXPECT_GT(filter->Mesh()->TriangleCount(), 0u) << name;
    }
    // Building again reuses the children.
    EXPECT_TRUE(section->Build());
    // One child for each of surface, kerbs, barriers and ground; a second set from the repeated
    // build would make eight.
    EXPECT_EQ(live->ChildCount(), 4u);
}

TEST_F(RoadSectionTest, ChildControlPointsGiveTheLineInWorldSpaceWithTheirWidths) {
    Scene& scene = MakeScene();
    GameObject* road = scene.CreateObject("Road");
    road->GetTransform().SetPosition({100, 5, 0});
    road->GetTransform().SetRotation(math::Euler(0, 90, 0));   // local +z is world +x
    auto* section = road->AddComponent<RoadSection>();
    section->BuildMeshes = false;
    section->Closed = false;
    // A width of 0 means unset and falls back to the section's Width, while 20 is taken as given.
    const float widths[] = {0.0f, 20.0f};
    for (int i = 0; i < 2; ++i) {
        GameObject* point = scene.CreateObject("P" + std::to_string(i), road);
        // Local z of 0 and 50 become world x of 100 and 150 through the parent's turn and offset,
        // and y stays at the parent's 5.
        point->GetTransform().LocalPosition = {0, 0, 50.0f * i};
        point->AddComponent<RoadControlPoint>()->Width = widths[i];
    }
    // A child without a control point is no part of the line.
    scene.CreateObject("Decoration", road)->GetTransform().LocalPosition = {0, 0, 500};

    const std::vector<Vector3> points = section->CenterLinePoints();
    const std::vector<float> lineWidths = section->CenterLineWidths();
    // 50 m in steps of 2 m make 25 gaps and so 26 points; counting the decoration at 500 m would
    // give far more.
    ASSERT_EQ(points.size(), 26u);
    ASSERT_EQ(lineWidths.size(), points.size());
    EXPECT_NEAR(points.front().x, 100.0f, 1e-3f);
    EXPECT_NEAR(points.back().x, 150.0f, 1e-3f);
    EXPECT_NEAR(points.back().y, 5.0f, 1e-3f);
    EXPECT_NEAR(points.back().z, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(lineWidths.front(), section->Width);
    EXPECT_FLOAT_EQ(lineWidths.back(), 20.0f);
}

TEST_F(RoadSectionTest, SavedAndReloadedRoadRebuildsIntoTheSameChildren) {
    Scene& scene = MakeScene();
    GameObject* road = scene.CreateObject("Road");
    auto* section = road->AddComponent<RoadSection>();
    section->ControlPoints = {{0, 0, 0}, {0, 2, 100}, {60, 0, 100}};
    section->Widths = {12, 16, 10};
    ASSERT_TRUE(section->Build());
    const size_t triangles = road->Find(RoadSection::k_SurfaceName)->GetComponent<MeshFilter>()->Mesh()->TriangleCount();

    // Whatever the text holds of the generated children, the reloaded road must end up with one
    // set of four and not with a saved set beside a new one.
    const std::string text = SceneFile::Write({road});
    std::string error;
    auto roots = SceneFile::BuildFromText(text, error);
    ASSERT_EQ(roots.size(), 1u) << error;
    // The road goes into a second scene, and the first must stay alive because its section is
    // still read below for the widths.
    GameObject* again = MakeScene("Again").Adopt(std::move(roots.front()));
    EXPECT_EQ(again->ChildCount(), 4u);
    EXPECT_EQ(ChildrenNamed(*again, RoadSection::k_SurfaceName), 1);
    auto* reloaded = again->GetComponent<RoadSection>();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->Widths, section->Widths);
    auto mesh = again->Find(RoadSection::k_SurfaceName)->GetComponent<MeshFilter>()->Mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->TriangleCount(), triangles);
}

TEST_F(RoadSectionTest, TooFewPointsBuildNothingAndALoadedOneSaysSo) {
    Scene& scene = MakeScene();
    GameObject* road = scene.CreateObject("Road");
    auto* section = road->AddComponent<RoadSection>();
    section->ControlPoints = {{0, 0, 0}, {0, 0, 10}};   // a closed road needs three
    EXPECT_FALSE(section->Build());
    EXPECT_EQ(road->ChildCount(), 0u);

    // Created after the direct Build above, so the message looked for has to come from the loaded
    // road.
    LogCapture log;
    std::string error;
    auto roots = SceneFile::BuildFromText(SceneFile::Write({road}), error);
    ASSERT_EQ(roots.size(), 1u) << error;
    GameObject* loaded = scene.Adopt(std::move(roots.front()));
    EXPECT_EQ(loaded->ChildCount(), 0u);
    EXPECT_TRUE(log.Contains("too few control points"));
}

TEST_F(RoadSectionTest, SurfaceAndBarriersAreSolid) {
    Scene& scene = MakeScene();
    GameObject* road = scene.CreateObject("Road");
    auto* section = road->AddComponent<RoadSection>();
    // Leaves the ground out, so the rays below are aimed at the surface and the barriers alone.
    section->BuildGround = false;
    section->ControlPoints = {{0, 0, 0}, {0, 0, 200}, {100, 0, 200}, {100, 0, 0}};
    ASSERT_TRUE(section->Build());
    ASSERT_NE(road->Find(RoadSection::k_BarriersName)->GetComponent<MeshCollider>(), nullptr);

    PhysicsWorld& physics = PhysicsWorld::Get();
    // The raycasts need the colliders that Build has just made, so the flush comes before the
    // first of them.
    physics.Flush();
    // Halfway along the line, where the road runs nearly straight.
    const std::vector<Vector3> line = section->CenterLinePoints();
    // An eighth of the way round the loop: with sides adding up to 600 m that is roughly 75 m
    // along the first 200 m side, well away from the corners and with a neighbour on both sides.
    const size_t i = line.size() / 8;
    const Vector3 centre = line[i];
    // The neighbours on both sides of the point give the road's direction there, and the vector
    // across it points at the barriers.
    const Vector3 right = math::Normalized(math::RightOf(line[i + 1] - line[i - 1]));
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(centre + math::k_Up * 10.0f, -math::k_Up, hit));
    EXPECT_EQ(hit.Object(), road->Find(RoadSection::k_SurfaceName));
    EXPECT_NEAR(hit.Point.y, 0.0f, 1e-3f);
    // Sideways from the centre the barrier stands beyond the kerb and the shoulder, 6 + 1 + 3 m out.
    for (float side : {-1.0f, 1.0f}) {
        ASSERT_TRUE(physics.Raycast(centre + math::k_Up * 0.5f, right * side, hit)) << side;
        EXPECT_EQ(hit.Object(), road->Find(RoadSection::k_BarriersName));
        // The tolerance allows for the slight bend of the line at this spot.
        EXPECT_NEAR(hit.Distance, 10.0f, 0.3f);
    }
}

} // namespace
} // namespace podium
