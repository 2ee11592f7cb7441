#include "support/EngineFixture.h"

#include "platform/assets/MeshFilter.h"
#include "track/road/PropMesh.h"

namespace podium {
namespace {

class PropMeshTest : public testing::EngineTest {};

TEST_F(PropMeshTest, TreeFacesLookOutwardAndUpAndPropsOfAKindShareOneMesh) {
    const auto tree = PropMesh::MeshFor("Tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_GT(tree->BoundsMax.y, 8.0f);
    for (size_t t = 0; t < tree->Indices.size(); t += 3) {
        const Vector3 a = tree->Positions[tree->Indices[t]], b = tree->Positions[tree->Indices[t + 1]],
                      c = tree->Positions[tree->Indices[t + 2]];
        const Vector3 normal = glm::cross(b - a, c - a);
        const Vector3 outward = math::Horizontal((a + b + c) / 3.0f);
        EXPECT_GT(glm::dot(normal, outward), 0.0f) << "face " << t / 3 << " looks into the tree";
    }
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

} // namespace
} // namespace podium
