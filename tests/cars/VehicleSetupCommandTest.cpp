#include "cars/authoring/VehicleSetupCommand.h"

#include "cars/CarId.h"
#include "cars/CarNitroController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Primitives.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WheelCollider.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

#include <string>

namespace podium {
namespace {

// A car model as an import leaves it: drawn parts, a controller, no colliders, no game parts.
std::string ModelText(bool withCom = true, int wheelCount = 4) {
    const char* wheels[] = {
        R"({"name": "Racer_FL_Wheel", "position": [-0.8, 0.34, 1.35], "scale": [0.25, 0.68, 0.68],
            "components": [{"type": "MeshFilter", "Mesh": "primitives/Cylinder"}, {"type": "MeshRenderer"}]})",
        R"({"name": "Racer_FR_Wheel", "position": [0.8, 0.34, 1.35], "scale": [0.25, 0.68, 0.68],
            "components": [{"type": "MeshFilter", "Mesh": "primitives/Cylinder"}, {"type": "MeshRenderer"}]})",
        R"({"name": "Racer_RL_Wheel", "position": [-0.8, 0.34, -1.3], "scale": [0.25, 0.68, 0.68],
            "components": [{"type": "MeshFilter", "Mesh": "primitives/Cylinder"}, {"type": "MeshRenderer"}]})",
        R"({"name": "Racer_RR_Wheel", "position": [0.8, 0.34, -1.3], "scale": [0.25, 0.68, 0.68],
            "components": [{"type": "MeshFilter", "Mesh": "primitives/Cylinder"}, {"type": "MeshRenderer"}]})",
    };
    std::string children = R"({"name": "Body", "position": [0, 0.8, 0], "scale": [1.8, 0.7, 4.2],
        "components": [{"type": "MeshFilter", "Mesh": "primitives/Cube"}, {"type": "MeshRenderer"}]})";
    for (int i = 0; i < wheelCount; ++i) children += std::string(",\n") + wheels[i];
    if (withCom) children += R"(, {"name": "COM", "position": [0, 0.4, 0]})";
    return R"({"objects": [{"name": "Racer", "components": [
        {"type": "Rigidbody", "Mass": 1200},
        {"type": "CarController", "MaxSpeed": 180, "UseDamage": true}],
      "children": [)" + children + "]}]}";
}

class VehicleSetupCommandTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Primitives::Register();
    }

    std::string WriteModel(const std::string& text) {
        m_Assets.Write("models/cars/racer.json", text);
        return m_Assets.PathOf("models/cars/racer.json");
    }

    testing::TempAssets m_Assets;
};

TEST_F(VehicleSetupCommandTest, WritesAPreparedCarThatLoadsAndDrives) {
    const std::string path = WriteModel(ModelText());
    std::string message;
    ASSERT_TRUE(VehicleSetupCommand::RunOnFile(path, "", message)) << message;
    EXPECT_NE(message.find("Racer_FL_Wheel"), std::string::npos) << message;

    SceneFile::ClearCache();
    std::string error;
    std::unique_ptr<GameObject> car = SceneFile::InstantiateTemplate("models/cars/racer.json", error);
    ASSERT_NE(car, nullptr) << error;
    auto* controller = car->GetComponent<CarController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->FrontLeftWheel.Get(), nullptr) << "wheel references survive the file";
    EXPECT_EQ(controller->FrontLeftWheel->Name, "Racer_FL_Wheel");
    EXPECT_EQ(controller->RearRightWheel->Name, "Racer_RR_Wheel");
    EXPECT_FALSE(controller->UseDamage);
    const std::vector<WheelCollider*> wheels = car->GetComponentsInChildren<WheelCollider>(true);
    ASSERT_EQ(wheels.size(), 4u);
    for (const WheelCollider* wheel : wheels) EXPECT_FLOAT_EQ(wheel->SuspensionDistance, 0.1f);
    ASSERT_NE(car->Find("Body")->GetComponent<MeshCollider>(), nullptr);
    EXPECT_TRUE(car->Find("Body")->GetComponent<MeshCollider>()->Convex);
    ASSERT_NE(car->GetComponent<CarId>(), nullptr);
    EXPECT_TRUE(CarId::IsWellFormed(car->GetComponent<CarId>()->Value()));
    EXPECT_NE(car->GetComponent<CarNitroController>(), nullptr);
    EXPECT_EQ(car->Find("COM")->GetTransform().LocalPosition, Vector3(0.0f, -0.5f, 0.0f));
    EXPECT_EQ(car->GetComponentByTypeName("VehicleSetupHelper"), nullptr);

    // On flat ground, full throttle takes it forwards.
    Scene& scene = MakeScene();
    GameObject* ground = scene.CreateObject("Ground");
    ground->GetTransform().LocalPosition = {0.0f, -0.5f, 0.0f};
    ground->AddComponent<BoxCollider>()->Size = {400.0f, 1.0f, 400.0f};
    car->GetTransform().LocalPosition = {0.0f, 0.1f, 0.0f};
    GameObject* live = scene.Adopt(std::move(car));
    auto* drive = live->GetComponent<CarController>();
    Frames(60);
    drive->GasInput = 1.0f;
    Frames(300);
    const Vector3 at = live->GetTransform().Position();
    EXPECT_GT(at.z, 30.0f) << "five seconds of full throttle";
    EXPECT_LT(std::fabs(at.x), 3.0f);
    EXPECT_GT(at.y, -0.2f) << "standing on its wheels, not through the ground";
    EXPECT_GT(drive->Speed(), 40.0f);
}

TEST_F(VehicleSetupCommandTest, ASecondRunKeepsTheIdentityAndAddsNothing) {
    const std::string path = WriteModel(ModelText());
    std::string message;
    ASSERT_TRUE(VehicleSetupCommand::RunOnFile(path, "Racer", message)) << message;
    const std::optional<std::string> first = ReadFile(path);
    ASSERT_TRUE(VehicleSetupCommand::RunOnFile(path, "Racer", message)) << message;
    EXPECT_EQ(ReadFile(path), first);
}

struct RefusedCase {
    const char* Label;
    std::string Text;
    std::string Object;
    const char* Says;
};

TEST_F(VehicleSetupCommandTest, RefusesAndLeavesTheFileAlone) {
    m_Assets.Write("prefabs/Shared.json", ModelText());
    const RefusedCase cases[] = {
        {"no COM", ModelText(false), "", "\"COM\""},
        {"three wheels", ModelText(true, 3), "", "not enough wheels"},
        {"no such object", ModelText(), "Racer/Trailer", "no object \"Racer/Trailer\""},
        {"a car from another file", R"({"objects": [{"prefab": "prefabs/Shared.json", "name": "Racer"}]})", "",
         "prefabs/Shared.json"},
        {"not a scene file", "{\"objects\": [", "", "nothing written"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string path = WriteModel(c.Text);
        std::string message;
        EXPECT_FALSE(VehicleSetupCommand::RunOnFile(path, c.Object, message));
        EXPECT_NE(message.find(c.Says), std::string::npos) << message;
        EXPECT_EQ(ReadFile(path), std::optional<std::string>(c.Text));
    }
}

} // namespace
} // namespace podium
