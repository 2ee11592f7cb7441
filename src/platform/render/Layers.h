#pragma once
// Names of the object layers that cameras cull by (a camera's culling mask has one bit per layer).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace podium {

class Layers {
public:
    static constexpr int k_Count = 32;
    static constexpr int k_Default = 0;
    static constexpr int k_UI = 5;
    static constexpr int k_Minimap = 8;
    static constexpr uint32_t k_Everything = 0xFFFFFFFFu;

    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers (unknown names add nothing).
    static uint32_t Mask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < k_Count ? 1u << layer : 0u; }
};

} // namespace podium
