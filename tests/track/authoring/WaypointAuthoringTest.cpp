/*
 * Builds small levels in memory, saves them, runs a named authoring command on the saved file and
 * checks what comes back after a reload. Generated nodes are read by following their Next links
 * from the first one, so order and closure are tested along with position. The hand-made
 * three-node ring serves the commands that shift, insert or delete nodes, and a table of broken
 * levels checks that a failed command gives a message and leaves the file text unchanged. Densify
 * alone is called directly, without a level.
 */
#include "track/authoring/AuthoringFixture.h"

#include "platform/core/Log.h"
#include "track/Track.h"
#include "track/Waypoint.h"
#include "track/authoring/WaypointAuthoring.h"
#include "track/road/RoadSection.h"

namespace podium {
namespace {

using testing::ExpectNear;

// A track object with a "Spline" child holding "Point i" objects at the given positions.
struct TrackLevel {
    // Root must be declared first: members are initialised in declaration order, and the two raw
    // pointers below are taken from it. It owns the objects they point to, so they last no longer
    // than this struct.
    std::unique_ptr<GameObject> Root = std::make_unique<GameObject>("Track");
    Track* TrackComponent = Root->AddComponent<Track>();
    GameObject* Spline = Root->AdoptChild(std::make_unique<GameObject>("Spline"));

    explicit TrackLevel(const std::vector<Vector3>& points) {
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject* point = Spline->AdoptChild(std::make_unique<GameObject>("Point " + std::to_string(i)));
            point->GetTransform().LocalPosition = points[i];
        }
        TrackComponent->SplineObjects = {Spline};
    }
};

std::vector<Vector3> Line(int count, float step, Vector3 from = Vector3(0.0f), Vector3 along = math::k_Forward) {
    std::vector<Vector3> points;
    // The index is multiplied rather than the step added repeatedly, so rounding does not build
    // up. Line(21, 1.0f) gives z = 0 to 20, both ends included; a count of 0 gives an empty list.
    for (int i = 0; i < count; ++i) points.push_back(from + along * (step * static_cast<float>(i)));
    return points;
}

// The generated nodes of the reloaded track, in chain order from "Waypoint 1", checking that the
// chain closes back onto it.
std::vector<Waypoint*> Chain(Scene& scene) {
    std::vector<Waypoint*> chain;
    GameObject* first = scene.Find("Track/Waypoint 1");
    if (!first) {
        // This failure is not fatal and the list comes back empty, so callers assert on its size
        // before indexing into it.
        ADD_FAILURE() << "no Waypoint 1";
        return chain;
    }
    for (Waypoint* node = first->GetComponent<Waypoint>(); node; node = node->Next.Get()) {
        // Coming back to the first node is the one successful way out. A null Next ends the loop
        // instead and falls through to the failure below.
        if (!chain.empty() && node == chain.front()) return chain;
        // A chain that loops back onto a later node never meets the front again, and without this
        // limit the walk would not end.
        if (chain.size() > 1000) break;
        chain.push_back(node);
    }
    ADD_FAILURE() << "the chain does not close onto Waypoint 1";
    return chain;
}

class WaypointGeneration : public testing::AuthoringTest {};

struct PlacementCase {
    const char* Name;
    float Offset;
    // Equal to Offset in each case, because the test line runs along +z and its right is +x.
    float ExpectedX;
};

class WaypointPlacement : public WaypointGeneration, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(WaypointPlacement, NodesEverySevenMetresForSpacingSixShiftedToTheRight) {
    TrackLevel level(Line(21, 1.0f));
    // Spacing is a distance to be exceeded, not reached: from the node at z = 1 the point at 7 is
    // exactly 6 m on and is passed over, so 8 is next, then 15. The last point, 20, is only 5 m
    // further.
    level.TrackComponent->DistanceBetweenWaypoints = 6.0f;
    level.TrackComponent->Offset = GetParam().Offset;
    // The points form a ring, so the way back from z = 20 to 0 is a 20 m gap. Inserting points
    // there would add nodes beyond the three expected.
    level.TrackComponent->CanInsertControlPoints = false;
    level.Root->GetTransform().LocalPosition = {50, 0, 0};   // generation moves the track home first
    SaveLevel({level.Root.get()});

    RunOk("Generate Waypoints", "Track");
    Scene& scene = Reload();
    const std::vector<Waypoint*> chain = Chain(scene);
    ASSERT_EQ(chain.size(), 3u);
    const float expectedZ[] = {1.0f, 8.0f, 15.0f};
    for (size_t i = 0; i < chain.size(); ++i) {
        const GameObject& node = *chain[i]->GetGameObject();
        EXPECT_EQ(node.Name, "Waypoint " + std::to_string(i + 1));
        EXPECT_EQ(node.Parent(), scene.Find("Track"));
        EXPECT_FLOAT_EQ(chain[i]->Width, 12.0f);
        ExpectNear(node.GetTransform().Position(), {GetParam().ExpectedX, 0, expectedZ[i]}, node.Name);
    }
    ExpectNear(scene.Find("Track")->GetTransform().Position(), Vector3(0.0f), "track");
    // Every node faces its predecessor: the later ones look back down the line, the first one
    // looks at the last, further up.
    ExpectNear(chain[1]->GetTransform().Forward(), -math::k_Forward, "node 2 forward");
    ExpectNear(chain[2]->GetTransform().Forward(), -math::k_Forward, "node 3 forward");
    ExpectNear(chain[0]->GetTransform().Forward(), math::k_Forward, "node 1 forward");
    // The track builds its ring from the chain once StartWaypoint is pointed at a node.
    EXPECT_EQ(scene.Find("Track")->GetComponent<Track>()->WaypointCount(), 0);
}

// The generator's strings become part of the test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Offsets, WaypointPlacement,
                         ::testing::Values(PlacementCase{"Centred", 0.0f, 0.0f}, PlacementCase{"Right", 2.0f, 2.0f},
                                           PlacementCase{"Left", -2.0f, -2.0f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WaypointGeneration, ALongGapAtANodeFlipsTheOffsetUntilTheNextOne) {
    // 0..10, a 25 m gap to 35..45, another 25 m gap to 70..80.
    std::vector<Vector3> points = Line(11, 1.0f);
    for (const Vector3& p : Line(11, 1.0f, {0, 0, 35})) points.push_back(p);
    for (const Vector3& p : Line(11, 1.0f, {0, 0, 70})) points.push_back(p);
    TrackLevel level(points);
    level.TrackComponent->Offset = 2.0f;
    // Inserted points would fill the 25 m gaps, and no long gap would be left to flip the side.
    level.TrackComponent->CanInsertControlPoints = false;
    SaveLevel({level.Root.get()});

    RunOk("Generate Waypoints", "Track");
    Scene& scene = Reload();
    const std::vector<Waypoint*> chain = Chain(scene);
    // Nodes at 1 and 8 on the right; the point at 35 ends a 25 m gap and becomes a node on the
    // left, as do 42; at 70 the side flips back for 70 and 77.
    const std::vector<Vector3> expected{{2, 0, 1}, {2, 0, 8}, {-2, 0, 35}, {-2, 0, 42}, {2, 0, 70}, {2, 0, 77}};
    ASSERT_EQ(chain.size(), expected.size());
    for (size_t i = 0; i < chain.size(); ++i)
        ExpectNear(chain[i]->GetTransform().Position(), expected[i], "node " + std::to_string(i + 1));
}

TEST_F(WaypointGeneration, PointsAreChainedByNearnessNotByHierarchyOrderAndFarOnesStayOut) {
    // Hierarchy order 0, 20, 10, 5, 15 along +z, then one 300 m away: the chain is 0, 5, 10, 15, 20.
    TrackLevel level({{0, 0, 0}, {0, 0, 20}, {0, 0, 10}, {0, 0, 5}, {0, 0, 15}, {0, 0, 320}});
    // With 1 m spacing the 5 m steps all exceed it, so each chained point becomes a node except
    // the one at 0, where the chain starts. That leaves 4 nodes from 5 points, and the order of
    // the nodes shows the order of the chain.
    level.TrackComponent->DistanceBetweenWaypoints = 1.0f;
    level.TrackComponent->CanInsertControlPoints = false;
    SaveLevel({level.Root.get()});

    RunOk("Generate Waypoints", "Track");
    Scene& scene = Reload();
    const std::vector<Waypoint*> chain = Chain(scene);
    ASSERT_EQ(chain.size(), 4u);
    for (size_t i = 0; i < chain.size(); ++i)
        ExpectNear(chain[i]->GetTransform().Position(), {0, 0, 5.0f * static_cast<float>(i + 1)}, "node");
}

TEST(WaypointDensify, SplitsGapsUntilNoneExceedsTheLimitClosingGapIncluded) {
    struct Case {
        float Gap;
        size_t Points;   // after densifying the ring of two points Gap apart
        float Step;
    };
    // With spacing 6 the limit is 6.5: 10 m splits once into 5 m, 14 m twice into 3.5 m.
    for (const Case& c : {Case{10.0f, 4, 5.0f}, Case{14.0f, 8, 3.5f}, Case{6.5f, 2, 6.5f}}) {
        // Two points make a ring with two equal gaps, out and back. A gap of 14 halves to 7, still
        // over 6.5, then to 3.5, so each gap yields four steps and the ring 8 points. A gap of
        // exactly 6.5 is left alone.
        std::vector<Vector3> points{{0, 0, 0}, {0, 0, c.Gap}};
        WaypointAuthoring::Densify(points, 6.5f);
        ASSERT_EQ(points.size(), c.Points) << "gap " << c.Gap;
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(glm::length(points[(i + 1) % points.size()] - points[i]), c.Step, 1e-4f) << "gap " << c.Gap;
        // The way out comes first, then the way back: the midpoints stay in order.
        EXPECT_NEAR(points[1].z, c.Points > 2 ? c.Step : c.Gap, 1e-4f);
    }
}

TEST_F(WaypointGeneration, DensifiedMidpointsBecomeNodes) {
    // Gaps of 10 and 14, and a closing gap of 17.2 split into four.
    TrackLevel level({{0, 0, 0}, {0, 0, 10}, {14, 0, 10}});
    SaveLevel({level.Root.get()});

    RunOk("Generate Waypoints", "Track");
    Scene& scene = Reload();
    const std::vector<Waypoint*> chain = Chain(scene);
    // Distance is summed along the points, not measured straight between nodes: (10.5, 0, 7.5) is
    // only 2.5 m from the node before it, but the way round the corner at (14, 0, 10) is 3.5 + 4.3
    // = 7.8 m, which exceeds the spacing.
    const std::vector<Vector3> expected{{0, 0, 5}, {3.5f, 0, 10}, {10.5f, 0, 10}, {10.5f, 0, 7.5f}, {3.5f, 0, 2.5f}};
    ASSERT_EQ(chain.size(), expected.size());
    for (size_t i = 0; i < chain.size(); ++i)
        ExpectNear(chain[i]->GetTransform().Position(), expected[i], "node " + std::to_string(i + 1));
}

TEST_F(WaypointGeneration, RoadSectionsAddTheirCentreLineReversedOnRequestAndTheirMeshesStayOutOfTheFile) {
    auto root = std::make_unique<GameObject>("Track");
    Track* track = root->AddComponent<Track>();
    // Differs from the 12 that nodes get in the placement test, where this field is not set, so a
    // width of 14 below shows that it was used.
    track->DefaultWidth = 14.0f;
    GameObject* roadObject = root->AdoptChild(std::make_unique<GameObject>("Road"));
    auto* road = roadObject->AddComponent<RoadSection>();
    road->ControlPoints = {{0, 0, 0}, {0, 0, 100}, {60, 0, 100}, {60, 0, 0}};
    // The true asks for the centre line reversed. The control points run up +z and then towards
    // +x, so unreversed the turning summed below would be +360 degrees.
    track->TrackSections = {{roadObject, true}};
    SaveLevel({root.get()});

    RunOk("Generate Waypoints", "Track");
    const std::string text = LevelText();
    EXPECT_EQ(text.find(RoadSection::k_SurfaceName), std::string::npos) << "road meshes were saved";
    Scene& scene = Reload();
    const std::vector<Waypoint*> chain = Chain(scene);
    // Straight lines between the control points already add up to 100 + 60 + 100 + 60 = 320 m, so
    // steps of at most about 8 m need some 40 nodes.
    ASSERT_GT(chain.size(), 40u);
    // Reversed, the nodes run anticlockwise seen from above: from the start down the x = 60 side.
    std::vector<Vector3> line = scene.Find("Track/Road")->GetComponent<RoadSection>()->CenterLinePoints();
    float turning = 0.0f;
    for (size_t i = 0; i < chain.size(); ++i) {
        const Vector3 a = chain[i]->GetTransform().Position();
        const Vector3 b = chain[i]->Next->GetTransform().Position();
        // On the last two nodes these links wrap round to the start, so the corners at the join
        // are counted too and the sum covers the whole loop.
        const Vector3 c = chain[i]->Next->Next->GetTransform().Position();
        turning += math::SignedAngle(b - a, c - b, math::k_Up);
        EXPECT_LE(glm::length(b - a), 8.01f) << "nodes more than a 2 m step past the spacing apart";
        EXPECT_FLOAT_EQ(chain[i]->Width, 14.0f);
        float nearest = math::k_MaxFloat;
        // The distance is to the sampled points, not to the segments between them, so a node has
        // to coincide with a sample to pass.
        for (const Vector3& p : line) nearest = std::min(nearest, glm::length(p - a));
        EXPECT_LT(nearest, 1e-3f) << "node off the centre line";
    }
    EXPECT_NEAR(turning, -360.0f, 1.0f);
}

struct BadLevel {
    const char* Name;
    const char* Command;
    const char* Object;
    const char* Expected;   // a fragment of the message
};

class WaypointCommandErrors : public WaypointGeneration, public ::testing::WithParamInterface<BadLevel> {};

TEST_P(WaypointCommandErrors, AreReportedAndLeaveTheFileAsItWas) {
    // The starting level is already broken in two ways, a single spline point and a section whose
    // object has no RoadSection. The cases below remove or add faults so that the wanted message
    // is the one reported.
    TrackLevel level({{0, 0, 0}});
    auto other = std::make_unique<GameObject>("Scenery");
    level.TrackComponent->TrackSections = {{other.get(), false}};
    // The level depends on the case's name: renaming OnePoint or MissingSplineObject in the table
    // without changing these comparisons would test a different level.
    const std::string name = GetParam().Name;
    if (name == "OnePoint") level.TrackComponent->TrackSections.clear();
    if (name == "MissingSplineObject") {
        level.TrackComponent->TrackSections.clear();
        level.TrackComponent->SplineObjects.push_back(nullptr);
    }
    GameObject* lone = level.Root->AdoptChild(std::make_unique<GameObject>("Lone"));
    // A waypoint with no Next, for the offset and insert commands, which need a following node to
    // take a direction or a midpoint from.
    lone->AddComponent<Waypoint>();
    // Scenery is saved as a second root, so the section's reference has an object to find and the
    // fault lies in that object's lack of a RoadSection.
    SaveLevel({level.Root.get(), other.get()});
    const std::string before = LevelText();

    std::string message;
    LogCapture log;
    EXPECT_FALSE(Run(GetParam().Command, GetParam().Object, message));
    EXPECT_NE(message.find(GetParam().Expected), std::string::npos) << message;
    EXPECT_EQ(LevelText(), before);
}

// The misspelt object and command are deliberate, as they are what those two cases look up in
// vain.
INSTANTIATE_TEST_SUITE_P(
    Levels, WaypointCommandErrors,
    ::testing::Values(BadLevel{"OnePoint", "Generate Waypoints", "Track", "at least two"},
                      BadLevel{"RoadWithoutSection", "Generate Waypoints", "Track", "carries no RoadSection"},
                      BadLevel{"MissingSplineObject", "Generate Waypoints", "Track", "refers to no object"},
                      BadLevel{"NoSuchObject", "Generate Waypoints", "Tarck", "no object \"Tarck\""},
                      BadLevel{"NotATrack", "Generate Waypoints", "Scenery", "has none"},
                      BadLevel{"OffsetWithoutNext", "Offset Left", "Track/Lone", "no Next"},
                      BadLevel{"InsertWithoutNext", "Insert Waypoint", "Track/Lone", "no Next"},
                      BadLevel{"UnknownCommand", "Generate Waypionts", "Track", "unknown command"}),
    [](const auto& info) { return std::string(info.param.Name); });

// P -> Q -> R -> P, P at the origin and Q 10 m up +z.
struct NodeLevel {
    std::unique_ptr<GameObject> Root = std::make_unique<GameObject>("Track");
    Waypoint* Nodes[3];

    NodeLevel() {
        const Vector3 at[] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
        const char* names[] = {"P", "Q", "R"};
        for (int i = 0; i < 3; ++i) {
            GameObject* o = Root->AdoptChild(std::make_unique<GameObject>(names[i]));
            o->GetTransform().LocalPosition = at[i];
            Nodes[i] = o->AddComponent<Waypoint>();
        }
        // A second loop, because each link needs its target to exist already; the remainder links
        // R back to P.
        for (int i = 0; i < 3; ++i) Nodes[i]->Next = Nodes[(i + 1) % 3];
        Root->AddComponent<Track>()->StartWaypoint = Nodes[0];
    }
};

TEST_F(WaypointGeneration, OffsetMovesANodeTwoMetresSquareToItsNext) {
    NodeLevel level;
    SaveLevel({level.Root.get()});

    // Each command works on the file left by the one before, so the order matters: the last step
    // below relies on P at x = 2 and Q at z = 12.
    RunOk("Offset Right", "Track/P");
    ExpectNear(Reload().Find("Track/P")->GetTransform().Position(), {2, 0, 0}, "after right");
    RunOk("Offset Left", "Track/Q");   // Q heads +x: its left is +z
    ExpectNear(Reload().Find("Track/Q")->GetTransform().Position(), {0, 0, 12}, "Q after left");
    // The direction is taken afresh from the moved node, so on a 10 m segment going back left
    // lands 2 m square to the new direction (towards Q, now at z = 12), not where P started.
    RunOk("Offset Left", "Track/P");
    // From (2, 0, 0) towards (0, 0, 12) the right is about (0.986, 0, 0.164), so two metres left
    // ends near (0.027, 0, -0.329) instead of the origin.
    const Vector3 back = Vector3(2, 0, 0) - math::RightOf(math::Normalized(Vector3(-2, 0, 12))) * 2.0f;
    ExpectNear(Reload().Find("Track/P")->GetTransform().Position(), back, "after left");
}

TEST_F(WaypointGeneration, OffsetRightThenLeftReturnsANodeOnALongSegment) {
    NodeLevel level;
    // Over 1000 m the 2 m shift hardly turns the direction: the way back misses the start by about
    // 2 * 2 / 1000 = 0.004 m along z, just inside the 0.005 tolerance.
    level.Nodes[1]->GetGameObject()->GetTransform().LocalPosition = {0, 0, 1000};
    SaveLevel({level.Root.get()});
    RunOk("Offset Right", "Track/P");
    RunOk("Offset Left", "Track/P");
    ExpectNear(Reload().Find("Track/P")->GetTransform().Position(), {0, 0, 0}, "round trip", 0.005f);
}

TEST_F(WaypointGeneration, InsertPutsANodeHalfwayToTheNext) {
    NodeLevel level;
    // Set away from the default to show that the inserted node takes the default width and does
    // not copy that of the node before it.
    level.Nodes[0]->Width = 20.0f;
    SaveLevel({level.Root.get()});

    RunOk("Insert Waypoint", "Track/P");
    Scene& scene = Reload();
    GameObject* inserted = scene.Find("Track/Inserted Waypoint");
    ASSERT_NE(inserted, nullptr);
    // Directly after P, which is child 0, so the hierarchy keeps the order of the ring.
    EXPECT_EQ(inserted->SiblingIndex(), 1);
    ExpectNear(inserted->GetTransform().Position(), {0, 0, 5}, "inserted");
    auto* p = scene.Find("Track/P")->GetComponent<Waypoint>();
    auto* node = inserted->GetComponent<Waypoint>();
    EXPECT_EQ(p->Next.Get(), node);
    EXPECT_EQ(node->Next.Get(), scene.Find("Track/Q")->GetComponent<Waypoint>());
    EXPECT_FLOAT_EQ(node->Width, Waypoint::k_DefaultWidthMetres);
    ExpectNear(p->GetTransform().Forward(), math::k_Forward, "P faces the new node");
    // The ring now has four waypoints.
    EXPECT_EQ(scene.Find("Track")->GetComponent<Track>()->WaypointCount(), 4);
}

TEST_F(WaypointGeneration, DeleteRemovesEveryNodeBelowTheTrackAndNothingElse) {
    NodeLevel level;
    GameObject* group = level.Root->AdoptChild(std::make_unique<GameObject>("Group"));
    // A waypoint two levels down shows that the search goes below the track's direct children,
    // while Marker, with no Waypoint, has to survive in the same group.
    group->AdoptChild(std::make_unique<GameObject>("Nested"))->AddComponent<Waypoint>();
    group->AdoptChild(std::make_unique<GameObject>("Marker"));
    SaveLevel({level.Root.get()});

    RunOk("Delete Waypoints", "Track");
    Scene& scene = Reload();
    EXPECT_TRUE(scene.Find("Track")->GetComponentsInChildren<Waypoint>(true).empty());
    EXPECT_NE(scene.Find("Track/Group/Marker"), nullptr);
    // The check for components would also pass if only they were removed; this one shows that the
    // node's object is gone as well.
    EXPECT_EQ(scene.Find("Track/P"), nullptr);
}

} // namespace
} // namespace podium
