#pragma once
// Small value types shared by bodies, colliders and casts.
#include "platform/core/Math.h"

#include <cstdint>

namespace podium {

class Collider;
class Rigidbody;
class GameObject;

// How AddForce and friends interpret their vector.
enum class ForceMode {
    Force,          // newtons, spread over the step
    Acceleration,   // m/s², spread over the step, independent of mass
    Impulse,        // N·s, applied at once
    VelocityChange, // m/s, applied at once, independent of mass
};

// Whether casts and overlaps report trigger colliders.
enum class QueryTriggers { Collide, Ignore };

// Bit i selects layer i (GameObject::Layer, 0..31).
using LayerMask = uint32_t;
inline constexpr LayerMask k_AllLayers = 0xFFFFFFFFu;
inline constexpr int k_LayerCount = 32;
inline constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < k_LayerCount ? (1u << layer) : 0u; }

// One hit of a ray or sphere cast. The pointers are valid until the next frame's destroys.
struct RaycastHit {
    Collider* HitCollider = nullptr;
    Rigidbody* Body = nullptr;      // the body the collider belongs to, null for static scenery
    Vector3 Point{0.0f};
    Vector3 Normal{0.0f};
    float Distance = 0.0f;          // along the cast, metres from its origin
    GameObject* Object() const;     // the collider's object
};

} // namespace podium
