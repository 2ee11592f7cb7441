/*
 * Builds small car models in memory and checks what the vehicle set-up helper makes of them.
 * AddPart and MakeModel turn PartLayout lists into an object tree; WheelNames then asks the helper
 * which wheels it would choose, while RunSetup carries out the whole set-up and reports an error
 * text. A successful set-up takes the helper off the car and a failed one leaves it on, so a test
 * must fetch the component again after each run. The last two tests put the car in a scene, where
 * adding the component starts the set-up only while an AuthoringSession is open.
 */
#include "cars/authoring/VehicleSetupHelper.h"

#include "ai/CarAI.h"
#include "cars/CarId.h"
#include "cars/CarNitroController.h"
#include "cars/CarRespawnController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WheelCollider.h"
#include "support/EngineFixture.h"
#include "track/PositionTracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace podium {
namespace {

// The tests fill this by position, so the field order matters: {"Rear", {}, true, false} is a part
// at its parent's origin with a wheel collider, switched off. Position is local to the parent, not
// to the car's root.
struct PartLayout {
    std::string Name;
    Vector3 Position{0.0f};
    bool WheelCollider = false;
    bool Active = true;
};

GameObject* AddPart(GameObject& parent, const PartLayout& layout) {
    // The parent owns the new part. The returned pointer is only borrowed and dies with the
    // parent, or when DestroyImmediate takes the part or something above it.
    GameObject* part = parent.AdoptChild(std::make_unique<GameObject>(layout.Name));
    part->GetTransform().LocalPosition = layout.Position;
    if (layout.WheelCollider) part->AddComponent<WheelCollider>();
    part->SetActive(layout.Active);
    return part;
}

// An imported model as it arrives: a controller on the root, a drawn body, the wheels, "COM".
std::unique_ptr<GameObject> MakeModel(const std::vector<PartLayout>& wheels, bool withCom = true) {
    auto car = std::make_unique<GameObject>("Car");
    car->AddComponent<CarController>();
    GameObject* body = AddPart(*car, {"Body", {0.0f, 0.6f, 0.0f}});
    body->AddComponent<MeshRenderer>();
    // Children are added in list order, and several tests depend on that: it decides which of two
    // matching names is met first and how wheels at equal places are ranked.
    for (const PartLayout& wheel : wheels) AddPart(*car, wheel);
    // The starting place differs from the (0, -0.5, 0) that the set-up writes, so a test can tell
    // that the object was moved.
    if (withCom) AddPart(*car, {"COM", {0.0f, 0.3f, 0.1f}});
    return car;
}

// Names and places agree here: negative x is left and positive z is front. Rear right comes last,
// which the "three wheels" failure case uses when it drops the final entry.
std::vector<PartLayout> PlainWheels() {
    return {{"Car_FL_Wheel", {-0.8f, 0.35f, 1.3f}},
            {"Car_FR_Wheel", {0.8f, 0.35f, 1.3f}},
            {"Car_RL_Wheel", {-0.8f, 0.35f, -1.3f}},
            {"Car_RR_Wheel", {0.8f, 0.35f, -1.3f}}};
}

// A missing wheel becomes "(none)", so it shows up as a plain mismatch in a list of names instead
// of a null access.
std::string NameOf(const GameObject* object) { return object ? object->Name : "(none)"; }

// The car must already carry the helper, as the pointer is not checked. The numbers 0 to 3 are
// cast to WheelPosition, so the answers come in the enumerators' order, which the expected lists
// write as front left, front right, rear left, rear right.
std::vector<std::string> WheelNames(const GameObject& car) {
    const auto* helper = car.GetComponent<VehicleSetupHelper>();
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) names.push_back(NameOf(helper->FindWheel(static_cast<WheelPosition>(i))));
    return names;
}

// Names serves both as the input and as the expected answer, so its order has to be the one
// WheelNames returns.
struct NamingCase {
    const char* Label;
    std::vector<std::string> Names;  // front left, front right, rear left, rear right
};

// Every naming scheme binds by name, whatever the wheels' places: they all stand on the centre,
// in rear-to-front order, so a positional guess would give other answers.
TEST(VehicleSetupWheels, BindByEachNamingScheme) {
    const NamingCase cases[] = {
        {"detailed", {"Whl HD FL", "Whl HD FR", "Whl HD RL", "Whl HD RR"}},
        {"short", {"Whl FL 01", "Whl FR 01", "Whl RL 01", "Whl RR 01"}},
        {"lower", {"wheel_FL", "wheel_FR", "wheel_RL", "wheel_RR"}},
        {"suffix after other text", {"Sedan_2019_FL_Wheel", "Sedan_2019_FR_Wheel", "Sedan_2019_RL_Wheel",
                                     "Sedan_2019_RR_Wheel"}},
        {"side first", {"Wheel_LF", "Wheel_RF", "Wheel_LB", "Wheel_RB"}},
        {"words, back", {"Wheel_Front_Left", "Wheel_Front_Right", "Wheel_Back_Left", "Wheel_Back_Right"}},
        {"words, rear", {"Wheel_Front_Left", "Wheel_Front_Right", "Wheel_Rear_Left", "Wheel_Rear_Right"}},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.Label);
        std::vector<PartLayout> wheels;
        // Counting down makes the children of the first case RR, RL, FR, FL. A helper that simply
        // took them as they come would return the expected list reversed.
        for (int i = 3; i >= 0; --i) wheels.push_back({c.Names[static_cast<size_t>(i)], {0.0f, 0.35f, 0.0f}});
        auto car = MakeModel(wheels);
        car->AddComponent<VehicleSetupHelper>();
        EXPECT_EQ(WheelNames(*car), c.Names);
    }
}

// Among objects whose names match, the first one met wins, parents before their children and one
// branch before the next. The four unnamed wheels give the fallback a complete answer, so the test
// also shows that a name match takes precedence over it.
TEST(VehicleSetupWheels, NameMatchKeepsBrakeDiscsThatComeFirst) {
    // The exclusions of brake discs and steering knuckles belong to the positional fallback only.
    const std::vector<PartLayout> unnamed = {{"A_Wheel", {-0.8f, 0.35f, 1.3f}},
                                           {"B_Wheel", {0.8f, 0.35f, 1.3f}},
                                           {"C_Wheel", {-0.8f, 0.35f, -1.3f}},
                                           {"D_Wheel", {0.8f, 0.35f, -1.3f}}};
    auto car = MakeModel(unnamed);
    // The hub is added before the real wheel, so a depth-first walk reaches the disc inside it
    // first. A search level by level would meet "Whl FL" earlier and fail the first check.
    GameObject* hub = AddPart(*car, {"Hub FL"});
    GameObject* disc = AddPart(*hub, {"Brake Whl FL Disc"});
    GameObject* wheel = AddPart(*car, {"Whl FL"});
    auto* helper = car->AddComponent<VehicleSetupHelper>();
    EXPECT_EQ(NameOf(helper->FindWheel(WheelPosition::FrontLeft)), NameOf(disc));
    // The disc goes with its hub, so the disc pointer must not be used from here on. The same
    // helper then gives a new answer, which shows that FindWheel searches afresh and keeps no
    // earlier result.
    DestroyImmediate(hub);
    EXPECT_EQ(NameOf(helper->FindWheel(WheelPosition::FrontLeft)), NameOf(wheel));

    // A disc inside its wheel comes after the wheel.
    auto other = MakeModel(unnamed);
    GameObject* outer = AddPart(*other, {"Whl FL"});
    AddPart(*outer, {"Whl FL Brake"});
    EXPECT_EQ(other->AddComponent<VehicleSetupHelper>()->FindWheel(WheelPosition::FrontLeft), outer);
}

// Parts are listed in hierarchy order, which counts when two wheels share a side. RootTurn may be
// left out, which leaves the root unturned.
struct FallbackCase {
    const char* Label;
    std::vector<PartLayout> Parts;
    std::vector<std::string> Expected;  // front left, front right, rear left, rear right
    Vector3 RootTurn{0.0f};             // Euler degrees of the car's root
};

// Candidates are ranked front before rear, then left before right, and the first four fill the
// slots in turn. The extra axle shows the effect: C1 and C2 are both rear left, so the ranking is
// A, B, C1, C2, D; C2 takes the rear right slot and D is left over. With three wheels the last
// slot stays empty.
TEST(VehicleSetupWheels, FallbackSortsByPlaceInTheCarsFrame) {
    const float x = 0.8f, z = 1.3f, y = 0.35f;
    const FallbackCase cases[] = {
        {"hierarchy order does not matter",
         {{"D_Wheel", {x, y, -z}}, {"C_Wheel", {-x, y, -z}}, {"B_Wheel", {x, y, z}}, {"A_Wheel", {-x, y, z}}},
         {"A_Wheel", "B_Wheel", "C_Wheel", "D_Wheel"}},
        {"on the centre planes: x = 0 is right, z = 0 is front",
         {{"Rear0_Wheel", {0.0f, y, -z}}, {"RearL_Wheel", {-x, y, -z}}, {"Front0_Wheel", {0.0f, y, 0.0f}},
          {"FrontL_Wheel", {-x, y, 0.0f}}},
         {"FrontL_Wheel", "Front0_Wheel", "RearL_Wheel", "Rear0_Wheel"}},
        {"just behind the centre is rear",
         {{"A_Wheel", {-x, y, -0.001f}}, {"B_Wheel", {-x, y, z}}, {"C_Wheel", {x, y, z}}, {"D_Wheel", {x, y, -z}}},
         {"B_Wheel", "C_Wheel", "A_Wheel", "D_Wheel"}},
        {"knuckles, brakes and collider objects are no wheels",
         {{"FL_Steering_Wheel", {-x, y, z}}, {"FL_Wheel_Brake", {-x, y, z}}, {"Collider_Wheel", {-x, y, z}, true},
          {"A_Wheel", {-x, y, z}}, {"B_Wheel", {x, y, z}}, {"C_Wheel", {-x, y, -z}}, {"D_Wheel", {x, y, -z}}},
         {"A_Wheel", "B_Wheel", "C_Wheel", "D_Wheel"}},
        {"inactive wheels count; twins keep their order (extra rear axle)",
         {{"A_Wheel", {-x, y, z}}, {"B_Wheel", {x, y, z}}, {"C1_Wheel", {-x, y, -z}, false, false},
          {"C2_Wheel", {-x, y, -2.0f * z}}, {"D_Wheel", {x, y, -z}}},
         {"A_Wheel", "B_Wheel", "C1_Wheel", "C2_Wheel"}},
        {"the root's frame, not the world's",
         {{"A_Wheel", {-x, y, z}}, {"B_Wheel", {x, y, z}}, {"C_Wheel", {-x, y, -z}}, {"D_Wheel", {x, y, -z}}},
         {"A_Wheel", "B_Wheel", "C_Wheel", "D_Wheel"},
         {0.0f, 180.0f, 0.0f}},
        {"too few",
         {{"A_Wheel", {-x, y, z}}, {"B_Wheel", {x, y, z}}, {"C_Wheel", {-x, y, -z}}},
         {"A_Wheel", "B_Wheel", "C_Wheel", "(none)"}},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.Label);
        auto car = MakeModel(c.Parts);
        // Moved this far, the wheels have world x near 50 and world z near -30, so a sort by world
        // position would call them all right and rear. The half turn in one case also defeats
        // subtracting the root's position alone: A_Wheel's offset (-0.8, 1.3) becomes (0.8, -1.3)
        // in the world, which is D_Wheel's place.
        car->GetTransform().LocalPosition = Vector3(50.0f, 2.0f, -30.0f);
        car->GetTransform().SetLocalEulerAngles(c.RootTurn);
        car->AddComponent<VehicleSetupHelper>();
        EXPECT_EQ(WheelNames(*car), c.Expected);
    }
}

TEST(VehicleSetupWheels, TheRootItselfIsACandidate) {
    // The root sits at its own origin: front (z = 0) and right (x = 0).
    auto car = MakeModel({{"A_Wheel", {-0.8f, 0.0f, 1.0f}}, {"C_Wheel", {-0.8f, 0.0f, -1.0f}},
                          {"D_Wheel", {0.8f, 0.0f, -1.0f}}});
    // The new name is what makes the root a candidate. If it were passed over, the three children
    // would fill the first slots as A, C, D and the last would be "(none)".
    car->Name = "Kart_Wheel";
    car->AddComponent<VehicleSetupHelper>();
    EXPECT_EQ(WheelNames(*car), (std::vector<std::string>{"A_Wheel", "Kart_Wheel", "C_Wheel", "D_Wheel"}));
}

// Uses a helper that is already on the car, as after a failed run, and adds one otherwise. Once
// Setup succeeds the helper is gone, so nothing here touches it after the call.
bool RunSetup(GameObject& car, std::string& error) {
    auto* helper = car.GetComponent<VehicleSetupHelper>();
    if (!helper) helper = car.AddComponent<VehicleSetupHelper>();
    return helper->Setup(error);
}

template <class T>
size_t CountIn(const GameObject& car) {
    // The argument true includes inactive objects, and the root's own components are counted as
    // well, which the checks on CarId rely on.
    return car.GetComponentsInChildren<T>(true).size();
}

TEST(VehicleSetup, PreparesABareModel) {
    auto car = MakeModel(PlainWheels());
    auto* controller = car->GetComponent<CarController>();
    // Damage is switched on and a spare part is listed as an extra rear wheel so that the set-up
    // has something to undo; both are checked below.
    controller->UseDamage = true;
    GameObject* stray = AddPart(*car, {"Spare"});
    controller->ExtraRearWheels.emplace_back(stray);

    std::string error;
    ASSERT_TRUE(RunSetup(*car, error)) << error;

    EXPECT_EQ(NameOf(controller->FrontLeftWheel.Get()), "Car_FL_Wheel");
    EXPECT_EQ(NameOf(controller->FrontRightWheel.Get()), "Car_FR_Wheel");
    EXPECT_EQ(NameOf(controller->RearLeftWheel.Get()), "Car_RL_Wheel");
    EXPECT_EQ(NameOf(controller->RearRightWheel.Get()), "Car_RR_Wheel");
    EXPECT_TRUE(controller->ExtraRearWheels.empty());
    EXPECT_FALSE(controller->UseDamage);

    const GameObject* colliders = car->Find("Wheel Colliders");
    ASSERT_NE(colliders, nullptr);
    const std::vector<WheelCollider*> wheels = car->GetComponentsInChildren<WheelCollider>(true);
    ASSERT_EQ(wheels.size(), 4u);
    for (const WheelCollider* wheel : wheels) {
        EXPECT_TRUE(wheel->GetGameObject()->IsChildOf(*colliders));
        EXPECT_FLOAT_EQ(wheel->SuspensionDistance, 0.1f);
        EXPECT_FLOAT_EQ(wheel->ForceAppPointDistance, 0.1f);
    }

    const auto* bodyCollider = car->Find("Body")->GetComponent<MeshCollider>();
    ASSERT_NE(bodyCollider, nullptr);
    EXPECT_TRUE(bodyCollider->Convex);
    // Together with the check on "Body" this shows that no other part, such as a wheel, received a
    // mesh collider.
    EXPECT_EQ(CountIn<MeshCollider>(*car), 1u);

    EXPECT_NE(car->GetComponent<CarAI>(), nullptr);
    ASSERT_NE(car->GetComponent<CarId>(), nullptr);
    EXPECT_TRUE(CarId::IsWellFormed(car->GetComponent<CarId>()->Value()));
    EXPECT_NE(car->GetComponent<PositionTracker>(), nullptr);
    EXPECT_NE(car->GetComponent<CarRespawnController>(), nullptr);
    EXPECT_NE(car->GetComponent<CarNitroController>(), nullptr);

    const Vector3 com = car->Find("COM")->GetTransform().LocalPosition;
    EXPECT_EQ(com, Vector3(0.0f, -0.5f, 0.0f));
    EXPECT_EQ(car->GetComponent<VehicleSetupHelper>(), nullptr) << "the set-up removes itself";
}

TEST(VehicleSetup, ExistingWheelCollidersAreKeptAndOnlyActiveOnesTuned) {
    auto car = MakeModel(PlainWheels());
    // The name only has to contain "Wheel Colliders". That is enough for the set-up to create none
    // of its own, even though this holder has two colliders for four wheels.
    GameObject* holder = AddPart(*car, {"Old Wheel Colliders"});
    WheelCollider* active = AddPart(*holder, {"Front", {}, true})->GetComponent<WheelCollider>();
    WheelCollider* inactive = AddPart(*holder, {"Rear", {}, true, false})->GetComponent<WheelCollider>();
    // Both values differ from the 0.1 the set-up writes, so a collider that was tuned and one that
    // was left alone can be told apart.
    active->SuspensionDistance = inactive->SuspensionDistance = 0.3f;
    active->ForceAppPointDistance = inactive->ForceAppPointDistance = 0.4f;

    std::string error;
    ASSERT_TRUE(RunSetup(*car, error)) << error;
    EXPECT_EQ(CountIn<WheelCollider>(*car), 2u) << "a \"Wheel Colliders\" object means they exist";
    EXPECT_FLOAT_EQ(active->SuspensionDistance, 0.1f);
    EXPECT_FLOAT_EQ(active->ForceAppPointDistance, 0.1f);
    EXPECT_FLOAT_EQ(inactive->SuspensionDistance, 0.3f);
    EXPECT_FLOAT_EQ(inactive->ForceAppPointDistance, 0.4f);
}

// An empty Expected list also means that the set-up has to fail, since a car without any collision
// mesh is refused.
struct MeshCase {
    const char* Label;
    std::vector<PartLayout> Parts;         // added beside the wheels (the model has no drawn "Body")
    const char* ExistingColliderOn;      // a concave mesh collider already there, or null
    bool DrawnParts;                     // the parts carry mesh renderers
    std::vector<std::string> Expected;   // objects with a convex mesh collider afterwards
};

TEST(VehicleSetup, ChoosesTheCollisionMesh) {
    // The cases follow the order of choice. An existing mesh collider ends the search, so the
    // drawn "Body2" gets none; next comes a drawn body; without one, assembly and roof parts are
    // used, both if both are there and whether drawn or not.
    const MeshCase cases[] = {
        {"a mesh collider anywhere is made convex, no new one",
         {{"Frame"}, {"Body2"}}, "Frame", true, {"Frame"}},
        {"the body found must be drawn",
         {{"Body Group"}, {"Body Shell"}}, nullptr, false, {}},
        {"assembly alone", {{"Car_Assembly"}}, nullptr, false, {"Car_Assembly"}},
        {"assembly and roof", {{"Car_Assembly"}, {"Car_Roof"}}, nullptr, false, {"Car_Assembly", "Car_Roof"}},
        {"roof alone", {{"Car_Roof"}}, nullptr, false, {"Car_Roof"}},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.Label);
        auto car = MakeModel(PlainWheels());
        // The model's own drawn body has to go first, or it would be chosen before the assembly
        // and roof parts.
        DestroyImmediate(car->Find("Body"));
        for (const PartLayout& part : c.Parts) {
            GameObject* made = AddPart(*car, part);
            if (c.DrawnParts) made->AddComponent<MeshRenderer>();
        }
        if (c.ExistingColliderOn) car->Find(c.ExistingColliderOn)->AddComponent<MeshCollider>();
        std::string error;
        const bool ok = RunSetup(*car, error);
        EXPECT_EQ(ok, !c.Expected.empty()) << error;
        if (!ok) {
            EXPECT_NE(error.find("collision mesh"), std::string::npos) << error;
        }
        // Runs after a failure too, where the list must be empty: a refused model is not left with
        // a mesh collider. The names come in hierarchy order, so Expected has to follow the order
        // of Parts.
        std::vector<std::string> convex;
        for (const MeshCollider* collider : car->GetComponentsInChildren<MeshCollider>(true)) {
            EXPECT_TRUE(collider->Convex) << collider->GetGameObject()->Name;
            convex.push_back(collider->GetGameObject()->Name);
        }
        EXPECT_EQ(convex, c.Expected);
    }
}

// An undrawn object with a fitting name does not end the search. The collider belongs on the child
// that has the renderer, not on the group above it.
TEST(VehicleSetup, DrawnBodyIsFoundBelowAnUndrawnOne) {
    auto car = MakeModel(PlainWheels());
    DestroyImmediate(car->Find("Body"));
    GameObject* group = AddPart(*car, {"Body"});
    GameObject* mesh = AddPart(*group, {"Body_Paint"});
    mesh->AddComponent<MeshRenderer>();
    std::string error;
    ASSERT_TRUE(RunSetup(*car, error)) << error;
    EXPECT_EQ(group->GetComponent<MeshCollider>(), nullptr);
    ASSERT_NE(mesh->GetComponent<MeshCollider>(), nullptr);
    EXPECT_TRUE(mesh->GetComponent<MeshCollider>()->Convex);
}

TEST(VehicleSetup, AHullAlreadyThereIsTheBodysCollider) {
    auto car = MakeModel(PlainWheels());
    // The hull sits on the root while "Body" is still drawn below it. It counts as the car's
    // collision shape all the same, so no mesh collider is added.
    car->AddComponent<ConvexCollider>();
    std::string error;
    ASSERT_TRUE(RunSetup(*car, error)) << error;
    EXPECT_EQ(CountIn<MeshCollider>(*car), 0u);
    EXPECT_EQ(CountIn<ConvexCollider>(*car), 1u);
}

// Counts of every component type in the tree, and the number of objects.
std::vector<std::string> Inventory(GameObject& car) {
    std::vector<std::string> out;
    car.Walk([&](GameObject& o) {
        // Each line holds an object's path and its component types in the order they are stored,
        // so an added, lost, moved or reordered component changes the list. The root's line comes
        // first.
        std::string line = o.Path() + ":";
        for (const auto& c : o.Components()) line += std::string(" ") + c->TypeName();
        out.push_back(line);
        return true;
    });
    return out;
}

TEST(VehicleSetup, AModelThatHasEverythingGetsNothingNew) {
    auto car = MakeModel(PlainWheels());
    std::string error;
    ASSERT_TRUE(RunSetup(*car, error)) << error;
    const std::string identity = car->GetComponent<CarId>()->Value();
    // Taken after the first run, when the helper has already left. The second run adds a helper
    // and removes it again, so the lists can only match if nothing else stays behind.
    const std::vector<std::string> before = Inventory(*car);

    // A repeated run adds nothing but still writes its settings, so the shifted "COM" and the
    // damage switch are expected to return to the set-up's values.
    car->Find("COM")->GetTransform().LocalPosition = Vector3(1.0f);
    car->GetComponent<CarController>()->UseDamage = true;
    ASSERT_TRUE(RunSetup(*car, error)) << error;
    EXPECT_EQ(Inventory(*car), before);
    EXPECT_EQ(car->GetComponent<CarId>()->Value(), identity);
    EXPECT_EQ(car->Find("COM")->GetTransform().LocalPosition, Vector3(0.0f, -0.5f, 0.0f));
    EXPECT_FALSE(car->GetComponent<CarController>()->UseDamage);
}

// Three starting points are compared: a car with an identity, one with an empty CarId and one with
// no CarId. The last two must also differ from each other, which rules out a fixed default.
TEST(VehicleSetup, IdentitiesAreKeptAndEmptyOnesFilled) {
    auto kept = MakeModel(PlainWheels());
    kept->AddComponent<CarId>()->Guid = "0123456789abcdef0123456789abcdef";
    auto empty = MakeModel(PlainWheels());
    empty->AddComponent<CarId>();
    auto fresh = MakeModel(PlainWheels());
    std::string error;
    ASSERT_TRUE(RunSetup(*kept, error)) << error;
    ASSERT_TRUE(RunSetup(*empty, error)) << error;
    ASSERT_TRUE(RunSetup(*fresh, error)) << error;
    EXPECT_EQ(kept->GetComponent<CarId>()->Value(), "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(CarId::IsWellFormed(empty->GetComponent<CarId>()->Value()));
    EXPECT_NE(empty->GetComponent<CarId>()->Value(), fresh->GetComponent<CarId>()->Value());
    EXPECT_EQ(CountIn<CarId>(*kept), 1u);
}

// Make is a plain function pointer, so the lambdas in the table cannot capture anything. Says is a
// piece of the expected error, not the full text.
struct FailureCase {
    const char* Label;
    std::unique_ptr<GameObject> (*Make)();
    const char* Says;
};

// The helper stays on the car after each failure, so the set-up can be run again once the missing
// piece has been added.
TEST(VehicleSetup, StopsAtTheFirstMissingPieceAndStays) {
    const FailureCase cases[] = {
        {"no COM", [] { return MakeModel(PlainWheels(), false); }, "\"COM\""},
        {"three wheels",
         [] {
             std::vector<PartLayout> wheels = PlainWheels();
             wheels.pop_back();
             return MakeModel(wheels);
         },
         "not enough wheels"},
        {"no controller",
         [] {
             auto car = MakeModel(PlainWheels());
             DestroyImmediate(car->GetComponent<CarController>());
             return car;
         },
         "CarController"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.Label);
        auto car = c.Make();
        std::string error;
        EXPECT_FALSE(RunSetup(*car, error));
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
        EXPECT_NE(car->GetComponent<VehicleSetupHelper>(), nullptr);
    }
    // What came before the missing "COM" is done.
    auto car = MakeModel(PlainWheels(), false);
    std::string error;
    ASSERT_FALSE(RunSetup(*car, error));
    // A failure rolls nothing back: the wheels were bound and the nitro controller added before
    // the search for "COM", and both remain.
    EXPECT_EQ(NameOf(car->GetComponent<CarController>()->RearRightWheel.Get()), "Car_RR_Wheel");
    EXPECT_NE(car->GetComponent<CarNitroController>(), nullptr);
}

class VehicleSetupInScene : public testing::EngineTest {};

TEST_F(VehicleSetupInScene, CreatedInAGameItDoesNothing) {
    Scene& scene = MakeScene();
    GameObject* car = scene.Adopt(MakeModel(PlainWheels()));
    // Guards the test's premise: with an authoring session left open by something else, adding the
    // helper would change the car.
    ASSERT_TRUE(VehicleSetupHelper::IsGamePlaying()) << "no authoring session is open in a test";
    const std::vector<std::string> before = Inventory(*car);
    car->AddComponent<VehicleSetupHelper>();
    Frames(2);
    ASSERT_NE(car->GetComponent<VehicleSetupHelper>(), nullptr);
    std::vector<std::string> after = Inventory(*car);
    // A new component is listed last, so the root's line may differ only by this ending. Putting
    // the old line back then lets the rest of the tree be compared as a whole.
    EXPECT_EQ(after.front(), before.front() + " VehicleSetupHelper");
    after.front() = before.front();
    EXPECT_EQ(after, before);
    EXPECT_EQ(car->GetComponent<CarController>()->FrontLeftWheel.Get(), nullptr);
}

TEST_F(VehicleSetupInScene, CreatedWhileAuthoringItSetsUpAndLeaves) {
    Scene& scene = MakeScene();
    GameObject* car = scene.Adopt(MakeModel(PlainWheels()));
    {
        AuthoringSession session;
        EXPECT_FALSE(VehicleSetupHelper::IsGamePlaying());
        // The whole set-up runs inside this call, and the helper is gone before any frame has
        // passed. The pointer AddComponent returns must therefore not be used. The block ends the
        // session, so the checks below run in game mode again.
        car->AddComponent<VehicleSetupHelper>();
    }
    EXPECT_TRUE(VehicleSetupHelper::IsGamePlaying());
    EXPECT_EQ(car->GetComponent<VehicleSetupHelper>(), nullptr);
    Frames(1);
    EXPECT_EQ(CountIn<VehicleSetupHelper>(*car), 0u);
    EXPECT_EQ(NameOf(car->GetComponent<CarController>()->FrontLeftWheel.Get()), "Car_FL_Wheel");
    EXPECT_EQ(car->Find("COM")->GetTransform().LocalPosition, Vector3(0.0f, -0.5f, 0.0f));
    EXPECT_NE(car->Find("Wheel Colliders"), nullptr);
}

} // namespace
} // namespace podium
