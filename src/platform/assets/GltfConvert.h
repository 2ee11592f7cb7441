#pragma once
// Between glTF's frame (right-handed, +x to the model's left) and the engine's (left-handed, +x
// right): a mirror of x, its own inverse. Colours: glTF factors are linear, the engine's materials
// gamma-encoded.
#include "platform/core/Math.h"

#include <cmath>

namespace podium::gltf {

inline Vector3 ToEngine(const Vector3& v) { return {-v.x, v.y, v.z}; }
// A rotation seen in the mirror turns about the mirrored axis the other way.
inline Quaternion ToEngine(const Quaternion& q) { return glm::normalize(Quaternion(q.w, q.x, -q.y, -q.z)); }
inline Vector3 ToGltf(const Vector3& v) { return ToEngine(v); }
inline Quaternion ToGltf(const Quaternion& q) { return ToEngine(q); }

// A node's extras: how its mesh is drawn (see ModelDrawing).
inline constexpr const char* k_ShadowOnlyKey = "shadowOnly";
inline constexpr const char* k_CastShadowsKey = "castShadows";
inline constexpr const char* k_MinViewDistanceKey = "minViewDistance";
inline constexpr const char* k_MaxViewDistanceKey = "maxViewDistance";

void DecomposeToEngine(const Matrix4& gltfMatrix, Vector3& position, Quaternion& rotation, Vector3& scale);

inline float LinearToGamma(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}
inline float GammaToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
inline Color LinearToGamma(const Color& c) { return {LinearToGamma(c.r), LinearToGamma(c.g), LinearToGamma(c.b), c.a}; }
inline Color GammaToLinear(const Color& c) { return {GammaToLinear(c.r), GammaToLinear(c.g), GammaToLinear(c.b), c.a}; }

} // namespace podium::gltf
