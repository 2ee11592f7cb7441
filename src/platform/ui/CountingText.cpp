/*
 * Animates an integer label towards a target. SetTarget and CountFrom set the start, the end and a
 * zeroed clock; OnUpdate then eases the shown number along and rewrites the label only when the
 * rounded value changes, until shown and target match.
 */
#include "platform/ui/CountingText.h"

#include "platform/core/Time.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(CountingText)

void CountingText::SetTarget(int32_t value, bool immediate) {
    if (immediate || !m_HasValue || CountSeconds <= 0.0f) {
        m_HasValue = true;
        m_From = m_Target = m_Shown = value;
        Write();
        return;
    }
    CountFrom(m_Shown, value);
}

void CountingText::CountFrom(int32_t from, int32_t value) {
    m_HasValue = true;
    m_From = m_Shown = from;
    m_Target = value;
    m_Elapsed = 0.0f;
    Write();
}

void CountingText::OnUpdate() {
    if (m_Shown == m_Target) return;
    m_Elapsed += Time::UnscaledDeltaTime();
    const float t = CountSeconds > 0.0f ? std::clamp(m_Elapsed / CountSeconds, 0.0f, 1.0f) : 1.0f;
    // Fast at first, slowing into the final value, like a meter settling.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    // Doubles keep the difference of two far-apart int32 values from overflowing. From 100 to 200
    // at t = 0.5, eased is 0.75 and the label shows 175.
    const double value = static_cast<double>(m_From) + (static_cast<double>(m_Target) - m_From) * eased;
    const auto shown = t >= 1.0f ? m_Target : static_cast<int32_t>(std::lround(value));
    if (shown == m_Shown) return;
    m_Shown = shown;
    Write();
}

void CountingText::Write() {
    if (Text* label = GetComponent<Text>()) label->SetText(Prefix + std::to_string(m_Shown) + Suffix);
}

} // namespace podium
