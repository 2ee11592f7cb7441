#include "track/authoring/AuthoringFixture.h"

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "track/authoring/PhysicsCasts.h"
#include "track/authoring/SplinePointsGenerator.h"
#include "track/authoring/TrackColliderSplineGenerator.h"

namespace podium {
namespace {

using testing::ExpectNear;

// A 10 m square walked with right-hand turns from the origin: up +z, then +x, then back.
std::unique_ptr<GameObject> SquareOutline() {
    auto outline = std::make_unique<GameObject>("Outline");
    // Must not be taken for a corner: as the first child it would pull the walk out to (500, 0,
    // 500), and the expected points would no longer match.
    outline->AdoptChild(std::make_unique<GameObject>("Not a corner"))->GetTransform().LocalPosition = {500, 0, 500};
    const Vector3 corners[] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    for (int i = 0; i < 4; ++i)
        outline->AdoptChild(std::make_unique<GameObject>("Corner " + std::to_string(i)))->GetTransform().LocalPosition =
            corners[i];
    return outline;
}

// Owns the three trees of a level, while Generator points into Root and refers to the other two.
// Root has to be declared before Generator, whose initialiser uses it. The command works on the
// file alone, so Roots() also lists the outline and the template the generator refers to.
struct OutlineLevel {
    std::unique_ptr<GameObject> Outline = SquareOutline();
    std::unique_ptr<GameObject> Template = std::make_unique<GameObject>("Spline Point");
    std::unique_ptr<GameObject> Root = std::make_unique<GameObject>("Generator");
    TrackColliderSplineGenerator* Generator = Root->AddComponent<TrackColliderSplineGenerator>();

    explicit OutlineLevel(const SectionConfig& section) {
        // The template is inactive, yet the generated points are expected to be active, so copying
        // it unchanged is not enough.
        Template->SetActive(false);
        Generator->TrackColliders = {Outline.get()};
        Generator->Sections = {section};
        Generator->SplineObjectTemplate = Template.get();
        // Left over from an earlier run: cleared first.
        Root->AdoptChild(std::make_unique<GameObject>("Old point"));
    }
    std::vector<const GameObject*> Roots() const { return {Outline.get(), Template.get(), Root.get()}; }
};

struct OutlineCase {
    const char* Name;
    SectionConfig Section;
    std::vector<Vector3> Expected;
};

// The walk of the square with an offset of -1 (outside): 5 points per side, 2 m apart.
std::vector<Vector3> OutsideRing() {
    // Left of the direction of travel is outside on this right-hand lap, which puts the sides at x
    // = -1, z = 11, x = 11 and z = -1. Along its side, a point keeps the distance from the corner:
    // 0, 2, 4, 6 and 8 m.
    std::vector<Vector3> points;
    for (int b = 0; b < 10; b += 2) points.push_back({-1, 0, static_cast<float>(b)});
    for (int b = 0; b < 10; b += 2) points.push_back({static_cast<float>(b), 0, 11});
    for (int b = 0; b < 10; b += 2) points.push_back({11, 0, 10.0f - static_cast<float>(b)});
    for (int b = 0; b < 10; b += 2) points.push_back({10.0f - static_cast<float>(b), 0, -1});
    return points;
}

std::vector<Vector3> FirstSide(int from) {
    std::vector<Vector3> points;
    for (int b = from; b < 10; b += 2) points.push_back({0, 0, static_cast<float>(b)});
    return points;
}

class OutlineWalk : public testing::AuthoringTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(OutlineWalk, DropsPointsEveryTwoMetresOntoTheGround) {
    OutlineLevel level(GetParam().Section);
    SaveLevel(level.Roots());

    RunOk("Generate", "Generator");
    Scene& scene = Reload();
    GameObject* generator = scene.Find("Generator");
    const std::vector<Vector3>& expected = GetParam().Expected;
    // Counts the cleared "Old point" too: were it kept, there would be one child too many, even in
    // the cases that expect no points at all.
    ASSERT_EQ(generator->ChildCount(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const GameObject& point = *generator->Child(k);
        EXPECT_EQ(point.Name, std::to_string(k));
        EXPECT_TRUE(point.ActiveSelf());
        // Raised by the section's offset, then dropped back onto the ground at y = 0.
        ExpectNear(point.GetTransform().Position(), expected[k], "point " + std::to_string(k));
    }
}

// A section lists the outline's index, the start distance, the length, the sideways offset
// (negative is outside) and the height the points are raised by. Seen from the corner (0, 0, 10),
// points of the second side reach 1 m along the first side's +z at offset -1, but 0 m at offset 0.
// That is why the outside walk fills all four sides and the walk on the line fills just the first.
INSTANTIATE_TEST_SUITE_P(
    Square, OutlineWalk,
    ::testing::Values(OutlineCase{"Outside", {0, 0, 40.0f, -1.0f, 5.0f}, OutsideRing()},
                      // On the sides after the first, every point is square to the previous side.
                      OutlineCase{"OnTheLine", {0, 0, 40.0f, 0.0f, 5.0f}, FirstSide(0)},
                      // Inside, every shifted point already lies past the next side's direction.
                      OutlineCase{"Inside", {0, 0, 40.0f, 1.0f, 5.0f}, {}},
                      OutlineCase{"FromSixMetres", {0, 6, 40.0f, 0.0f, 5.0f}, FirstSide(6)},
                      OutlineCase{"NoLength", {0, 0, 0.0f, -1.0f, 5.0f}, {}},
                      // The walk stops once it is past StartDistance + Length: 0, 2, 4, 6 and 8.
                      OutlineCase{"Short", {0, 0, 7.0f, -1.0f, 5.0f}, {{-1, 0, 0}, {-1, 0, 2}, {-1, 0, 4}, {-1, 0, 6}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(OutlineWalkPoints, TheLastPointOfTheOutsideRingIsMadeAtThirtyEightMetres) {
    // Walking a second round is impossible: the walk ends after N segments even with length left.
    auto outline = SquareOutline();
    // Calls the walk directly, without a level file or a drop onto the ground. The length of 100 m
    // exceeds the 40 m outline, yet 4 sides of 5 points remain 20. The last one lies 30 + 8 = 38 m
    // along: 8 m from (10, 0, 0) towards the origin is x = 2, moved out to z = -1.
    const std::vector<Vector3> points = TrackColliderSplineGenerator::SectionPoints(*outline, {0, 0, 100.0f, -1.0f, 0.0f});
    ASSERT_EQ(points.size(), 20u);
    ExpectNear(points.back(), {2, 0, -1}, "last");
}

TEST_F(OutlineWalk, AColliderIndexThatSelectsNothingIsReportedAndTheFileKept) {
    // The level has one outline, so 1 is just past the end and -1 just before the start.
    for (int32_t index : {1, -1}) {
        OutlineLevel level({index, 0, 40.0f, -1.0f, 5.0f});
        SaveLevel(level.Roots());
        // Comparing the whole text also shows that the old point was not cleared from the file
        // before the command failed.
        const std::string before = LevelText();
        std::string message;
        EXPECT_FALSE(Run("Generate", "Generator", message));
        EXPECT_NE(message.find("selects no outline"), std::string::npos) << message;
        EXPECT_EQ(LevelText(), before);
    }
}

struct ProbeLevel {
    std::unique_ptr<GameObject> Template = std::make_unique<GameObject>("Spline Point");
    std::unique_ptr<GameObject> Root = std::make_unique<GameObject>("Probe");
    SplinePointsGenerator* Generator = Root->AddComponent<SplinePointsGenerator>();
    // Start is a child of the generator itself and is added before any point, so it stays child 0
    // and generated points begin at child 1. Root stays at the origin, which makes the local start
    // position a world position as well.
    GameObject* Start = Root->AdoptChild(std::make_unique<GameObject>("Start"));

    ProbeLevel(const Vector3& start, float yawDegrees, int32_t count) {
        Template->SetActive(false);
        Start->GetTransform().LocalPosition = start;
        Start->GetTransform().LocalRotation = math::Euler(0, yawDegrees, 0);
        Generator->Start = Start;
        Generator->SplinePointTemplate = Template.get();
        Generator->WaypointCount = count;
    }
    std::vector<const GameObject*> Roots() const { return {Template.get(), Root.get()}; }
};

class ProbeWalk : public testing::AuthoringTest {};

TEST_F(ProbeWalk, OnePointFacesTheStartDirectionCentredBetweenTheWalls) {
    // Walls at x = -4 and x = 8; the start stands at x = 0, 2 m above the ground, facing +z.
    Walls = {{{-4, 0, 0}, {1, 0, 0}}, {{8, 0, 0}, {1, 0, 0}}};
    ProbeLevel level({0, 2, 0}, 0.0f, 1);
    SaveLevel(level.Roots());

    RunOk("Execute", "Probe");
    Scene& scene = Reload();
    GameObject* probe = scene.Find("Probe");
    ASSERT_EQ(probe->ChildCount(), 2u);   // the start and one point
    EXPECT_EQ(probe->Child(0)->Name, "Start");
    const Transform& point = probe->Child(1)->GetTransform();
    ExpectNear(point.Position(), {2, 0, 0}, "centred");
    ExpectNear(point.Forward(), math::k_Forward, "facing the start direction");
}

TEST_F(ProbeWalk, FollowsACorridorInThreeMetreStepsFacingFromPointToPoint) {
    // A corridor heading along +x (start yawed 90°), walls at z = -5 and z = +9: centre z = 2.
    Walls = {{{0, 0, -5}, {0, 0, 1}}, {{0, 0, 9}, {0, 0, 1}}};
    // Facing +x, the right-hand side is -z: 5 m to the wall on the right and 9 m on the left,
    // hence a shift of 2 m towards +z.
    ProbeLevel level({0, 0, 0}, 90.0f, 5);
    SaveLevel(level.Roots());

    RunOk("Execute", "Probe");
    Scene& scene = Reload();
    GameObject* probe = scene.Find("Probe");
    ASSERT_EQ(probe->ChildCount(), 6u);
    for (size_t k = 1; k < probe->ChildCount(); ++k) {
        const Transform& point = probe->Child(k)->GetTransform();
        // The first point stands level with the start and the steps count from there, so the five
        // points lie at x = 0, 3, 6, 9 and 12.
        const float x = 3.0f * static_cast<float>(k - 1);
        ExpectNear(point.Position(), {x, 0, 2}, "point " + std::to_string(k - 1));
        if (k > 1) ExpectNear(point.Forward(), math::k_Right, "facing along the corridor");
    }
}

TEST_F(ProbeWalk, EquallyFarWallsLeaveTheProbeWhereTheGroundDropPutIt) {
    // With 6 m on both sides the shift is 0, which leaves the drop from y = 3 to the ground as the
    // sole change to the start position.
    Walls = {{{-6, 0, 0}, {1, 0, 0}}, {{6, 0, 0}, {1, 0, 0}}};
    ProbeLevel level({0, 3, 7}, 0.0f, 1);
    SaveLevel(level.Roots());
    RunOk("Execute", "Probe");
    ExpectNear(Reload().Find("Probe")->Child(1)->GetTransform().Position(), {0, 0, 7}, "probe");
}

TEST_F(ProbeWalk, ClearSparesTheStartAndAMissingTemplateIsReported) {
    // Walls is empty here, so the side rays hit nothing; Execute still has to succeed.
    ProbeLevel level({0, 0, 0}, 0.0f, 3);
    SaveLevel(level.Roots());
    RunOk("Execute", "Probe");
    // Works on the file that Execute has just rewritten, so there are three points to remove
    // beside the start.
    RunOk("Clear", "Probe");
    GameObject* probe = Reload().Find("Probe");
    ASSERT_EQ(probe->ChildCount(), 1u);
    EXPECT_EQ(probe->Child(0)->Name, "Start");

    ProbeLevel noTemplate({0, 0, 0}, 0.0f, 3);
    // Drops the reference alone; the template object is still saved with the level, which
    // overwrites the earlier one at the same path.
    noTemplate.Generator->SplinePointTemplate = nullptr;
    SaveLevel(noTemplate.Roots());
    const std::string before = LevelText();
    std::string message;
    EXPECT_FALSE(Run("Execute", "Probe", message));
    EXPECT_NE(message.find("no SplinePointTemplate"), std::string::npos) << message;
    EXPECT_EQ(LevelText(), before);
}

TEST_F(ProbeWalk, CentresBetweenRealCollidersThroughTheEnginesPhysics) {
    // A 1 m thick ground slab with its top at y = 0, walls with their inner faces at x = -4 and 8.
    auto box = [](const char* name, Vector3 centre, Vector3 size) {
        auto object = std::make_unique<GameObject>(name);
        object->GetTransform().LocalPosition = centre;
        object->AddComponent<BoxCollider>()->Size = size;
        return object;
    };
    // Centre plus or minus half the size gives the faces: the ground's top at -0.5 + 0.5 = 0, the
    // inner faces at -4.5 + 0.5 = -4 and 8.5 - 0.5 = 8. The walls reach from y = -0.5 to 2.5 and
    // 50 m either way along z, well past the last point at z = 6.
    auto ground = box("Ground", {0, -0.5f, 0}, {100, 1, 100});
    auto left = box("Left wall", {-4.5f, 1, 0}, {1, 3, 100});
    auto right = box("Right wall", {8.5f, 1, 0}, {1, 3, 100});
    ProbeLevel level({0, 2, 0}, 0.0f, 3);
    std::vector<const GameObject*> roots = level.Roots();
    roots.insert(roots.end(), {ground.get(), left.get(), right.get()});
    SaveLevel(roots);

    std::string message;
    ASSERT_TRUE(AuthoringCommands::RunOnFile("Execute", LevelPath(), "Probe", MakePhysicsCasts, message)) << message;
    GameObject* probe = Reload().Find("Probe");
    ASSERT_EQ(probe->ChildCount(), 4u);
    for (size_t k = 1; k < 4; ++k)
        ExpectNear(probe->Child(k)->GetTransform().Position(), {2, 0, 3.0f * static_cast<float>(k - 1)}, "point", 1e-3f);
}

} // namespace
} // namespace podium
