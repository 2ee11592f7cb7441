#include "ai/HeatLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace podium {

namespace {
constexpr int32_t k_CenterSlot = 2;

bool IsSlot(int32_t idx) { return idx >= 0 && idx < HeatLine::k_NumSlots; }
} // namespace

HeatLine::HeatLine(bool preHeatCenter) : m_PreHeatCenter(preHeatCenter) {}

void HeatLine::Reset(float roadWidth) {
    for (int32_t i = 0; i < k_NumSlots; ++i) m_Heat[static_cast<std::size_t>(i)] = static_cast<float>(std::abs(i - k_CenterSlot));
    if (m_PreHeatCenter) m_Heat[k_CenterSlot] = k_PreHeatedCenterHeat;
    m_SlotWidth = roadWidth / 5.0f;
}

int32_t HeatLine::PositionToIdx(float offset) const {
    const float q = offset / m_SlotWidth;
    // A zero slot width (no Reset yet, or a road of no width) or a wild offset gives a quotient
    // that no integer holds; such offsets lie off the road, so report a slot far outside it rather
    // than convert out of range.
    constexpr float k_FarOutsideSlots = 1.0e6f;
    if (std::isnan(q)) return std::numeric_limits<int32_t>::min();
    if (q >= k_FarOutsideSlots) return std::numeric_limits<int32_t>::max();
    if (q <= -k_FarOutsideSlots) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(q) + k_CenterSlot;  // the cast truncates toward zero
}

void HeatLine::AddHeat(float offset, float value) {
    const int32_t idx = PositionToIdx(offset);
    if (IsSlot(idx)) m_Heat[static_cast<std::size_t>(idx)] += value;
}

void HeatLine::AddHeatSpan(float left, float right, float value) {
    const int32_t from = std::max(PositionToIdx(left), 0);
    const int32_t to = std::min(PositionToIdx(right), k_NumSlots - 1);
    for (int32_t i = from; i <= to; ++i) m_Heat[static_cast<std::size_t>(i)] += value;
}

float HeatLine::GetOptimalPosition(float currentPosition) const {
    const int32_t start = PositionToIdx(currentPosition);
    if (!IsSlot(start)) return 0.0f;

    int32_t best = start;
    float bestHeat = m_Heat[static_cast<std::size_t>(start)];
    for (int32_t i = start + 1; i < k_NumSlots; ++i) {
        if (!(m_Heat[static_cast<std::size_t>(i)] < bestHeat)) break;
        best = i;
        bestHeat = m_Heat[static_cast<std::size_t>(i)];
    }
    // The left walk compares against the best heat so far, which the right walk may have lowered.
    for (int32_t i = start - 1; i >= 0; --i) {
        if (!(m_Heat[static_cast<std::size_t>(i)] < bestHeat)) break;
        best = i;
        bestHeat = m_Heat[static_cast<std::size_t>(i)];
    }
    // The offset that the chosen slot stands for: (i - 2) slot widths.
    return (static_cast<float>(best) - 2.5f + 0.5f) * m_SlotWidth;
}

} // namespace podium
