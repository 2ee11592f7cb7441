#pragma once
// The game's cars as a handful of numbers each: proportions, wheels, colours and the tuning their
// prefab starts from. The catalogue sets the final speed, torque and brakes per car; these make
// every model drive sensibly on its own.
#include "platform/assets/GltfModel.h"

#include <string>
#include <vector>

namespace podium::models {

// A car model's origin sits this high above the road, so that the centre of mass the vehicle
// set-up puts half a metre below it lands just above the road: low enough never to roll, high
// enough that a bump on the bumper does not lever the nose up into the air.
inline constexpr float k_OriginHeight = 0.55f;

struct CarDesign {
    std::string Name;
    float Length = 4.2f;          // m, bumper to bumper
    float Width = 1.8f;
    float BodyHeight = 0.62f;     // m from the sill to the shoulder line
    float Ground = 0.18f;         // clearance under the sill
    float CabinHeight = 0.48f;
    float CabinFront = 0.35f;     // windscreen base as a fraction of the length from the front
    float CabinRear = 0.8f;       // rear window base
    float CabinInset = 0.16f;     // m each side between body and cabin
    float NoseDrop = 0.2f;        // m the bonnet falls towards the front bumper
    float TailDrop = 0.08f;
    float WheelRadius = 0.33f;
    float WheelWidth = 0.24f;
    float Wheelbase = 2.6f;
    float TrackInset = -0.03f;    // m from the body side in to the wheel's outer face (negative: it stands out)
    bool Spoiler = false;
    Color Paint{0.8f, 0.1f, 0.1f, 1.0f};
    Color Stripe{1.0f, 1.0f, 1.0f, 1.0f};
    bool Stripes = false;
    // Starting tuning (the catalogue may change it).
    float MaxSpeed = 200.0f;      // km/h
    float EngineTorque = 420.0f;  // N·m
    float BrakeTorque = 4500.0f;  // N·m
    float Mass = 1250.0f;         // kg
    bool FrontWheelDrive = false;
    bool RearWheelDrive = true;
};

const std::vector<CarDesign>& CarDesigns();

// The model: a root named after the car with "Body", the four wheels and "COM".
Model BuildCarModel(const CarDesign& design);

// A car of the catalogue: its identity and the figures its model must carry.
struct CatalogueCar {
    std::string Name;
    std::string Guid;
    float MaxSpeed = 0.0f;
    float EngineTorque = 0.0f;
    float BrakeTorque = 0.0f;
};

// The design that suits a catalogue car best: the nearest top speed among those not yet taken.
const CarDesign& DesignFor(const CatalogueCar& car, std::vector<bool>& taken);

// The prefab text for the model at `modelKey`, with the catalogue's identity and figures. Besides
// the physics it carries the game's per-car components (identity, driver, tracker, respawn,
// nitro), as the vehicle set-up leaves a car.
std::string BuildCarPrefab(const CarDesign& design, const CatalogueCar& car, const Model& model,
                           const std::string& modelKey);

} // namespace podium::models
