#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace podium {

// A one-dimensional occupancy map across the road at a car's position: five lateral slots, slot 0
// leftmost, slot 2 the centre, slot 4 rightmost. Every frame the AI driver resets it, pours heat
// where other cars are or are heading, and asks for the nearest cooler slot: that is how opponents
// pick a lane and keep out of each other's way.
//
// Lateral offsets are metres from the centre line, positive to the right of the direction of
// travel. Slot i stands for the offset (i - 2) x slot width.
class HeatLine {
public:
    static constexpr int32_t k_NumSlots = 5;

    // With `preHeatCenter` the centre slot is made unattractive on every reset, so such a car
    // keeps to one side of the centre line.
    explicit HeatLine(bool preHeatCenter);

    // Clears the map for a new frame: heat 2, 1, 0, 1, 2 (a standing preference for the centre),
    // and slot width = road width / 5.
    void Reset(float roadWidth);

    // Adds heat to the slot under a lateral offset; offsets off the five slots change nothing.
    void AddHeat(float offset, float value);

    // Adds heat to every slot that the stretch from `left` to `right` (offsets, left <= right)
    // touches: a car's body, not only its centre. Parts off the five slots change nothing.
    void AddHeatSpan(float left, float right, float value);

    // The slot under a lateral offset, by truncation toward zero: offsets strictly within one slot
    // width of the centre all fall into slot 2. May lie outside 0..4.
    int32_t PositionToIdx(float offset) const;

    // The lateral offset to aim for from the car's own offset: a greedy walk downhill from the
    // car's slot, first to the right, then to the left, taking only strictly cooler slots and
    // stopping at the first that is not. A car off the five slots is sent to the centre line.
    float GetOptimalPosition(float currentPosition) const;

    // Heat of slot 0..4.
    float Heat(int32_t slot) const { return m_Heat.at(static_cast<std::size_t>(slot)); }
    float SlotWidth() const { return m_SlotWidth; }
    bool PreHeatCenter() const { return m_PreHeatCenter; }

private:
    static constexpr float k_PreHeatedCenterHeat = 99999.0f;

    bool m_PreHeatCenter = false;
    float m_SlotWidth = 0.0f;  // metres; 0 until the first Reset
    std::array<float, k_NumSlots> m_Heat{};
};

} // namespace podium
