#pragma once
// Conversions between the engine's float vectors and Bullet's double ones. Both frames are the
// same numbers (x right, y up, z forward); Bullet's formulas do not care about handedness.
#include "platform/core/Math.h"

#include <btBulletDynamicsCommon.h>

namespace podium::bullet {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) {
    return glm::normalize(Quaternion(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                                     static_cast<float>(q.z())));
}
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(glm::normalize(rotation)), ToBt(position));
}

} // namespace podium::bullet
