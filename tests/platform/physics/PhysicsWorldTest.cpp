/*
 * Runs the physics world through engine frames and checks motion, contacts, triggers, layers,
 * queries, mesh colliders, render blending and removal. Each test starts with a new scene, fills
 * it with simple shapes and compares bodies, transforms, query hits or recorded events with values
 * worked out from the geometry. Most tests pump frames first, because steps run and poses reach
 * the transforms there. Gravity, the layer matrix and the mesh library are shared beyond one scene
 * object, so tests that change them set them back at their end.
 */
#include "platform/assets/MeshData.h"
#include "platform/assets/MeshFilter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace podium {
namespace {

// Records what the physics tells an object.
class ContactRecorder : public Component {
    PODIUM_COMPONENT(ContactRecorder)
public:
    // What is recorded here is a result of the run, so no field is offered for reading or writing.
    template <class V> void VisitFields(V&) {}
    // Each call appends one entry, so the length of the list counts the events. OtherHadBody grows
    // in step with Collisions and shares its indices; only the latest normal is kept.
    void OnCollision(const Collision& c) override {
        Collisions.push_back(c.Other ? c.Other->Name : std::string("?"));
        OtherHadBody.push_back(c.OtherHasBody);
        LastNormal = c.Normal;
    }
    void OnTrigger(Collider& other) override { Triggers.push_back(other.GetGameObject()->Name); }
    std::vector<std::string> Collisions;
    std::vector<bool> OtherHadBody;
    Vector3 LastNormal{0.0f};
    std::vector<std::string> Triggers;
};
PODIUM_REGISTER_COMPONENT(ContactRecorder)

class PhysicsWorldTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = &MakeScene();
    }
    // The centre lies at y = -0.5, so the default height of 1 puts the top face at y = 0, which
    // the resting heights in these tests rely on. Another height would shift it: a height of 2
    // puts the top at 0.5.
    GameObject* Ground(const Vector3& size = {40.0f, 1.0f, 40.0f}) {
        GameObject* g = scene->CreateObject("Ground");
        g->GetTransform().LocalPosition = {0.0f, -0.5f, 0.0f};
        g->AddComponent<BoxCollider>()->Size = size;
        return g;
    }
    // A cube with sides of 1, so one at rest on the ground has its centre at y = 0.5. The layer
    // and the kinematic flag are left for the test to set before its first frame.
    GameObject* Crate(const std::string& name, const Vector3& position, float mass = 10.0f) {
        GameObject* o = scene->CreateObject(name);
        o->GetTransform().LocalPosition = position;
        o->AddComponent<BoxCollider>()->Size = Vector3(1.0f);
        o->AddComponent<Rigidbody>()->Mass = mass;
        return o;
    }
    Scene* scene = nullptr;
};

TEST_F(PhysicsWorldTest, BodyFallsAndRestsOnTheGround) {
    Ground();
    GameObject* crate = Crate("Crate", {0.0f, 5.0f, 0.0f});
    Frames(30);
    // Half a second of free fall covers 0.5 * 9.81 * 0.25, about 1.23, so the crate should be near
    // 3.77. The margin of 0.2 puts the limit at about 3.97.
    EXPECT_LT(crate->GetTransform().Position().y, 5.0f - 0.5f * 9.81f * 0.25f + 0.2f);
    Frames(180);
    EXPECT_NEAR(crate->GetComponent<Rigidbody>()->Position().y, 0.5f, 0.06f);
    EXPECT_NEAR(crate->GetComponent<Rigidbody>()->Velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, ForceModesChangeVelocityAsDocumented) {
    PhysicsWorld::Get().SetGravity({0.0f, 0.0f, 0.0f});
    struct Case {
        ForceMode Mode;
        float Mass;
        Vector3 Value;
        float ExpectedSpeedAfterOneStep;
    };
    const float dt = Time::FixedDeltaTime();
    // Force is divided by mass and spread over the step, Acceleration skips the mass, Impulse is
    // divided by mass but not by time, and VelocityChange is used as it is. With mass 2, an
    // impulse of 6 gives 3 while a velocity change of 6 gives 6.
    const Case cases[] = {
        {ForceMode::Force, 2.0f, {0, 0, 120}, 120.0f / 2.0f * dt},
        {ForceMode::Acceleration, 2.0f, {0, 0, 120}, 120.0f * dt},
        {ForceMode::Impulse, 2.0f, {0, 0, 6}, 3.0f},
        {ForceMode::VelocityChange, 2.0f, {0, 0, 6}, 6.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // Earlier bodies stay in the scene, so each new one is placed 5 further along x, where no
        // contact can change its speed.
        GameObject* o = Crate("Body", {x += 5.0f, 0.0f, 0.0f}, c.Mass);
        auto* body = o->GetComponent<Rigidbody>();
        body->AddForce(c.Value, c.Mode);
        // The expected speeds hold for exactly one step; a second would add to them if the force
        // were applied again.
        Frames(1);
        EXPECT_NEAR(body->Velocity().z, c.ExpectedSpeedAfterOneStep, 1e-3f) << static_cast<int>(c.Mode);
    }
    PhysicsWorld::Get().SetGravity({0.0f, -9.81f, 0.0f});
}

TEST_F(PhysicsWorldTest, KinematicBodyIgnoresGravityAndFollowsItsTransform) {
    GameObject* crate = Crate("Crate", {0.0f, 3.0f, 0.0f});
    auto* body = crate->GetComponent<Rigidbody>();
    body->IsKinematic = true;
    Frames(20);
    EXPECT_FLOAT_EQ(crate->GetTransform().Position().y, 3.0f);
    // For a kinematic body the transform leads and the body follows, so one frame must carry the
    // new x over to the body.
    crate->GetTransform().LocalPosition = {1.0f, 4.0f, 0.0f};
    Frames(1);
    EXPECT_NEAR(body->Position().x, 1.0f, 1e-5f);
    body->IsKinematic = false;
    // Dynamic again, the crate falls from y = 4. Twenty frames are a third of a second, a drop of
    // about 0.55, which passes the limit of 3.8.
    Frames(20);
    EXPECT_LT(crate->GetTransform().Position().y, 3.8f);
}

TEST_F(PhysicsWorldTest, MovingTheTransformTeleportsTheBody) {
    Ground();
    GameObject* crate = Crate("Crate", {0.0f, 0.5f, 0.0f});
    Frames(10);
    // Writing the transform of a dynamic body has to move the body; otherwise the next pose taken
    // from the physics would undo the change. The ground reaches 20 each way, so the new place is
    // still supported.
    crate->GetTransform().LocalPosition = {7.0f, 0.5f, -3.0f};
    Frames(10);
    EXPECT_NEAR(crate->GetComponent<Rigidbody>()->Position().x, 7.0f, 0.01f);
    EXPECT_NEAR(crate->GetComponent<Rigidbody>()->Position().z, -3.0f, 0.01f);
}

TEST_F(PhysicsWorldTest, CollisionsReachBothSidesAfterTheStepOnceTheyBegin) {
    Ground()->AddComponent<ContactRecorder>();
    GameObject* crate = Crate("Crate", {0.0f, 2.0f, 0.0f});
    auto* recorder = crate->AddComponent<ContactRecorder>();
    // The drop of 1.5 takes about 0.55 seconds, or 33 frames. For the rest of the 120 frames the
    // crate lies in contact, and that must not add further events.
    Frames(120);
    auto* ground = FindGameObject("Ground")->GetComponent<ContactRecorder>();
    ASSERT_EQ(recorder->Collisions, std::vector<std::string>{"Ground"}) << "one event per contact that begins";
    EXPECT_EQ(recorder->OtherHadBody, std::vector<bool>{false});
    ASSERT_EQ(ground->Collisions, std::vector<std::string>{"Crate"});
    EXPECT_EQ(ground->OtherHadBody, std::vector<bool>{true});
    // The normal is given from the receiver's side: the crate gets one pointing up and the ground
    // the opposite.
    EXPECT_GT(recorder->LastNormal.y, 0.9f) << "away from the ground, towards the crate";
    EXPECT_LT(ground->LastNormal.y, -0.9f);
}

TEST_F(PhysicsWorldTest, TriggerReportsWhatEntersAndPushesNothing) {
    GameObject* pickup = scene->CreateObject("Pickup");
    pickup->GetTransform().LocalPosition = {0.0f, 0.0f, 0.0f};
    auto* zone = pickup->AddComponent<BoxCollider>();
    zone->Size = Vector3(2.0f);
    zone->IsTrigger = true;
    auto* zoneRecorder = pickup->AddComponent<ContactRecorder>();
    GameObject* ball = scene->CreateObject("Ball");
    ball->GetTransform().LocalPosition = {0.0f, 4.0f, 0.0f};
    ball->AddComponent<SphereCollider>()->Radius = 0.25f;
    ball->AddComponent<Rigidbody>();
    auto* ballRecorder = ball->AddComponent<ContactRecorder>();
    // Two seconds of free fall cover about 19.6, which takes the ball from y = 4 right through the
    // zone between -1 and 1 and far below the limit of -3.
    Frames(120);
    EXPECT_EQ(zoneRecorder->Triggers, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballRecorder->Triggers, std::vector<std::string>{"Pickup"});
    EXPECT_TRUE(zoneRecorder->Collisions.empty());
    EXPECT_LT(ball->GetTransform().Position().y, -3.0f) << "fell through the trigger";
}

TEST_F(PhysicsWorldTest, LayerMatrixSeparatesLayers) {
    PhysicsWorld& physics = PhysicsWorld::Get();
    Ground()->Layer = 3;
    GameObject* ghost = Crate("Ghost", {0.0f, 2.0f, 0.0f});
    ghost->Layer = 5;
    GameObject* solid = Crate("Solid", {3.0f, 2.0f, 0.0f});
    solid->Layer = 4;
    physics.SetLayerCollision(3, 5, false);
    // Set as (3, 5) and asked as (5, 3): the order of the two layers must not matter.
    EXPECT_FALSE(physics.LayersCollide(5, 3));
    EXPECT_TRUE(physics.LayersCollide(3, 4));
    // In 1.5 seconds the ghost can fall about 11, well past the ground, while the solid crate on
    // layer 4 is stopped by it.
    Frames(90);
    EXPECT_LT(ghost->GetTransform().Position().y, -2.0f);
    EXPECT_NEAR(solid->GetTransform().Position().y, 0.5f, 0.06f);
    physics.SetLayerCollision(3, 5, true);
}

TEST_F(PhysicsWorldTest, CastsFindTheNearestColliderAndFilterByLayerAndTrigger) {
    PhysicsWorld& physics = PhysicsWorld::Get();
    GameObject* wallA = scene->CreateObject("A");
    wallA->GetTransform().LocalPosition = {0.0f, 0.0f, 10.0f};
    wallA->AddComponent<BoxCollider>()->Size = {4.0f, 4.0f, 1.0f};
    GameObject* wallB = scene->CreateObject("B");
    wallB->GetTransform().LocalPosition = {0.0f, 0.0f, 20.0f};
    wallB->Layer = 2;
    wallB->AddComponent<BoxCollider>()->Size = {4.0f, 4.0f, 1.0f};
    GameObject* zone = scene->CreateObject("Zone");
    zone->GetTransform().LocalPosition = {0.0f, 0.0f, 5.0f};
    auto* zoneBox = zone->AddComponent<BoxCollider>();
    zoneBox->Size = Vector3(2.0f);
    zoneBox->IsTrigger = true;

    RaycastHit hit;
    // The direction has length 2, yet the distance must come out as 9.5 in world units, the near
    // face of A at 10 - 0.5. The trigger zone is closer but is skipped by default. No frame has
    // run since the colliders were added, so the query must already see them.
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.Object(), wallA);
    EXPECT_NEAR(hit.Distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.Body, nullptr);
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, k_AllLayers, QueryTriggers::Collide));
    EXPECT_EQ(hit.Object(), zone);
    // A stands in front of B, but the mask admits layer 2 alone, so the ray passes through A.
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, LayerBit(2)));
    EXPECT_EQ(hit.Object(), wallB);
    // The limit of 9 ends just short of the face at 9.5.
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 9.0f));

    const auto all = physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Object(), wallA);
    EXPECT_EQ(all[1].Object(), wallB);

    // The walls end at y = 2. A sphere centred at 1.8 meets the flat face, and its centre stops
    // one radius early, at 9.0, while the contact point is at 9.5. At 2.6 its lowest point is 2.1,
    // so it clears the wall.
    ASSERT_TRUE(physics.SphereCast({0, 1.8f, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.Object(), wallA);
    EXPECT_NEAR(hit.Distance, 9.5f - 0.5f, 0.05f);
    EXPECT_NEAR(hit.Point.z, 9.5f, 0.05f);
    EXPECT_FALSE(physics.SphereCast({0, 2.6f, 0}, 0.5f, {0, 0, 1}, hit)) << "passes over the wall";

    // The sphere spans z from 4.5 to 10.5 and touches the zone, which ends at 6, and A, which
    // begins at 9.5. The zone is the nearer of the two, so A coming first shows that the order is
    // not by distance. Triggers count here by default, unlike in the ray casts.
    const auto near = physics.OverlapSphere({0, 0, 7.5f}, 3.0f);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(near[0]->GetGameObject(), wallA) << "creation order";
    EXPECT_EQ(near[1]->GetGameObject(), zone);
    EXPECT_EQ(physics.OverlapSphere({0, 0, 7.5f}, 3.0f, k_AllLayers, QueryTriggers::Ignore).size(), 1u);
    EXPECT_TRUE(physics.OverlapBox({0, 0, 15.0f}, Vector3(1.0f), math::Identity()).empty());
}

TEST_F(PhysicsWorldTest, RayHitsTheRightColliderOfACompoundBody) {
    PhysicsWorld::Get().SetGravity({0.0f, 0.0f, 0.0f});
    GameObject* car = Crate("Car", {0.0f, 0.0f, 0.0f});
    // Roof has no body of its own, so its collider becomes part of the car's body. A hit must then
    // name the child as the object and the parent's Rigidbody as the body.
    GameObject* roof = scene->CreateObject("Roof", car);
    roof->GetTransform().LocalPosition = {0.0f, 3.0f, 0.0f};
    roof->AddComponent<SphereCollider>()->Radius = 0.5f;
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::Get().Raycast({0, 3.0f, -10.0f}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.Object(), roof);
    EXPECT_EQ(hit.Body, car->GetComponent<Rigidbody>());
    ASSERT_TRUE(PhysicsWorld::Get().Raycast({0, 0.0f, -10.0f}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.Object(), car);
    PhysicsWorld::Get().SetGravity({0.0f, -9.81f, 0.0f});
}

TEST_F(PhysicsWorldTest, MeshColliderFromAFilterOrALibraryKey) {
    auto mesh = std::make_shared<MeshData>();
    mesh->Positions = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // The corners are ordered so that the triangles face up: for 0, 2, 1 the edges (20, 0, 20) and
    // (20, 0, 0) have a cross product along +y.
    mesh->Indices = {0, 2, 1, 0, 3, 2};
    MeshLibrary::Add("test/floor", mesh);

    GameObject* byFilter = scene->CreateObject("ByFilter");
    byFilter->AddComponent<MeshFilter>()->SetMesh(mesh);
    byFilter->AddComponent<MeshCollider>();
    std::string error;
    auto roots = SceneFile::BuildFromText(
        R"({"objects":[{"name":"ByKey","position":[100,0,0],"components":[{"type":"MeshCollider","Mesh":"test/floor"}]}]})",
        error);
    ASSERT_EQ(roots.size(), 1u) << error;
    // BuildFromText returns objects that belong to no scene. Adopt takes over ownership, and the
    // collider is then found by the world's queries.
    scene->Adopt(std::move(roots.front()));

    // The two floors are centred at x = 0 and x = 100 and reach 10 each way, so each ray can meet
    // only one of them.
    for (float x : {0.0f, 100.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(PhysicsWorld::Get().Raycast({x + 3.0f, 5.0f, 2.0f}, {0, -1, 0}, hit)) << x;
        EXPECT_NEAR(hit.Distance, 5.0f, 1e-3f);
        EXPECT_NEAR(hit.Normal.y, 1.0f, 1e-3f);
    }
    MeshLibrary::Clear();
}

// A body's hull dropped in any attitude onto scenery made of triangles lands on it: the hull's
// bounds follow it however it is turned.
TEST_F(PhysicsWorldTest, TurnedHullLandsOnATriangleFloor) {
    auto floor = std::make_shared<MeshData>();
    floor->Positions = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    floor->Indices = {0, 2, 1, 0, 3, 2};
    GameObject* ground = scene->CreateObject("Floor");
    ground->AddComponent<MeshFilter>()->SetMesh(floor);
    ground->AddComponent<MeshCollider>();
    // A plank 4 m long, 0.4 m wide and 0.2 m thick.
    auto plank = std::make_shared<MeshData>();
    // The loops fix the corner numbers as 4 * x + 2 * y + z, with 0 for the low and 1 for the high
    // value; corner 5 is (0.2, -0.1, 2.0). The index list below depends on this order.
    for (float x : {-0.2f, 0.2f})
        for (float y : {-0.1f, 0.1f})
            for (float z : {-2.0f, 2.0f}) plank->Positions.push_back({x, y, z});
    plank->Indices = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5, 2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
    const Vector3 attitudes[] = {{0, 0, 0}, {30, 0, 0}, {0, 40, 25}, {70, 20, 0}, {-15, 60, -35}};
    float x = -16.0f;
    std::vector<GameObject*> planks;
    for (const Vector3& degrees : attitudes) {
        GameObject* o = scene->CreateObject("Plank");
        const Quaternion turn(glm::radians(degrees));
        float reach = 0.0f;   // how far the turned plank reaches below its centre
        // Takes the deepest corner after the turn: 0.1 for the flat plank, about 1.09 for the one
        // tipped 30 degrees about x. Starting at this height plus 0.15 leaves the same small gap
        // under each plank, so none begins inside the floor.
        for (const Vector3& corner : plank->Positions) reach = std::max(reach, -(turn * corner).y);
        // The planks stand at x = -10, -4, 2, 8 and 14, all over the floor and further apart than
        // their length of about 4.
        o->GetTransform().LocalPosition = {x += 6.0f, reach + 0.15f, 0.0f};
        o->GetTransform().LocalRotation = turn;
        o->AddComponent<MeshFilter>()->SetMesh(plank);
        o->AddComponent<MeshCollider>()->Convex = true;
        o->AddComponent<Rigidbody>()->Mass = 20.0f;
        planks.push_back(o);
    }
    Frames(240);
    for (size_t i = 0; i < planks.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector3 at = planks[i]->GetTransform().Position();
        // A plank lying flat has its centre at 0.1 and one on its narrow side at 0.2, so both
        // pass; one standing on end would be near 2.
        EXPECT_GT(at.y, 0.05f) << "on the floor, not through it";
        EXPECT_LT(at.y, 0.3f) << "come to rest lying down";
        EXPECT_LT(glm::length(planks[i]->GetComponent<Rigidbody>()->Velocity()), 0.1f);
    }
}

TEST_F(PhysicsWorldTest, RenderPoseIsBlendedBetweenSteps) {
    PhysicsWorld::Get().SetGravity({0.0f, 0.0f, 0.0f});
    GameObject* crate = Crate("Crate", {0.0f, 0.0f, 0.0f});
    auto* body = crate->GetComponent<Rigidbody>();
    body->SetVelocity({0.0f, 0.0f, 60.0f});  // one metre per step
    const float step = Time::FixedDeltaTime();
    Frames(1, step);                         // one step
    // The body has finished one step and stays at z = 1. The half step left over blends the
    // transform between the poses at 0 and 1, which gives 0.5, so body and transform differ on
    // purpose.
    Frames(1, step * 0.5f);                  // half a step owed: no step, render halfway
    EXPECT_NEAR(body->Position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(crate->GetTransform().Position().z, 0.5f, 0.02f);
    PhysicsWorld::Get().SetGravity({0.0f, -9.81f, 0.0f});
}

TEST_F(PhysicsWorldTest, DestroyedBodyLeavesThePhysics) {
    Ground();
    GameObject* crate = Crate("Crate", {0.0f, 0.5f, 0.0f});
    Frames(2);
    Destroy(crate);
    Frames(2);
    RaycastHit hit;
    // The crate's top was at y = 1, above the ground at 0, so a body left behind in the physics
    // would be hit first.
    ASSERT_TRUE(PhysicsWorld::Get().Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.Object()->Name, "Ground");
}

} // namespace
} // namespace podium
