// Wheels find static triangle meshes through a grid of cells rather than Bullet's trees: these
// checks hold the grid to what the physics world's own ray cast sees.
#include "platform/assets/MeshData.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/WheelCollider.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace podium {
namespace {

// Each test builds wavy triangle grounds and four-wheeled cars in a scene, runs frames until the
// cars have dropped onto their suspension, and then compares every checked wheel contact with an
// independent source. For mesh ground that source is a downward ray cast through the contact
// point, and for box shapes it is the known height of their top face. The scene pointer is shared
// by the building helpers, so it has to refer to a live scene before either of them is called.
// Contacts mean nothing until frames have run after building or moving something.
constexpr int k_CarLayer = 8;
constexpr int k_IgnoredLayer = 9;

// Rolling ground of small quads, so that a car's wheels stand on different triangles and cells.
std::shared_ptr<MeshData> BumpyGround(float size, float step) {
    auto mesh = std::make_shared<MeshData>();
    // The division is truncated, so size should be a multiple of step or the ground stops short of
    // its far edges. A size of 60 with step 1.5 gives n = 40, hence 41 x 41 vertices and 3200
    // triangles.
    const int n = static_cast<int>(size / step);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float px = -size * 0.5f + x * step, pz = -size * 0.5f + z * step;
            // The two waves add up to at most 0.25 + 0.15 = 0.4 either way, so a car placed 0.9
            // above the mesh's origin starts clear of the highest bump.
            mesh->Positions.emplace_back(px, 0.25f * std::sin(px * 0.4f) + 0.15f * std::cos(pz * 0.3f), pz);
        }
    const uint32_t stride = static_cast<uint32_t>(n + 1);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const uint32_t a = z * stride + x, b = a + 1, c = a + stride, d = c + 1;
            // Both triangles share the diagonal b-c and are wound so that cross(second - first,
            // third - first) points to +y. Reversing the order would turn the ground's faces
            // downwards.
            mesh->Indices.insert(mesh->Indices.end(), {a, c, b, b, c, d});
        }
    mesh->RecalculateBounds();
    return mesh;
}

class StaticMeshGridTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = &MakeScene();
    }

    GameObject* StaticMesh(const std::string& name, std::shared_ptr<MeshData> mesh, const Vector3& position,
                           float yawDegrees) {
        GameObject* o = scene->CreateObject(name);
        o->GetTransform().LocalPosition = position;
        o->GetTransform().LocalRotation = glm::angleAxis(yawDegrees * math::k_Deg2Rad, math::k_Up);
        o->AddComponent<MeshCollider>()->SetMesh(std::move(mesh));
        return o;
    }

    // Wheels come back in mount order: the two front ones (+z) first, then the two rear ones.
    // Callers rely on this when they look at the front wheels alone.
    std::vector<WheelCollider*> Car(const Vector3& position, float yawDegrees) {
        GameObject* car = scene->CreateObject("Car");
        car->Layer = k_CarLayer;
        car->GetTransform().LocalPosition = position;
        car->GetTransform().LocalRotation = glm::angleAxis(yawDegrees * math::k_Deg2Rad, math::k_Up);
        auto* hull = car->AddComponent<BoxCollider>();
        hull->Size = {1.6f, 0.4f, 3.6f};
        // The hull spans 0.25 to 0.65 above the car's origin while the wheels are mounted at
        // height 0, so the box rides above the contacts.
        hull->Center = {0.0f, 0.45f, 0.0f};
        car->AddComponent<Rigidbody>()->Mass = 1000.0f;
        std::vector<WheelCollider*> wheels;
        for (const Vector3& mount : {Vector3(-0.75f, 0.0f, 1.3f), Vector3(0.75f, 0.0f, 1.3f),
                                     Vector3(-0.75f, 0.0f, -1.3f), Vector3(0.75f, 0.0f, -1.3f)}) {
            GameObject* w = scene->CreateObject("Wheel", car);
            w->GetTransform().LocalPosition = mount;
            auto* wheel = w->AddComponent<WheelCollider>();
            wheel->SuspensionDistance = 0.2f;
            wheels.push_back(wheel);
        }
        return wheels;
    }

    // The ground under a wheel's contact as the physics world's ray cast sees it (cars left out).
    static void ExpectStandsOnWhatTheRaySees(const WheelCollider& wheel) {
        WheelHit hit;
        // A failed ASSERT returns from this helper only, so a caller's loop still goes on to its
        // next wheel.
        ASSERT_TRUE(wheel.GetGroundHit(hit));
        RaycastHit below;
        // The ray starts 3 above the contact and reaches 7 below it, so a wheel standing too high
        // or too low still gets a surface to be compared with. Starting that high puts the hull in
        // the way, which is why the car layer is masked out.
        ASSERT_TRUE(PhysicsWorld::Get().Raycast(hit.Point + Vector3(0.0f, 3.0f, 0.0f), -math::k_Up, below, 10.0f,
                                                ~(LayerBit(k_IgnoredLayer) | LayerBit(k_CarLayer))));
        EXPECT_NEAR(hit.Point.y, below.Point.y, 2e-3f);
        // For unit normals a dot product of 0.9999 is an angle of about 0.8 degrees, tight enough
        // to notice a neighbouring triangle with a different slope.
        EXPECT_NEAR(glm::dot(hit.Normal, below.Normal), 1.0f, 1e-4f);
    }

    Scene* scene = nullptr;
};

TEST_F(StaticMeshGridTest, WheelsStandOnTheTrianglesUnderThemOnTurnedAndMovedMeshes) {
    struct Case {
        Vector3 MeshPosition;
        float MeshYaw;
        Vector3 CarPosition;
        float CarYaw;
    };
    // Every car starts 0.9 above its mesh's origin, as with 2.9 over a mesh at 2. In the last case
    // the front wheels start at x = 0 and 1.5, z = 1.5, all multiples of the 1.5 step, while the
    // rear ones start at z = -1.1, between two rows of vertices.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.0f, {3.0f, 0.9f, -7.0f}, 0.0f},
        {{0.0f, 0.0f, 0.0f}, 0.0f, {-11.9f, 0.9f, 4.1f}, 37.0f},
        {{5.0f, 2.0f, -3.0f}, 30.0f, {8.0f, 2.9f, 0.0f}, -75.0f},
        {{-40.0f, -1.0f, 25.0f}, 200.0f, {-36.0f, -0.1f, 30.5f}, 120.0f},
        // Front wheels right over the mesh's corners, rear wheels on its sides: the rays pass along
        // the triangles' edges.
        {{0.0f, 0.0f, 0.0f}, 0.0f, {0.75f, 0.9f, 0.2f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.CarYaw);
        // The reset drops the previous case's ground and car, so the scene pointer must be renewed
        // before anything is built again.
        World::Reset();
        scene = &MakeScene();
        StaticMesh("Ground", BumpyGround(60.0f, 1.5f), c.MeshPosition, c.MeshYaw);
        const std::vector<WheelCollider*> wheels = Car(c.CarPosition, c.CarYaw);
        Frames(90);
        for (const WheelCollider* wheel : wheels) ExpectStandsOnWhatTheRaySees(*wheel);
    }
}

TEST_F(StaticMeshGridTest, WheelsFollowAStaticMeshThatIsMoved) {
    GameObject* ground = StaticMesh("Ground", BumpyGround(40.0f, 2.0f), {0.0f, 0.0f, 0.0f}, 0.0f);
    const std::vector<WheelCollider*> wheels = Car({1.0f, 0.9f, 2.0f}, 10.0f);
    Frames(90);
    WheelHit before;
    ASSERT_TRUE(wheels.front()->GetGroundHit(before));
    // Only the transform is written and the collider is not told, so the wheels can follow only if
    // the physics side notices the move by itself.
    ground->GetTransform().LocalPosition = {0.0f, -0.3f, 0.0f};
    Frames(90);
    WheelHit after;
    ASSERT_TRUE(wheels.front()->GetGroundHit(after));
    // The wide tolerance allows for the car coming to rest on a slightly different spot of the
    // bumps. The exact check is the ray comparison below.
    EXPECT_NEAR(after.Point.y - before.Point.y, -0.3f, 0.05f);
    for (const WheelCollider* wheel : wheels) ExpectStandsOnWhatTheRaySees(*wheel);
}

TEST_F(StaticMeshGridTest, WheelsPassThroughMeshesTheirLayerIgnoresAndStandOnBodiesAndOtherShapes) {
    PhysicsWorld::Get().SetLayerCollision(k_CarLayer, k_IgnoredLayer, false);
    StaticMesh("Ground", BumpyGround(40.0f, 2.0f), {0.0f, 0.0f, 0.0f}, 0.0f);
    // A sheet just above the ground that the car's layer ignores.
    GameObject* sheet = StaticMesh("Sheet", BumpyGround(40.0f, 4.0f), {0.0f, 0.15f, 0.0f}, 0.0f);
    sheet->Layer = k_IgnoredLayer;
    // A heavy slab body under the car's front wheels.
    GameObject* slab = scene->CreateObject("Slab");
    slab->GetTransform().LocalPosition = {-6.0f, 1.0f, 1.3f};
    // The slab's top is at 1.0 + 0.3 / 2 = 1.15 and it covers z from 0.8 to 1.8. The car over it
    // has its front wheels at z = 1.3 and its rear ones at -1.3, beyond the slab.
    slab->AddComponent<BoxCollider>()->Size = {4.0f, 0.3f, 1.0f};
    slab->AddComponent<Rigidbody>()->IsKinematic = true;
    // A long static deck, wider than the objects a ray looks up by position.
    GameObject* deck = scene->CreateObject("Deck");
    deck->GetTransform().LocalPosition = {0.0f, 3.0f, 10.0f};
    // The top is at 3.0 + 0.5 / 2 = 3.25. The deck covers z from 6 to 14, so it does not hang over
    // the two cars placed at z = 0.
    deck->AddComponent<BoxCollider>()->Size = {120.0f, 0.5f, 8.0f};
    const std::vector<WheelCollider*> onGround = Car({6.0f, 0.9f, 0.0f}, 0.0f);
    const std::vector<WheelCollider*> onSlab = Car({-6.0f, 1.6f, 0.0f}, 0.0f);
    const std::vector<WheelCollider*> onDeck = Car({2.0f, 3.7f, 10.0f}, 0.0f);
    Frames(90);
    for (const WheelCollider* wheel : onDeck) {
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_NEAR(hit.Point.y, 3.25f, 2e-3f) << "the deck's top";
    }
    for (const WheelCollider* wheel : onGround) ExpectStandsOnWhatTheRaySees(*wheel);
    // Only the first two wheels are checked, because the rear pair is not over the slab.
    for (size_t i = 0; i < 2; ++i) {
        WheelHit hit;
        ASSERT_TRUE(onSlab[i]->GetGroundHit(hit));
        EXPECT_NEAR(hit.Point.y, 1.15f, 2e-3f) << "the slab's top, not the ground below it";
    }
}

} // namespace
} // namespace podium
