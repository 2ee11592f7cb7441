/*
 * Converts between quaternions and directions or angles by way of a rotation matrix whose columns
 * are the right, up and forward axes.
 */
#include "platform/core/Math.h"

namespace podium::math {

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Adding 360 to a tiny negative angle can round to exactly 360, which this brings back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
} // namespace

Vector3 EulerAngles(const Quaternion& q) {
    // Rotation matrix of R = Ry * Rx * Rz; pitch comes from the forward axis' height.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const Vector3 forward = m[2];
    const Vector3 right = m[0];
    const Vector3 up = m[1];
    // A pitch of 30 degrees gives forward.y = -0.5, hence the negation. The clamp stops rounding
    // from pushing asin outside its domain into NaN.
    const float pitch = std::asin(glm::clamp(-forward.y, -1.0f, 1.0f));
    float yaw = 0.0f;
    float roll = 0.0f;
    if (std::fabs(forward.y) < 0.9999f) {
        yaw = std::atan2(forward.x, forward.z);
        roll = std::atan2(right.y, up.y);
    } else {
        // Looking straight up or down: fold roll into yaw.
        yaw = std::atan2(-right.z, right.x);
    }
    return {Wrap360(pitch * k_Rad2Deg), Wrap360(yaw * k_Rad2Deg), Wrap360(roll * k_Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Normalized(forward);
    if (SqrMagnitude(f) == 0.0f) return Identity();
    Vector3 r = glm::cross(up, f);
    // With `up` parallel to the direction the cross product vanishes, so an axis well away from it
    // stands in.
    if (SqrMagnitude(r) < 1e-12f) r = glm::cross(std::fabs(f.y) < 0.9f ? k_Up : k_Right, f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

} // namespace podium::math
