#pragma once
// The game's cars as a handful of numbers each: proportions, the lines of the body and the glass,
// wheels, livery and the chassis figures their prefab carries. The catalogue gives each car its
// identity, top speed, torque and brakes; a design is found by the catalogue entry's name.
#include "platform/assets/GltfModel.h"

#include <string>
#include <string_view>
#include <vector>

namespace podium::models {

// A car model's origin sits this high above the road.
inline constexpr float k_OriginHeight = 0.55f;

// Where the second colour of the livery goes.
enum class Livery { Stripes, TwoTone, Roof, SideStripe, Bonnet };
enum class Wing { None, Lip, Wing };

// Heights are metres above the road; places along the car are fractions of its length from the
// front bumper.
struct CarDesign {
    std::string Name;             // the catalogue entry it is built for
    std::string Kind;             // what it is, for the tool's report
    float Length = 4.2f;          // m, bumper to bumper
    float Width = 1.8f;           // m, across the body (wheel arch flares come on top)
    float BodyOffset = 0.1f;      // m the body sits forward of the axles' middle (a longer nose)
    float Ground = 0.17f;         // floor clearance
    float NoseHeight = 0.68f;     // top of the body at the front bumper
    float CowlHeight = 0.9f;      // at the windscreen's foot
    float DeckHeight = 0.92f;     // at the rear window's foot
    float TailHeight = 0.88f;     // at the rear bumper
    float FrontRound = 0.35f;     // m of nose that rounds off
    float RearRound = 0.3f;
    float EndTaper = 0.16f;       // how much narrower the bumpers are than the body
    float ShoulderRadius = 0.12f; // m, the body's upper edge; small with ShoulderCrease for boxy cars
    bool ShoulderCrease = false;
    float Crown = 0.05f;          // m the bonnet and roof rise in their middle
    float ArchGap = 0.05f;        // m between tyre and arch
    float ArchFlare = 0.0f;       // m the arches stand out from the body side
    // The glass: windscreen foot, roof front and rear edges, rear window foot.
    float Windscreen = 0.36f;
    float RoofFront = 0.5f;
    float RoofRear = 0.8f;
    float RearGlass = 0.9f;
    float RoofHeight = 1.38f;
    float RoofInset = 0.2f;       // m each side between the body side and the roof edge
    float BeltInset = 0.08f;      // m each side between the body side and the side glass
    bool OpenTop = false;         // a windscreen only, and a cockpit behind it
    bool PanelSides = false;      // no side windows behind the middle pillar (a van's load space)
    // A tub in the top of the body: a pickup's bed, an open car's cockpit.
    float TubFront = 0.0f;
    float TubRear = 0.0f;
    float TubDepth = 0.0f;
    float WheelRadius = 0.32f;
    float WheelWidth = 0.24f;
    float Wheelbase = 2.6f;
    float TrackInset = 0.0f;      // m from the body side in to the tyre's outer face (negative: it stands out)
    int Spokes = 5;
    Wing Spoiler = Wing::None;
    Color Paint{0.8f, 0.1f, 0.1f, 1.0f};
    Color Accent{1.0f, 1.0f, 1.0f, 1.0f};
    Livery Scheme = Livery::Stripes;
    bool DarkSills = true;        // the lowest band of the body in black trim
    float Mass = 1250.0f;         // kg
    bool FrontWheelDrive = false;
    bool RearWheelDrive = true;
    // m above the road: where a car of its shape carries its weight, so that it leans in a bend.
    float ComHeight = 0.5f;
    // The share of the weight on the front axle: the engine over the driven front wheels keeps
    // them biting as the weight moves back under power.
    float FrontWeight = 0.5f;
};

const std::vector<CarDesign>& CarDesigns();
// The design built for the catalogue car of this name; null when there is none.
const CarDesign* FindDesign(const std::string& name);

// Beside the body: a coarse body with its wheels for cars far away, and a coarser outline that
// casts the car's shadow (the near meshes cast none).
inline constexpr std::string_view k_FarBodyName = "Far Body";
inline constexpr std::string_view k_ShadowName = "Shadow";
// m from the camera to the body's centre: the far body takes over there, the near meshes go this
// much further on (a pixel of difference from the chase camera at 1280x720).
inline constexpr float k_FarViewM = 30.0f;
inline constexpr float k_FarOverlapM = 0.5f;
// A wheel's centre lies at most this far from the body's, so the near wheels stay as long as the body.
inline constexpr float k_WheelFromCentreM = 2.0f;

// The model: a root named after the car with "Body", the four wheels, "Chassis" holding "COM",
// the far body and the shadow caster, and the collision mesh "Hull" that no node draws.
Model BuildCarModel(const CarDesign& design);

// What a car costs the renderer, part by part: the body's shell, its glasshouse, the small parts
// (lamps, grille, mirrors, wings, seats) and one wheel near; the far body (wheels included) and
// the shadow caster.
struct CarTriangles {
    size_t Shell = 0, Glasshouse = 0, Details = 0, Wheel = 0, FarBody = 0, Shadow = 0;
    size_t Near() const { return Shell + Glasshouse + Details + 4 * Wheel; }
};
CarTriangles CountTriangles(const CarDesign& design);

// Where wheel `index` (front left, front right, rear left, rear right) stands, in the model's frame.
Vector3 WheelCentre(const CarDesign& design, int index);
// The centre of mass, in the model's frame.
Vector3 ComPosition(const CarDesign& design);
// How far "COM" sits below its parent node, as the vehicle set-up leaves it.
inline constexpr float k_ComBelowChassis = 0.5f;

// A car of the catalogue: its identity and the figures its model must carry.
struct CatalogueCar {
    std::string Name;
    std::string Guid;
    float MaxSpeedKph = 0.0f;
    float EngineTorque = 0.0f;
    float BrakeTorque = 0.0f;
};

// The prefab text for the model at `modelKey`, with the catalogue's identity and figures. Besides
// the physics it carries the game's per-car components (identity, driver, tracker, respawn,
// nitro), as the vehicle set-up leaves a car.
std::string BuildCarPrefab(const CarDesign& design, const CatalogueCar& car, const Model& model,
                           const std::string& modelKey);

} // namespace podium::models
