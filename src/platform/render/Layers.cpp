/*
 * Translates between layer names and numbers through one fixed table, and builds culling masks
 * from names.
 */
#include "platform/render/Layers.h"

#include <array>

namespace podium {

namespace {
// A name's position is its layer number; entries past the listed ones are empty.
constexpr std::array<std::string_view, Layers::k_Count> k_Names = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Minimap",
};
} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unnamed layer, 3.
    if (name.empty()) return -1;
    for (int i = 0; i < k_Count; ++i)
        if (k_Names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= k_Count) return {};
    return std::string(k_Names[static_cast<size_t>(layer)]);
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // Default and UI give 1 | 32 = 33; an unknown name becomes -1, for which Bit returns 0.
    for (std::string_view name : names) mask |= Bit(NameToLayer(name));
    return mask;
}

} // namespace podium
