#pragma once
// Small hierarchy helpers shared by the car code and its authoring tools.
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>

namespace podium {

class GameObject;

class Utils {
public:
    // Accepts or rejects an object for a name test; an empty filter accepts everything.
    using ObjectFilter = std::function<bool(const GameObject&)>;

    // The first object below `parent`, depth first in pre-order, whose name contains any of
    // `names` (case-sensitive). A rejected object is not name-tested, but what lies below it still
    // is; `parent` itself is never tested.
    static GameObject* FindRecursive(const GameObject& parent, const ObjectFilter& filter,
                                     std::span<const std::string_view> names);
    static GameObject* FindRecursive(const GameObject& parent, std::span<const std::string_view> names) {
        return FindRecursive(parent, ObjectFilter{}, names);
    }
    static GameObject* FindRecursive(const GameObject& parent, const ObjectFilter& filter,
                                     std::initializer_list<std::string_view> names) {
        return FindRecursive(parent, filter, std::span<const std::string_view>(names.begin(), names.size()));
    }
    static GameObject* FindRecursive(const GameObject& parent, std::initializer_list<std::string_view> names) {
        return FindRecursive(parent, ObjectFilter{}, names);
    }

    static bool NameContainsAny(std::string_view name, std::span<const std::string_view> names);
};

} // namespace podium
