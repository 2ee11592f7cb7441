/*
 * Moves a stored steering value towards its target by a limited step per call, sized by speed and
 * by whether the wheel is going out or coming back.
 */
#include "platform/vehicle/SteeringRamp.h"

#include <algorithm>
#include <cmath>

namespace podium {

float SteeringRamp::Update(float target, float speedKph, float dt) {
    target = std::isfinite(target) ? std::clamp(target, -1.0f, 1.0f) : 0.0f;
    // With the defaults, 70 km/h gives 4 / (1 + 70 / 70) = 2 per second.
    const float out = OutRatePerSecond / (1.0f + std::max(speedKph, 0.0f) / std::max(HalfRateKph, 1.0f));
    if (target * m_Value < 0.0f) {
        // Pressed the other way: back to the centre at the return rate first.
        const float back = out * ReturnFactor * std::max(dt, 0.0f);
        m_Value = m_Value > 0.0f ? std::max(m_Value - back, 0.0f) : std::min(m_Value + back, 0.0f);
        return m_Value;
    }
    const bool returning = std::fabs(target) < std::fabs(m_Value);
    const float step = (returning ? out * ReturnFactor : out) * std::max(dt, 0.0f);
    m_Value += std::clamp(target - m_Value, -step, step);
    return m_Value;
}

} // namespace podium
