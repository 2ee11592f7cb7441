// Generated meshes and polylines (no GL needed).
#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Primitives.h"
#include "support/EngineFixture.h"

namespace podium::testing {
namespace {

// Generated shapes are checked triangle by triangle: the cross product of two edges gives the
// facing, which must agree with the direction from the shape's middle and with the stored normal
// of the first corner. That works because the shapes are convex and centred on the origin, so a
// triangle's centroid itself points outwards; the tube is seen from inside and flips the sign.
// Line renderers are then checked for how their points survive changes of count and whether they
// follow their object's transform.
TEST(PrimitivesTest, TrianglesFaceOutwardsAndAgreeWithTheirNormals) {
    const struct {
        const char* Name;
        std::shared_ptr<MeshData> Mesh;
        float Facing;   // +1 outwards, -1 towards the middle (a room's walls)
    } meshes[] = {{"cube", Primitives::Cube(), 1.0f},
                  {"sphere", Primitives::Sphere(12), 1.0f},
                  {"cylinder", Primitives::Cylinder(10), 1.0f},
                  {"tube", Primitives::Tube(10), -1.0f}};
    for (const auto& [name, mesh, facing] : meshes) {
        ASSERT_EQ(mesh->Normals.size(), mesh->Positions.size()) << name;
        ASSERT_EQ(mesh->Indices.size() % 3, 0u) << name;
        EXPECT_NEAR(mesh->BoundsMin.x, -0.5f, 1e-4f) << name;
        EXPECT_NEAR(mesh->BoundsMax.y, 0.5f, 1e-4f) << name;
        if (facing < 0.0f) {
            for (const Vector3& n : mesh->Normals) EXPECT_NEAR(n.y, 0.0f, 1e-5f) << name << ": walls only, no caps";
        }
        for (size_t i = 0; i < mesh->Indices.size(); i += 3) {
            const Vector3& a = mesh->Positions[mesh->Indices[i]];
            const Vector3& b = mesh->Positions[mesh->Indices[i + 1]];
            const Vector3& c = mesh->Positions[mesh->Indices[i + 2]];
            const Vector3 face = glm::cross(b - a, c - a);   // clockwise seen from the front
            // A triangle with no area, such as one collapsed at a pole, has no direction to test.
            if (glm::length(face) < 1e-6f) continue;
            const Vector3 centroid = (a + b + c) / 3.0f;
            EXPECT_GT(glm::dot(face, centroid) * facing, 0.0f) << name << " triangle " << i / 3;
            EXPECT_GT(glm::dot(face, mesh->Normals[mesh->Indices[i]]), 0.0f) << name << " triangle " << i / 3;
        }
    }
    const std::shared_ptr<MeshData> plane = Primitives::Plane();
    // A flat sheet has no inside, so it only has to face up. The first three positions are used
    // directly, without the indices, so this check depends on the order of the plane's vertices.
    const Vector3 face = glm::cross(plane->Positions[1] - plane->Positions[0], plane->Positions[2] - plane->Positions[0]);
    EXPECT_GT(face.y, 0.0f);
}

class LineRendererTest : public EngineTest {};

TEST_F(LineRendererTest, PointsKeepTheirValuesAsTheCountChanges) {
    LineRenderer* line = MakeScene().CreateObject("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {1, 2, 3});
    line->SetPosition(1, {4, 5, 6});
    line->SetPosition(2, {9, 9, 9});   // beyond the count: ignored
    line->SetPositionCount(3);
    EXPECT_EQ(line->PositionCount(), 3);
    EXPECT_EQ(line->GetPosition(0), Vector3(1, 2, 3));
    EXPECT_EQ(line->GetPosition(1), Vector3(4, 5, 6));
    // The earlier write to index 2 must not have been kept anywhere: the added point starts at
    // zero, not at 9, 9, 9.
    EXPECT_EQ(line->GetPosition(2), Vector3(0, 0, 0));
    EXPECT_EQ(line->GetPosition(-1), Vector3(0, 0, 0));
    // A negative count is treated as zero and empties the line.
    line->SetPositionCount(-4);
    EXPECT_EQ(line->PositionCount(), 0);
}

TEST_F(LineRendererTest, LocalPointsFollowTheObject) {
    GameObject* object = MakeScene().CreateObject("Line");
    object->GetTransform().LocalPosition = {10, 0, 0};
    object->GetTransform().SetLocalEulerAngles({0, 90, 0});
    LineRenderer* line = object->AddComponent<LineRenderer>();
    line->Positions = {{0, 0, 1}};
    // World space is the default, so the point comes back unchanged despite the object's position
    // and turn.
    EXPECT_EQ(line->WorldPositions()[0], Vector3(0, 0, 1));
    line->UseWorldSpace = false;
    // The turn is applied before the move: (0, 0, 1) becomes (1, 0, 0), and adding the object's 10
    // gives x = 11.
    const Vector3 p = line->WorldPositions()[0];
    EXPECT_NEAR(p.x, 11.0f, 1e-5f);   // local forward turned 90 degrees clockwise is +x
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}

} // namespace
} // namespace podium::testing
