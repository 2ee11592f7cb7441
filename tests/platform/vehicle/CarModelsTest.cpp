/*
 * Loads every car prefab found on disk, checks the parts that driving code relies on, then drives
 * all of them at once on one wide road. The cars load side by side, and the handles, controllers
 * and start positions share the index of the sorted prefab list, so a failure can be traced to its
 * file. Order matters: the structure is checked first, then the cars settle under no gas, and only
 * then is full gas given and the result measured after ten seconds.
 */
#include "platform/assets/AssetLoader.h"
#include "platform/assets/MeshFilter.h"
#include "platform/core/Paths.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarModel.h"
#include "platform/vehicle/CarRig.h"
#include "platform/vehicle/WheelCollider.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace podium {
namespace {

// Every car prefab the content tool wrote.
std::vector<std::string> CarPrefabs() {
    std::vector<std::string> keys;
    const auto dir = std::filesystem::path(Paths::AssetsDir()) / "models" / "cars";
    std::error_code ec;
    // With the error code passed in, a missing directory yields an empty list instead of an
    // exception, and the count check in the test then reports it.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") keys.push_back("models/cars/" + entry.path().filename().string());
    // Directory order is unspecified; sorting gives each car the same lane on every run.
    std::sort(keys.begin(), keys.end());
    return keys;
}

class CarModelsTest : public testing::EngineTest {};

TEST_F(CarModelsTest, EveryCarCarriesItsNamedPartsAndDrives) {
    const std::vector<std::string> prefabs = CarPrefabs();
    ASSERT_GE(prefabs.size(), 6u) << "podium-models writes the cars";
    Scene& scene = MakeScene();
    testing::MakeRoad(scene, 2000.0f, 300.0f);
    std::vector<AssetHandle> handles;
    float x = -120.0f;
    // All loads start before any is waited for. The increment comes first, so the cars stand at x
    // = -108, -96, -84 and so on, 12 m apart on a road reaching from -150 to 150.
    for (const std::string& key : prefabs) handles.push_back(AssetLoader::InstantiateAsync(key, {x += 12.0f, 0.95f, 0.0f}, math::Identity()));
    std::vector<CarController*> cars;
    std::vector<float> startX;
    for (size_t i = 0; i < handles.size(); ++i) {
        ASSERT_TRUE(AssetLoader::WaitForCompletion(handles[i])) << prefabs[i] << ": " << handles[i].Error();
        GameObject* car = handles[i].Instance();
        ASSERT_NE(car, nullptr);
        SCOPED_TRACE(prefabs[i]);
        GameObject* body = car->Find(std::string(car_model::k_Body));
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->GetComponent<MeshRenderer>(), nullptr);
        EXPECT_GE(body->GetComponent<MeshRenderer>()->Materials.size(), 4u) << "paint, glass, trim, lamps";
        for (std::string_view wheel : car_model::k_Wheels) EXPECT_NE(car->Find(std::string(wheel)), nullptr) << wheel;
        GameObject* com = nullptr;
        car->Walk([&](GameObject& o) {
            // Gives true until the first object of that name turns up, then false.
            if (o.Name == car_model::k_CentreOfMass) com = &o;
            return com == nullptr;
        });
        ASSERT_NE(com, nullptr);
        // An exact comparison works here because 0 and -0.5 have exact float values.
        EXPECT_EQ(com->GetTransform().LocalPosition, Vector3(0.0f, -0.5f, 0.0f)) << "where the vehicle set-up puts it";
        auto* collider = car->GetComponent<MeshCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->Convex);
        EXPECT_NE(collider->Mesh(), nullptr);
        auto* controller = car->GetComponent<CarController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(controller->FrontLeftWheel && controller->FrontRightWheel && controller->RearLeftWheel &&
                    controller->RearRightWheel);
        EXPECT_EQ(car->GetComponentsInChildren<WheelCollider>().size(), 4u);
        controller->ExternalControl = true;
        cars.push_back(controller);
        startX.push_back(car->GetTransform().Position().x);
    }
    // A second and a half to drop from the spawn height and come to rest on the wheels, before any
    // gas.
    Frames(90);
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(prefabs[i]);
        for (WheelCollider* wheel : cars[i]->WheelColliders()) EXPECT_TRUE(wheel->IsGrounded());
        EXPECT_GT(cars[i]->GetTransform().Up().y, 0.99f);
        cars[i]->GasInput = 1.0f;
    }
    Frames(60 * 10);
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(prefabs[i]);
        EXPECT_GT(cars[i]->Speed(), 100.0f);
        EXPECT_NEAR(cars[i]->GetTransform().Position().x, startX[i], 1.5f) << "drives straight";
        EXPECT_GT(cars[i]->GetTransform().Up().y, 0.98f);
        // The visible wheels follow their colliders: on the ground.
        GameObject* wheel = cars[i]->FrontLeftWheel.Get();
        Vector3 centre;
        Quaternion turn;
        cars[i]->WheelColliders().front()->GetWorldPose(centre, turn);
        EXPECT_NEAR(wheel->GetTransform().Position().y, centre.y, 1e-3f);
        // The road's top is at y = 0, so the wheel's centre less its radius is the height of its
        // lowest point: a 0.34 m wheel resting on the road has its centre near 0.34.
        EXPECT_NEAR(centre.y - cars[i]->WheelColliders().front()->Radius, 0.0f, 0.05f) << "touching the road";
    }
    // Released last, as the list of cars holds plain pointers into these instances.
    for (AssetHandle& h : handles) AssetLoader::Release(h);
}

} // namespace
} // namespace podium
