#pragma once
// What a car model carries. A car is a .glb whose root node holds "Body" (the painted shell), the
// four wheels named as below, optional extra rear wheels ("Wheel_Rear_*" with a number), and "COM",
// the centre of mass (the game's own cars hold it under "Chassis", half a metre above it, as the
// vehicle set-up places it); they also hold "Hull", a mesh no node draws, for collisions, and may
// hold "Far Body" (drawn in place of the body and wheels from a distance) and "Shadow" (a coarse
// caster drawn only into the sun's shadow), which their node extras switch.
// Its prefab (JSON) instantiates the .glb and adds the Rigidbody, a convex MeshCollider (over
// "Hull", or over "Body" where the vehicle set-up adds it), the CarController with its tuning and
// wheel references, and a "Wheel Colliders" object with one WheelCollider per wheel.
#include <array>
#include <string_view>

namespace podium::car_model {

inline constexpr std::string_view k_Body = "Body";
inline constexpr std::string_view k_Hull = "Hull";
inline constexpr std::string_view k_CentreOfMass = "COM";
inline constexpr std::string_view k_Chassis = "Chassis";
inline constexpr std::string_view k_WheelColliders = "Wheel Colliders";
// Front left, front right, rear left, rear right.
inline constexpr std::array<std::string_view, 4> k_Wheels = {"Wheel_Front_Left", "Wheel_Front_Right",
                                                             "Wheel_Rear_Left", "Wheel_Rear_Right"};

} // namespace podium::car_model
