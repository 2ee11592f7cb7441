#pragma once
// World frame: metres, x right, y up, z forward (left-handed). A positive angle about the up axis
// turns clockwise seen from above, so a positive yaw turns +z towards +x.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

namespace podium {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace math {

inline constexpr float k_Pi = 3.14159265358979f;
inline constexpr float k_Deg2Rad = k_Pi / 180.0f;
inline constexpr float k_Rad2Deg = 180.0f / k_Pi;
inline constexpr float k_KphToMps = 0.2777778f;
inline constexpr float k_LowestFloat = std::numeric_limits<float>::lowest();
inline constexpr float k_MaxFloat = std::numeric_limits<float>::max();

inline const Vector3 k_Up{0.0f, 1.0f, 0.0f};
inline const Vector3 k_Right{1.0f, 0.0f, 0.0f};
inline const Vector3 k_Forward{0.0f, 0.0f, 1.0f};

// +1 for x >= 0, -1 otherwise.
inline float Sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

// Vectors of length 1e-5 or less normalize to zero instead of to NaN.
inline Vector3 Normalized(const Vector3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vector3(0.0f);
}

inline bool ApproximatelyEqual(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return glm::dot(d, d) < 9.99999944e-11f;
}

inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
inline float Magnitude(const Vector3& v) { return glm::length(v); }
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

// The right of direction d in the horizontal plane.
inline Vector3 RightOf(const Vector3& d) { return {d.z, 0.0f, -d.x}; }

inline Vector3 Horizontal(const Vector3& v) { return {v.x, 0.0f, v.z}; }

// Unsigned angle in degrees between two vectors (0 when either is zero).
inline float Angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denominator < 1e-15f) return 0.0f;
    const float c = glm::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(c) * k_Rad2Deg;
}

// Signed angle in degrees from `from` to `to` about `axis`; positive is clockwise seen from the
// axis' tip looking down, in this left-handed frame.
inline float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = Angle(from, to);
    const float s = Sign(glm::dot(axis, glm::cross(from, to)));
    return unsignedAngle * s;
}

inline float Clamp01(float x) { return glm::clamp(x, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }

// Rotation of `degrees` about `axis` (positive clockwise looking down the axis).
inline Quaternion AngleAxis(float degrees, const Vector3& axis) {
    // glm rotates counter-clockwise in a right-handed frame, which is clockwise seen in ours
    // for the up axis: angleAxis(+θ, up) turns +z towards +x.
    return glm::angleAxis(degrees * k_Deg2Rad, Normalized(axis));
}

// Euler angles in degrees applied as roll (z), then pitch (x), then yaw (y).
inline Quaternion Euler(const Vector3& degrees) {
    return AngleAxis(degrees.y, k_Up) * AngleAxis(degrees.x, k_Right) * AngleAxis(degrees.z, k_Forward);
}
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }

// The inverse of Euler(): angles in degrees in [0, 360).
Vector3 EulerAngles(const Quaternion& q);

// A rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = k_Up);

inline Quaternion Identity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }

} // namespace math
} // namespace podium
