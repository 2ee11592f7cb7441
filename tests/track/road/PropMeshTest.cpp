#include "support/EngineFixture.h"

#include "platform/assets/MeshFilter.h"
#include "track/road/PropMesh.h"

namespace podium {
namespace {

class PropMeshTest : public testing::EngineTest {};

// Round props are rings round upright axes: every face looks away from the axis nearest it, and
// a flat face looks up (a face turned the wrong way is culled, leaving a hole).
TEST_F(PropMeshTest, RoundPropsFacesLookOutwardAndUpAndPropsOfAKindShareOneMesh) {
    const struct {
        const char* Kind;
        std::vector<float> AxesX;
    } cases[] = {{"Tree", {0.0f}}, {"SnowPine", {0.0f}}, {"TyreStack", {-1.14f, -0.38f, 0.38f, 1.14f}}};
    for (const auto& c : cases) {
        const auto prop = PropMesh::MeshFor(c.Kind);
        ASSERT_NE(prop, nullptr) << c.Kind;
        // The prop and its far version, when it has one.
        for (const MeshData* mesh : {prop.get(), prop->Far.get()}) {
            if (!mesh) continue;
            SCOPED_TRACE(std::string(c.Kind) + (mesh == prop.get() ? "" : " far"));
            for (size_t t = 0; t < mesh->Indices.size(); t += 3) {
                const Vector3 a = mesh->Positions[mesh->Indices[t]], b = mesh->Positions[mesh->Indices[t + 1]],
                              c2 = mesh->Positions[mesh->Indices[t + 2]];
                const Vector3 normal = math::Normalized(glm::cross(b - a, c2 - a));
                const Vector3 middle = (a + b + c2) / 3.0f;
                float axis = c.AxesX.front();
                for (float x : c.AxesX)
                    if (std::abs(middle.x - x) < std::abs(middle.x - axis)) axis = x;
                const Vector3 outward = math::Horizontal(middle - Vector3(axis, 0.0f, 0.0f));
                if (std::abs(normal.y) > 0.999f) EXPECT_GT(normal.y, 0.0f) << "flat face " << t / 3 << " looks down";
                else EXPECT_GT(glm::dot(normal, outward), 0.0f) << "face " << t / 3 << " looks into the prop";
            }
        }
    }
    EXPECT_GT(PropMesh::MeshFor("Tree")->BoundsMax.y, 8.0f);
    EXPECT_EQ(PropMesh::MeshFor("Bush"), nullptr);

    Scene& scene = MakeScene();
    std::shared_ptr<MeshData> shown[2];
    for (auto& mesh : shown) {
        auto object = std::make_unique<GameObject>("Stand");
        object->AddComponent<PropMesh>()->Kind = "Stand";
        mesh = scene.Adopt(std::move(object))->GetComponent<MeshFilter>()->Mesh();
        ASSERT_NE(mesh, nullptr);
    }
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_GT(shown[0]->TriangleCount(), 0u);
}

} // namespace
} // namespace podium

namespace podium {
namespace {

// Every kind a circuit places: a mesh standing on its spot, and for those that glow a second
// sub-mesh for the glowing faces; those sized by a span take it.
TEST(PropMeshKinds, EveryKindBuildsStandingOnItsSpotAndTheGlowingOnesApart) {
    const struct {
        const char* Kind;
        float Span;
        bool Glows;
        float MinHeightM;
    } cases[] = {
        {"Tree", 0, false, 8}, {"SnowPine", 0, false, 8}, {"AutumnTree", 0, false, 6}, {"AutumnTreeRed", 0, false, 6},
        {"AutumnTreeGold", 0, false, 6}, {"Rock", 0, false, 1.5f}, {"SandRock", 0, false, 2.5f}, {"Mesa", 0, false, 20},
        {"Cactus", 0, false, 4}, {"House", 0, false, 6}, {"SeaHouse", 0, false, 6}, {"Chalet", 0, false, 6},
        {"Building", 30, true, 30}, {"LampPost", 0, true, 8}, {"Gantry", 20, true, 10}, {"Stand", 0, false, 8},
        {"TyreStack", 0, false, 0.8f}, {"FinishLine", 14, false, 0}, {"GridBox", 0, false, 0}, {"LightPool", 8, false, 0},
        {"Water", 400, false, 0}, {"BridgePier", 20, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        const auto mesh = PropMesh::MeshFor(c.Kind, c.Span);
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->TriangleCount(), 0u);
        EXPECT_EQ(mesh->SubMeshes.size() > 1, c.Glows);
        EXPECT_GE(mesh->BoundsMax.y, c.MinHeightM);
        EXPECT_EQ(mesh->Colors.size(), mesh->Positions.size());
        if (c.Span > 0.0f && std::string(c.Kind) != "Building") {
            EXPECT_GE(mesh->BoundsMax.x - mesh->BoundsMin.x, c.Span - 0.01f);
        }
    }
    EXPECT_NE(PropMesh::MeshFor("Gantry", 20.0f), PropMesh::MeshFor("Gantry", 24.0f)) << "one mesh per span";
}

// Whether the point p on a triangle's plane lies inside it.
bool InsideTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& normal) {
    return glm::dot(glm::cross(b - a, p - a), normal) >= 0.0f && glm::dot(glm::cross(c - b, p - b), normal) >= 0.0f &&
           glm::dot(glm::cross(a - c, p - c), normal) >= 0.0f;
}

// No face of a prop lies pressed against another of its faces, the two facing each other: neither
// can be seen, and each costs the renderer what a visible one does.
TEST(PropMeshKinds, NoTwoFacesOfAPropLieAgainstEachOther) {
    for (const char* kind : {"Tree", "SnowPine", "AutumnTree", "Rock", "SandRock", "Mesa", "Cactus", "House", "Chalet", "Building",
                             "LampPost", "Gantry", "Stand", "TyreStack", "FinishLine", "GridBox", "BridgePier"}) {
        SCOPED_TRACE(kind);
        const std::string name = kind;
        const auto mesh = PropMesh::MeshFor(kind, name == "Building" ? 30.0f : name == "Gantry" ? 20.0f : name == "BridgePier" ? 16.0f : 0.0f);
        ASSERT_NE(mesh, nullptr);
        struct Face {
            Vector3 A, B, C, Normal, Middle;
        };
        std::vector<Face> faces;
        for (size_t t = 0; t + 2 < mesh->Indices.size(); t += 3) {
            const Vector3 a = mesh->Positions[mesh->Indices[t]], b = mesh->Positions[mesh->Indices[t + 1]],
                          c = mesh->Positions[mesh->Indices[t + 2]];
            faces.push_back({a, b, c, math::Normalized(glm::cross(b - a, c - a)), (a + b + c) / 3.0f});
        }
        int pressed = 0;
        for (size_t i = 0; i < faces.size(); ++i)
            for (size_t j = i + 1; j < faces.size(); ++j) {
                const Face& f = faces[i];
                const Face& g = faces[j];
                if (glm::dot(f.Normal, g.Normal) > -0.999f || std::abs(glm::dot(f.Normal, g.Middle - f.A)) > 1e-3f) continue;
                if (InsideTriangle(g.Middle, f.A, f.B, f.C, f.Normal) || InsideTriangle(f.Middle, g.A, g.B, g.C, g.Normal)) ++pressed;
            }
        EXPECT_EQ(pressed, 0) << "pairs of faces pressed together";
    }
}

// A far version stands in for its prop a few pixels tall: it fills the same box, so that nothing
// jumps when one takes over from the other, takes the same materials, and costs far less.
TEST(PropMeshKinds, FarVersionsFillTheirPropsBoxAtAFractionOfTheTriangles) {
    int withFar = 0;
    for (const char* kind : {"Tree", "SnowPine", "AutumnTree", "Rock", "House", "Building", "LampPost", "TyreStack", "Stand"}) {
        SCOPED_TRACE(kind);
        const auto mesh = PropMesh::MeshFor(kind, std::string(kind) == "Building" ? 30.0f : 0.0f);
        ASSERT_NE(mesh, nullptr);
        if (!mesh->Far) continue;
        ++withFar;
        const MeshData& far = *mesh->Far;
        EXPECT_GT(mesh->FarFromMetres, 100.0f) << "a prop's detail shows nearer than this";
        EXPECT_LT(glm::length(far.BoundsMin - mesh->BoundsMin), 0.03f);
        EXPECT_LT(glm::length(far.BoundsMax - mesh->BoundsMax), 0.03f);
        EXPECT_EQ(far.SubMeshes.size(), mesh->SubMeshes.size());
        EXPECT_LT(far.TriangleCount() * 3, mesh->TriangleCount());
        EXPECT_EQ(far.Colors.size(), far.Positions.size());
    }
    EXPECT_GT(withFar, 0);
}

} // namespace
} // namespace podium

namespace podium {
namespace {

// The block a building stands in, for lines of sight past it: 16 m square, `height` tall, turned.
TEST(PropMeshBuildings, ASegmentCrossesABuildingOnlyWhereItPassesThroughItsBlock) {
    const Vector3 at(100.0f, 5.0f, -40.0f);
    const struct {
        const char* Case;
        Vector3 A, B;
        float Yaw;
        bool Crosses;
    } cases[] = {
        {"straight through", {-20, 10, 0}, {20, 10, 0}, 0.0f, true},
        {"beside it", {-20, 10, 9}, {20, 10, 9}, 0.0f, false},
        {"over the roof", {-20, 31, 0}, {20, 31, 0}, 0.0f, false},
        {"stopping short of the wall", {-20, 10, 0}, {-8.5f, 10, 0}, 0.0f, false},
        {"from inside", {0, 10, 0}, {0, 10, 30}, 0.0f, true},
        {"past a corner of the square", {-20, 10, 9.5f}, {20, 10, 9.5f}, 0.0f, false},
        {"into the corner turned towards it", {-20, 10, 9.5f}, {20, 10, 9.5f}, 45.0f, true},
        {"down onto the roof", {0, 40, 0}, {0, 31, 0}, 0.0f, false},
        {"down through the roof", {0, 40, 0}, {0, 29, 0}, 0.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        EXPECT_EQ(PropMesh::SegmentCrossesBuilding(at + c.A, at + c.B, at, math::Euler(0.0f, c.Yaw, 0.0f), 30.0f), c.Crosses);
    }
}

} // namespace
} // namespace podium
