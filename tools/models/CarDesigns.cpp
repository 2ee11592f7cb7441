/*
 * Keeps the table of car designs, hands it out whole or by name, and turns one design and its
 * catalogue entry into the text of a prefab. The prefab is made in two stages: a temporary
 * GameObject tree is filled with components and written through SceneFile, then the resulting JSON
 * is linked to the model, trimmed and rounded. Shape and chassis figures come from the design;
 * identity, top speed and torque come from the catalogue. The table is the one thing calls share,
 * and it is constant.
 */
#include "models/CarDesigns.h"

#include "cars/CarId.h"
#include "cars/EngineFamilies.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ContactShadow.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarModel.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/WheelCollider.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace podium::models {

namespace {

constexpr float k_SuspensionTravel = 0.1f;   // m, what the vehicle set-up leaves every wheel with
constexpr float k_Gravity = 9.81f;
// A share of critical damping, which is 2 * sqrt(spring * mass) for one corner. Below 1 the body
// overshoots a little before it settles.
constexpr float k_DampingRatio = 0.45f;
// The anti-roll bar against the spring: soft, so that a car leans visibly in a hard bend.
constexpr float k_AntiRollShare = 0.1f;

// Designated fields follow the order of their declaration. Every car is as wide as it is tall or
// wider; the tall ones (the van, the pickup) carry their weight highest, the low sports cars lowest.
std::vector<CarDesign> MakeDesigns() {
    // A field left out of a row keeps its default from CarDesign. That matters for the drive:
    // RearWheelDrive defaults to true, so a row that sets FrontWheelDrive alone (Cinder, Meteor,
    // Vortex, Zenith) drives all four wheels, and front drive needs RearWheelDrive = false as
    // well. In each row Windscreen, RoofFront, RoofRear and RearGlass rise in that order, and a
    // tub starts no further forward than RearGlass. Pebble's Windscreen of 0.27 at 3.55 m puts the
    // glass's foot about 0.96 m behind the front bumper.
    return {
        {.Name = "Pebble", .Kind = "city car", .Length = 3.55f, .Width = 1.66f, .BodyOffset = 0.05f,
         .Ground = 0.16f, .NoseHeight = 0.72f, .CowlHeight = 0.94f, .DeckHeight = 1.02f, .TailHeight = 0.98f,
         .FrontRound = 0.3f, .RearRound = 0.16f, .EndTaper = 0.14f, .ShoulderRadius = 0.1f, .Crown = 0.04f,
         .Windscreen = 0.27f, .RoofFront = 0.45f, .RoofRear = 0.9f, .RearGlass = 0.97f, .RoofHeight = 1.5f,
         .RoofInset = 0.14f, .BeltInset = 0.06f, .WheelRadius = 0.29f, .WheelWidth = 0.19f, .Wheelbase = 2.35f,
         .Spokes = 4, .Spoiler = Wing::Lip, .Paint = {0.98f, 0.76f, 0.12f, 1.0f}, .Accent = {0.96f, 0.96f, 0.94f, 1.0f},
         .Scheme = Livery::Roof, .Mass = 980.0f, .FrontWheelDrive = true, .RearWheelDrive = false, .ComHeight = 0.52f, .FrontWeight = 0.6f},
        {.Name = "Bison", .Kind = "van", .Length = 4.7f, .Width = 1.9f, .BodyOffset = 0.15f, .Ground = 0.19f,
         .NoseHeight = 0.84f, .CowlHeight = 1.08f, .DeckHeight = 1.1f, .TailHeight = 1.06f, .FrontRound = 0.35f,
         .RearRound = 0.12f, .EndTaper = 0.1f, .ShoulderRadius = 0.06f, .ShoulderCrease = true, .Crown = 0.04f,
         .Windscreen = 0.2f, .RoofFront = 0.36f, .RoofRear = 0.97f, .RearGlass = 0.985f, .RoofHeight = 1.9f,
         .RoofInset = 0.08f, .BeltInset = 0.05f, .PanelSides = true, .WheelRadius = 0.33f, .WheelWidth = 0.22f,
         .Wheelbase = 3.0f, .TrackInset = 0.01f, .Spokes = 6, .Paint = {0.92f, 0.93f, 0.94f, 1.0f},
         .Accent = {0.1f, 0.42f, 0.8f, 1.0f}, .Scheme = Livery::SideStripe, .Mass = 1200.0f, .ComHeight = 0.62f},
        {.Name = "Breeze", .Kind = "hatchback", .Length = 4.05f, .Width = 1.76f, .BodyOffset = 0.08f,
         .Ground = 0.16f, .NoseHeight = 0.7f, .CowlHeight = 0.93f, .DeckHeight = 0.98f, .TailHeight = 0.95f,
         .FrontRound = 0.33f, .RearRound = 0.2f, .EndTaper = 0.15f, .ShoulderRadius = 0.1f, .Crown = 0.05f,
         .Windscreen = 0.32f, .RoofFront = 0.5f, .RoofRear = 0.88f, .RearGlass = 0.96f, .RoofHeight = 1.44f,
         .RoofInset = 0.16f, .WheelRadius = 0.31f, .WheelWidth = 0.21f, .Wheelbase = 2.55f, .Spokes = 5,
         .Spoiler = Wing::Lip, .Paint = {0.18f, 0.58f, 0.9f, 1.0f}, .Accent = {0.96f, 0.96f, 0.96f, 1.0f},
         .Scheme = Livery::Stripes, .Mass = 1100.0f, .FrontWheelDrive = true, .RearWheelDrive = false, .ComHeight = 0.50f, .FrontWeight = 0.6f},
        {.Name = "Boulder", .Kind = "pickup", .Length = 5.1f, .Width = 1.95f, .BodyOffset = 0.1f, .Ground = 0.24f,
         .NoseHeight = 0.98f, .CowlHeight = 1.12f, .DeckHeight = 1.12f, .TailHeight = 1.1f, .FrontRound = 0.3f,
         .RearRound = 0.08f, .EndTaper = 0.08f, .ShoulderRadius = 0.06f, .ShoulderCrease = true, .Crown = 0.03f,
         .Windscreen = 0.3f, .RoofFront = 0.42f, .RoofRear = 0.6f, .RearGlass = 0.615f, .RoofHeight = 1.8f,
         .RoofInset = 0.12f, .TubFront = 0.63f, .TubRear = 0.975f, .TubDepth = 0.3f, .WheelRadius = 0.37f,
         .WheelWidth = 0.26f, .Wheelbase = 3.1f, .Spokes = 6, .Paint = {0.1f, 0.36f, 0.42f, 1.0f},
         .Accent = {0.78f, 0.8f, 0.8f, 1.0f}, .Scheme = Livery::TwoTone, .Mass = 1300.0f, .ComHeight = 0.60f},
        {.Name = "Heron", .Kind = "estate", .Length = 4.75f, .Width = 1.82f, .BodyOffset = 0.1f, .Ground = 0.16f,
         .NoseHeight = 0.7f, .CowlHeight = 0.92f, .DeckHeight = 0.98f, .TailHeight = 0.94f, .FrontRound = 0.35f,
         .RearRound = 0.15f, .EndTaper = 0.14f, .ShoulderRadius = 0.1f, .Crown = 0.05f, .Windscreen = 0.33f,
         .RoofFront = 0.47f, .RoofRear = 0.93f, .RearGlass = 0.975f, .RoofHeight = 1.46f, .RoofInset = 0.15f,
         .WheelRadius = 0.32f, .WheelWidth = 0.22f, .Wheelbase = 2.8f, .Spokes = 5,
         .Paint = {0.55f, 0.14f, 0.2f, 1.0f}, .Accent = {0.88f, 0.84f, 0.74f, 1.0f}, .Scheme = Livery::Roof,
         .Mass = 1350.0f, .FrontWheelDrive = true, .RearWheelDrive = false, .ComHeight = 0.50f, .FrontWeight = 0.6f},
        {.Name = "Kestrel", .Kind = "coupe", .Length = 4.45f, .Width = 1.84f, .BodyOffset = 0.1f, .Ground = 0.15f,
         .NoseHeight = 0.66f, .CowlHeight = 0.86f, .DeckHeight = 0.9f, .TailHeight = 0.88f, .FrontRound = 0.4f,
         .RearRound = 0.28f, .EndTaper = 0.16f, .ShoulderRadius = 0.12f, .Crown = 0.05f, .Windscreen = 0.36f,
         .RoofFront = 0.53f, .RoofRear = 0.7f, .RearGlass = 0.86f, .RoofHeight = 1.32f, .RoofInset = 0.2f,
         .WheelRadius = 0.32f, .WheelWidth = 0.23f, .Wheelbase = 2.62f, .Spokes = 5, .Spoiler = Wing::Lip,
         .Paint = {0.92f, 0.5f, 0.1f, 1.0f}, .Accent = {0.1f, 0.1f, 0.12f, 1.0f}, .Scheme = Livery::Stripes,
         .Mass = 1300.0f, .ComHeight = 0.46f},
        {.Name = "Cinder", .Kind = "rally car", .Length = 4.1f, .Width = 1.8f, .BodyOffset = 0.06f, .Ground = 0.22f,
         .NoseHeight = 0.76f, .CowlHeight = 0.98f, .DeckHeight = 1.04f, .TailHeight = 1.0f, .FrontRound = 0.3f,
         .RearRound = 0.2f, .EndTaper = 0.14f, .ShoulderRadius = 0.1f, .Crown = 0.05f, .ArchFlare = 0.05f,
         .Windscreen = 0.31f, .RoofFront = 0.49f, .RoofRear = 0.87f, .RearGlass = 0.95f, .RoofHeight = 1.5f,
         .RoofInset = 0.16f, .WheelRadius = 0.33f, .WheelWidth = 0.23f, .Wheelbase = 2.55f, .Spokes = 6,
         .Spoiler = Wing::Wing, .Paint = {0.95f, 0.95f, 0.95f, 1.0f}, .Accent = {0.85f, 0.1f, 0.12f, 1.0f},
         .Scheme = Livery::SideStripe, .Mass = 1580.0f, .FrontWheelDrive = true, .ComHeight = 0.50f},
        {.Name = "Tempest", .Kind = "muscle car", .Length = 4.9f, .Width = 1.92f, .BodyOffset = 0.15f,
         .Ground = 0.15f, .NoseHeight = 0.76f, .CowlHeight = 0.9f, .DeckHeight = 0.9f, .TailHeight = 0.88f,
         .FrontRound = 0.25f, .RearRound = 0.18f, .EndTaper = 0.08f, .ShoulderRadius = 0.07f,
         .ShoulderCrease = true, .Crown = 0.06f, .ArchFlare = 0.02f, .Windscreen = 0.44f, .RoofFront = 0.57f,
         .RoofRear = 0.72f, .RearGlass = 0.84f, .RoofHeight = 1.32f, .RoofInset = 0.22f, .WheelRadius = 0.34f,
         .WheelWidth = 0.27f, .Wheelbase = 2.8f, .Spokes = 5, .Spoiler = Wing::Lip,
         .Paint = {0.1f, 0.4f, 0.2f, 1.0f}, .Accent = {0.95f, 0.95f, 0.9f, 1.0f}, .Scheme = Livery::Stripes,
         .Mass = 1320.0f, .ComHeight = 0.48f},
        {.Name = "Wren", .Kind = "roadster", .Length = 4.0f, .Width = 1.76f, .BodyOffset = 0.05f, .Ground = 0.14f,
         .NoseHeight = 0.62f, .CowlHeight = 0.8f, .DeckHeight = 0.84f, .TailHeight = 0.82f, .FrontRound = 0.42f,
         .RearRound = 0.3f, .EndTaper = 0.2f, .ShoulderRadius = 0.14f, .Crown = 0.05f, .Windscreen = 0.4f,
         .RoofFront = 0.48f, .RoofRear = 0.485f, .RearGlass = 0.49f, .RoofHeight = 1.12f, .RoofInset = 0.14f,
         .OpenTop = true, .TubFront = 0.49f, .TubRear = 0.72f, .TubDepth = 0.32f, .WheelRadius = 0.31f,
         .WheelWidth = 0.22f, .Wheelbase = 2.4f, .Spokes = 6, .Paint = {0.93f, 0.92f, 0.88f, 1.0f},
         .Accent = {0.75f, 0.1f, 0.1f, 1.0f}, .Scheme = Livery::Stripes, .DarkSills = false, .Mass = 1250.0f, .ComHeight = 0.44f},
        {.Name = "Meteor", .Kind = "grand tourer", .Length = 4.8f, .Width = 1.92f, .BodyOffset = 0.2f,
         .Ground = 0.14f, .NoseHeight = 0.64f, .CowlHeight = 0.84f, .DeckHeight = 0.86f, .TailHeight = 0.84f,
         .FrontRound = 0.45f, .RearRound = 0.32f, .EndTaper = 0.18f, .ShoulderRadius = 0.14f, .Crown = 0.06f,
         .Windscreen = 0.45f, .RoofFront = 0.6f, .RoofRear = 0.74f, .RearGlass = 0.9f, .RoofHeight = 1.28f,
         .RoofInset = 0.24f, .WheelRadius = 0.34f, .WheelWidth = 0.26f, .Wheelbase = 2.8f, .Spokes = 7,
         .Spoiler = Wing::Lip, .Paint = {0.12f, 0.15f, 0.34f, 1.0f}, .Accent = {0.75f, 0.76f, 0.8f, 1.0f},
         .Scheme = Livery::SideStripe, .DarkSills = false, .Mass = 1350.0f, .FrontWheelDrive = true, .ComHeight = 0.44f},
        {.Name = "Vortex", .Kind = "supercar", .Length = 4.5f, .Width = 1.98f, .BodyOffset = -0.1f, .Ground = 0.12f,
         .NoseHeight = 0.56f, .CowlHeight = 0.8f, .DeckHeight = 0.88f, .TailHeight = 0.9f, .FrontRound = 0.45f,
         .RearRound = 0.25f, .EndTaper = 0.2f, .ShoulderRadius = 0.12f, .Crown = 0.04f, .ArchFlare = 0.03f,
         .Windscreen = 0.25f, .RoofFront = 0.42f, .RoofRear = 0.55f, .RearGlass = 0.8f, .RoofHeight = 1.16f,
         .RoofInset = 0.28f, .WheelRadius = 0.34f, .WheelWidth = 0.3f, .Wheelbase = 2.65f, .Spokes = 5,
         .Spoiler = Wing::Wing, .Paint = {0.86f, 0.1f, 0.1f, 1.0f}, .Accent = {0.08f, 0.08f, 0.09f, 1.0f},
         .Scheme = Livery::Roof, .DarkSills = false, .Mass = 1300.0f, .FrontWheelDrive = true, .ComHeight = 0.40f},
        {.Name = "Zenith", .Kind = "prototype", .Length = 4.7f, .Width = 2.0f, .BodyOffset = -0.05f, .Ground = 0.1f,
         .NoseHeight = 0.5f, .CowlHeight = 0.72f, .DeckHeight = 0.86f, .TailHeight = 0.9f, .FrontRound = 0.5f,
         .RearRound = 0.15f, .EndTaper = 0.25f, .ShoulderRadius = 0.14f, .Crown = 0.03f, .ArchFlare = 0.06f,
         .Windscreen = 0.32f, .RoofFront = 0.45f, .RoofRear = 0.56f, .RearGlass = 0.7f, .RoofHeight = 1.08f,
         .RoofInset = 0.5f, .BeltInset = 0.35f, .WheelRadius = 0.34f, .WheelWidth = 0.3f, .Wheelbase = 2.8f,
         .Spokes = 5, .Spoiler = Wing::Wing, .Paint = {0.55f, 0.1f, 0.75f, 1.0f},
         .Accent = {0.96f, 0.96f, 0.96f, 1.0f}, .Scheme = Livery::Stripes, .DarkSills = false, .Mass = 950.0f, .FrontWheelDrive = true, .ComHeight = 0.36f},
    };
}

// Six significant decimals: the file reads as the numbers were meant, not as floats print.
void RoundNumbers(nlohmann::json& j) {
    if (j.is_number_float()) {
        // A float widened to double brings its binary error along: 0.1f arrives as about
        // 0.1000000015, scales to 100000.0015, rounds to 100000 and is stored as 0.1. Anything
        // nearer to zero than half a millionth becomes zero.
        j = std::round(j.get<double>() * 1e6) / 1e6;
    } else if (j.is_structured()) {
        for (auto& child : j) RoundNumbers(child);
    }
}

} // namespace

const std::vector<CarDesign>& CarDesigns() {
    // Built on the first call, once even with several threads. The constant vector does not
    // reallocate, so references and pointers into it stay good until the program ends.
    static const std::vector<CarDesign> designs = MakeDesigns();
    return designs;
}

// Names must match exactly, case included; of two rows with one name the earlier would win. The
// pointer leads into the shared table, so callers must not delete it.
const CarDesign* FindDesign(const std::string& name) {
    for (const CarDesign& d : CarDesigns())
        if (d.Name == name) return &d;
    return nullptr;
}

std::string BuildCarPrefab(const CarDesign& d, const CatalogueCar& entry, const Model& model,
                           const std::string& modelKey) {
    GameObject root(entry.Name);
    auto* body = root.AddComponent<Rigidbody>();
    body->Mass = d.Mass;
    body->AngularDrag = 0.05f;
    body->CenterOfMass = ComPosition(d);
    auto* hull = root.AddComponent<MeshCollider>();
    hull->Convex = true;
    hull->Friction = 0.2f;
    // Null takes the place of mesh data: the collider gets the hull by key, so the part after '#'
    // has to match the name the model gives that mesh.
    hull->SetMesh(nullptr, modelKey + "#" + std::string(car_model::k_Hull));
    auto* car = root.AddComponent<CarController>();
    car->MaxSpeedKph = entry.MaxSpeedKph;
    car->EngineTorque = entry.EngineTorque;
    car->BrakeTorque = entry.BrakeTorque;
    // The same two flags decide below which wheel colliders drive, so the controller and the
    // wheels agree.
    car->FrontWheelDrive = d.FrontWheelDrive;
    car->RearWheelDrive = d.RearWheelDrive;

    // The game's parts: the identity the catalogue gives, then the driver, tracker, respawn and
    // nitro with their defaults (by name, in the order the vehicle set-up adds them).
    root.AddComponent<CarId>()->Guid = entry.Guid;
    // A name for which CreateComponent returns null is passed over, and the prefab is written
    // without that part.
    for (const char* type : {"CarAI", "PositionTracker", "CarRespawnController", "CarNitroController"})
        if (std::unique_ptr<Component> part = CreateComponent(type)) root.AddComponent(std::move(part));
    // Its voice: the engine of its kind of car; a kind with no family of its own gets more
    // cylinders the faster the car, so the pack does not drone on one note.
    auto* engine = root.AddComponent<EngineSound>();
    // The limits belong to the upper band: 200 km/h gives 6 cylinders and 260 gives 8, while 199
    // still gives 4.
    if (!EngineFamilies::Apply(d.Kind, *engine))
        engine->Cylinders = entry.MaxSpeedKph >= 260.0f ? 8 : entry.MaxSpeedKph >= 200.0f ? 6 : 4;
    // Comes after Apply, so the controller's rev range replaces any that the engine family may
    // have set, and the sound keeps to the limits of the engine it belongs to.
    engine->MaxRpm = car->MaxEngineRpm;
    engine->IdleRpm = car->MinEngineRpm;

    // Soft shade on the road under the body, so that the car sits on it at every quality level.
    auto* shade = root.AddComponent<ContactShadow>();
    shade->Size = Vector2(d.Width * 1.2f, d.Length * 1.12f);
    // A wheel's centre less its radius is the tyre's lowest point, which is the road in the
    // model's frame. The extra 2 cm lift the shade out of the road's own plane.
    shade->Center = Vector3(0.0f, WheelCentre(d, 0).y - d.WheelRadius + 0.02f, 0.0f);

    // Stand-ins for the model's wheels, so that the controller's references write as paths.
    Ref<GameObject>* slots[] = {&car->FrontLeftWheel, &car->FrontRightWheel, &car->RearLeftWheel, &car->RearRightWheel};
    auto colliders = std::make_unique<GameObject>(std::string(car_model::k_WheelColliders));
    // One index runs through slots, k_Wheels and WheelCentre, so all three must keep the order
    // front left, front right, rear left, rear right. The tests for i < 2 rest on it too: they
    // pick the front axle.
    for (int i = 0; i < 4; ++i) {
        // Each spring holds its corner's weight at half travel, so the car sits level.
        const float cornerMass = d.Mass * 0.5f * (i < 2 ? d.FrontWeight : 1.0f - d.FrontWeight);
        // Pebble has 980 kg with 0.6 of it in front, so a front corner carries 980 * 0.5 * 0.6 =
        // 294 kg and needs 294 * 9.81 / 0.05, about 57,700 N/m; a rear corner with 196 kg gets
        // about 38,500. FrontWeight must lie between 0 and 1, both excluded, or one axle would
        // have no spring force.
        const float spring = cornerMass * k_Gravity / (k_SuspensionTravel * 0.5f);
        // Spring and damper both grow in proportion to the corner's mass, so light and heavy cars
        // bounce at the same rate and settle equally fast. Pebble's front corner gets 0.9 *
        // sqrt(57,683 * 294), about 3,700 N s/m.
        const float damper = k_DampingRatio * 2.0f * std::sqrt(spring * cornerMass);
        const std::string name(car_model::k_Wheels[static_cast<size_t>(i)]);
        *slots[i] = root.AdoptChild(std::make_unique<GameObject>(name));
        auto mount = std::make_unique<GameObject>(name);
        // At rest half the travel is taken up, so the wheel hangs 0.05 m below its mount. Raising
        // the mount by as much brings the resting wheel back to where the model has it.
        mount->GetTransform().LocalPosition = WheelCentre(d, i) + math::k_Up * (k_SuspensionTravel * 0.5f);
        auto* wheel = mount->AddComponent<WheelCollider>();
        wheel->Radius = d.WheelRadius;
        wheel->SuspensionDistance = k_SuspensionTravel;
        wheel->ForceAppPointDistance = 0.1f;
        wheel->SuspensionSpring = spring;
        wheel->SuspensionDamper = damper;
        wheel->AntiRoll = k_AntiRollShare * spring;
        wheel->Steers = i < 2;
        wheel->Drives = i < 2 ? d.FrontWheelDrive : d.RearWheelDrive;
        colliders->AdoptChild(std::move(mount));
    }
    root.AdoptChild(std::move(colliders));

    nlohmann::json doc = nlohmann::json::parse(SceneFile::Write({&root}));
    // The root is the one object passed to Write, hence the first entry. This is a reference into
    // doc, so the edits made through it reach the dumped text.
    nlohmann::json& object = doc["objects"][0];
    object["prefab"] = modelKey;
    // The model brings its own nodes; the prefab adds only the wheel colliders.
    nlohmann::json children = nlohmann::json::array();
    for (const nlohmann::json& child : object["children"])
        if (child.value("name", "") == car_model::k_WheelColliders) children.push_back(child);
    object["children"] = children;
    RoundNumbers(doc);
    // nlohmann::json keeps object keys sorted by default, so their order in the text does not
    // depend on the order in which they were set.
    return doc.dump(1) + "\n";
}

} // namespace podium::models
