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
