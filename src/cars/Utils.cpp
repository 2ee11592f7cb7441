/*
 * Finds an object in a hierarchy by part of its name, testing each child before its descendants
 * and those before the next sibling.
 */
#include "cars/Utils.h"

#include "platform/core/GameObject.h"

namespace podium {

bool Utils::NameContainsAny(std::string_view name, std::span<const std::string_view> names) {
    // An empty part matches every name, while an empty list matches none.
    for (std::string_view part : names)
        if (name.find(part) != std::string_view::npos) return true;
    return false;
}

GameObject* Utils::FindRecursive(const GameObject& parent, const ObjectFilter& filter,
                                 std::span<const std::string_view> names) {
    for (const auto& child : parent.Children()) {
        const bool tested = !filter || filter(*child);
        if (tested && NameContainsAny(child->Name, names)) return child.get();
        if (GameObject* found = FindRecursive(*child, filter, names)) return found;
    }
    return nullptr;
}

} // namespace podium
