#include "cars/CarNitroController.h"
#include "cars/NitroPickup.h"
#include "platform/input/Input.h"
#include "platform/vehicle/PlayerInput.h"

#include "ai/CarAIRing.h"
#include "ai/CarAITestCar.h"
#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

#include "platform/assets/MeshFilter.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"

#include <vector>

namespace podium {
namespace {

using testing::AddGround;
using testing::AddTestCar;
using testing::TestCarParts;

class CarNitro : public testing::EngineTest {
protected:
    // The test car is put down a few centimetres above the road: its wheels touch after about
    // 7 frames, and a burn needs a wheel on the ground.
    static constexpr int k_LandFrames = 20;

    void SetUp() override {
        EngineTest::SetUp();
        Time::SetFixedDeltaTime(k_FrameSeconds);  // one physics step per frame
    }

    // A car with a visible body and the nitro, on the stadium's first straight.
    TestCarParts AddNitroCar(Scene& scene, const Vector3& position = {0, 0, 20}) {
        return AddTestCar(scene, position, {0, 0, 1}, [](GameObject& car) {
            auto body = std::make_unique<GameObject>("Body");
            body->GetTransform().LocalPosition = Vector3(0.0f, 0.8f, 0.1f);
            body->GetTransform().LocalScale = Vector3(1.8f, 0.8f, 4.2f);
            body->AddComponent<MeshFilter>()->SetMesh(Primitives::Cube(), "primitives/Cube");
            body->AddComponent<MeshRenderer>();
            car.AdoptChild(std::move(body));
            car.AddComponent<CarNitroController>();
        });
    }

    Scene& SetUpStadium() {
        Scene& scene = MakeScene();
        testing::AddGroundAndTrack(scene, testing::StadiumPoints());
        return scene;
    }

    static std::vector<float> MotorTorques(const CarController& controller) {
        std::vector<float> torques;
        for (const WheelCollider* wheel : controller.WheelColliders()) torques.push_back(wheel->MotorTorque);
        return torques;
    }
};

TEST_F(CarNitro, BurnDrivesEveryWheelAndClearsTheTorqueOnceAfterwards) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddNitroCar(scene);
    CarNitroController* nitro = car.Car->GetComponent<CarNitroController>();
    Frames(k_LandFrames);
    ASSERT_EQ(car.Controller->WheelColliders().size(), 4u);
    nitro->ForceActivate();
    Frames(1);
    const float boost = car.Controller->EngineTorque * 7.0f;
    EXPECT_EQ(MotorTorques(*car.Controller), std::vector<float>(4, boost)) << "front wheels too";
    EXPECT_EQ(car.Controller->GasInput, 1.0f);
    EXPECT_EQ(car.Controller->EngineRpm, car.Controller->MaxEngineRpm - 1000.0f);

    // About 90 steps burn; the step after the last one clears. The gas stays pressed (nobody
    // releases it here), so on the step after that the car's own drive is back on the rear wheels.
    int burnSteps = 1;
    while (nitro->RemainingSeconds() > 0.0f && burnSteps < 200) {
        Frames(1);
        ++burnSteps;
        ASSERT_EQ(MotorTorques(*car.Controller), std::vector<float>(4, boost)) << burnSteps;
    }
    EXPECT_NEAR(burnSteps, 90, 1);
    Frames(1);
    EXPECT_EQ(MotorTorques(*car.Controller), std::vector<float>(4, 0.0f)) << "cleared on the first step after";
    Frames(1);
    const std::vector<float> after = MotorTorques(*car.Controller);
    EXPECT_GT(after[2], 0.0f) << "and not again";
    EXPECT_LT(after[2], boost);
    EXPECT_EQ(nitro->BurnCount(), 1);
}

// Nothing fires a burn on a car that cannot use it: turned past 60 degrees, or with every wheel
// in the air.
TEST_F(CarNitro, NeverFiresOnATiltedOrAirborneCar) {
    struct Case {
        const char* Name;
        float RollDegrees;
        float Height;   // m above where the car stands
        bool Fires;
    };
    const Case cases[] = {{"upright", 0.0f, 0.0f, true},
                          {"leaning a little", 10.0f, 0.0f, true},
                          {"on its side", 90.0f, 0.0f, false},
                          {"on its roof", 180.0f, 0.0f, false},
                          {"in the air", 0.0f, 3.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        World::Reset();
        Scene& scene = SetUpStadium();
        TestCarParts car = AddNitroCar(scene);
        CarNitroController* nitro = car.Car->GetComponent<CarNitroController>();
        Frames(k_LandFrames);
        // Held in the pose for the check: the wheels read the ground as they would lying there.
        Rigidbody* body = car.Controller->Rigid();
        body->IsKinematic = true;
        body->SetPosition(body->Position() + Vector3(0.0f, c.Height, 0.0f));
        body->SetRotation(glm::angleAxis(c.RollDegrees * math::k_Deg2Rad, math::k_Forward));
        Frames(2);
        nitro->AddNitro();
        nitro->Activate();
        nitro->ForceActivate();
        EXPECT_EQ(nitro->BurnCount(), c.Fires ? 1 : 0);
        EXPECT_EQ(nitro->HasNitro(), !c.Fires) << "a refused charge stays stored";
    }
}

// The player's nitro key fires a stored charge, once; without a charge it does nothing.
TEST_F(CarNitro, ThePlayersNitroKeyFiresAStoredCharge) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddNitroCar(scene);
    car.Car->AddComponent<PlayerInput>();
    CarNitroController* nitro = car.Car->GetComponent<CarNitroController>();
    Frames(k_LandFrames);
    Input::SetKey(Key::N, true);
    Frames(3);
    EXPECT_EQ(nitro->BurnCount(), 0) << "no charge, no burn";
    nitro->AddNitro();
    Frames(3);
    Input::SetKey(Key::N, false);
    EXPECT_EQ(nitro->BurnCount(), 1);
    EXPECT_GT(nitro->RemainingSeconds(), 1.0f);
    EXPECT_FALSE(nitro->HasNitro());
}

TEST_F(CarNitro, BrakingWastesTheBurn) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddNitroCar(scene);
    CarNitroController* nitro = car.Car->GetComponent<CarNitroController>();
    Frames(k_LandFrames);
    car.Controller->BrakeInput = 0.8f;
    nitro->ForceActivate();
    Frames(30);
    EXPECT_EQ(car.Controller->GasInput, 0.0f);
    for (float torque : MotorTorques(*car.Controller)) EXPECT_LT(torque, car.Controller->EngineTorque * 7.0f);
    EXPECT_NEAR(nitro->RemainingSeconds(), 1.0f, 1e-3f) << "the burn ran down all the same";
}

TEST_F(CarNitro, FlameRidesAnInvisibleCopyOfTheBodyShownOnlyWhileBurning) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddNitroCar(scene);
    CarNitroController* nitro = car.Car->GetComponent<CarNitroController>();
    GameObject* effect = nitro->EffectObject();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Name, "EffectMesh");
    EXPECT_EQ(effect->Parent(), car.Car) << "beside the body, under the body's parent";
    const Transform& t = effect->GetTransform();
    EXPECT_NEAR(t.LocalScale.z, 4.2f * 1.01f, 1e-5f);
    EXPECT_NEAR(t.LocalPosition.y, 0.8f * 1.01f, 1e-5f);
    EXPECT_FALSE(effect->GetComponent<MeshRenderer>()->Enabled()) << "the copy is never drawn";
    ParticleSystem* flame = effect->GetComponentInChildren<ParticleSystem>(true);
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->MeshObject.Get(), effect);
    EXPECT_EQ(flame->Shape, ParticleShape::Mesh);

    Frames(k_LandFrames);
    EXPECT_FALSE(effect->ActiveSelf());
    nitro->ForceActivate();
    Frames(1);
    EXPECT_TRUE(effect->ActiveSelf());
    ASSERT_TRUE(FramesUntil([&] { return nitro->RemainingSeconds() == 0.0f; }, 200));
    EXPECT_TRUE(effect->ActiveSelf()) << "shown through the last step of the burn";
    Frames(1);
    EXPECT_FALSE(effect->ActiveSelf()) << "hidden on the step that clears the torque";
}

// A car model also carries a shadow caster and a far body; they may come first among its
// renderers, and the flame must still take the body's shape.
TEST_F(CarNitro, FlameTakesTheBodySeenCloseUpNotTheShadowCasterOrTheFarBody) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddTestCar(scene, {0, 0, 20}, {0, 0, 1}, [](GameObject& car) {
        auto part = [&car](const char* name, float lengthMetres) {
            auto node = std::make_unique<GameObject>(name);
            node->GetTransform().LocalScale = Vector3(1.8f, 0.8f, lengthMetres);
            node->AddComponent<MeshFilter>()->SetMesh(Primitives::Cube(), "primitives/Cube");
            MeshRenderer* renderer = node->AddComponent<MeshRenderer>();
            car.AdoptChild(std::move(node));
            return renderer;
        };
        part("Shadow", 3.0f)->ShadowOnly = true;
        part("Far Body", 3.5f)->MinViewDistance = 30.0f;
        part("Body", 4.2f)->MaxViewDistance = 30.5f;
        car.AddComponent<CarNitroController>();
    });
    GameObject* effect = car.Car->GetComponent<CarNitroController>()->EffectObject();
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->GetTransform().LocalScale.z, 4.2f * 1.01f, 1e-5f);
}

TEST_F(CarNitro, PickUpGivesOneChargeToTheFirstCarThroughIt) {
    Scene& scene = SetUpStadium();
    TestCarParts car = AddNitroCar(scene);
    CarNitroController* nitro = car.Car->GetComponent<CarNitroController>();
    int raised = 0;
    ScopedConnection counting = NitroPickup::PickedUp.Subscribe([&](NitroPickup&) { ++raised; });
    std::string error;
    std::unique_ptr<GameObject> prefab = SceneFile::InstantiateTemplate("prefabs/NitroPickup.json", error);
    ASSERT_TRUE(prefab) << error;
    GameObject* pickup = Instantiate(*prefab, car.Car->GetTransform().Position() + Vector3(0, 1, 0), math::Identity());
    Ref<GameObject> pickupRef = pickup;
    ASSERT_TRUE(FramesUntil([&] { return !pickupRef; }, 10)) << "the car never collected it";
    EXPECT_TRUE(nitro->HasNitro());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(nitro->PickupCount(), 1);

    // A second contact in the same step as the first collects nothing more.
    GameObject* twice = Instantiate(*prefab, {50, 1, 50}, math::Identity());
    NitroPickup* can = twice->GetComponent<NitroPickup>();
    Collider* carShell = car.Car->GetComponent<BoxCollider>();
    Frames(k_LandFrames);
    nitro->Activate();
    can->OnTrigger(*carShell);
    can->OnTrigger(*carShell);
    EXPECT_EQ(raised, 2);
    EXPECT_NEAR(nitro->RemainingSeconds(), 3.0f, 1e-6f) << "one extension of the burn";

    // Something without nitro (a stray ball) passes through without collecting.
    auto ball = std::make_unique<GameObject>("Ball");
    Collider* ballCollider = ball->AddComponent<SphereCollider>();
    scene.Adopt(std::move(ball));
    GameObject* third = Instantiate(*prefab, {60, 1, 50}, math::Identity());
    third->GetComponent<NitroPickup>()->OnTrigger(*ballCollider);
    EXPECT_FALSE(third->GetComponent<NitroPickup>()->Collected());
    EXPECT_EQ(raised, 2);

    // A can that its spawner places again only hides, and collects again once rearmed.
    GameObject* kept = Instantiate(*prefab, {70, 1, 50}, math::Identity());
    const Ref<GameObject> keptRef = kept;
    NitroPickup* keptCan = kept->GetComponent<NitroPickup>();
    keptCan->Reusable = true;
    keptCan->OnTrigger(*carShell);
    EXPECT_EQ(raised, 3);
    Frames(1);
    ASSERT_TRUE(keptRef) << "kept for the next placement";
    EXPECT_FALSE(kept->ActiveSelf());
    EXPECT_TRUE(keptCan->Collected());
    keptCan->Rearm();
    kept->SetActive(true);
    keptCan->OnTrigger(*carShell);
    EXPECT_EQ(raised, 4);
}

} // namespace
} // namespace podium
