#pragma once
// Object chores shared by the authoring generators.
#include "platform/core/Math.h"

#include <string>

namespace podium {

class GameObject;

namespace authoring {

// A live, active copy of `original` as the last child of `parent`, named and placed in world space.
GameObject* CopyTemplate(const GameObject& original, GameObject& parent, std::string name, const Vector3& position);
// Destroys the children of `parent` at once, last child first, sparing `spare` when it is one.
void DestroyChildren(GameObject& parent, const GameObject* spare = nullptr);
// The unit vector of v, and zero for a vector of length 0.00001 or less (dot products with it are 0).
inline Vector3 Unit(const Vector3& v) { return math::Normalized(v); }

} // namespace authoring
} // namespace podium
