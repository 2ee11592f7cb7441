#include "models/CarDesigns.h"

#include "cars/CarId.h"
#include "models/CarMesh.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarModel.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/WheelCollider.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace podium::models {

namespace {

enum MaterialSlot { k_Paint, k_Glass, k_Trim, k_Headlight, k_Taillight, k_Tyre, k_Hub, k_Stripe, k_SlotCount };

constexpr float k_SuspensionTravel = 0.1f;   // m, what the vehicle set-up leaves every wheel with
constexpr float k_Gravity = 9.81f;
constexpr float k_DampingRatio = 0.45f;

// Designated fields follow the order of their declaration.
std::vector<CarDesign> MakeDesigns() {
    return {
        {.Name = "Hatch", .Length = 3.9f, .Width = 1.72f, .BodyHeight = 0.66f, .CabinHeight = 0.56f,
         .CabinFront = 0.36f, .CabinRear = 0.92f, .TailDrop = 0.02f, .WheelRadius = 0.31f, .Wheelbase = 2.45f,
         .Paint = {0.85f, 0.12f, 0.1f, 1.0f}, .MaxSpeed = 160.0f, .EngineTorque = 320.0f, .BrakeTorque = 3200.0f,
         .Mass = 1050.0f, .FrontWheelDrive = true, .RearWheelDrive = false},
        {.Name = "Sedan", .Length = 4.75f, .Width = 1.84f, .BodyHeight = 0.64f, .CabinHeight = 0.5f,
         .CabinFront = 0.36f, .CabinRear = 0.74f, .WheelRadius = 0.33f, .Wheelbase = 2.85f,
         .Paint = {0.12f, 0.3f, 0.75f, 1.0f}, .MaxSpeed = 190.0f, .EngineTorque = 420.0f, .BrakeTorque = 4500.0f,
         .Mass = 1400.0f},
        {.Name = "Coupe", .Length = 4.4f, .Width = 1.86f, .BodyHeight = 0.56f, .CabinHeight = 0.44f,
         .CabinFront = 0.4f, .CabinRear = 0.78f, .NoseDrop = 0.16f, .WheelRadius = 0.33f, .Wheelbase = 2.65f,
         .Paint = {0.95f, 0.75f, 0.1f, 1.0f}, .Stripe = {0.1f, 0.1f, 0.1f, 1.0f}, .Stripes = true,
         .MaxSpeed = 220.0f, .EngineTorque = 500.0f, .BrakeTorque = 6000.0f, .Mass = 1300.0f},
        {.Name = "Muscle", .Length = 4.8f, .Width = 1.95f, .BodyHeight = 0.64f, .CabinHeight = 0.46f,
         .CabinFront = 0.44f, .CabinRear = 0.78f, .NoseDrop = 0.08f, .WheelRadius = 0.35f, .Wheelbase = 2.8f,
         .Paint = {0.1f, 0.45f, 0.2f, 1.0f}, .Stripe = {0.95f, 0.95f, 0.9f, 1.0f}, .Stripes = true,
         .MaxSpeed = 240.0f, .EngineTorque = 650.0f, .BrakeTorque = 7000.0f, .Mass = 1550.0f},
        {.Name = "Roadster", .Length = 4.1f, .Width = 1.78f, .BodyHeight = 0.52f, .Ground = 0.14f,
         .CabinHeight = 0.3f, .CabinFront = 0.45f, .CabinRear = 0.66f, .CabinInset = 0.22f, .NoseDrop = 0.14f,
         .WheelRadius = 0.31f, .Wheelbase = 2.45f, .Paint = {0.95f, 0.95f, 0.95f, 1.0f},
         .Stripe = {0.85f, 0.25f, 0.05f, 1.0f}, .Stripes = true, .MaxSpeed = 260.0f, .EngineTorque = 560.0f,
         .BrakeTorque = 8000.0f, .Mass = 1150.0f},
        {.Name = "Super", .Length = 4.6f, .Width = 2.0f, .BodyHeight = 0.5f, .Ground = 0.12f, .CabinHeight = 0.38f,
         .CabinFront = 0.3f, .CabinRear = 0.62f, .NoseDrop = 0.22f, .TailDrop = 0.04f, .WheelRadius = 0.35f,
         .WheelWidth = 0.3f, .Wheelbase = 2.7f, .Spoiler = true, .Paint = {0.45f, 0.1f, 0.6f, 1.0f},
         .MaxSpeed = 300.0f, .EngineTorque = 850.0f, .BrakeTorque = 11000.0f, .Mass = 1450.0f,
         .FrontWheelDrive = true},
        {.Name = "Rally", .Length = 4.2f, .Width = 1.8f, .BodyHeight = 0.64f, .Ground = 0.24f, .CabinHeight = 0.52f,
         .CabinFront = 0.36f, .CabinRear = 0.86f, .TailDrop = 0.04f, .WheelRadius = 0.34f, .Wheelbase = 2.55f,
         .Spoiler = true, .Paint = {0.1f, 0.55f, 0.85f, 1.0f}, .Stripe = {0.95f, 0.8f, 0.1f, 1.0f}, .Stripes = true,
         .MaxSpeed = 210.0f, .EngineTorque = 480.0f, .BrakeTorque = 5500.0f, .Mass = 1250.0f,
         .FrontWheelDrive = true},
        {.Name = "GT", .Length = 4.7f, .Width = 1.94f, .BodyHeight = 0.54f, .Ground = 0.13f, .CabinHeight = 0.42f,
         .CabinFront = 0.42f, .CabinRear = 0.74f, .NoseDrop = 0.18f, .WheelRadius = 0.35f, .WheelWidth = 0.28f,
         .Wheelbase = 2.75f, .Spoiler = true, .Paint = {0.12f, 0.12f, 0.14f, 1.0f},
         .Stripe = {0.85f, 0.1f, 0.1f, 1.0f}, .Stripes = true, .MaxSpeed = 280.0f, .EngineTorque = 720.0f,
         .BrakeTorque = 9500.0f, .Mass = 1500.0f},
    };
}

std::vector<ModelMaterial> Materials(const CarDesign& d) {
    std::vector<ModelMaterial> m(k_SlotCount);
    m[k_Paint] = {"Paint", d.Paint, {0, 0, 0, 1}, 0.3f, 0.75f};
    m[k_Glass] = {"Glass", {0.16f, 0.2f, 0.26f, 1.0f}, {0, 0, 0, 1}, 0.0f, 0.9f};
    m[k_Trim] = {"Trim", {0.09f, 0.09f, 0.1f, 1.0f}, {0, 0, 0, 1}, 0.0f, 0.3f};
    m[k_Headlight] = {"Headlight", {1.0f, 0.97f, 0.85f, 1.0f}, {1.0f, 0.95f, 0.8f, 1.0f}, 0.0f, 0.8f};
    m[k_Taillight] = {"Taillight", {0.75f, 0.05f, 0.05f, 1.0f}, {0.8f, 0.05f, 0.05f, 1.0f}, 0.0f, 0.8f};
    m[k_Tyre] = {"Tyre", {0.07f, 0.07f, 0.07f, 1.0f}, {0, 0, 0, 1}, 0.0f, 0.1f};
    m[k_Hub] = {"Hub", {0.72f, 0.74f, 0.76f, 1.0f}, {0, 0, 0, 1}, 0.8f, 0.6f};
    m[k_Stripe] = {"Stripe", d.Stripe, {0, 0, 0, 1}, 0.3f, 0.75f};
    return m;
}

// The body's main lines, shared by the painted shell and its collision hull.
struct BodyLines {
    float Front, Rear, Sill, Shoulder, HalfWidth, Bumper, NoseTop, BonnetEnd, DeckEnd;
    float CabinHalf, Roof, RoofFront, RoofRear;

    explicit BodyLines(const CarDesign& d)
        : Front(d.Length * 0.5f), Rear(-d.Length * 0.5f), Sill(d.Ground), Shoulder(d.Ground + d.BodyHeight),
          HalfWidth(d.Width * 0.5f), Bumper(Sill + 0.16f), NoseTop(Shoulder - d.NoseDrop),
          BonnetEnd(Front - d.CabinFront * d.Length), DeckEnd(Front - d.CabinRear * d.Length),
          CabinHalf(HalfWidth - d.CabinInset), Roof(Shoulder + d.CabinHeight),
          RoofFront(BonnetEnd - d.CabinHeight * 1.35f), RoofRear(DeckEnd + d.CabinHeight * 0.7f) {}
};

// The collision hull: the shell and cabin without trim, lamps and wing, on one floor for every
// car, well above the lowest sills. The wheels carry the car over the road and the kerbs; a hull
// that skims the road (a car pitching under braking brings its nose within centimetres of it)
// meets the road's triangles on every step for nothing. The ends stand upright from the floor to
// the same height on every car, like bumpers: two cars that run into each other push, and neither
// nose slides under the other's tail to lever it into the air.
constexpr float k_HullFloor = 0.24f;        // m above the road
constexpr float k_HullBumperTop = 0.40f;

ModelMesh HullMesh(const CarDesign& d) {
    const BodyLines l(d);
    const float floor = std::max(k_HullFloor, l.Sill);
    const float frontTop = std::min(k_HullBumperTop, l.NoseTop);
    const float rearTop = std::min(k_HullBumperTop, l.Shoulder - d.TailDrop);
    MeshBuilder b;
    b.BeginSubMesh(k_Paint);
    b.ExtrudeProfile({{l.Rear - 0.02f, floor},
                      {l.Front + 0.02f, floor},
                      {l.Front + 0.02f, frontTop},
                      {l.Front - 0.04f, l.NoseTop},
                      {l.BonnetEnd, l.Shoulder},
                      {l.DeckEnd - 0.05f, l.Shoulder},
                      {l.Rear + 0.02f, l.Shoulder - d.TailDrop},
                      {l.Rear - 0.02f, rearTop}},
                     -l.HalfWidth, l.HalfWidth);
    b.ExtrudeProfile({{l.DeckEnd, l.Shoulder}, {l.BonnetEnd, l.Shoulder}, {l.RoofFront, l.Roof}, {l.RoofRear, l.Roof}},
                     -l.CabinHalf, l.CabinHalf);
    std::shared_ptr<MeshData> data = b.Finish();
    for (Vector3& p : data->Positions) p.y -= k_OriginHeight;
    data->RecalculateBounds();
    return ModelMesh{std::string(car_model::k_Hull), data, {}};
}

ModelMesh BodyMesh(const CarDesign& d) {
    MeshBuilder b;
    const BodyLines l(d);
    const float front = l.Front, rear = l.Rear, sill = l.Sill, shoulder = l.Shoulder, halfWidth = l.HalfWidth;
    const float bumper = l.Bumper, noseTop = l.NoseTop;
    const float bonnetEnd = l.BonnetEnd;   // windscreen base
    const float deckEnd = l.DeckEnd;       // rear window base

    b.BeginSubMesh(k_Paint);
    b.ExtrudeProfile({{rear + 0.12f, sill},
                      {front - 0.18f, sill},
                      {front, bumper},
                      {front - 0.04f, noseTop},
                      {bonnetEnd, shoulder},
                      {deckEnd - 0.05f, shoulder},
                      {rear + 0.02f, shoulder - d.TailDrop},
                      {rear, bumper}},
                     -halfWidth, halfWidth);
    const float cabinHalf = l.CabinHalf, roof = l.Roof, roofFront = l.RoofFront, roofRear = l.RoofRear;
    b.Box({0.0f, roof + 0.02f, (roofFront + roofRear) * 0.5f}, {cabinHalf * 2.0f + 0.02f, 0.04f, roofFront - roofRear + 0.04f});
    if (d.Spoiler) {
        const float wingZ = rear + 0.2f;
        const float wingY = shoulder - d.TailDrop + 0.22f;
        b.Box({0.0f, wingY, wingZ}, {d.Width - 0.1f, 0.04f, 0.32f});
    }

    b.BeginSubMesh(k_Glass);
    b.ExtrudeProfile({{deckEnd, shoulder}, {bonnetEnd, shoulder}, {roofFront, roof}, {roofRear, roof}}, -cabinHalf, cabinHalf);

    b.BeginSubMesh(k_Trim);
    b.Box({0.0f, sill + 0.07f, front - 0.08f}, {d.Width + 0.02f, 0.14f, 0.2f});
    b.Box({0.0f, sill + 0.07f, rear + 0.08f}, {d.Width + 0.02f, 0.14f, 0.2f});
    b.Box({0.0f, sill + 0.03f, 0.0f}, {d.Width + 0.01f, 0.06f, d.Length - 0.6f});
    if (d.Spoiler)
        for (float x : {-0.55f, 0.55f}) b.Box({x, shoulder - d.TailDrop + 0.1f, rear + 0.22f}, {0.06f, 0.22f, 0.1f});

    const float lampY = (bumper + noseTop) * 0.5f + 0.02f;
    b.BeginSubMesh(k_Headlight);
    for (float side : {-1.0f, 1.0f}) b.Box({side * (halfWidth - 0.3f), lampY, front - 0.035f}, {0.36f, 0.1f, 0.08f});
    b.BeginSubMesh(k_Taillight);
    const float tailY = (bumper + shoulder - d.TailDrop) * 0.5f;
    for (float side : {-1.0f, 1.0f}) b.Box({side * (halfWidth - 0.28f), tailY, rear + 0.02f}, {0.34f, 0.09f, 0.06f});

    if (d.Stripes) {
        b.BeginSubMesh(k_Stripe);
        for (float x : {-0.18f, 0.18f}) {
            b.Box({x, shoulder + 0.004f, (bonnetEnd + deckEnd) * 0.5f}, {0.16f, 0.012f, bonnetEnd - deckEnd});
            b.Box({x, roof + 0.045f, (roofFront + roofRear) * 0.5f}, {0.16f, 0.012f, roofFront - roofRear});
        }
    }
    std::shared_ptr<MeshData> data = b.Finish();
    for (Vector3& p : data->Positions) p.y -= k_OriginHeight;
    data->RecalculateBounds();
    ModelMesh mesh{"Body", data, {}};
    mesh.Materials = b.Materials();
    return mesh;
}

ModelMesh WheelMesh(const CarDesign& d) {
    MeshBuilder b;
    b.BeginSubMesh(k_Tyre);
    b.Cylinder({0, 0, 0}, d.WheelRadius, d.WheelWidth, 14);
    b.BeginSubMesh(k_Hub);
    b.Cylinder({0, 0, 0}, d.WheelRadius * 0.58f, d.WheelWidth + 0.02f, 7);
    ModelMesh mesh{"Wheel", b.Finish(), {}};
    mesh.Materials = b.Materials();
    return mesh;
}

Vector3 WheelCentre(const CarDesign& d, int index) {
    const bool left = index % 2 == 0;
    const bool frontWheel = index < 2;
    const float x = d.Width * 0.5f - d.TrackInset - d.WheelWidth * 0.5f;
    return {left ? -x : x, d.WheelRadius - k_OriginHeight, frontWheel ? d.Wheelbase * 0.5f : -d.Wheelbase * 0.5f};
}

// Six significant decimals: the file reads as the numbers were meant, not as floats print.
void RoundNumbers(nlohmann::json& j) {
    if (j.is_number_float()) {
        j = std::round(j.get<double>() * 1e6) / 1e6;
    } else if (j.is_structured()) {
        for (auto& child : j) RoundNumbers(child);
    }
}

} // namespace

const std::vector<CarDesign>& CarDesigns() {
    static const std::vector<CarDesign> designs = MakeDesigns();
    return designs;
}

Model BuildCarModel(const CarDesign& design) {
    Model model;
    model.Materials = Materials(design);
    model.Meshes.push_back(BodyMesh(design));
    model.Meshes.push_back(WheelMesh(design));
    // Not drawn: the hull is a mesh of the file that no node shows.
    model.Meshes.push_back(HullMesh(design));
    const int root = model.AddNode(ModelNode(design.Name));
    ModelNode body{std::string(car_model::k_Body)};
    body.Mesh = 0;
    model.AddNode(body, root);
    for (int i = 0; i < 4; ++i) {
        ModelNode wheel{std::string(car_model::k_Wheels[static_cast<size_t>(i)])};
        wheel.Position = WheelCentre(design, i);
        wheel.Mesh = 1;
        model.AddNode(wheel, root);
    }
    ModelNode com{std::string(car_model::k_CentreOfMass)};
    com.Position = {0.0f, -0.5f, 0.0f};
    model.AddNode(com, root);
    return model;
}

const CarDesign& DesignFor(const CatalogueCar& car, std::vector<bool>& taken) {
    const std::vector<CarDesign>& designs = CarDesigns();
    taken.resize(designs.size(), false);
    size_t best = 0;
    float bestGap = math::k_MaxFloat;
    for (size_t i = 0; i < designs.size(); ++i) {
        const float gap = std::fabs(designs[i].MaxSpeed - car.MaxSpeed);
        if (!taken[i] && gap < bestGap) {
            bestGap = gap;
            best = i;
        }
    }
    taken[best] = true;
    return designs[best];
}

std::string BuildCarPrefab(const CarDesign& d, const CatalogueCar& entry, const Model& model,
                           const std::string& modelKey) {
    GameObject root(entry.Name);
    auto* body = root.AddComponent<Rigidbody>();
    body->Mass = d.Mass;
    body->AngularDrag = 0.05f;
    body->CenterOfMass = model.Nodes[static_cast<size_t>(model.FindNode(std::string(car_model::k_CentreOfMass)))].Position;
    auto* hull = root.AddComponent<MeshCollider>();
    hull->Convex = true;
    hull->Friction = 0.2f;
    hull->SetMesh(nullptr, modelKey + "#" + std::string(car_model::k_Hull));
    auto* car = root.AddComponent<CarController>();
    car->MaxSpeed = entry.MaxSpeed;
    car->EngineTorque = entry.EngineTorque;
    car->BrakeTorque = entry.BrakeTorque;
    car->FrontWheelDrive = d.FrontWheelDrive;
    car->RearWheelDrive = d.RearWheelDrive;

    // The game's parts: the identity the catalogue gives, then the driver, tracker, respawn and
    // nitro with their defaults (by name, in the order the vehicle set-up adds them).
    root.AddComponent<CarId>()->Guid = entry.Guid;
    for (const char* type : {"CarAI", "PositionTracker", "CarRespawnController", "CarNitroController"})
        if (std::unique_ptr<Component> part = CreateComponent(type)) root.AddComponent(std::move(part));
    // Its voice: more cylinders the faster the car, so the pack does not drone on one note.
    auto* engine = root.AddComponent<EngineSound>();
    engine->Cylinders = entry.MaxSpeed >= 260.0f ? 8 : entry.MaxSpeed >= 200.0f ? 6 : 4;
    engine->MaxRpm = car->MaxEngineRpm;
    engine->IdleRpm = car->MinEngineRpm;

    // Stand-ins for the model's wheels, so that the controller's references write as paths.
    Ref<GameObject>* slots[] = {&car->FrontLeftWheel, &car->FrontRightWheel, &car->RearLeftWheel, &car->RearRightWheel};
    auto colliders = std::make_unique<GameObject>(std::string(car_model::k_WheelColliders));
    const float spring = d.Mass * k_Gravity / (4.0f * k_SuspensionTravel * 0.5f);
    const float damper = k_DampingRatio * 2.0f * std::sqrt(spring * d.Mass * 0.25f);
    for (int i = 0; i < 4; ++i) {
        const std::string name(car_model::k_Wheels[static_cast<size_t>(i)]);
        *slots[i] = root.AdoptChild(std::make_unique<GameObject>(name));
        auto mount = std::make_unique<GameObject>(name);
        mount->GetTransform().LocalPosition = WheelCentre(d, i) + math::k_Up * (k_SuspensionTravel * 0.5f);
        auto* wheel = mount->AddComponent<WheelCollider>();
        wheel->Radius = d.WheelRadius;
        wheel->SuspensionDistance = k_SuspensionTravel;
        wheel->ForceAppPointDistance = 0.1f;
        wheel->SuspensionSpring = spring;
        wheel->SuspensionDamper = damper;
        wheel->Steers = i < 2;
        wheel->Drives = i < 2 ? d.FrontWheelDrive : d.RearWheelDrive;
        colliders->AdoptChild(std::move(mount));
    }
    root.AdoptChild(std::move(colliders));

    nlohmann::json doc = nlohmann::json::parse(SceneFile::Write({&root}));
    nlohmann::json& object = doc["objects"][0];
    object["prefab"] = modelKey;
    // The model brings its own nodes; the prefab adds only the wheel colliders.
    nlohmann::json children = nlohmann::json::array();
    for (const nlohmann::json& child : object["children"])
        if (child.value("name", "") == car_model::k_WheelColliders) children.push_back(child);
    object["children"] = children;
    RoundNumbers(doc);
    return doc.dump(1) + "\n";
}

} // namespace podium::models
