/*
 * Runs the vehicle set-up command on car files in a temporary asset folder and checks what it
 * leaves on disk. Text goes out through WriteModel, RunOnFile works on that path, and the result
 * is then compared as text or loaded again through SceneFile and, in two tests, driven. Successful
 * runs must leave a complete car, and refused runs must explain themselves and leave the text as
 * it was. A second fixture registers an importer whose model is built in code, so that a prefab
 * can refer to nodes its own file does not hold. Where a rewritten file is loaded again, the scene
 * cache is cleared first.
 */
#include "cars/authoring/VehicleSetupCommand.h"

#include "ai/CarAI.h"
#include "cars/CarId.h"
#include "cars/CarNitroController.h"
#include "cars/CarRespawnController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WheelCollider.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"
#include "track/PositionTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace podium {
namespace {

// A car model as an import leaves it: drawn parts, a controller, no colliders, no game parts.
std::string ModelText(bool withCom = true, int wheelCount = 4) {
    // The order is front left, front right, rear left, rear right, and callers take the first
    // wheelCount entries: 3 leaves out the rear right wheel. The count must not exceed 4, the size
    // of this array.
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
    // The body comes first and without a comma; each wheel and "COM" brings its own leading comma.
    // The list therefore stays valid JSON for any wheel count from 0 to 4, with or without "COM".
    std::string children = R"({"name": "Body", "position": [0, 0.8, 0], "scale": [1.8, 0.7, 4.2],
        "components": [{"type": "MeshFilter", "Mesh": "primitives/Cube"}, {"type": "MeshRenderer"}]})";
    for (int i = 0; i < wheelCount; ++i) children += std::string(",\n") + wheels[i];
    // The height of 0.4 differs from the -0.5 that the first test expects after the set-up, so
    // that check passes only if the run has moved the object.
    if (withCom) children += R"(, {"name": "COM", "position": [0, 0.4, 0]})";
    // UseDamage starts as true because the prepared car is expected to have it false. The text has
    // no wheel colliders, mesh collider, CarId or nitro component either, so finding them later
    // shows that the run added them.
    return R"({"objects": [{"name": "Racer", "components": [
        {"type": "Rigidbody", "Mass": 1200},
        {"type": "CarController", "MaxSpeed": 180, "UseDamage": true}],
      "children": [)" + children + "]}]}";
}

class VehicleSetupCommandTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // ModelText names its meshes "primitives/Cube" and "primitives/Cylinder", which are engine
        // primitives and not files in the temporary folder.
        Primitives::Register();
    }

    // Each call writes the same key, so a later call in one test replaces the earlier text.
    // RunOnFile takes the returned path, while template loading takes the key
    // "models/cars/racer.json".
    std::string WriteModel(const std::string& text) {
        m_Assets.Write("models/cars/racer.json", text);
        return m_Assets.PathOf("models/cars/racer.json");
    }

    testing::TempAssets m_Assets;
};

TEST_F(VehicleSetupCommandTest, WritesAPreparedCarThatLoadsAndDrives) {
    const std::string path = WriteModel(ModelText());
    std::string message;
    // With an empty object name the command has to find the car in the file by itself. The message
    // is filled on success too, and here it must name a wheel it worked on.
    ASSERT_TRUE(VehicleSetupCommand::RunOnFile(path, "", message)) << message;
    EXPECT_NE(message.find("Racer_FL_Wheel"), std::string::npos) << message;

    // The file has just been rewritten under the same key, so the cache is emptied to make the
    // next load reflect the text on disk.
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
    // Exactly four: one collider for each wheel, with none doubled.
    ASSERT_EQ(wheels.size(), 4u);
    for (const WheelCollider* wheel : wheels) EXPECT_FLOAT_EQ(wheel->SuspensionDistance, 0.1f);
    ASSERT_NE(car->Find("Body")->GetComponent<MeshCollider>(), nullptr);
    EXPECT_TRUE(car->Find("Body")->GetComponent<MeshCollider>()->Convex);
    ASSERT_NE(car->GetComponent<CarId>(), nullptr);
    EXPECT_TRUE(CarId::IsWellFormed(car->GetComponent<CarId>()->Value()));
    EXPECT_NE(car->GetComponent<CarNitroController>(), nullptr);
    EXPECT_EQ(car->Find("COM")->GetTransform().LocalPosition, Vector3(0.0f, -0.5f, 0.0f));
    // Looked up by type name: no component of this type may remain on the finished car.
    EXPECT_EQ(car->GetComponentByTypeName("VehicleSetupHelper"), nullptr);

    // On flat ground, full throttle takes it forwards.
    Scene& scene = MakeScene();
    GameObject* ground = scene.CreateObject("Ground");
    // The box is 1 m high and centred at -0.5, which puts its top at y = 0. The height check at
    // the end relies on this: a car well below 0 has sunk through.
    ground->GetTransform().LocalPosition = {0.0f, -0.5f, 0.0f};
    ground->AddComponent<BoxCollider>()->Size = {400.0f, 1.0f, 400.0f};
    car->GetTransform().LocalPosition = {0.0f, 0.1f, 0.0f};
    // The scene takes ownership here and leaves the unique_ptr empty, so the car is reached
    // through the returned pointer from now on.
    GameObject* live = scene.Adopt(std::move(car));
    auto* drive = live->GetComponent<CarController>();
    // The car starts 0.1 m up; a second's worth of frames lets it settle on its suspension before
    // the throttle opens.
    Frames(60);
    drive->GasInput = 1.0f;
    Frames(300);
    const Vector3 at = live->GetTransform().Position();
    EXPECT_GT(at.z, 30.0f) << "five seconds of full throttle";
    EXPECT_LT(std::fabs(at.x), 3.0f);
    EXPECT_GT(at.y, -0.2f) << "standing on its wheels, not through the ground";
    EXPECT_GT(drive->Speed(), 40.0f);
}

// Comparing the whole text covers every kind of repeat at once: a new CarId value, a second
// collider or a reordered component would each change it. The reference text is read after the
// first run, since that run is meant to change the file.
TEST_F(VehicleSetupCommandTest, ASecondRunKeepsTheIdentityAndAddsNothing) {
    const std::string path = WriteModel(ModelText());
    std::string message;
    ASSERT_TRUE(VehicleSetupCommand::RunOnFile(path, "Racer", message)) << message;
    const std::optional<std::string> first = ReadFile(path);
    ASSERT_TRUE(VehicleSetupCommand::RunOnFile(path, "Racer", message)) << message;
    EXPECT_EQ(ReadFile(path), first);
}

// One input the command must turn down. Object is the path handed to RunOnFile, empty to let it
// choose; Says is a fragment the message must contain; Text is both what is written and what must
// still be there afterwards.
struct RefusedCase {
    const char* Label;
    std::string Text;
    std::string Object;
    const char* Says;
};

TEST_F(VehicleSetupCommandTest, RefusesAndLeavesTheFileAlone) {
    // The shared prefab is a complete car that really exists, so its case is refused because the
    // car belongs to another file and not because the reference leads nowhere.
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
        // An exact comparison, so even saving the same content with different formatting would
        // fail.
        EXPECT_EQ(ReadFile(path), std::optional<std::string>(c.Text));
    }
}

// An imported model kind of its own, built in code: the drawn body, four wheels and "COM".
constexpr const char* k_ModelKey = "models/kart.setupmodel";
// Read each time BuildKartModel runs, not when the importer is registered, so a test can move the
// kart's centre of mass before loading. It outlives a single test, which is why SetUp puts it
// back.
Vector3 s_ModelComAt{0.0f, -0.5f, 0.0f};

// Gives the root six children: the body, four wheels and "COM". AdoptChild takes ownership of each
// child and returns a plain pointer to it, and the caller owns the root. Names and places are
// paired by index, so both arrays must keep the same order.
std::unique_ptr<GameObject> BuildKartModel() {
    auto root = std::make_unique<GameObject>("Kart");
    GameObject* body = root->AdoptChild(std::make_unique<GameObject>("Body"));
    body->AddComponent<MeshRenderer>();
    const char* names[] = {"Kart_FL_Wheel", "Kart_FR_Wheel", "Kart_RL_Wheel", "Kart_RR_Wheel"};
    const Vector3 places[] = {{-0.7f, 0.3f, 1.0f}, {0.7f, 0.3f, 1.0f}, {-0.7f, 0.3f, -1.0f}, {0.7f, 0.3f, -1.0f}};
    for (int i = 0; i < 4; ++i)
        root->AdoptChild(std::make_unique<GameObject>(names[i]))->GetTransform().LocalPosition = places[i];
    root->AdoptChild(std::make_unique<GameObject>("COM"))->GetTransform().LocalPosition = s_ModelComAt;
    return root;
}

// Adds the code-built model to the base fixture. The importer callbacks ignore the path they are
// given, so nothing has to be written at k_ModelKey.
class VehicleSetupOnModelTest : public VehicleSetupCommandTest {
protected:
    void SetUp() override {
        VehicleSetupCommandTest::SetUp();
        // SetUp runs before each test, but a function's static is initialised once per process, so
        // the importer is registered a single time however many tests use this fixture.
        static const bool registered = [] {
            SceneFile::RegisterImporter(".setupmodel", {[](const std::string&, std::string&) { return true; },
                                                        [](const std::string&, std::string&) { return BuildKartModel(); }});
            return true;
        }();
        (void)registered;
        s_ModelComAt = Vector3(0.0f, -0.5f, 0.0f);
    }

    // The prefab around the model: a body and its controller on the root, the hull collider too.
    static std::string PrefabText() {
        // The root already carries the hull collider and the model's "COM" already stands at -0.5,
        // so the set-up has nothing to change inside the model. The refusal test takes away one of
        // these conditions at a time in its case list.
        return std::string(R"({"objects": [{"prefab": ")") + k_ModelKey + R"(", "name": "Kart", "components": [
            {"type": "Rigidbody", "Mass": 600}, {"type": "MeshCollider", "Convex": true},
            {"type": "CarController"}]}]})";
    }
};

TEST_F(VehicleSetupOnModelTest, TheModelStaysAReferenceWithTheAdditionsBeside) {
    const std::string path = WriteModel(PrefabText());
    std::string message;
    ASSERT_TRUE(VehicleSetupCommand::RunOnFile(path, "", message)) << message;
    const std::string text = ReadFile(path).value_or("");
    EXPECT_NE(text.find(std::string("\"prefab\": \"") + k_ModelKey + "\""), std::string::npos) << text;
    // The saved file may hold only the reference and the additions. A "Body" or "MeshRenderer" in
    // it would mean the model had been expanded into the prefab and would no longer follow its
    // source.
    EXPECT_EQ(text.find("\"Body\""), std::string::npos) << "the model's own nodes are not copied out";
    EXPECT_EQ(text.find("\"MeshRenderer\""), std::string::npos);

    SceneFile::ClearCache();
    std::string error;
    std::vector<std::unique_ptr<GameObject>> roots = SceneFile::LoadFile(path, error);
    ASSERT_EQ(roots.size(), 1u) << error;
    GameObject& car = *roots.front();
    EXPECT_EQ(car.ChildCount(), 7u) << "the model's six objects and the wheel colliders";
    const auto* controller = car.GetComponent<CarController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->RearLeftWheel.Get(), nullptr);
    // The reference is saved in the prefab, yet must resolve to the very object that the model
    // brings in on loading.
    EXPECT_EQ(controller->RearLeftWheel.Get(), car.Find("Kart_RL_Wheel"));
    EXPECT_EQ(car.GetComponentsInChildren<WheelCollider>().size(), 4u);
    // Still the one from the prefab's root: the run must not add a second hull to the body.
    EXPECT_EQ(car.GetComponentsInChildren<MeshCollider>().size(), 1u);
    EXPECT_NE(car.GetComponent<CarId>(), nullptr);
    EXPECT_NE(car.GetComponent<CarNitroController>(), nullptr);

    // Running it again changes nothing.
    ASSERT_TRUE(VehicleSetupCommand::RunOnFile(path, "", message)) << message;
    EXPECT_EQ(ReadFile(path).value_or(""), text);
}

TEST_F(VehicleSetupOnModelTest, ChangesInsideTheModelAreRefused) {
    struct Case {
        const char* Label;
        std::string Text;
        const char* Says;
    };
    // Must come before the loop, because the model is built when the prefab is loaded and not when
    // its text is put together. Here "COM" is away from where the set-up wants it, and moving it
    // would mean editing the model.
    s_ModelComAt = Vector3(0.0f, 0.2f, 0.3f);
    const std::string movesCom = PrefabText();
    const Case cases[] = {
        {"the centre of mass moves", movesCom, "\"COM\""},
        {"the body gets its collider",
         std::string(R"({"objects": [{"prefab": ")") + k_ModelKey +
             R"(", "name": "Kart", "components": [{"type": "CarController"}]}]})",
         "\"Body\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Both cases use the same file key and the same model key, so each starts with an empty
        // cache.
        SceneFile::ClearCache();
        const std::string path = WriteModel(c.Text);
        std::string message;
        EXPECT_FALSE(VehicleSetupCommand::RunOnFile(path, "", message));
        EXPECT_NE(message.find(c.Says), std::string::npos) << message;
        EXPECT_NE(message.find("nothing written"), std::string::npos) << message;
        EXPECT_EQ(ReadFile(path), std::optional<std::string>(c.Text));
    }
}

// The game's own car prefabs, set up again in a copy of their folder: the set-up must leave each
// one loading with every part and driving.
TEST_F(VehicleSetupCommandTest, ShippedCarsComeThroughTheSetUpAndDrive) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(PODIUM_SOURCE_ASSETS) / "models" / "cars";
    std::vector<std::string> keys;
    std::error_code ec;
    // With an error code the iterator does not throw on a missing folder but comes out as the end
    // iterator. The key list then stays empty and the test is skipped.
    for (const auto& entry : fs::directory_iterator(shipped, ec)) {
        const std::string name = entry.path().filename().string();
        fs::create_directories(m_Assets.PathOf("models/cars"));
        // Every entry is copied, not just the prefabs, because a prefab may need the files beside
        // it; only the .json files become keys to set up.
        fs::copy_file(entry.path(), m_Assets.PathOf("models/cars/" + name));
        if (entry.path().extension() == ".json") keys.push_back("models/cars/" + name);
    }
    if (keys.empty()) GTEST_SKIP() << "no car prefab has been generated yet";
    // The nitro component lays its flame prefab over the body.
    fs::copy(fs::path(PODIUM_SOURCE_ASSETS) / "prefabs", m_Assets.PathOf("prefabs"), fs::copy_options::recursive);
    // Directory order is unspecified; sorting gives each car the same place on the ground in every
    // run.
    std::sort(keys.begin(), keys.end());

    Scene& scene = MakeScene();
    GameObject* ground = scene.CreateObject("Ground");
    ground->GetTransform().LocalPosition = {0.0f, -0.5f, 400.0f};
    auto* road = ground->AddComponent<BoxCollider>();
    // Centred at z = 400 and 1200 m long, the ground reaches from z = -200 to z = 1000, which
    // leaves the cars, starting at z = 0, a kilometre ahead of them.
    road->Size = {400.0f, 1.0f, 1200.0f};
    road->Friction = 1.0f;   // tarmac, as the circuits' roads
    std::vector<CarController*> cars;
    // Starts one step before the first car, since x grows by 10 before each use. With 12 cars it
    // begins at -60, the first stands at x = -50 and the last at x = 60, 10 m apart so that they
    // do not touch at the start.
    float x = -10.0f * static_cast<float>(keys.size()) * 0.5f;
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        std::string message, error;
        ASSERT_TRUE(VehicleSetupCommand::RunOnFile(m_Assets.PathOf(key), "", message)) << message;
        SceneFile::ClearCache();
        ASSERT_TRUE(SceneFile::Prepare(key, error)) << error;
        std::unique_ptr<GameObject> car = SceneFile::InstantiateTemplate(key, error);
        ASSERT_NE(car, nullptr) << error;
        for (const char* part : {CarAI::k_TypeName, CarId::k_TypeName, PositionTracker::k_TypeName,
                                 CarRespawnController::k_TypeName, CarNitroController::k_TypeName})
            EXPECT_NE(car->GetComponentByTypeName(part), nullptr) << part;
        const auto* hull = car->GetComponentInChildren<MeshCollider>(true);
        ASSERT_NE(hull, nullptr);
        EXPECT_TRUE(hull->Convex);
        EXPECT_NE(const_cast<MeshCollider*>(hull)->Mesh(), nullptr) << "the model's meshes still load";
        car->GetTransform().LocalPosition = {x += 10.0f, 0.3f, 0.0f};
        auto* controller = scene.Adopt(std::move(car))->GetComponent<CarController>();
        ASSERT_NE(controller, nullptr);
        // From here on the test itself supplies the car's input.
        controller->ExternalControl = true;
        cars.push_back(controller);
    }
    Frames(60);
    for (CarController* car : cars) car->GasInput = 1.0f;
    Frames(300);
    // Cars were added in key order and a failed ASSERT leaves the test, so cars[i] belongs to
    // keys[i].
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_GT(cars[i]->Speed(), 60.0f);
        EXPECT_GT(cars[i]->GetTransform().Up().y, 0.95f);
    }
}

} // namespace
} // namespace podium
