#pragma once
// A small reflection of enumerations for texts shown to the player: a type opts in by
// specialising EnumReflection with its members, each with its name and, if it is shown, its text:
//
//     template <> struct podium::EnumReflection<Weather> {
//         static constexpr EnumMember<Weather> k_Members[] = {
//             {Weather::Sunny, "Sunny", LocalizedEnumValueAttribute{140070}},
//             {Weather::Rain, "Rain"},
//         };
//         static std::span<const EnumMember<Weather>> Members() { return k_Members; }
//     };
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace podium {

// The text id attached to an enumeration member.
struct LocalizedEnumValueAttribute {
    int32_t TextID = 0;
};

template <class E>
struct EnumMember {
    E Value;
    std::string_view Name;
    std::optional<LocalizedEnumValueAttribute> Localized{};
};

// Enumerations that are not specialised have no members to name.
template <class E>
struct EnumReflection {
    static std::span<const EnumMember<E>> Members() { return {}; }
};

// The member that a value names (the first one, should two share a value), or none.
template <class E>
const EnumMember<E>* FindEnumMember(E value) {
    static_assert(std::is_enum_v<E>);
    for (const EnumMember<E>& member : EnumReflection<E>::Members())
        if (member.Value == value) return &member;
    return nullptr;
}

template <class E>
std::string_view EnumName(E value) {
    const EnumMember<E>* member = FindEnumMember(value);
    return member ? member->Name : std::string_view();
}

} // namespace podium
